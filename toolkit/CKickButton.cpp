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
    if (m_fValue == target)
        return;
    m_fValue = target;
    valueChanged();
}

CMouseEventResult CKickButton::onMouseDown(CPoint& /*where*/, const CButtonState& buttons)
{
    if (!m_bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    // A gesture whose release never arrived ends before the next begins.
    if (m_bTracking)
        endEdit();
    beginEdit();
    m_bTracking = true;
    setPressed(true);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!m_bTracking)
        return kMouseEventNotHandled;
    setPressed((buttons & kLButton) && m_size.pointInside(where));
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    if (!m_bTracking)
        return kMouseEventNotHandled;
    m_bTracking = false;
    setPressed(false);
    endEdit();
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
    copy->m_fMin = m_fMin;
    copy->m_fMax = m_fMax;
    copy->m_fValue = m_fValue;
    copy->m_fDefaultValue = m_fDefaultValue;
    copy->m_bTransparent = m_bTransparent;
    copy->m_bMouseEnabled = m_bMouseEnabled;
    return copy;
}
