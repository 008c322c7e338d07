// The VST 2.x library of the same build, loaded with dlopen and driven as a VST host drives it:
// the reference that the LV2 edition must match.
#pragma once

#include "vst/AEffect.h"

#include <cstdint>
#include <vector>

class VstReference
{
public:
    VstReference(float sampleRate, int32_t blockSize);
    ~VstReference();
    VstReference(const VstReference&) = delete;
    VstReference& operator=(const VstReference&) = delete;

    bool isValid() const { return m_pEffect != nullptr; }
    void setParameter(int32_t index, float normalized);
    void resume();
    void suspend();
    void process(const float* in, float* out, int32_t frames);
    void setProgram(int32_t program);
    int32_t getProgram();
    std::vector<unsigned char> getBank();
    void setBank(const std::vector<unsigned char>& bank);
    int32_t latency() const { return m_pEffect->initialDelay; }

private:
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    AEffect* m_pEffect = nullptr;
};
