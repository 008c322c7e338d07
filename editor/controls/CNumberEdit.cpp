#include "editor/controls/CNumberEdit.h"
#include "vst/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

CNumberEdit::CNumberEdit(const CRect& size, CControlListener* listener, int32_t tag,
                         const char* text, CBitmap* background, int32_t style)
    : CTextEdit(size, listener, tag, text ? text : "", background, style)
{
    setWantsFocus(true);
}

CNumberEdit::~CNumberEdit() = default;

bool CNumberEdit::formatValue(float value, char* text) const
{
    if (m_pValueToText)
    {
        m_pValueToText(value, text);
        return true;
    }
    if (m_pValueToText2)
    {
        m_pValueToText2(value, text, m_pUserData);
        return true;
    }
    return false;
}

void CNumberEdit::setValue(float x)
{
    m_fValue = (m_fMax - m_fMin) * x + m_fMin;
    bounceValue(m_fValue);
    // The formatters write at most 15 characters; the buffer holds a margin besides, and the
    // text is cut to 15 characters whatever a formatter does.
    char text[kTextSize] = {};
    if (!formatValue(m_fValue, text))
        text[0] = 0;
    text[kValueTextSize - 1] = 0;
    setText(text);
}

float CNumberEdit::readText()
{
    for (char* c = m_szText; *c; ++c)
    {
        if (*c == ',')
            *c = '.';
    }
    float number = parseNumber(m_szText);
    bounceValue(number);
    m_fValue = number;
    const float range = m_fMax - m_fMin;
    // An empty range has no normalised position: it reports 0.
    if (range == 0.f)
        return 0.f;
    return (m_fValue - m_fMin) / range;
}

float CNumberEdit::getValue() const
{
    // Reading the text updates the field's text (decimal commas) and its plain value, as the
    // field's own state; the listener's read of the value is what confirms a typed number.
    return const_cast<CNumberEdit*>(this)->readText();
}

void CNumberEdit::bounceValue(float& value) const
{
    if (std::isnan(value))
        value = m_fMin;
    else if (value > m_fMax)
        value = m_fMax;
    else if (value < m_fMin)
        value = m_fMin;
}

void CNumberEdit::setStringConvert(StringConvert convert)
{
    m_pValueToText = convert;
}

void CNumberEdit::setStringConvert(StringConvert2 convert, void* userData)
{
    m_pValueToText2 = convert;
    m_pUserData = userData;
}

void CNumberEdit::draw(CDrawContext* context)
{
    // While the user types, the field shows the typed text and its caret.
    if (isTextEditing())
    {
        CTextEdit::draw(context);
        return;
    }
    char text[kTextSize] = {};
    if (!formatValue(m_fValue, text))
        formatNumber(text, sizeof(text), "%2.2f", static_cast<double>(m_fValue));
    drawText(context, text);
}

bool CNumberEdit::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CNumberEdit") == 0) || CTextEdit::isTypeOf(type);
}

CView* CNumberEdit::newCopy() const
{
    auto* copy = new CNumberEdit(m_size, m_pListener, m_nTag, m_szText, m_pBackground, m_nStyle);
    copyStateTo(*copy);
    copy->m_pValueToText = m_pValueToText;
    copy->m_pValueToText2 = m_pValueToText2;
    copy->m_pUserData = m_pUserData;
    return copy;
}
