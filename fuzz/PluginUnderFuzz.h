// The product's effect as the plug-in fuzzers drive it: made and set up once per process (set-up
// reads the description and the factory bank, far slower than one input), reached only through
// its AEffect as a host reaches it, with one processing block to show that its state still works.
#pragma once

#include "module/ProductWiring.h"
#include "vst/AEffect.h"
#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cstdint>
#include <vector>

namespace fuzzing
{
inline intptr_t quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

inline AEffect& pluginUnderFuzz()
{
    static AEffect* const effect = []
    {
        auto* plugin = new UnduloPlugIn(&quietHost, makeUnduloEditor);
        plugin->setup();
        AEffect* e = plugin->getAeffect();
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        return e;
    }();
    return *effect;
}

inline intptr_t dispatch(AEffect& effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0.0f)
{
    return effect.dispatcher(&effect, opcode, index, value, ptr, opt);
}

// Runs frames through processReplacing, as many channels as the effect declares, from a
// buffer of exactly that size (so that a read or write past it is caught).
inline void processBlock(AEffect& effect, int32_t frames, float input)
{
    const size_t nFrames = frames > 0 ? size_t(frames) : 0;
    std::vector<std::vector<float>> ins(size_t(effect.numInputs),
                                        std::vector<float>(nFrames, input));
    std::vector<std::vector<float>> outs(size_t(effect.numOutputs), std::vector<float>(nFrames));
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : ins)
        inPointers.push_back(channel.data());
    for (auto& channel : outs)
        outPointers.push_back(channel.data());
    effect.processReplacing(&effect, inPointers.data(), outPointers.data(), frames);
}

// Reads every name, display and label and both chunks, so that whatever state the input left
// is looked at.
inline void readEverything(AEffect& effect)
{
    char text[1024];
    for (int32_t i = 0; i < effect.numParams; ++i)
    {
        for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
        {
            text[0] = 0;
            dispatch(effect, opcode, i, 0, text);
        }
        volatile float value = effect.getParameter(&effect, i);
        (void)value;
    }
    dispatch(effect, effGetProgramName, 0, 0, text);
    for (int32_t program = 0; program < effect.numPrograms; ++program)
        dispatch(effect, effGetProgramNameIndexed, program, 0, text);
    for (int32_t index : {0, 1})
    {
        void* chunk = nullptr;
        const intptr_t size = dispatch(effect, effGetChunk, index, 0, &chunk);
        if (chunk && size > 0)
        {
            volatile unsigned char last = static_cast<const unsigned char*>(chunk)[size - 1];
            (void)last;
        }
    }
}
} // namespace fuzzing
