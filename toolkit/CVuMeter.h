// A level meter of LEDs: the lit image (onBitmap) shows the lit part, the unlit image
// (offBitmap) the rest, both aligned with the meter's top-left corner. The value (minimum to
// maximum) lights round(count × fraction) LEDs, from the left for kHorizontal and from the bottom
// for kVertical. A falling value is shown decreasing by at most the decrease step per drawing
// (0.1 of the range by default), so the meter stays dirty until it has caught up.
#pragma once

#include "toolkit/CControl.h"

#include <cstdint>

class CVuMeter : public CControl
{
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, std::int32_t nbLed,
             std::int32_t style = kVertical);
    ~CVuMeter() override;

    void draw(CDrawContext* context) override;
    bool isDirty() const override;

    void setDecreaseStepValue(float step) { m_fDecreaseValue = step; }
    float getDecreaseStepValue() const { return m_fDecreaseValue; }
    void setNbLed(std::int32_t count) { m_nNbLed = count; }
    std::int32_t getNbLed() const { return m_nNbLed; }
    void setStyle(std::int32_t style) { m_nStyle = style; }
    std::int32_t getStyle() const { return m_nStyle; }
    void setOnBitmap(CBitmap* bitmap);
    CBitmap* getOnBitmap() const { return m_pOnBitmap; }
    void setOffBitmap(CBitmap* bitmap);
    CBitmap* getOffBitmap() const { return m_pOffBitmap; }

    // LEDs lit by the last drawing.
    std::int32_t getLitLeds() const { return m_nLitLeds; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    // The value as a fraction of the range, limited to 0..1.
    float fraction() const;

    CBitmap* m_pOnBitmap = nullptr;
    CBitmap* m_pOffBitmap = nullptr;
    std::int32_t m_nNbLed;
    std::int32_t m_nStyle;
    float m_fDecreaseValue = 0.1f;
    // The fraction shown by the last drawing (it falls back gradually).
    float m_fShownFraction = 0.f;
    std::int32_t m_nLitLeds = 0;
};
