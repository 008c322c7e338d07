// A slider whose handle moves up and down; kBottom (the default) or kTop names the end where the
// minimum lies.
#pragma once

#include "toolkit/CSlider.h"

class CVerticalSlider : public CSlider
{
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, std::int32_t tag, CCoord minPos,
                    CCoord maxPos, CBitmap* handle, CBitmap* background,
                    const CPoint& offset = CPoint(), std::int32_t style = kBottom);
    CVerticalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                    const CPoint& offsetHandle, CCoord rangeHandle, CBitmap* handle,
                    CBitmap* background, const CPoint& offset = CPoint(),
                    std::int32_t style = kBottom);

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;
};
