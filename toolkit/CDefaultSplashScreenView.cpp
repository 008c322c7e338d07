/*
 * Draws the background bitmap and turns a left press into a value change for the listener, asking
 * for no further move or release events.
 */
#include "toolkit/CDefaultSplashScreenView.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"

#include <cstring>

CDefaultSplashScreenView::CDefaultSplashScreenView(const CRect& size, CControlListener* listener,
                                                   CBitmap* background, const CPoint& offset)
    : CControl(size, listener, 0, background)
{
    setBackOffset(offset);
}

CDefaultSplashScreenView::~CDefaultSplashScreenView() = default;

void CDefaultSplashScreenView::draw(CDrawContext* context)
{
    drawBackground(context);
    // Records the value as drawn; without it isDirty() would stay true after a press.
    setDirty(false);
}

CMouseEventResult CDefaultSplashScreenView::onMouseDown(CPoint& /*where*/,
                                                        const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // Flips between 0 and 1, so each press really changes the value.
    m_fValue = m_fValue != 0.f ? 0.f : 1.f;
    // The listener may take this view off the frame; keep it alive until the call returns.
    remember();
    valueChanged();
    // May drop the last reference, so no member is touched afterwards.
    forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CDefaultSplashScreenView::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CDefaultSplashScreenView") == 0) || CControl::isTypeOf(type);
}
