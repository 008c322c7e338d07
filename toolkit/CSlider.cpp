/*
 * Maps the value to a handle position and pointer movement back to the value, using a travel
 * fraction that runs from 0 at the left or top to 1 at the right or bottom. travelFraction and
 * setFromTravelFraction are the two directions, and both apply the same reversal, so drawing and
 * dragging agree. A press opens a gesture and sets an anchor, moves are measured from that anchor,
 * and the release ends the gesture. The slider holds its own reference to the handle bitmap until
 * it is replaced or the slider is destroyed.
 */
#include "toolkit/CSlider.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"

#include <algorithm>
#include <cstring>

namespace
{
std::int32_t withOrientation(std::int32_t style)
{
    // A style with no orientation bit becomes horizontal, which matches isHorizontal, where only
    // kVertical is tested.
    return (style & (kHorizontal | kVertical)) ? style : style | kHorizontal;
}
} // namespace

CSlider::CSlider(const CRect& size, CControlListener* listener, std::int32_t tag, CCoord minPos,
                 CCoord maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                 std::int32_t style)
    : CControl(size, listener, tag, background), m_nStyle(withOrientation(style))
{
    setBackOffset(offset);
    setHandle(handle);
    // minPos is in parent coordinates but the member counts from the control: with left 20 and
    // minPos 25 it is 5.
    m_nMinPos = minPos - (isHorizontal() ? size.left : size.top);
    // A handle longer than its track has no travel.
    m_nRangeHandle = maxPos > minPos ? maxPos - minPos : 0;
}

CSlider::CSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                 const CPoint& offsetHandle, CCoord rangeHandle, CBitmap* handle,
                 CBitmap* background, const CPoint& offset, std::int32_t style)
    : CControl(size, listener, tag, background), m_nStyle(withOrientation(style)),
      m_nRangeHandle(rangeHandle > 0 ? rangeHandle : 0)
{
    setBackOffset(offset);
    setHandle(handle);
    // Relies on m_nStyle being set already, since the orientation decides which coordinate is the
    // travel start.
    setOffsetHandle(offsetHandle);
}

CSlider::~CSlider()
{
    if (m_pHandle)
        m_pHandle->forget();
}

void CSlider::setHandle(CBitmap* handle)
{
    if (handle == m_pHandle)
        return;
    // Adds the slider's own reference; the caller keeps the one it had and still has to drop it.
    if (handle)
        handle->remember();
    if (m_pHandle)
        m_pHandle->forget();
    m_pHandle = handle;
    setDirty(true);
}

void CSlider::setOffsetHandle(const CPoint& offset)
{
    m_nMinPos = isHorizontal() ? offset.x : offset.y;
    m_nCrossPos = isHorizontal() ? offset.y : offset.x;
    setDirty(true);
}

CPoint CSlider::getOffsetHandle() const
{
    return isHorizontal() ? CPoint(m_nMinPos, m_nCrossPos) : CPoint(m_nCrossPos, m_nMinPos);
}

CCoord CSlider::handleLength() const
{
    if (!m_pHandle)
        return 0;
    return isHorizontal() ? m_pHandle->getWidth() : m_pHandle->getHeight();
}

CCoord CSlider::alongTrack(const CPoint& where) const
{
    return isHorizontal() ? where.x : where.y;
}

float CSlider::travelFraction() const
{
    // In a range of 0 to 10 the value 2.5 gives 0.25, or 0.75 when reversed. An empty range counts
    // as the minimum instead of dividing by zero.
    const float range = m_fMax - m_fMin;
    float fraction = range != 0.f ? (m_fValue - m_fMin) / range : 0.f;
    // Written so that a NaN (which std::clamp lets through) stands at the minimum.
    fraction = fraction > 0.f ? std::min(fraction, 1.f) : 0.f;
    return isReversed() ? 1.f - fraction : fraction;
}

void CSlider::setFromTravelFraction(float fraction)
{
    if (isReversed())
        fraction = 1.f - fraction;
    m_fValue = m_fMin + fraction * (m_fMax - m_fMin);
    // A pointer beyond the track gives a fraction below 0 or above 1, so the value is limited only
    // here.
    bounceValue();
}

CRect CSlider::getHandleRect() const
{
    // The cast drops part pixels: half of a range of 75 gives 37.
    const CCoord travel =
        static_cast<CCoord>(travelFraction() * static_cast<float>(m_nRangeHandle));
    // Without a bitmap the rectangle is empty, so no press can hit it.
    const CCoord width = m_pHandle ? m_pHandle->getWidth() : 0;
    const CCoord height = m_pHandle ? m_pHandle->getHeight() : 0;
    CRect rect;
    if (isHorizontal())
    {
        rect.left = m_size.left + m_nMinPos + travel;
        rect.top = m_size.top + m_nCrossPos;
    }
    else
    {
        rect.left = m_size.left + m_nCrossPos;
        rect.top = m_size.top + m_nMinPos + travel;
    }
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

void CSlider::draw(CDrawContext* context)
{
    drawBackground(context);
    if (m_pHandle)
    {
        const CRect handle = getHandleRect();
        if (m_bDrawTransparentHandle)
            m_pHandle->drawTransparent(context, handle);
        else
            m_pHandle->draw(context, handle);
    }
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!m_bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    // Handled before a gesture opens, so a return to the default value leaves no drag behind.
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    const CCoord position = alongTrack(where);
    const float before = m_fValue;
    float fraction = travelFraction();
    if (m_bFreeClick)
    {
        // The handle's centre jumps under the pointer.
        const CCoord start = (isHorizontal() ? m_size.left : m_size.top) + m_nMinPos;
        // With the track start at 15, a handle of 20 and a range of 100, a press at 75 gives (75 -
        // 15 - 10) / 100 = 0.5.
        fraction = m_nRangeHandle > 0 ? static_cast<float>(position - start - handleLength() / 2) /
                                            static_cast<float>(m_nRangeHandle)
                                      : 0.f;
    }
    else if (!getHandleRect().pointInside(where))
    {
        // Only the handle can be dragged.
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

    beginGesture();
    m_bFine = (buttons & kShift) != 0;
    m_nAnchor = m_nLastPosition = position;
    // Without free click this is the handle's present place, so the press changes nothing and the
    // grab point is kept. With free click it may lie outside 0 to 1 near an end; it is stored
    // unlimited so that the centre stays under the pointer on the way back.
    m_fAnchorFraction = fraction;
    if (m_bFreeClick)
    {
        setFromTravelFraction(fraction);
        reportChange(before);
    }
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!m_bInGesture)
        return kMouseEventNotHandled;
    // The move still belongs to the gesture, but the division below needs a range above zero.
    if (!(buttons & kLButton) || m_nRangeHandle <= 0)
        return kMouseEventHandled;

    const CCoord position = alongTrack(where);
    const bool fine = (buttons & kShift) != 0;
    if (fine != m_bFine)
    {
        // The new speed applies from the pointer's last place and the handle's place then.
        m_bFine = fine;
        // With the old anchor the whole distance since the press would be rescaled and the handle
        // would jump: 50 pixels at full speed would shrink to 5 at zoom factor 10.
        m_nAnchor = m_nLastPosition;
        m_fAnchorFraction = travelFraction();
    }
    m_nLastPosition = position;
    const float scale = fine ? 1.f / m_fZoomFactor : 1.f;
    // From an anchor at 0.5, 20 pixels over a range of 100 give 0.7, or 0.52 with Shift at zoom
    // factor 10.
    const float fraction = m_fAnchorFraction + static_cast<float>(position - m_nAnchor) /
                                                   static_cast<float>(m_nRangeHandle) * scale;
    const float before = m_fValue;
    setFromTravelFraction(fraction);
    reportChange(before);
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    return endGesture() ? kMouseEventHandled : kMouseEventNotHandled;
}

bool CSlider::onWheel(const CPoint& /*where*/, const float& distance, const CButtonState& buttons)
{
    return stepByWheel(distance, buttons);
}

std::int32_t CSlider::onKeyDown(CKeyCode& keyCode)
{
    return stepByKey(keyCode);
}

bool CSlider::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CSlider") == 0) || CControl::isTypeOf(type);
}

CView* CSlider::newCopy() const
{
    // Uses the constructor with a relative offset, because the members are stored that way. The
    // copy takes its own reference to the handle.
    auto* copy = new CSlider(m_size, m_pListener, m_nTag, getOffsetHandle(), m_nRangeHandle,
                             m_pHandle, m_pBackground, m_backOffset, m_nStyle);
    copyStateTo(*copy);
    return copy;
}

void CSlider::copyStateTo(CSlider& copy) const
{
    // The anchor fields are not copied, so a drag in progress stays with this slider.
    copyControlStateTo(copy);
    copy.m_bDrawTransparentHandle = m_bDrawTransparentHandle;
    copy.m_bFreeClick = m_bFreeClick;
    copy.m_fZoomFactor = m_fZoomFactor;
}
