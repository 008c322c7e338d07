// One product effect driven through its VST 2.x binary interface, as a VST host drives it: the
// LV2 plug-in and its UI each own one.
#pragma once

#include "vst/AEffect.h"

#include <cstdint>
#include <memory>

class COpcodesBasis;

class CHostedEffect
{
public:
    // What the effect tells its host: the editor's edits (normalised values) and gestures.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void onAutomate(int32_t index, float normalized) = 0;
        virtual void onEdit(int32_t index, bool begins) = 0;
    };

    // Creates the effect and opens it, as a host's load does; null when that fails.
    static std::unique_ptr<CHostedEffect> create(IListener* listener = nullptr);
    ~CHostedEffect(); // closes (and so deletes) the effect

    CHostedEffect(const CHostedEffect&) = delete;
    CHostedEffect& operator=(const CHostedEffect&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    void setSampleRate(float rate);
    void setBlockSize(int32_t frames);
    void setParameter(int32_t index, float normalized);
    void processReplacing(float** inputs, float** outputs, int32_t frames);
    int32_t getLatency() const { return m_pEffect->initialDelay; }
    // The effect's parameter store, for its conversions between plain and normalised values.
    const COpcodesBasis& getStore() const { return *m_pStore; }

private:
    CHostedEffect() = default;
    static intptr_t hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                 void* ptr, float opt);

    AEffect* m_pEffect = nullptr;
    COpcodesBasis* m_pStore = nullptr;
    IListener* m_pListener = nullptr;
    float m_fSampleRate = 44100.0f;
    int32_t m_nBlockSize = 1024;
};
