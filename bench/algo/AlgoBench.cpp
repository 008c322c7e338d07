// Time per frame of the effect algorithm: one channel at 44100 Hz, for each shape and several
// host block sizes, at the start of a render and ten minutes into it, and silence right after
// loud noise (while the feedback decays); and the sine pass alone.
#include "algo/Sine.h"
#include "algo/UnduloAlgo.h"
#include "tools/render/TestSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kRate = 44100;
constexpr int32_t kMaxBlock = 4096;

std::unique_ptr<UnduloAlgo> makeAlgo(float fShape)
{
    auto pAlgo = std::make_unique<UnduloAlgo>(1, kRate, 1, kMaxBlock);
    pAlgo->resume();
    pAlgo->setLfoShape(fShape);
    pAlgo->setLfoRate(0.2f);
    pAlgo->setLfoDepth(50.0f);
    pAlgo->setDelay(11.9f);
    pAlgo->setBlend(50.0f);
    pAlgo->setWet(40.0f);
    return pAlgo;
}

const std::vector<float>& signal()
{
    static const std::vector<float> s = testSignal::generate(kRate, 6.0f);
    return s;
}

// Runs nFrames of the test signal (from its start) through the algorithm in blocks of 4096.
void runAhead(UnduloAlgo& algo, int64_t nFrames)
{
    const std::vector<float>& in = signal();
    std::vector<float> out(kMaxBlock);
    const auto nTotal = static_cast<int64_t>(in.size());
    for (int64_t nDone = 0, nPos = 0; nDone < nFrames;)
    {
        const auto n = static_cast<int32_t>(
            std::min<int64_t>({int64_t{kMaxBlock}, nFrames - nDone, nTotal - nPos}));
        float* pIn = const_cast<float*>(in.data()) + nPos;
        float* pOut = out.data();
        algo.process(&pIn, &pOut, n, false);
        nDone += n;
        nPos = nPos + n == nTotal ? 0 : nPos + n;
    }
}

// The test signal through a fresh algorithm in host blocks, timed over the minute of audio that
// starts nStart seconds into the render: the oscillator's state (the sine's argument grows with
// the time since the start) is that of a render at that point. The first nStart seconds run
// untimed, and a new algorithm is set up the same way whenever the minute is used up.
// args: shape, host block frames, start of the timed minute in seconds.
void BM_Process(benchmark::State& state)
{
    constexpr int32_t kTimedSeconds = 60;
    const auto fShape = static_cast<float>(state.range(0));
    const auto nBlock = static_cast<int32_t>(state.range(1));
    const int64_t nAhead = state.range(2) * kRate;
    const int64_t nBlocksTimed = int64_t{kTimedSeconds} * kRate / nBlock;
    const std::vector<float>& in = signal();
    std::vector<float> out(nBlock);
    const auto nTotal = static_cast<int32_t>(in.size());
    std::unique_ptr<UnduloAlgo> pAlgo;
    int64_t nBlocksLeft = 0;
    int32_t nPos = 0;
    for (auto _ : state)
    {
        if (nBlocksLeft == 0)
        {
            state.PauseTiming();
            pAlgo = makeAlgo(fShape);
            runAhead(*pAlgo, nAhead);
            nBlocksLeft = nBlocksTimed;
            nPos = static_cast<int32_t>(nAhead % nTotal);
            state.ResumeTiming();
        }
        if (nPos + nBlock > nTotal)
            nPos = 0;
        float* pIn = const_cast<float*>(in.data()) + nPos;
        float* pOut = out.data();
        pAlgo->process(&pIn, &pOut, nBlock, false);
        benchmark::DoNotOptimize(out.data());
        nPos += nBlock;
        --nBlocksLeft;
    }
    state.SetItemsProcessed(state.iterations() * nBlock);
}
// From the start of a render in three host block sizes, and from ten minutes on in blocks of 512.
BENCHMARK(BM_Process)
    ->ArgNames({"shape", "block", "from_s"})
    ->ArgsProduct({{0, 1, 2}, {64, 512, 4096}, {0}})
    ->ArgsProduct({{0, 1, 2}, {512}, {600}});

// The oscillator's sine pass alone (correctSineCurve, in blocks of 512), time per value: the
// arguments of a 0.2 Hz sine at 44100 Hz over the minute that starts nStart seconds into a render.
// args: start of the minute in seconds.
void BM_SineCurve(benchmark::State& state)
{
    constexpr int32_t nBlock = 512;
    const float fStep = 6.2831855f / static_cast<float>(kRate) * 0.2f;
    const auto nStart = static_cast<int32_t>(state.range(0) * kRate);
    std::vector<float> out(nBlock);
    int32_t nFirst = nStart;
    for (auto _ : state)
    {
        correctSineCurve(out.data(), SineCurve{nFirst, fStep, 25.0f, 30.0f}, nBlock);
        benchmark::DoNotOptimize(out.data());
        nFirst += nBlock;
        if (nFirst >= nStart + 60 * kRate)
            nFirst = nStart;
    }
    state.SetItemsProcessed(state.iterations() * nBlock);
}
BENCHMARK(BM_SineCurve)->ArgName("from_s")->Arg(0)->Arg(600);

// Silence in blocks of 512 right after one second of loud noise. args: milliseconds of silence
// run untimed first, milliseconds timed. The feedback decays through subnormal values about
// 0.45 to 0.6 s into the silence and reaches exact zeros after it (the last row); nothing
// flushes them, since that would change the output's bits.
void BM_SilenceAfterSignal(benchmark::State& state)
{
    constexpr int32_t nBlock = 512;
    const auto nSkipBlocks = static_cast<int32_t>(state.range(0) * kRate / 1000 / nBlock);
    const auto nTimedBlocks = static_cast<int32_t>(state.range(1) * kRate / 1000 / nBlock);
    auto pAlgo = makeAlgo(0.0f);
    std::vector<float> noise(kRate);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    for (auto& f : noise)
        f = level(random);
    std::vector<float> silence(nBlock, 0.0f);
    std::vector<float> out(nBlock);
    auto runBlocks = [&](const float* pFrom, int32_t nBlocks, bool bAdvance)
    {
        for (int32_t b = 0; b < nBlocks; ++b)
        {
            float* pIn = const_cast<float*>(pFrom) + (bAdvance ? b * nBlock : 0);
            float* pOut = out.data();
            pAlgo->process(&pIn, &pOut, nBlock, false);
        }
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        runBlocks(noise.data(), kRate / nBlock, true);
        runBlocks(silence.data(), nSkipBlocks, false);
        state.ResumeTiming();
        runBlocks(silence.data(), nTimedBlocks, false);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * nTimedBlocks * nBlock);
}
BENCHMARK(BM_SilenceAfterSignal)
    ->ArgNames({"skip_ms", "ms"})
    ->Args({0, 1000})
    ->Args({400, 250})
    ->Args({800, 200});

} // namespace
