// A click area that opens a splash: a left click sets the value to 1 and shows the splash view
// (by default a CDefaultSplashScreenView drawing the bitmap over the area `toDisplay`, in frame
// coordinates, from `offset`) as the frame's modal view, and tells the listener. A click on the
// shown splash view reaches this control as the splash view's listener: unSplash closes it
// (value 0), then the listener is told. The control draws nothing itself and keeps its size.
#pragma once

#include "toolkit/CControl.h"
#include "toolkit/CControlListener.h"

#include <cstdint>

class CSplashScreen : public CControl, public CControlListener
{
public:
    CSplashScreen(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CBitmap* background, const CRect& toDisplay, const CPoint& offset = CPoint());
    // Shows `splashView` (the control takes over its first reference).
    CSplashScreen(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CView* splashView);
    // Closes a shown splash and releases the splash view.
    ~CSplashScreen() override;

    void draw(CDrawContext* context) override;
    // While the splash is shown every point hits.
    bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    // Closes the splash: value 0, the splash view removed from the frame.
    virtual void unSplash();
    // The splash view reports a click.
    void valueChanged(CDrawContext* context, CControl* control) override;
    using CControl::valueChanged;

    CView* getSplashView() const { return m_pModalView; }
    const CRect& getDisplayArea() const { return m_toDisplay; }
    const CPoint& getDisplayOffset() const { return m_offset; }
    bool isSplashShown() const;

    bool isTypeOf(const char* type) const override;

protected:
    // Shows the splash view as the frame's modal view; answers false when it could not.
    virtual bool splash();

    CRect m_toDisplay;
    CPoint m_offset;
    CView* m_pModalView = nullptr;
};
