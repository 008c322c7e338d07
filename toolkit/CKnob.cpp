/*
 * Turns a value into a handle position and pointer movement back into a value. Both directions
 * share one linear relation, value = a × angle + b, whose coefficients compute() derives, so it
 * has to run after a change to the range or the angles. A press fixes the drag mode and the
 * reference point; later moves apply pixel distance or angle to the value and then advance the
 * reference.
 */
#include "toolkit/CKnob.h"

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
} // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
             CBitmap* handle, const CPoint& offset)
    : CControl(size, listener, tag, background), m_fStartAngle(5.f * kPi / 4.f),
      m_fRangeAngle(-3.f * kPi / 2.f)
{
    setBackOffset(offset);
    setHandleBitmap(handle);
    // Within a constructor this call reaches CKnob's own compute, so a derived class that
    // overrides it must call its version itself.
    compute();
}

CKnob::~CKnob()
{
    if (m_pHandle)
        m_pHandle->forget();
}

void CKnob::compute()
{
    // Half of the dead zone, the part of the turn outside the range. The default range gives (2π −
    // 3π/2) / 2 = π/4.
    m_fHalfAngle = (2.f * kPi - std::fabs(m_fRangeAngle)) / 2.f;
    // For values 0 to 1 and the default angles, a is about −0.212 and b about 0.833: the start
    // angle 5π/4 gives 0 and −π/4 gives 1. An empty angle range sets a to 0 instead of dividing by
    // zero.
    m_fACoef = m_fRangeAngle != 0.f ? (m_fMax - m_fMin) / m_fRangeAngle : 0.f;
    m_fBCoef = m_fMin - m_fACoef * m_fStartAngle;
}

void CKnob::setMin(float value)
{
    CControl::setMin(value);
    compute();
    setDirty(true);
}

void CKnob::setMax(float value)
{
    CControl::setMax(value);
    compute();
    setDirty(true);
}

void CKnob::setStartAngle(float angle)
{
    m_fStartAngle = angle;
    compute();
    setDirty(true);
}

void CKnob::setRangeAngle(float angle)
{
    m_fRangeAngle = angle;
    compute();
    setDirty(true);
}

void CKnob::setHandleBitmap(CBitmap* handle)
{
    if (handle == m_pHandle)
        return;
    // The knob holds one reference on its handle bitmap, returned on replacement or in the
    // destructor. Null is allowed and brings back the drawn line.
    if (handle)
        handle->remember();
    if (m_pHandle)
        m_pHandle->forget();
    m_pHandle = handle;
    setDirty(true);
}

void CKnob::setColorHandle(CColor color)
{
    m_colorHandle = color;
    setDirty(true);
}

void CKnob::setColorShadowHandle(CColor color)
{
    m_colorShadowHandle = color;
    setDirty(true);
}

void CKnob::valueToPoint(CPoint& point) const
{
    // The handle never enters the dead zone, whatever the value member holds.
    const float low = std::min(m_fMin, m_fMax), high = std::max(m_fMin, m_fMax);
    // A NaN (which std::clamp lets through) points at the minimum.
    const float value = std::isnan(m_fValue) ? m_fMin : std::clamp(m_fValue, low, high);
    // Inverts the relation from compute(). The coefficient is also 0 when minimum equals maximum,
    // and the handle then rests at the start angle.
    const float alpha = m_fACoef != 0.f ? (value - m_fBCoef) / m_fACoef : m_fStartAngle;
    const float radiusX = m_size.width() / 2.f, radiusY = m_size.height() / 2.f;
    // The smaller radius keeps the handle on a circle inside a knob that is not square.
    const float distance = std::min(radiusX, radiusY) - static_cast<float>(m_nInset);
    point.x = static_cast<CCoord>(radiusX + std::cos(alpha) * distance + 0.5f);
    // Screen y grows downwards, so the sine is subtracted. In a 40 by 40 knob with inset 3, the
    // middle value has the angle π/2 and lands at (20, 3).
    point.y = static_cast<CCoord>(radiusY - std::sin(alpha) * distance + 0.5f);
}

float CKnob::valueFromPoint(const CPoint& point) const
{
    const float dx = point.x - m_size.width() / 2.f;
    const float dy = m_size.height() / 2.f - point.y;
    // The exact centre has no direction, so the value stays as it is.
    if (dx == 0.f && dy == 0.f)
        return m_fValue;
    // Bring the angle into the one turn that starts at the dead zone's middle below the range,
    // so that the travel is continuous and the dead zone splits between the two ends.
    const float lower = std::min(m_fStartAngle, m_fStartAngle + m_fRangeAngle) - m_fHalfAngle;
    float alpha = std::atan2(dy, dx);
    // atan2 gives angles from −π to π, while the default turn runs from −π/2 to 3π/2. A pointer at
    // the lower left comes in as −3π/4 and becomes 5π/4, the start angle.
    while (alpha < lower)
        alpha += 2.f * kPi;
    while (alpha >= lower + 2.f * kPi)
        alpha -= 2.f * kPi;
    const float value = m_fACoef * alpha + m_fBCoef;
    // Angles in the dead zone give values beyond the range, which the clamp turns into the nearer
    // end. Sorting the limits keeps std::clamp valid when the minimum is above the maximum.
    return std::clamp(value, std::min(m_fMin, m_fMax), std::max(m_fMin, m_fMax));
}

void CKnob::draw(CDrawContext* context)
{
    drawBackground(context);
    drawHandle(context);
    setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context)
{
    CPoint where;
    valueToPoint(where);
    if (m_pHandle)
    {
        const CCoord width = m_pHandle->getWidth(), height = m_pHandle->getHeight();
        // The far edges add the full size to the near ones, so a bitmap of odd width or height is
        // not cut by the halving.
        const CRect rect(m_size.left + where.x - width / 2, m_size.top + where.y - height / 2,
                         m_size.left + where.x - width / 2 + width,
                         m_size.top + where.y - height / 2 + height);
        m_pHandle->drawTransparent(context, rect);
        return;
    }
    // A line from the centre to the handle point, with its shadow one pixel to the left.
    const CPoint origin(m_size.left + m_size.width() / 2, m_size.top + m_size.height() / 2);
    const CPoint tip(m_size.left + where.x, m_size.top + where.y);
    // The context's frame colour is put back at the end, so later drawing does not inherit the
    // handle's colour.
    const CColor frameColor = context->getFrameColor();
    context->setFrameColor(m_colorShadowHandle);
    context->drawLine(CPoint(tip.x - 1, tip.y), CPoint(origin.x - 1, origin.y));
    context->setFrameColor(m_colorHandle);
    context->drawLine(CPoint(tip.x, tip.y - 1), CPoint(origin.x, origin.y - 1));
    context->setFrameColor(frameColor);
}

std::int32_t CKnob::dragModeFor(const CButtonState& buttons) const
{
    // A knob outside a frame falls back to the global mode.
    const std::int32_t mode =
        m_pParentFrame ? m_pParentFrame->getKnobMode() : AEffGUIEditor::getGlobalKnobMode();
    const bool alt = (buttons & kAlt) != 0;
    if (mode == kLinearMode)
        return alt ? kCircularMode : kLinearMode;
    // Alt leads to linear from either circular mode, while from linear it leads to plain circular,
    // never the relative one.
    if (alt)
        return kLinearMode;
    return mode == kRelativCircularMode ? kRelativCircularMode : kCircularMode;
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!m_bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    // The reset is the whole gesture: its moves and release are not wanted.
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    beginGesture();
    // The mode is fixed for the whole gesture, so pressing or releasing Alt during the drag has no
    // effect.
    m_nDragMode = dragModeFor(buttons);
    m_previousPoint = where;
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    m_fPreviousAngleValue = valueFromPoint(local);
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!m_bInGesture)
        return kMouseEventNotHandled;
    // Such a move is consumed but leaves the value, the reference point and the open gesture
    // alone.
    if (!(buttons & kLButton) || where == m_previousPoint)
        return kMouseEventHandled;

    const float before = m_fValue;
    const float range = m_fMax - m_fMin;
    if (m_nDragMode == kLinearMode)
    {
        // Right and up increase; the step per pixel follows Shift at every move.
        const float pixels = kLinearRange * ((buttons & kShift) ? m_fZoomFactor : 1.f);
        // With a range of 1, moving 20 right and 10 up makes 30 pixels and adds 30/200 = 0.15, or
        // 30/300 = 0.1 with Shift at the default zoom.
        const CCoord distance = (where.x - m_previousPoint.x) + (m_previousPoint.y - where.y);
        m_fValue += static_cast<float>(distance) * (range / pixels);
        bounceValue();
    }
    else
    {
        const CPoint local(where.x - m_size.left, where.y - m_size.top);
        const float angleValue = valueFromPoint(local);
        const float halfRange = std::fabs(range) * 0.5f;
        if (m_nDragMode == kCircularMode)
        {
            // Crossing the dead zone would jump from one end to the other: stay at the end.
            m_fValue = angleValue;
            // With a range of 0 to 1, going from 0.9 to an angle value of 0.1 drops by 0.8, more
            // than half the range, so the value goes to 1 rather than 0.1.
            if (before - angleValue > halfRange)
                m_fValue = m_fMax;
            else if (angleValue - before > halfRange)
                m_fValue = m_fMin;
        }
        else
        {
            const float step = angleValue - m_fPreviousAngleValue;
            // A step of more than half the range comes from crossing the dead zone and is dropped.
            // The reference below still moves on, so the next step is measured from the new side.
            if (std::fabs(step) <= halfRange)
                m_fValue += step;
            bounceValue();
        }
        m_fPreviousAngleValue = angleValue;
    }
    reportChange(before);
    m_previousPoint = where;
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    return endGesture() ? kMouseEventHandled : kMouseEventNotHandled;
}

bool CKnob::onWheel(const CPoint& /*where*/, const float& distance, const CButtonState& buttons)
{
    return stepByWheel(distance, buttons);
}

std::int32_t CKnob::onKeyDown(CKeyCode& keyCode)
{
    return stepByKey(keyCode);
}

bool CKnob::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CKnob") == 0) || CControl::isTypeOf(type);
}

CView* CKnob::newCopy() const
{
    auto* copy = new CKnob(m_size, m_pListener, m_nTag, m_pBackground, m_pHandle, m_backOffset);
    copyStateTo(*copy);
    return copy;
}

void CKnob::copyStateTo(CKnob& copy) const
{
    copyControlStateTo(copy);
    copy.m_fStartAngle = m_fStartAngle;
    copy.m_fRangeAngle = m_fRangeAngle;
    copy.m_fZoomFactor = m_fZoomFactor;
    copy.m_nInset = m_nInset;
    copy.m_colorHandle = m_colorHandle;
    copy.m_colorShadowHandle = m_colorShadowHandle;
    // The constructor computed the coefficients for the default angles, so they are derived again
    // once the copied angles and range are in place.
    copy.compute();
}
