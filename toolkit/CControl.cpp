/*
 * Keeps a control's value within its range and reports changes in a fixed order: begin edit, value
 * change, end edit. stepValue and checkDefaultValue run that sequence as a whole, while
 * beginGesture and endGesture let a drag keep the edit open across several events. Each begin and
 * end goes first to the listener and then to the frame's editor. Repainting depends on
 * m_fOldValue, which setDirty(false) brings level with the value.
 */
#include "toolkit/CControl.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CControlListener.h"
#include "toolkit/CFrame.h"
#include "toolkit/VSTGUIEditorInterface.h"

#include <cstring>

CControl::CControl(const CRect& size, CControlListener* listener, std::int32_t tag,
                   CBitmap* background)
    : CView(size), m_pListener(listener), m_nTag(tag)
{
    if (background)
        setBackground(background);
}

CControl::~CControl() = default;

void CControl::bounceValue()
{
    if (m_fValue > m_fMax)
        m_fValue = m_fMax;
    else if (m_fValue < m_fMin)
        m_fValue = m_fMin;
}

void CControl::beginEdit()
{
    ++m_nEditing;
    if (m_pListener)
        m_pListener->controlBeginEdit(this);
    if (VSTGUIEditorInterface* editor = getEditor())
        editor->beginEdit(m_nTag);
}

void CControl::endEdit()
{
    // The count stops at zero, so a surplus end cannot upset isEditing() for the next edit;
    // listener and editor are told regardless.
    if (m_nEditing > 0)
        --m_nEditing;
    if (m_pListener)
        m_pListener->controlEndEdit(this);
    if (VSTGUIEditorInterface* editor = getEditor())
        editor->endEdit(m_nTag);
}

void CControl::valueChanged()
{
    if (m_pListener)
        m_pListener->valueChanged(m_pParentFrame ? m_pParentFrame->getDrawContext() : nullptr,
                                  this);
}

bool CControl::checkDefaultValue(const CButtonState& buttons)
{
    // Equality within both masks is required, so a further button or modifier that they cover
    // makes this an ordinary press.
    if ((buttons & (kButtonMask | kModifierMask)) != (kControl | kLButton))
        return false;
    const float before = m_fValue;
    beginEdit();
    m_fValue = m_fDefaultValue;
    bounceValue();
    reportChange(before);
    endEdit();
    return true;
}

void CControl::reportChange(float before)
{
    if (m_fValue != before)
        valueChanged();
}

void CControl::stepValue(float amount)
{
    const float before = m_fValue;
    m_fValue += amount;
    bounceValue();
    // A step against a limit ends here without an edit: at 1 with a maximum of 1, adding 0.1 is
    // limited back to 1.
    if (m_fValue == before)
        return;
    beginEdit();
    valueChanged();
    endEdit();
}

bool CControl::stepByWheel(float distance, const CButtonState& buttons)
{
    if (!m_bMouseEnabled)
        return false;
    // With the default increment of 0.1, two notches move the value by 0.2, or by 0.02 with Shift.
    stepValue(distance * m_fWheelInc * ((buttons & kShift) ? 0.1f : 1.f));
    return true;
}

std::int32_t CControl::stepByKey(const CKeyCode& keyCode)
{
    float direction = 0.f;
    if (keyCode.virt == VKEY_UP || keyCode.virt == VKEY_RIGHT)
        direction = 1.f;
    else if (keyCode.virt == VKEY_DOWN || keyCode.virt == VKEY_LEFT)
        direction = -1.f;
    else
        return kKeyNotHandled;
    stepValue(direction * m_fWheelInc * ((keyCode.modifier & kKeyModifierShift) ? 0.1f : 1.f));
    return kKeyHandled;
}

void CControl::beginGesture()
{
    if (m_bInGesture)
        endEdit();
    beginEdit();
    m_bInGesture = true;
}

bool CControl::endGesture()
{
    if (!m_bInGesture)
        return false;
    // Cleared before endEdit, so code called from there already finds the gesture closed.
    m_bInGesture = false;
    endEdit();
    return true;
}

void CControl::copyControlStateTo(CControl& copy) const
{
    // Listener, tag, last drawn value and edit state stay as the copy has them, so an edit in
    // progress does not carry over.
    copy.m_fMin = m_fMin;
    copy.m_fMax = m_fMax;
    copy.m_fValue = m_fValue;
    copy.m_fDefaultValue = m_fDefaultValue;
    copy.m_fWheelInc = m_fWheelInc;
    copy.m_bTransparent = m_bTransparent;
    copy.m_bMouseEnabled = m_bMouseEnabled;
}

void CControl::setDirty(bool dirty)
{
    CView::setDirty(dirty);
    if (!dirty)
        m_fOldValue = m_fValue;
}

bool CControl::isDirty() const
{
    return m_bDirty || m_fValue != m_fOldValue;
}

bool CControl::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CControl") == 0) || CView::isTypeOf(type);
}
