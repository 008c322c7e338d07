/*
 * A left press and a report from the splash view drive the same two-state switch: the value is 1
 * while the splash view is the frame's modal view and 0 otherwise. No flag records that the splash
 * is up; isSplashShown asks the frame whose view is modal, so a modal view replaced from elsewhere
 * is noticed. Opening goes through splash, closing through unSplash, and the listener is told
 * after either has finished.
 */
#include "toolkit/CSplashScreen.h"

#include "toolkit/CDefaultSplashScreenView.h"
#include "toolkit/CFrame.h"

#include <cstring>

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, std::int32_t tag,
                             CBitmap* background, const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), m_toDisplay(toDisplay), m_offset(offset),
      m_pModalView(new CDefaultSplashScreenView(toDisplay, this, background, offset))
{
}

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, std::int32_t tag,
                             CView* splashView)
    : CControl(size, listener, tag, nullptr), m_pModalView(splashView)
{
    if (m_pModalView)
    {
        m_toDisplay = m_pModalView->getViewSize();
        // Only a CControl has a listener to set. A plain CView is accepted too, but it gets no
        // link back to valueChanged here.
        if (auto* control = dynamic_cast<CControl*>(m_pModalView))
            control->setListener(this);
    }
}

CSplashScreen::~CSplashScreen()
{
    if (!m_pModalView)
        return;
    // The control may already be off the frame; the shown splash view still knows its frame.
    if (isSplashShown())
        m_pModalView->getFrame()->setModalView(nullptr);
    // Another holder of a reference may keep the splash view alive after this object, so its
    // pointer back here is cleared. A listener that someone else has set since then is left alone.
    if (auto* control = dynamic_cast<CControl*>(m_pModalView))
        if (control->getListener() == this)
            control->setListener(nullptr);
    m_pModalView->forget();
}

bool CSplashScreen::isSplashShown() const
{
    CFrame* frame = m_pModalView ? m_pModalView->getFrame() : nullptr;
    return frame && frame->getModalView() == m_pModalView;
}

void CSplashScreen::draw(CDrawContext* /*context*/)
{
    setDirty(false);
}

bool CSplashScreen::hitTest(const CPoint& where, const CButtonState& buttons)
{
    // With the value at 1, a press outside the control's own area still reaches onMouseDown, which
    // then closes the splash.
    if (m_fValue != 0.f)
        return true;
    return CControl::hitTest(where, buttons);
}

bool CSplashScreen::splash()
{
    if (!m_pModalView || !m_pParentFrame || !m_pParentFrame->setModalView(m_pModalView))
        return false;
    m_pModalView->invalid();
    return true;
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint& /*where*/, const CButtonState& buttons)
{
    if (!m_bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    if (m_fValue == 0.f)
    {
        // The value is already 1 while splash runs. If the frame refuses the view, it goes back to
        // 0 and the listener hears nothing.
        m_fValue = 1.f;
        if (splash())
            CControl::valueChanged();
        else
            m_fValue = 0.f;
    }
    else
    {
        unSplash();
        CControl::valueChanged();
    }
    setDirty(true);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::unSplash()
{
    setDirty(true);
    m_fValue = 0.f;
    if (isSplashShown())
    {
        // The frame is fetched and the splash area invalidated before the view is taken down,
        // while the view can still name its frame.
        CFrame* frame = m_pModalView->getFrame();
        frame->invalidate(m_pModalView->getFrameRect());
        frame->setModalView(nullptr);
    }
}

void CSplashScreen::valueChanged(CDrawContext* /*context*/, CControl* control)
{
    if (!m_pModalView || control != m_pModalView)
        return;
    // Closing comes first, so the listener reads the value 0 when it is called.
    unSplash();
    CControl::valueChanged();
}

bool CSplashScreen::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CSplashScreen") == 0) || CControl::isTypeOf(type);
}
