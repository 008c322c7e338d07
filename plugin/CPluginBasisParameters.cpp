// The framework's parameters: the store's values as the host and the editor see them.
#include "plugin/CPluginBasis.h"

#include "platform/CodePage.h"
#include "plugin/COpcodesBasis.h"
#include "plugin/IPluginEditor.h"
#include "vst/AEffEditor.h"
#include "vst/Constants.h"
#include "vst/NumberText.h"
#include "vst/Opcodes.h"

#include <cstring>

IPluginEditor* CPluginBasis::getPluginEditor() const
{
    // The pair is compared on each call, so once the effect's editor is replaced or removed, the
    // framework stops calling the one it was given.
    if (!m_pPluginEditor || m_pPluginEditorWindow != m_pEditor)
        return nullptr;
    return m_pPluginEditor;
}

void CPluginBasis::setPluginEditor(IPluginEditor* editor)
{
    m_pPluginEditor = editor;
    // The cast goes across to the other base of the same object, so that the address can be
    // compared with m_pEditor; it gives null when the object is no AEffEditor.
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
        // The trip to plain and back applies the step snapping, so the editor shows the position
        // the store settled on, not the raw host value.
        shown = m_pStore->toNormalized(index, m_pStore->toPlain(index, value));
    }
    else
    {
        // From m_nHostParams upward the value is plain in both directions; getParameter splits at
        // the same index.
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
        // Read before setParameter below overwrites it.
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
        // A decimal comma is accepted: "0,5" becomes "0.5", changed in the caller's own buffer.
        if (*p == ',')
            *p = '.';
    }
    // The text is a plain value, also for host parameters. The editor is not called here; a
    // tracked parameter reaches it through the change mark that setValue sets.
    if (m_pStore)
        m_pStore->setValue(index, m_pStore->limitToRange(index, parseNumber(text)));
    return true;
}
