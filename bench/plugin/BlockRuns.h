// The two ways both plug-in editions' rows feed host blocks: through 60 s in memory, or one block.
#pragma once

#include "bench/plugin/BenchSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Streamed: every iteration walks the 60 s of noise in blocks of nBlock frames, so each block is
// fresh memory; processBlock (const float* in, float* out, int32_t frames) makes one host call.
template <typename ProcessBlock>
void runStreamed(benchmark::State& state, int32_t nBlock, ProcessBlock processBlock)
{
    const std::vector<float> in = benchNoise(kStreamedFrames);
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        for (int64_t n = 0; n < kStreamedFrames; n += nBlock)
        {
            const auto nFrames =
                static_cast<int32_t>(std::min<int64_t>(nBlock, kStreamedFrames - n));
            processBlock(in.data() + n, out.data() + n, nFrames);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kStreamedFrames);
}

// Cached: every iteration is one call on the same block's buffers.
template <typename ProcessBlock>
void runCached(benchmark::State& state, int32_t nBlock, ProcessBlock processBlock)
{
    const std::vector<float> in = benchNoise(nBlock);
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        processBlock(in.data(), out.data(), nBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * nBlock);
}
