/*
 * Restricts the general slider to left-right travel: both constructors correct the orientation
 * bits of the style before the base class receives it, and copies are built through the same path.
 */
#include "toolkit/CHorizontalSlider.h"

#include <cstring>

namespace
{
std::int32_t horizontal(std::int32_t style)
{
    // Clears the vertical bit before setting the horizontal one, so a caller's style cannot carry
    // both; the remaining bits pass through.
    return (style & ~kVertical) | kHorizontal;
}
} // namespace

CHorizontalSlider::CHorizontalSlider(const CRect& size, CControlListener* listener,
                                     std::int32_t tag, CCoord minPos, CCoord maxPos,
                                     CBitmap* handle, CBitmap* background, const CPoint& offset,
                                     std::int32_t style)
    : CSlider(size, listener, tag, minPos, maxPos, handle, background, offset, horizontal(style))
{
}

CHorizontalSlider::CHorizontalSlider(const CRect& size, CControlListener* listener,
                                     std::int32_t tag, const CPoint& offsetHandle,
                                     CCoord rangeHandle, CBitmap* handle, CBitmap* background,
                                     const CPoint& offset, std::int32_t style)
    : CSlider(size, listener, tag, offsetHandle, rangeHandle, handle, background, offset,
              horizontal(style))
{
}

bool CHorizontalSlider::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CHorizontalSlider") == 0) || CSlider::isTypeOf(type);
}

CView* CHorizontalSlider::newCopy() const
{
    // Sending the stored style through horizontal() again changes nothing, so the copy keeps it.
    // State beyond the constructor arguments follows in copyStateTo.
    auto* copy =
        new CHorizontalSlider(m_size, m_pListener, m_nTag, getOffsetHandle(), m_nRangeHandle,
                              m_pHandle, m_pBackground, m_backOffset, m_nStyle);
    copyStateTo(*copy);
    return copy;
}
