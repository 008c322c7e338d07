#include "algo/CDelayLineFX.h"
#include "tests/support/VectorLevels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kBlock = 1024;

// Runs nBlocks blocks of in (one channel) and returns the output stream.
std::vector<float> run(CDelayLineFX& fx, const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    for (size_t nPos = 0; nPos < in.size(); nPos += kBlock)
    {
        float* pIn = const_cast<float*>(in.data()) + nPos;
        float* pOut = out.data() + nPos;
        fx.process(&pIn, &pOut, kBlock);
    }
    return out;
}

std::vector<float> noise(int32_t nBlocks, unsigned nSeed)
{
    std::mt19937 random(nSeed);
    std::uniform_real_distribution<float> level(-0.9f, 0.9f);
    std::vector<float> v(nBlocks * kBlock);
    for (auto& f : v)
        f = level(random);
    return v;
}

// The unit as the product sets it up, with the given mix.
void setUpLikeTheProduct(CDelayLineFX& fx, float fWet)
{
    fx.setGlideTimes(86.0f);
    fx.setFeedback(0.03f);
    fx.setPostGainFeedback(0.03f);
    fx.setDelayGain(0.71f);
    fx.setBlendDelay(2.5f);
    fx.setOutputGain(1.0f);
    fx.setBlendFeedback(0.4f);
    fx.setRate(3.0f);
    fx.setDepth(0.8f);
    fx.setDelay(7.0f);
    fx.setWet(fWet);
}
} // namespace

TEST(DelayLineFXTest, SoftClipperValues)
{
    struct Case
    {
        float fIn;
        float fOut;
    };
    for (const Case& c :
         {Case{2.0f, 1.0f}, Case{1.0f, 1.0f}, Case{-3.0f, -1.0f}, Case{0.5f, 0.6875f},
          Case{-0.5f, -0.6875f}, Case{1e-9f, 1e-9f}, Case{-1e-8f, -1e-8f}, Case{0.0f, 0.0f}})
        EXPECT_EQ(CDelayLineFX::softClip(c.fIn), c.fOut) << c.fIn;
    EXPECT_NEAR(CDelayLineFX::softClip(0.71f), 0.886044f, 5e-7f);
}

TEST(DelayLineFXTest, SoftClipperMatchesItsPiecewiseDefinitionBitForBit)
{
    auto piecewise = [](float v)
    {
        if (v > 1e-8f)
            return v < 1.0f ? 1.5f * v - (0.5f * v) * v * v : 1.0f;
        if (v < -1e-8f)
            return v > -1.0f ? 1.5f * v - (0.5f * v) * v * v : -1.0f;
        return v;
    };
    // Every float around the edges at +-1 and +-1e-8, and a dense sweep of -4 to 4.
    std::vector<float> values = {0.0f, -0.0f, INFINITY, -INFINITY};
    for (float fEdge : {1.0f, -1.0f, 1e-8f, -1e-8f})
    {
        float f = fEdge;
        for (int i = 0; i < 1000; ++i)
            f = std::nextafter(f, -INFINITY);
        for (int i = 0; i < 2000; ++i, f = std::nextafter(f, INFINITY))
            values.push_back(f);
    }
    for (int i = -400000; i <= 400000; ++i)
        values.push_back(static_cast<float>(i) * 1e-5f);
    for (float v : values)
        ASSERT_EQ(std::bit_cast<uint32_t>(CDelayLineFX::softClip(v)),
                  std::bit_cast<uint32_t>(piecewise(v)))
            << v;
    EXPECT_TRUE(std::isnan(CDelayLineFX::softClip(NAN)));
}

TEST(DelayLineFXTest, WetZeroGivesTheInputExactly)
{
    CDelayLineFX fx(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    setUpLikeTheProduct(fx, 0.0f);
    const auto in = noise(20, 1);
    EXPECT_EQ(run(fx, in), in);
}

TEST(DelayLineFXTest, WithoutFeedbackTheOutputIsTheClippedMixOfInputAndDelayedInput)
{
    // No feedback and depth 0: the swept delay is a plain delay of 441 samples.
    for (float fWet : {1.0f, 0.4f, 0.05f})
    {
        CDelayLineFX fx(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
        fx.setGlideTimes(86.0f);
        fx.setBlendFeedback(0.0f);
        fx.setFeedback(0.0f);
        fx.setPostGainFeedback(0.0f);
        fx.setDelayGain(0.71f);
        fx.setOutputGain(1.0f);
        fx.setDepth(0.0f);
        fx.setDelay(10.0f);
        fx.setWet(fWet);
        std::vector<float> in(6 * kBlock, 0.0f);
        in[3000] = 1.0f;
        in[3500] = 0.5f;
        const auto out = run(fx, in);
        const float fDry = 1.0f - fWet;
        auto mixed = [&](float x, float y)
        {
            const float fClipped = CDelayLineFX::softClip((fDry * x + 0.71f * y * fWet) * 1.0f);
            return fWet < 0.1f ? (1.0f - fWet * 10.0f) * x + (fWet * 10.0f) * fClipped : fClipped;
        };
        EXPECT_EQ(out[3000], mixed(1.0f, 0.0f)) << fWet;
        EXPECT_EQ(out[3500], mixed(0.5f, 0.0f)) << fWet;
        EXPECT_NEAR(out[3441], mixed(0.0f, 1.0f), 1e-4f) << fWet;
        EXPECT_NEAR(out[3941], mixed(0.0f, 0.5f), 1e-4f) << fWet;
    }
}

TEST(DelayLineFXTest, FeedbackStatesSurviveReset)
{
    // reset clears the rings only: the feedback of the last frames still reaches the output.
    CDelayLineFX fx(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    setUpLikeTheProduct(fx, 1.0f);
    run(fx, noise(10, 2));
    fx.reset();
    // Silent input into cleared rings: only the feedback states can make a sound.
    const auto out = run(fx, std::vector<float>(kBlock, 0.0f));
    bool bHeard = false;
    for (float f : out)
        bHeard = bHeard || f != 0.0f;
    EXPECT_TRUE(bHeard);
}

TEST(DelayLineFXTest, OneChannelGivesTheSameBitsAsTheFirstOfTwo)
{
    // A mono unit runs its own one-channel loop; the first channel of a stereo unit runs the
    // general one. Both must hear the same, through glides, shape switches and every mix.
    CDelayLineFX stereo(44100.0f, kBlock, 2, 25.0f, 0.0f, 10);
    CDelayLineFX mono(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    const std::vector<std::pair<int, std::function<void(CDelayLineFX&)>>> changes = {
        {0, [](CDelayLineFX& fx) { setUpLikeTheProduct(fx, 0.6f); }},
        {5, [](CDelayLineFX& fx) { fx.setShape(1); }},
        {10, [](CDelayLineFX& fx) { fx.setDelay(15.0f); }},
        {11, [](CDelayLineFX& fx) { fx.setDelay(3.0f); }},
        {15, [](CDelayLineFX& fx) { fx.setShape(2); }},
        {20, [](CDelayLineFX& fx) { fx.setWet(0.05f); }},
        {25, [](CDelayLineFX& fx) { fx.setBlendFeedback(0.8f); }},
        {25, [](CDelayLineFX& fx) { fx.setRate(8.0f); }},
        {30, [](CDelayLineFX& fx) { fx.setShape(0); }},
        {30, [](CDelayLineFX& fx) { fx.setDepth(1.0f); }},
        {35, [](CDelayLineFX& fx) { fx.setWet(1.0f); }},
        // At full depth the longest delay reaches the whole ring, the shortest one frame.
        {37, [](CDelayLineFX& fx) { fx.setDelay(25.0f); }},
        {40, [](CDelayLineFX& fx) { fx.setDelay(0.0f); }},
    };
    constexpr int nBlocks = 42;
    auto left = noise(nBlocks, 3);
    for (auto& f : left)
        f *= 1.6f; // into the clipper's limits too
    std::vector<float> right(left.size(), 0.25f), outL(left.size()), outR(left.size());
    std::vector<float> outMono(left.size());
    size_t nChange = 0;
    for (int nBlock = 0; nBlock < nBlocks; ++nBlock)
    {
        for (; nChange < changes.size() && changes[nChange].first == nBlock; ++nChange)
            for (CDelayLineFX* pFx : {&stereo, &mono})
            {
                changes[nChange].second(*pFx);
                // Two channels glide after every change; make one channel glide as well.
                pFx->setChannelPhase(0.0f, 0);
            }
        // Every block in two calls of changing lengths (the oscillator follows the calls).
        const int32_t nSplit = (nBlock * 397) % kBlock;
        for (const auto& [nFrom, nTo] : {std::pair{0, nSplit}, std::pair{nSplit, kBlock}})
        {
            const size_t nPos = static_cast<size_t>(nBlock) * kBlock + nFrom;
            float* ppIn[2] = {left.data() + nPos, right.data() + nPos};
            float* ppOut[2] = {outL.data() + nPos, outR.data() + nPos};
            stereo.process(ppIn, ppOut, nTo - nFrom);
            float* pOut = outMono.data() + nPos;
            mono.process(ppIn, &pOut, nTo - nFrom);
        }
    }
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(outL[i]), std::bit_cast<uint32_t>(outMono[i])) << i;
    EXPECT_NE(outR, outL);
}

// The one-channel loop computes several frames at once wherever both delays reach far enough
// back, frame by frame elsewhere. Random scenarios (short delays and full depth, where the
// swept delay reaches only a frame or two back, as well as long ones; glides of both delays;
// calls of any length) must give the bits of the general loop's first channel, in every
// variant of the vector kernels.
TEST(DelayLineFXTest, OneChannelLoopGivesTheGeneralLoopsBitsInRandomScenarios)
{
    constexpr int nBlocks = 12;
    for (const VectorLevel level : vectorLevelsHere())
        for (unsigned nSeed = 1; nSeed <= 30; ++nSeed)
        {
            const VectorLevelCap cap(level);
            SCOPED_TRACE(testing::Message()
                         << "level " << static_cast<int>(level) << " seed " << nSeed);
            std::mt19937 random(nSeed);
            const auto uniform = [&](float fLow, float fHigh)
            { return std::uniform_real_distribution<float>(fLow, fHigh)(random); };
            CDelayLineFX stereo(44100.0f, kBlock, 2, 25.0f, 0.0f, 10);
            CDelayLineFX mono(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
            // A fresh random set of settings, the same for both units.
            const auto change = [&](bool bAll)
            {
                const float fDelay = random() % 3 == 0 ? uniform(0.0f, 0.3f) : uniform(0.0f, 25.0f);
                const float fDepth = random() % 3 == 0 ? 1.0f : uniform(0.0f, 1.0f);
                const float fRate = uniform(0.0f, 10.0f);
                const auto nShape = static_cast<int32_t>(random() % 3);
                const float fBlendDelay = uniform(0.0f, 5.0f);
                const float fWet = uniform(0.0f, 1.0f);
                const float fBlend = uniform(0.0f, 0.8f);
                const float fGlide = uniform(0.0f, 100.0f);
                for (CDelayLineFX* pFx : {&stereo, &mono})
                {
                    if (bAll)
                    {
                        pFx->setGlideTimes(fGlide);
                        pFx->setFeedback(0.03f);
                        pFx->setPostGainFeedback(0.03f);
                        pFx->setDelayGain(0.71f);
                        pFx->setOutputGain(1.0f);
                    }
                    pFx->setDelay(fDelay);
                    pFx->setDepth(fDepth);
                    pFx->setRate(fRate);
                    pFx->setShape(nShape);
                    pFx->setBlendDelay(fBlendDelay);
                    pFx->setWet(fWet);
                    pFx->setBlendFeedback(fBlend);
                    pFx->setChannelPhase(0.0f, 0); // both units glide, like two channels do
                }
            };
            change(true);
            const auto left = noise(nBlocks, nSeed);
            std::vector<float> right(left.size(), 0.5f), outL(left.size()), outR(left.size());
            std::vector<float> outMono(left.size());
            for (int nBlock = 0; nBlock < nBlocks; ++nBlock)
            {
                if (nBlock > 0 && random() % 3 == 0)
                    change(false);
                for (int32_t nFrom = 0; nFrom < kBlock;)
                {
                    const auto nTo = std::min<int32_t>(kBlock, nFrom + 1 + random() % 700);
                    const size_t nPos = static_cast<size_t>(nBlock) * kBlock + nFrom;
                    float* ppIn[2] = {const_cast<float*>(left.data()) + nPos, right.data() + nPos};
                    float* ppOut[2] = {outL.data() + nPos, outR.data() + nPos};
                    stereo.process(ppIn, ppOut, nTo - nFrom);
                    float* pOut = outMono.data() + nPos;
                    mono.process(ppIn, &pOut, nTo - nFrom);
                    nFrom = nTo;
                }
            }
            for (size_t i = 0; i < left.size(); ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(outL[i]), std::bit_cast<uint32_t>(outMono[i]))
                    << i;
        }
}

// Runs in passes read the swept delay only where every read of the run lies before the run's
// first write, and the blend delay eight (in the AVX-512 variant sixteen) frames at a time only
// where it reaches at least seven (fifteen) frames back. Fixed reaches around those limits
// (depth 0: the swept read stays D behind its write) and slowly swept ones must give the bits
// of the general loop's first channel, on either side of every limit, in every variant.
TEST(DelayLineFXTest, OneChannelPassesGiveTheGeneralLoopsBitsAtTheirReachLimits)
{
    constexpr float kRate = 44100.0f;
    constexpr int nBlocks = 3;
    const auto left = noise(nBlocks, 7);
    const std::vector<float> right(left.size(), 0.5f);
    for (const VectorLevel level : vectorLevelsHere())
        for (int32_t nBlendFrames : {5, 6, 7, 8, 9, 14, 15, 16, 110})
            for (int32_t nSwept = 0; nSwept <= 44; ++nSwept)
                for (float fDepth : {0.0f, 0.02f})
                {
                    const VectorLevelCap cap(level);
                    SCOPED_TRACE(testing::Message()
                                 << "level " << static_cast<int>(level) << " " << nBlendFrames
                                 << " " << nSwept << " " << fDepth);
                    CDelayLineFX stereo(kRate, kBlock, 2, 25.0f, 0.0f, 10);
                    CDelayLineFX mono(kRate, kBlock, 1, 25.0f, 0.0f, 10);
                    for (CDelayLineFX* pFx : {&stereo, &mono})
                    {
                        // Short glides: both delays are there after 1014 frames.
                        pFx->setGlideTimes(1.0f);
                        pFx->setFeedback(0.03f);
                        pFx->setPostGainFeedback(0.03f);
                        pFx->setDelayGain(0.71f);
                        pFx->setOutputGain(1.0f);
                        pFx->setBlendFeedback(0.4f);
                        pFx->setWet(0.7f);
                        pFx->setBlendDelay((static_cast<float>(nBlendFrames) + 0.5f) * 1000.0f /
                                           kRate);
                        pFx->setDepth(fDepth);
                        pFx->setRate(2.0f);
                        pFx->setShape(2);
                        pFx->setDelay((static_cast<float>(nSwept) + 0.5f) * 1000.0f / kRate);
                        pFx->setChannelPhase(0.0f, 0);
                    }
                    std::vector<float> outL(left.size()), outR(left.size()), outMono(left.size());
                    std::mt19937 random(static_cast<unsigned>(nSwept));
                    for (size_t nFrom = 0; nFrom < left.size();)
                    {
                        const size_t nTo = std::min(left.size(), nFrom + 1 + random() % 900);
                        float* ppIn[2] = {const_cast<float*>(left.data()) + nFrom,
                                          const_cast<float*>(right.data()) + nFrom};
                        float* ppOut[2] = {outL.data() + nFrom, outR.data() + nFrom};
                        const auto nFrames = static_cast<int32_t>(nTo - nFrom);
                        stereo.process(ppIn, ppOut, nFrames);
                        float* pOut = outMono.data() + nFrom;
                        mono.process(ppIn, &pOut, nFrames);
                        nFrom = nTo;
                    }
                    for (size_t i = 0; i < left.size(); ++i)
                        ASSERT_EQ(std::bit_cast<uint32_t>(outL[i]),
                                  std::bit_cast<uint32_t>(outMono[i]))
                            << i;
                }
}
