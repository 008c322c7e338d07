/*
 * Drives a delay line and the bypass built on it with counting ramps, so that each output sample
 * shows which input frame it came from. The helpers build a ramp and push it through one channel,
 * either into a separate buffer or over its own input. The ring keeps its contents between calls,
 * so later calls in a test depend on earlier ones. The bypass cases rely on this too: audio fed
 * while the bypass is off has to come out once it is on.
 */
#include "processing/CBypass.h"
#include "processing/CDelay.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using standardLib::CBypass;
using standardLib::CDelay;

namespace
{
// Both ends are included: ramp(7, 16) holds ten values.
std::vector<float> ramp(int32_t nFirst, int32_t nLast)
{
    std::vector<float> v;
    for (int32_t i = nFirst; i <= nLast; ++i)
        v.push_back(static_cast<float>(i));
    return v;
}

// The input is taken by value, so an in-place run overwrites only this copy. The -1 fill occurs in
// no ramp used here and exposes frames that were not written.
std::vector<float> runMono(CDelay<float>& delay, std::vector<float> in, bool bInPlace)
{
    std::vector<float> out(in.size(), -1.0f);
    float* pIn = in.data();
    float* pOut = bInPlace ? pIn : out.data();
    delay.process(&pIn, &pOut, static_cast<int32_t>(in.size()));
    return bInPlace ? in : out;
}
} // namespace

TEST(DelayTest, DelaysByTheMaximumAtConstruction)
{
    for (bool bInPlace : {false, true})
    {
        CDelay<float> delay(1, 4);
        EXPECT_EQ(delay.getLatency(), 4);
        EXPECT_EQ(runMono(delay, ramp(1, 10), bInPlace),
                  (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
        // The second block starts with what the ring kept from the first: 7, 8, 9 and 10 come out
        // before 11.
        EXPECT_EQ(runMono(delay, ramp(11, 20), bInPlace), ramp(7, 16));
    }
}

TEST(DelayTest, AnyBlockSequenceGivesTheSameStream)
{
    const int32_t nTotal = 5000;
    std::vector<float> left(nTotal), right(nTotal);
    for (int32_t i = 0; i < nTotal; ++i)
    {
        // Counting from 1 keeps real samples apart from the initial zeros, and the negated right
        // channel exposes swapped channels.
        left[i] = static_cast<float>(i + 1);
        right[i] = static_cast<float>(-i - 1);
    }
    std::mt19937 random(3);
    std::uniform_int_distribution<int32_t> size(1, 300);
    for (int nSequence = 0; nSequence < 4; ++nSequence)
    {
        for (bool bInPlace : {false, true})
        {
            CDelay<float> delay(2, 100);
            delay.setDelay(37);
            std::vector<float> io[2] = {left, right};
            std::vector<float> out[2] = {std::vector<float>(nTotal), std::vector<float>(nTotal)};
            for (int32_t nPos = 0; nPos < nTotal;)
            {
                // The first sequence uses blocks of 2 frames, far shorter than the delay of 37;
                // the others draw up to 300, longer than the maximum delay of 100. The last block
                // is cut to what remains.
                const int32_t n = std::min(nSequence == 0 ? 2 : size(random), nTotal - nPos);
                float* ppIn[2] = {io[0].data() + nPos, io[1].data() + nPos};
                float* ppOut[2] = {(bInPlace ? io[0] : out[0]).data() + nPos,
                                   (bInPlace ? io[1] : out[1]).data() + nPos};
                delay.process(ppIn, ppOut, n);
                nPos += n;
            }
            const auto& result = bInPlace ? io : out;
            for (int32_t i = 0; i < nTotal; ++i)
            {
                ASSERT_EQ(result[0][i], i < 37 ? 0.0f : left[i - 37]) << nSequence << " " << i;
                ASSERT_EQ(result[1][i], i < 37 ? 0.0f : right[i - 37]) << nSequence << " " << i;
            }
        }
    }
}

TEST(DelayTest, SetDelayMovesTheReadIndexAndClearsTheRing)
{
    // The delay's own blocks through a bypass that is off, which feeds the ring alike.
    const auto delayBlock = [](CBypass<float>& delay, std::vector<float> in)
    {
        std::vector<float> out(in.size(), -1.0f);
        float* pIn = in.data();
        float* pOut = out.data();
        // The qualified call runs the base class's processing even on a bypass object; the
        // bypass's own, while off, would leave the -1 values in place.
        delay.CDelay<float>::process(&pIn, &pOut, static_cast<int32_t>(in.size()));
        return out;
    };
    // However the ring was written since it was made or last cleared (blocks, single frames,
    // a bypass that is off), setDelay clears it again; twice in a row too.
    const std::vector<std::function<void(CBypass<float>&)>> writers = {
        [&](CBypass<float>& delay) { delayBlock(delay, ramp(1, 7)); },
        [](CBypass<float>& delay)
        {
            for (float fIn : ramp(1, 7))
            {
                float fOut = 0.0f;
                delay.processFrame(&fIn, &fOut);
            }
        },
        [](CBypass<float>& delay) { runMono(delay, ramp(1, 7), false); },
    };
    for (size_t w = 0; w < writers.size(); ++w)
    {
        CBypass<float> delay(1, 4, 8);
        for (int nRound = 0; nRound < 2; ++nRound)
        {
            writers[w](delay);
            const int32_t nWrite = delay.getWriteIndex();
            delay.setDelay(2);
            // Adding 8 before the remainder keeps the index from going negative: a write index of
            // 1 gives (1 - 2 + 8) % 8 = 7.
            EXPECT_EQ(delay.getReadIndex(), (nWrite - 2 + 8) % 8) << w;
            // Two zeros and then the new 1 prove the clearing; a ring still holding the writer's
            // ramp would give 6 and 7 first.
            EXPECT_EQ(delayBlock(delay, ramp(1, 3)), (std::vector<float>{0, 0, 1}))
                << "writer " << w << ", round " << nRound;
        }
    }
}

TEST(DelayTest, ZeroDelayPassesTheInput)
{
    CDelay<float> delay(1, 4);
    delay.setDelay(0);
    EXPECT_EQ(runMono(delay, ramp(1, 9), false), ramp(1, 9));
    float in = 42.0f, out = 0.0f;
    delay.processFrame(&in, &out);
    EXPECT_EQ(out, 42.0f);
}

TEST(DelayTest, FramesFollowTheSameDelayAsBlocks)
{
    CDelay<float> delay(2, 3);
    std::vector<float> got;
    for (int32_t i = 1; i <= 8; ++i)
    {
        float in[2] = {static_cast<float>(i), static_cast<float>(10 * i)};
        float out[2] = {-1, -1};
        delay.processFrame(in, out);
        got.push_back(out[0]);
        // Both channels must be read at the same delay: frame 4 gives 1 and 10.
        EXPECT_EQ(out[1], 10.0f * out[0]);
    }
    EXPECT_EQ(got, (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}));
}

TEST(BypassTest, OffLeavesTheOutputAndOnDelaysTheInputWithoutGap)
{
    CBypass<float> bypass(1, 50, 64);
    bypass.setDelay(10);
    std::vector<float> out(64);
    float nValue = 1.0f;
    auto runBlock = [&](int32_t n)
    {
        std::vector<float> in(n);
        for (auto& f : in)
            f = nValue++;
        // The output is filled before the call because a bypass that is off must leave these
        // values as they are.
        for (int32_t i = 0; i < n; ++i)
            out[i] = 500.0f + static_cast<float>(i);
        float* pIn = in.data();
        float* pOut = out.data();
        bypass.process(&pIn, &pOut, n);
    };
    for (int32_t b = 0; b < 20; ++b)
    {
        runBlock(37);
        for (int32_t i = 0; i < 37; ++i)
            ASSERT_EQ(out[i], 500.0f + static_cast<float>(i));
    }
    bypass.setBypass(true);
    // After 20 blocks of 37 frames the next input is 741, so the first bypassed sample must be
    // 731, which was fed while the bypass was off.
    const float fFirst = nValue;
    runBlock(64);
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ(out[i], fFirst + static_cast<float>(i) - 10.0f) << i;
    bypass.setBypass(false);
    runBlock(5);
    EXPECT_EQ(out[0], 500.0f);
}
