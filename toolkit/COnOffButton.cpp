/*
 * Shows one half of a stacked bitmap by value and flips the value on a left press, with the whole
 * edit opened and closed inside that press so no release is awaited.
 */
#include "toolkit/COnOffButton.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"

#include <cstring>

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                           CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

COnOffButton::~COnOffButton() = default;

void COnOffButton::draw(CDrawContext* context)
{
    if (m_pBackground)
    {
        // Anything but the minimum counts as on: in a range of 0 to 1 a value of 0.3 shows the
        // lower half.
        const bool on = m_fValue != m_fMin;
        const CPoint from(0, on ? m_pBackground->getHeight() / 2 : 0);
        if (m_bTransparent)
            m_pBackground->drawAlphaBlend(context, m_size, from);
        else
            m_pBackground->draw(context, m_size, from);
    }
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& /*where*/, const CButtonState& buttons)
{
    if (!m_bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    // An in-between value goes to the minimum first: 0.3 becomes 0, and the next click gives 1.
    m_fValue = m_fValue != m_fMin ? m_fMin : m_fMax;
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COnOffButton::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "COnOffButton") == 0) || CControl::isTypeOf(type);
}

CView* COnOffButton::newCopy() const
{
    auto* copy = new COnOffButton(m_size, m_pListener, m_nTag, m_pBackground);
    copyControlStateTo(*copy);
    return copy;
}
