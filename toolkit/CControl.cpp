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
