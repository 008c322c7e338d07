// A two-state button drawn from two images stacked in its bitmap: the upper half while the value
// is at its minimum (off), the lower half otherwise (on). A left click toggles between minimum
// and maximum and reports the change.
#pragma once

#include "toolkit/CControl.h"

#include <cstdint>

class COnOffButton : public CControl
{
public:
    COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                 CBitmap* background);
    ~COnOffButton() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;
};
