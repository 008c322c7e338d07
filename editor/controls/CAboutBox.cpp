#include "editor/controls/CAboutBox.h"

#include "toolkit/CFrame.h"

CAboutBox::CAboutBox(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                     const CRect& toDisplay, const CPoint& offset)
    : CSplashScreen(size, listener, tag, bitmap, toDisplay, offset)
{
}

CAboutBox::~CAboutBox() = default;

void CAboutBox::draw(CDrawContext* /*context*/)
{
    // Nothing to draw: the splash view shows the bitmap. The control is marked clean whether
    // open or closed, so that a closed about box does not make every idle redraw its area.
    setDirty(false);
}

bool CAboutBox::hitTest(const CPoint& where, const CButtonState& buttons)
{
    if (m_fValue != 0.f)
        return true;
    return getMouseableArea().pointInside(where) && (buttons & kLButton) != 0;
}

void CAboutBox::unSplash()
{
    setDirty(true);
    m_fValue = 0.f;
    CFrame* frame = getFrame();
    if (frame && m_pModalView && frame->getModalView() == m_pModalView)
    {
        frame->invalidate(m_pModalView->getFrameRect());
        frame->setModalView(nullptr);
    }
}
