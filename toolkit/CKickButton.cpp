/*
 * Runs a momentary button in which the value itself is the pressed state. A press opens a gesture,
 * moves during the gesture set the value by the pointer's place, and the release returns it to the
 * minimum before closing the gesture. Drawing reads the same value to choose the image.
 */
#include "toolkit/CKickButton.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"

#include <cstring>

CKickButton::CKickButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                         CBitmap* background, const CPoint& offset)
    : CKickButton(size, listener, tag, size.height(), background, offset)
{
}

CKickButton::CKickButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                         CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), m_nHeightOfOneImage(heightOfOneImage)
{
    setBackOffset(offset);
}

CKickButton::~CKickButton() = default;

void CKickButton::draw(CDrawContext* context)
{
    if (m_pBackground)
    {
        CPoint from = m_backOffset;
        // The exact float comparison works because setPressed assigns m_fMax itself. With images
        // 20 high and offset y 0, the pressed image starts at y 20.
        if (m_fValue == m_fMax)
            from.y += m_nHeightOfOneImage;
        if (m_bTransparent)
            m_pBackground->drawAlphaBlend(context, m_size, from);
        else
            m_pBackground->draw(context, m_size, from);
    }
    setDirty(false);
}

void CKickButton::setPressed(bool pressed)
{
    const float target = pressed ? m_fMax : m_fMin;
    // Moves that stay on the same side of the edge end here, so the listener hears only real
    // changes.
    if (m_fValue == target)
        return;
    m_fValue = target;
    valueChanged();
}

CMouseEventResult CKickButton::onMouseDown(CPoint& /*where*/, const CButtonState& buttons)
{
    if (!m_bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    beginGesture();
    setPressed(true);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!m_bInGesture)
        return kMouseEventNotHandled;
    // Losing the left button during a drag counts as leaving the button.
    setPressed((buttons & kLButton) && m_size.pointInside(where));
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    if (!m_bInGesture)
        return kMouseEventNotHandled;
    // Does nothing if the pointer had already left, as the value is then at the minimum.
    setPressed(false);
    endGesture();
    return kMouseEventHandled;
}

bool CKickButton::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CKickButton") == 0) || CControl::isTypeOf(type);
}

CView* CKickButton::newCopy() const
{
    auto* copy = new CKickButton(m_size, m_pListener, m_nTag, m_nHeightOfOneImage, m_pBackground,
                                 m_backOffset);
    copyControlStateTo(*copy);
    return copy;
}
