// A view with a value in a range (minimum to maximum, 0 to 1 by default), a default value, a tag
// and a listener. `m_fOldValue` is the value last drawn: the control is dirty while its value
// differs from it or while its view flag is set, and setDirty(false) records the current value.
#pragma once

#include "toolkit/CView.h"

#include <cstdint>

class CBitmap;
class CControlListener;

class CControl : public CView
{
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, std::int32_t tag = 0,
             CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float value) { m_fValue = value; }
    virtual float getValue() const { return m_fValue; }
    virtual void setMin(float value) { m_fMin = value; }
    virtual float getMin() const { return m_fMin; }
    virtual void setMax(float value) { m_fMax = value; }
    virtual float getMax() const { return m_fMax; }
    float getRange() const { return m_fMax - m_fMin; }
    virtual void setOldValue(float value) { m_fOldValue = value; }
    virtual float getOldValue() const { return m_fOldValue; }
    virtual void setDefaultValue(float value) { m_fDefaultValue = value; }
    virtual float getDefaultValue() const { return m_fDefaultValue; }
    // Limits the value to minimum..maximum.
    virtual void bounceValue();
    // Amount the value moves per wheel notch (0.1 by default).
    void setWheelInc(float increment) { m_fWheelInc = increment; }
    float getWheelInc() const { return m_fWheelInc; }

    virtual void setTag(std::int32_t tag) { m_nTag = tag; }
    std::int32_t getTag() const { return m_nTag; }
    virtual void setListener(CControlListener* listener) { m_pListener = listener; }
    CControlListener* getListener() const { return m_pListener; }

    // An edit gesture begins or ends: the listener hears controlBeginEdit/controlEndEdit, and the
    // frame's editor beginEdit/endEdit with the control's tag (which reaches the plug-in).
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return m_nEditing > 0; }
    // Tells the listener that the value changed (nothing when there is none).
    void valueChanged();

    void setDirty(bool dirty = true) override;
    bool isDirty() const override;
    bool isTypeOf(const char* type) const override;

protected:
    // Helpers of the controls that the mouse drags (knobs, sliders, kick buttons).
    // A press with exactly Ctrl and the left button (modifiers aside from those excluded) sets
    // the default value as one whole edit gesture, reported when the value moved; answers
    // whether the press was such a click.
    bool checkDefaultValue(const CButtonState& buttons);
    // Tells the listener when the value differs from `before`.
    void reportChange(float before);
    // Moves the value by `amount` within the range; a change is a whole edit gesture.
    void stepValue(float amount);
    // A wheel turn steps by the wheel increment per notch (a tenth of it with Shift); answers
    // false when the mouse is disabled.
    bool stepByWheel(float distance, const CButtonState& buttons);
    // Up and Right step up by the wheel increment, Down and Left step down (a tenth with
    // Shift); answers kKeyHandled or kKeyNotHandled.
    std::int32_t stepByKey(const CKeyCode& keyCode);
    // A drag gesture begins (ending one whose release never arrived) or ends; endGesture
    // answers false when none was open.
    void beginGesture();
    bool endGesture();
    bool isInGesture() const { return m_bInGesture; }
    // Copies value, range, default, wheel increment, transparency and mouse state into a copy
    // made by newCopy.
    void copyControlStateTo(CControl& copy) const;

    CControlListener* m_pListener;
    std::int32_t m_nTag;
    float m_fValue = 0.f;
    float m_fOldValue = 1.f;
    float m_fDefaultValue = 0.5f;
    float m_fMin = 0.f;
    float m_fMax = 1.f;
    float m_fWheelInc = 0.1f;
    std::int32_t m_nEditing = 0;
    bool m_bInGesture = false;
};
