/*
 * Pins CSlider to vertical movement: both constructors pass the caller's style through vertical()
 * and leave everything else to the base class.
 */
#include "toolkit/CVerticalSlider.h"

#include <cstring>

namespace
{
// Clears the horizontal bit and sets the vertical one, keeping the other bits, so a caller who
// passes just kTop still gets a vertical slider.
std::int32_t vertical(std::int32_t style)
{
    return (style & ~kHorizontal) | kVertical;
}
} // namespace

CVerticalSlider::CVerticalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                                 CCoord minPos, CCoord maxPos, CBitmap* handle, CBitmap* background,
                                 const CPoint& offset, std::int32_t style)
    : CSlider(size, listener, tag, minPos, maxPos, handle, background, offset, vertical(style))
{
}

CVerticalSlider::CVerticalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                                 const CPoint& offsetHandle, CCoord rangeHandle, CBitmap* handle,
                                 CBitmap* background, const CPoint& offset, std::int32_t style)
    : CSlider(size, listener, tag, offsetHandle, rangeHandle, handle, background, offset,
              vertical(style))
{
}

bool CVerticalSlider::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CVerticalSlider") == 0) || CSlider::isTypeOf(type);
}

CView* CVerticalSlider::newCopy() const
{
    // Uses the constructor that takes a handle offset and range, since the slider can supply both
    // directly. copyStateTo runs afterwards, so the state it carries over is not overwritten by
    // the constructor's defaults.
    auto* copy = new CVerticalSlider(m_size, m_pListener, m_nTag, getOffsetHandle(), m_nRangeHandle,
                                     m_pHandle, m_pBackground, m_backOffset, m_nStyle);
    copyStateTo(*copy);
    return copy;
}
