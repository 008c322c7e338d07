// The framework's parameters: the store's values as the host and the editor see them.
#include "plugin/CPluginBasis.h"

#include "platform/CodePage.h"
#include "plugin/COpcodesBasis.h"
#include "plugin/IPluginEditor.h"
#include "vst/AEffEditor.h"
#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
// Whether the number in [begin, end) has a negative exponent ("e-", or "p-" in hexadecimal).
bool exponentIsNegative(const char* begin, const char* end, bool hex)
{
    const char mark = hex ? 'p' : 'e';
    for (const char* p = begin; p + 1 < end; ++p)
    {
        if ((*p == mark || *p == mark - ('a' - 'A')) && p[1] == '-')
            return true;
    }
    return false;
}

// Reads the number at the start of text as the C library's "%f" would in the "C" locale,
// whatever locale the host process runs in: decimal and hexadecimal ("0x1p3") numbers,
// infinities and NaN; 0 when there is none.
float parseNumber(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    if (*text == '+' || *text == '-')
        return 0.0f;
    const char* end = text + std::strlen(text);
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    const std::chars_format format = hex ? std::chars_format::hex : std::chars_format::general;
    float value = 0.0f;
    auto result = std::from_chars(digits, end, value, format);
    if (hex && result.ec == std::errc::invalid_argument)
    {
        // "0x" with no hexadecimal digits after it reads as the 0.
        return 0.0f;
    }
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large becomes infinite, too small zero, as strtof answers; the double range
        // tells which.
        double wide = 0.0;
        const auto widened = std::from_chars(digits, end, wide, format);
        const bool huge = widened.ec == std::errc() ? std::fabs(wide) > 1.0
                                                    : !exponentIsNegative(digits, widened.ptr, hex);
        value = huge ? HUGE_VALF : 0.0f;
    }
    else if (result.ec != std::errc())
    {
        return 0.0f;
    }
    return negative ? -value : value;
}
} // namespace

IPluginEditor* CPluginBasis::getPluginEditor() const
{
    if (!m_pPluginEditor || m_pPluginEditorWindow != m_pEditor)
        return nullptr;
    return m_pPluginEditor;
}

void CPluginBasis::setPluginEditor(IPluginEditor* editor)
{
    m_pPluginEditor = editor;
    m_pPluginEditorWindow = dynamic_cast<const AEffEditor*>(editor);
}

void CPluginBasis::setParameter(int32_t index, float value)
{
    if (!m_pStore)
        return;
    float shown = value;
    if (index < m_nHostParams)
    {
        m_pStore->setNormalized(index, value);
        shown = m_pStore->toNormalized(index, m_pStore->toPlain(index, value));
    }
    else
    {
        m_pStore->setValue(index, value);
    }
    if (IPluginEditor* editor = getPluginEditor())
        editor->setParameter(index, shown);
}

float CPluginBasis::getParameter(int32_t index)
{
    if (!m_pStore)
        return 0.0f;
    return index < m_nHostParams ? m_pStore->getNormalized(index) : m_pStore->getValue(index);
}

void CPluginBasis::setParameterAutomated(int32_t index, float value)
{
    // A continuous or coarse parameter first reports the value it leaves, so that the host's
    // automation records a step rather than a ramp.
    if (m_pStore && m_pStore->getStepCount(index) < 5.0f)
    {
        const float previous = m_pStore->getNormalized(index);
        callHost(audioMasterAutomate, index, 0, nullptr, previous);
    }
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void CPluginBasis::getParameterName(int32_t index, char* text)
{
    if (!text)
        return;
    const char* name = m_pStore ? m_pStore->getFriendlyName(index) : "";
    copyToHost(text, name, 64);
}

void CPluginBasis::getParameterLabel(int32_t index, char* label)
{
    if (!label)
        return;
    const char* utf8 = m_pStore ? m_pStore->getLabel(index) : "";
    // The description's label is UTF-8; hosts expect the ANSI code page.
    char16_t wide[256];
    platform::utf8ToUtf16(utf8, wide, 256);
    platform::utf16ToAnsi(wide, label, 64);
}

void CPluginBasis::getParameterDisplay(int32_t index, char* text)
{
    if (!text)
        return;
    float2string(m_pStore ? m_pStore->getValue(index) : 0.0f, text, kVstMaxParamStrLen);
}

bool CPluginBasis::string2parameter(int32_t index, char* text)
{
    if (!text)
        return true;
    for (char* p = text; *p; ++p)
    {
        if (*p == ',')
            *p = '.';
    }
    if (m_pStore)
        m_pStore->setValue(index, m_pStore->limitToRange(index, parseNumber(text)));
    return true;
}
