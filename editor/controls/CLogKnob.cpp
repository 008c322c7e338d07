/*
 * Implements a knob whose current, old and default values are stored as positions on an
 * exponential curve, while callers set and read real values. Setters clamp to the range and
 * convert to a position; getters convert back. Mouse gestures change the position directly, so
 * equal linear drags give equal steps along the knob but unequal steps in value. Both conversions
 * use factors cached by computeCurve, which has to run after a change of base or range.
 */
#include "editor/controls/CLogKnob.h"

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CFrame.h"

#include <cmath>
#include <cstring>

namespace
{
float correctedBase(float base)
{
    // Also catches NaN: the curve needs a base above 1.
    return base > 1.f ? base : 2.f;
}
} // namespace

CLogKnob::CLogKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                   CBitmap* handle, const CPoint& offset, float base)
    : CKnob(size, listener, tag, background, handle, offset)
{
    m_fBase = correctedBase(base);
    computeCurve();
    compute();
    setDirty(true);
}

CLogKnob::~CLogKnob() = default;

// Scales the powers of the base so that minimum and maximum map to themselves. With base 10 and
// range 0 to 1, m_fPowMin is 1 and m_fScale is 1/9, so position 0.5 gives (3.162 - 1) / 9, about
// 0.24. Base 1 would divide by zero here.
void CLogKnob::computeCurve()
{
    m_fInvLogBase = 1.f / std::log10(m_fBase);
    m_fPowMin = std::pow(m_fBase, m_fMin);
    m_fScale = (m_fMax - m_fMin) / (std::pow(m_fBase, m_fMax) - m_fPowMin);
    m_fInvScale = 1.f / m_fScale;
}

float CLogKnob::clampToRange(float value) const
{
    // A value that is no number (a host may send one) has no place on the curve: the minimum.
    if (std::isnan(value))
        return m_fMin;
    if (value > m_fMax)
        return m_fMax;
    if (value < m_fMin)
        return m_fMin;
    return value;
}

// Inverse of positionToValue: with base 10 and range 0 to 1, 0.24 becomes log10(0.24 * 9 + 1),
// about 0.5. Callers clamp first, because a value far enough below the minimum has no logarithm.
float CLogKnob::valueToPosition(float value) const
{
    return std::log10((value - m_fMin) * m_fInvScale + m_fPowMin) * m_fInvLogBase;
}

float CLogKnob::positionToValue(float position) const
{
    return m_fMin + (std::pow(m_fBase, position) - m_fPowMin) * m_fScale;
}

void CLogKnob::setValue(float value)
{
    m_fValue = valueToPosition(clampToRange(value));
}

float CLogKnob::getValue() const
{
    return positionToValue(m_fValue);
}

void CLogKnob::setOldValue(float value)
{
    m_fOldValue = valueToPosition(clampToRange(value));
}

float CLogKnob::getOldValue() const
{
    return positionToValue(m_fOldValue);
}

void CLogKnob::setDefaultValue(float value)
{
    m_fDefaultValue = valueToPosition(clampToRange(value));
}

float CLogKnob::getDefaultValue() const
{
    return positionToValue(m_fDefaultValue);
}

void CLogKnob::setMin(float value)
{
    m_fMin = value;
    computeCurve();
    compute();
    setDirty(true);
}

void CLogKnob::setMax(float value)
{
    m_fMax = value;
    computeCurve();
    compute();
    setDirty(true);
}

void CLogKnob::setBase(float base)
{
    // Both values are read through the old curve before the base changes, then converted with the
    // new one: the positions move, the values stay.
    const float value = getValue();
    const float defaultValue = getDefaultValue();
    m_fBase = correctedBase(base);
    computeCurve();
    setValue(value);
    setDefaultValue(defaultValue);
}

CMouseEventResult CLogKnob::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // An exact match: with a further modifier held, the press starts an ordinary drag instead.
    if (buttons == (kControl | kLButton))
    {
        m_fValue = m_fDefaultValue;
        if (isDirty())
            valueChanged();
        // No drag anchor and no edit for this gesture: its moves and release are ignored.
        m_bIgnoreGesture = true;
        return kMouseEventHandled;
    }
    m_bIgnoreGesture = false;
    m_firstPoint = where;
    m_lastPoint = where;
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult CLogKnob::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    if (m_bIgnoreGesture)
    {
        m_bIgnoreGesture = false;
        return kMouseEventHandled;
    }
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CLogKnob::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (m_bIgnoreGesture || !getMouseEnabled() || !(buttons & kLButton))
        return kMouseEventHandled;

    const int32_t knobMode =
        getFrame() ? getFrame()->getKnobMode() : AEffGUIEditor::getGlobalKnobMode();
    const bool alt = (buttons & kAlt) != 0;
    // Alt swaps the modes while it is held: linear becomes circular and circular becomes linear.
    const bool linear = (knobMode == kLinearMode) != alt;

    float step = 0.f;
    float reference = 0.f;
    if (linear)
    {
        const float range = (buttons & kShift) ? kLinearRange * m_fZoomFactor : kLinearRange;
        step = (m_fMax - m_fMin) / range;
    }
    else
    {
        const CPoint first(m_firstPoint.x - m_size.left, m_firstPoint.y - m_size.top);
        reference = valueFromPoint(first);
    }

    if (where != m_lastPoint)
    {
        if (linear)
        {
            // Right and up both raise the position: 3 right and 2 up, where y falls by 2, count as
            // 5.
            const CCoord distance = (where.x - m_lastPoint.x) + (m_lastPoint.y - where.y);
            m_fValue += static_cast<float>(distance) * step;
            bounceValue();
        }
        else
        {
            const CPoint relative(where.x - m_size.left, where.y - m_size.top);
            m_fValue = valueFromPoint(relative);
            const float halfRange = (m_fMax - m_fMin) * 0.5f;
            // A jump of more than half the range from the pressed position counts as crossing the
            // gap between the ends, so the knob stops at the end it was nearer: in range 0 to 1,
            // going from 0.9 to 0.1 gives 1.
            if (reference - m_fValue > halfRange)
                m_fValue = m_fMax;
            else if (m_fValue - reference > halfRange)
                m_fValue = m_fMin;
        }
        if (isDirty())
            valueChanged();
    }
    // Kept in the parent's coordinates in both modes, so that a gesture that switches mode
    // (Alt pressed or released) goes on from where the pointer is.
    m_lastPoint = where;
    return kMouseEventHandled;
}

bool CLogKnob::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CLogKnob") == 0) || CKnob::isTypeOf(type);
}

CView* CLogKnob::newCopy() const
{
    auto* copy =
        new CLogKnob(m_size, m_pListener, m_nTag, m_pBackground, m_pHandle, m_backOffset, m_fBase);
    copyStateTo(*copy);
    return copy;
}

void CLogKnob::copyStateTo(CLogKnob& copy) const
{
    // The members hold positions: with the same base and range they mean the same values.
    copy.m_fBase = m_fBase;
    CKnob::copyStateTo(copy);
    // Copied directly, since setOldValue would convert the position a second time.
    copy.m_fOldValue = m_fOldValue;
    copy.computeCurve();
}
