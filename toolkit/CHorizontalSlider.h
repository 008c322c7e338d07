// A slider whose handle moves left and right; kLeft (the default) or kRight names the end where
// the minimum lies.
#pragma once

#include "toolkit/CSlider.h"

class CHorizontalSlider : public CSlider
{
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                      CCoord minPos, CCoord maxPos, CBitmap* handle, CBitmap* background,
                      const CPoint& offset = CPoint(), std::int32_t style = kLeft);
    CHorizontalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                      const CPoint& offsetHandle, CCoord rangeHandle, CBitmap* handle,
                      CBitmap* background, const CPoint& offset = CPoint(),
                      std::int32_t style = kLeft);

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;
};
