#pragma once

#include "toolkit/CKnob.h"

#include <cstdint>

// A knob with exponential travel: the knob keeps a position that moves linearly with the mouse
// and the drawn angle, and converts between position and value on an exponential curve of base
// b whenever the value is set or read. Equal turns change the value little at the low end of
// the range and much at the high end.
class CLogKnob : public CKnob
{
public:
    CLogKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
             CBitmap* handle, const CPoint& offset, float base);
    ~CLogKnob() override;

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

    // Values in and out; the members hold positions.
    void setValue(float value) override;
    float getValue() const override;
    void setMin(float value) override;
    void setMax(float value) override;
    void setOldValue(float value) override;
    float getOldValue() const override;
    void setDefaultValue(float value) override;
    float getDefaultValue() const override;

    // A base of 1 or less becomes 2. Value and default value stay; their positions move.
    virtual void setBase(float base);
    virtual float valueToPosition(float value) const;
    virtual float positionToValue(float position) const;

    float getBase() const { return m_fBase; }
    // The position that the drawing and the mouse work on.
    float getPosition() const { return m_fValue; }

protected:
    void computeCurve();
    // Copies base, value, range and settings into a copy made by newCopy.
    void copyStateTo(CLogKnob& copy) const;
    float clampToRange(float value) const;

    CPoint m_lastPoint;
    CPoint m_firstPoint;
    float m_fBase = 2.f;
    float m_fInvLogBase = 0.f;
    float m_fScale = 1.f;
    float m_fInvScale = 1.f;
    float m_fPowMin = 1.f;
    // A Ctrl + left click resets the knob; the rest of that gesture is ignored.
    bool m_bIgnoreGesture = false;
};
