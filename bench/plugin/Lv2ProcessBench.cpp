// Processing through the built LV2 library's run, as the VST rows in ProcessBench.cpp process
// through processReplacing: the same mono noise, the output zeroed before each run, blocks of
// 512 or 4096 frames, "streamed" through 60 s in memory and "cached" in one block's buffers.
// Run beside those rows, LV2 over VST is what the LV2 wrapper costs.
#include "bench/plugin/BlockRuns.h"
#include "bench/plugin/Lv2Instance.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
// One run of a host block: the output zeroed, the ports pointed at the block, then run.
void runBlock(Lv2Instance& instance, const float* pIn, float* pOut, int32_t nFrames)
{
    std::fill_n(pOut, nFrames, 0.0f);
    instance.connectAudio(pIn, pOut);
    instance.run(static_cast<uint32_t>(nFrames));
}

void lv2Streamed(benchmark::State& state)
{
    const auto nBlock = static_cast<int32_t>(state.range(0));
    std::unique_ptr<Lv2Instance> instance = Lv2Instance::create(nBlock);
    if (!instance)
    {
        state.SkipWithError("the LV2 library or its bundle makes no instance");
        return;
    }
    runStreamed(state, nBlock,
                [&](const float* pIn, float* pOut, int32_t nFrames)
                { runBlock(*instance, pIn, pOut, nFrames); });
}
BENCHMARK(lv2Streamed)
    ->Name("LV2 run, 60 s mono, streamed")
    ->ArgName("block")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

void lv2Cached(benchmark::State& state)
{
    const auto nBlock = static_cast<int32_t>(state.range(0));
    std::unique_ptr<Lv2Instance> instance = Lv2Instance::create(nBlock);
    if (!instance)
    {
        state.SkipWithError("the LV2 library or its bundle makes no instance");
        return;
    }
    runCached(state, nBlock,
              [&](const float* pIn, float* pOut, int32_t nFrames)
              { runBlock(*instance, pIn, pOut, nFrames); });
}
BENCHMARK(lv2Cached)->Name("LV2 run, one block, cached")->ArgName("block")->Arg(512)->Arg(4096);
} // namespace
