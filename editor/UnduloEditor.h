#pragma once

#include "editor/CEditorBasis.h"
#include "plugin/UnduloParameters.h"

// The product's editor: its named edit fields with their number formats and its reset button.
class UnduloEditor : public CEditorBasis
{
public:
    // The parameters that reach the host as automation.
    static constexpr int32_t kNumControlsVST = kNumUnduloHostParams;

    UnduloEditor(AudioEffectX* effect, COpcodesBasis* paramStore, const EditorResources* resources);
    ~UnduloEditor() override;

    void setParameter(int32_t index, float value) override;
    bool createControls() override;
    void formatValue(float value, char* text, int32_t tag) override;
    void valueChanged(CDrawContext* context, CControl* control) override;

    int32_t getEditDelay() const { return m_nEditDelay; }
    int32_t getEditLfoRate() const { return m_nEditLfoRate; }
    int32_t getEditLfoDepth() const { return m_nEditLfoDepth; }
    int32_t getEditWet() const { return m_nEditWet; }
    int32_t getReset() const { return m_nReset; }

private:
    int32_t m_nEditDelay = -1;
    int32_t m_nEditLfoRate = -1;
    int32_t m_nEditLfoDepth = -1;
    int32_t m_nEditWet = -1;
    int32_t m_nReset = -1;
};
