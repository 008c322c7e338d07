// A round control: the value is drawn as an angle, from the start angle (5π/4, lower left) over
// the range angle (−3π/2, 270° clockwise to the lower right), either as a handle bitmap centred on
// the angle's point or as a drawn handle line from the centre in the handle colour. Dragging
// follows the global knob mode: linear (right or up increases; the full range over 200 pixels,
// 200 × zoom = 300 with Shift), circular (the value follows the pointer's angle) or relative
// circular (the angle moved since the press is added). Alt swaps linear and circular for one
// gesture. Ctrl + left click returns to the default value; the wheel and the arrow keys step by
// the wheel increment (a tenth of it with Shift).
//
// The drawing, mouse and wheel code work on the value member m_fValue directly, never through
// getValue, so that derived knobs may keep a position there and convert in getValue/setValue.
#pragma once

#include "toolkit/CColor.h"
#include "toolkit/CControl.h"

#include <cstdint>

class CKnob : public CControl
{
public:
    CKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
          CBitmap* handle, const CPoint& offset = CPoint());
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    // The handle: the bitmap centred on valueToPoint, or a shadowed line from the centre.
    virtual void drawHandle(CDrawContext* context);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    // Up and Right step up by the wheel increment, Down and Left step down (a tenth with Shift).
    std::int32_t onKeyDown(CKeyCode& keyCode) override;

    void setMin(float value) override;
    void setMax(float value) override;

    void setStartAngle(float angle);
    float getStartAngle() const { return m_fStartAngle; }
    void setRangeAngle(float angle);
    float getRangeAngle() const { return m_fRangeAngle; }

    // Point of the handle for the value member, relative to the knob's top-left corner.
    virtual void valueToPoint(CPoint& point) const;
    // Value for a point relative to the knob's top-left corner, by its angle around the centre;
    // points in the dead zone at the bottom give the nearer end.
    virtual float valueFromPoint(const CPoint& point) const;

    // Distance of the handle from the knob's edge.
    void setInsetValue(std::int32_t inset) { m_nInset = inset; }
    std::int32_t getInsetValue() const { return m_nInset; }
    // Drag range factor for Shift (fine) dragging in linear mode.
    void setZoomFactor(float factor) { m_fZoomFactor = factor; }
    float getZoomFactor() const { return m_fZoomFactor; }
    void setHandleBitmap(CBitmap* handle);
    CBitmap* getHandleBitmap() const { return m_pHandle; }
    void setColorHandle(CColor color);
    CColor getColorHandle() const { return m_colorHandle; }
    void setColorShadowHandle(CColor color);
    CColor getColorShadowHandle() const { return m_colorShadowHandle; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

    // Linear drag range in pixels without Shift.
    static constexpr float kLinearRange = 200.f;

protected:
    // Angle coefficients for the current minimum, maximum and angles: angle = (v − b) ÷ a.
    virtual void compute();
    // The drag mode of a gesture that starts with `buttons` (a CKnobMode).
    std::int32_t dragModeFor(const CButtonState& buttons) const;
    // Copies value, range and settings into a copy made by newCopy.
    void copyStateTo(CKnob& copy) const;

    float m_fStartAngle;
    float m_fRangeAngle;
    float m_fHalfAngle = 0.f;
    float m_fACoef = 0.f;
    float m_fBCoef = 0.f;
    float m_fZoomFactor = 1.5f;
    std::int32_t m_nInset = 3;
    CBitmap* m_pHandle = nullptr;
    CColor m_colorHandle = kWhiteCColor;
    CColor m_colorShadowHandle = kGreyCColor;

    // State of the gesture in progress: its drag mode, the pointer's last place and, in the
    // circular modes, the value of the pointer's angle there.
    std::int32_t m_nDragMode = kLinearMode;
    CPoint m_previousPoint;
    float m_fPreviousAngleValue = 0.f;
};
