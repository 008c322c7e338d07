// The splash view of a CSplashScreen: draws its bitmap over its whole size from an offset and
// reports a left click to its listener (the splash screen), which then closes it.
#pragma once

#include "toolkit/CControl.h"

#include <cstdint>

class CDefaultSplashScreenView : public CControl
{
public:
    CDefaultSplashScreenView(const CRect& size, CControlListener* listener, CBitmap* background,
                             const CPoint& offset = CPoint());
    ~CDefaultSplashScreenView() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    bool isTypeOf(const char* type) const override;
};
