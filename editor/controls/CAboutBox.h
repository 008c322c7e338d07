#pragma once

#include "toolkit/CSplashScreen.h"

#include <cstdint>

// The about screen: a click shows its bitmap over the window; a click on the shown bitmap closes
// it again. The control itself draws nothing.
class CAboutBox : public CSplashScreen
{
public:
    CAboutBox(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
              const CRect& toDisplay, const CPoint& offset);
    ~CAboutBox() override;

    void draw(CDrawContext* context) override;
    // While shown every point hits; otherwise a left press in the control's mouse area.
    bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
    void unSplash() override;
};
