// Processing through the shipped library's processReplacing as undulo-host drives it: a mono
// signal in, the output zeroed before each call, host blocks of 512 or 4096 frames. "streamed"
// walks through 60 s of audio in memory (the host's chunks are new memory each time); "cached"
// reuses one block's buffers, so that only the call and the effect are left. Streamed against
// cached is what fresh memory costs the effect; 512 against 4096 what each call costs beyond
// its frames. Lv2ProcessBench.cpp makes the same rows through the LV2 library.
#include "bench/plugin/BlockRuns.h"
#include "bench/plugin/PluginEntry.h"
#include "vst/Opcodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
AEffect* resumedEffect(int32_t nBlock)
{
    const PluginEntry entry = loadPluginEntry();
    AEffect* effect = entry ? entry(benchHost) : nullptr;
    if (!effect || !effect->processReplacing || effect->numInputs != 1 || effect->numOutputs != 1)
        return nullptr;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, nBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

void closeEffect(AEffect* effect)
{
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// One call of a host block: the output zeroed, then processReplacing.
void processBlock(AEffect* effect, const float* pIn, float* pOut, int32_t nFrames)
{
    // The host's input buffers are not written; the interface just does not say so.
    float* inputs[1] = {const_cast<float*>(pIn)};
    float* outputs[1] = {pOut};
    std::fill_n(pOut, nFrames, 0.0f);
    effect->processReplacing(effect, inputs, outputs, nFrames);
}

void processingStreamed(benchmark::State& state)
{
    const auto nBlock = static_cast<int32_t>(state.range(0));
    AEffect* effect = resumedEffect(nBlock);
    if (!effect)
    {
        state.SkipWithError("the plug-in library makes no mono effect");
        return;
    }
    runStreamed(state, nBlock,
                [&](const float* pIn, float* pOut, int32_t nFrames)
                { processBlock(effect, pIn, pOut, nFrames); });
    closeEffect(effect);
}
BENCHMARK(processingStreamed)
    ->Name("VST processReplacing, 60 s mono, streamed")
    ->ArgName("block")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

void processingCached(benchmark::State& state)
{
    const auto nBlock = static_cast<int32_t>(state.range(0));
    AEffect* effect = resumedEffect(nBlock);
    if (!effect)
    {
        state.SkipWithError("the plug-in library makes no mono effect");
        return;
    }
    runCached(state, nBlock,
              [&](const float* pIn, float* pOut, int32_t nFrames)
              { processBlock(effect, pIn, pOut, nFrames); });
    closeEffect(effect);
}
BENCHMARK(processingCached)
    ->Name("VST processReplacing, one block, cached")
    ->ArgName("block")
    ->Arg(512)
    ->Arg(4096);
} // namespace
