#pragma once

#include "plugin/CPluginBasis.h"
#include "plugin/UnduloParameters.h"

#include <cstdint>

class AudioEffectX;
class COpcodesBasis;
class IPluginEditor;
class UnduloAlgo;
struct EditorResources;

// The product's effect: one channel in and out, six host parameters and a seventh internal
// one, ten programs, the modulated-delay algorithm created at the first resume.
class UnduloPlugIn : public CPluginBasis
{
public:
    // Makes the effect's editor at set-up; the editor registers itself as the effect's editor.
    // The product's wiring supplies the product editor; without one the effect has no editor
    // (and its parameters stay undefined, as they come from the editor's description).
    using EditorFactory = IPluginEditor* (*)(AudioEffectX* effect, COpcodesBasis* store,
                                             const EditorResources& resources);

    static constexpr int32_t kUniqueId = 0x55444C31; // 'UDL1'
    static constexpr int32_t kDescriptionResourceId = 2001;

    UnduloPlugIn(audioMasterCallback host, EditorFactory makeEditor);
    ~UnduloPlugIn() override;

    void suspend() override;
    void resume() override;
    void getParameterDisplay(int32_t index, char* text) override;
    bool string2parameter(int32_t index, char* text) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input,
                               VstSpeakerArrangement* output) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    void processInAlgorithm(float** in, float** out, int32_t frames, bool accumulate) override;
    void reinitAlgorithm() override;
    void setup() override;

    virtual void createAlgorithm(int32_t inputs, int32_t sampleRate, int32_t outputs);
    // Hands the changed parameters to the algorithm, in kDeliveryOrder.
    virtual void updateAlgorithmParameters();

    UnduloAlgo* getAlgorithm() const { return m_pAlgo; }
    int32_t getAlgorithmChannels() const { return m_nAlgoChannels; }

protected:
    const char* getFactoryBankText() const override;
    // Passes one plain value to the algorithm operation of its index, limited to the
    // parameter's range (NaN gives the minimum).
    virtual void deliverParameter(int32_t index, float plain);

    EditorFactory m_pMakeEditor;
    UnduloAlgo* m_pAlgo = nullptr;
    int32_t m_nArrangedChannels = -1;
    int32_t m_nAlgoChannels = 1;
};
