#include "editor/UnduloEditor.h"

#include "description/ControlDescription.h"
#include "editor/controls/CNumberEdit.h"
#include "plugin/COpcodesBasis.h"
#include "toolkit/CControl.h"
#include "toolkit/ToolkitTypes.h"
#include "vst/AudioEffectX.h"

#include <strings.h>

UnduloEditor::UnduloEditor(AudioEffectX* effect, COpcodesBasis* paramStore,
                           const EditorResources* resources)
    : CEditorBasis(effect, paramStore, resources)
{
    // Every knob of every editor in the process is dragged linearly; Alt turns a gesture circular.
    setKnobMode(kLinearMode);
    m_nVstParameters = kNumControlsVST;
}

UnduloEditor::~UnduloEditor() = default;

void UnduloEditor::setParameter(int32_t index, float value)
{
    CEditorBasis::setParameter(index, value);
}

bool UnduloEditor::createControls()
{
    struct NamedControl
    {
        const char* name;
        int32_t* member;
    };
    const NamedControl named[] = {{"EditDelay", &m_nEditDelay},
                                  {"EditLfoRate", &m_nEditLfoRate},
                                  {"EditLfoDepth", &m_nEditLfoDepth},
                                  {"EditWet", &m_nEditWet},
                                  {"Reset", &m_nReset}};
    for (const NamedControl& entry : named)
    {
        for (int32_t i = 0; i < m_nDescriptions; ++i)
        {
            if (strcasecmp(m_pDescriptions[i].name, entry.name) == 0)
            {
                *entry.member = m_pDescriptions[i].index;
                break;
            }
        }
    }
    const bool built = CEditorBasis::createControls();
    // The window's value boxes end in their unit, in the text or painted beside it: numbers
    // aligned to the right keep every unit in the same place whatever the number's width.
    for (int32_t i = 0; i < m_nDescriptions; ++i)
    {
        if (auto* edit = dynamic_cast<CNumberEdit*>(getControl(i)))
            edit->setHoriAlign(kRightText);
    }
    return built;
}

void UnduloEditor::formatValue(float value, char* text, int32_t tag)
{
    CEditorBasis::formatValue(value, text, tag);
    if (!text)
        return;
    // Checked in this order; the last match wins.
    if (tag == m_nEditLfoRate)
        formatText(text, "%.2f", value);
    if (tag == m_nEditLfoDepth)
        formatText(text, "%.1f %%", value);
    if (tag == m_nEditWet)
        formatText(text, "%.1f", value);
    if (tag == m_nEditDelay)
        formatText(text, "%.1f ms", value);
}

void UnduloEditor::valueChanged(CDrawContext* context, CControl* control)
{
    AudioEffectX* effect = getEffectX();
    if (effect && control && m_nReset >= 0 && getControl(m_nReset) == control && m_pParamStore)
    {
        // Back to the defaults as automation, so that the host records the reset.
        static constexpr UnduloParameter kResetOrder[] = {
            kParamLfoRate, kParamLfoShape, kParamLfoDepth, kParamWet, kParamBlend, kParamDelay};
        for (int32_t parameter : kResetOrder)
            effect->setParameterAutomated(parameter,
                                          m_pParamStore->getDefaultNormalized(parameter));
    }
    CEditorBasis::valueChanged(context, control);
}
