#include "algo/CFracDLinear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kBlock = 1024;

// Feeds the frames of in through a one-channel delay and returns the outputs.
std::vector<float> run(CFracDLinear& delay, const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        delay.processFrame(&in[i], &out[i], kBlock);
    return out;
}

std::vector<float> ramp(int32_t nFrames, float fFirst = 1.0f)
{
    std::vector<float> v(nFrames);
    for (int32_t i = 0; i < nFrames; ++i)
        v[i] = fFirst + static_cast<float>(i);
    return v;
}

// Samples of delay between the write and the base read position, in 0 .. buffer length.
float baseDelay(const CFracDLinear& delay)
{
    const float fBuffer = static_cast<float>(delay.getBufferLength());
    float d = static_cast<float>(delay.getWritePosition(0)) - 1.0f - delay.getBasePosition(0);
    return d < 0.0f ? d + fBuffer : d;
}
} // namespace

TEST(FracDLinearTest, SizesTheRingAndTheGlideFromTheSampleRate)
{
    CFracDLinear delay(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    EXPECT_EQ(delay.getBufferLength(), 2204);
    delay.setGlideTime(23.0f);
    EXPECT_EQ(delay.getGlideLength(), 1014);
    CFracDLinear fast(96000.0f, kBlock, 1, 25.0f, 0.0f, 10);
    EXPECT_EQ(fast.getBufferLength(), 4800);
}

TEST(FracDLinearTest, SettlesOnTheNominalDelayAfterTheGlide)
{
    CFracDLinear delay(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    delay.setGlideTime(23.0f);
    delay.setDelay(10.0f);
    EXPECT_FLOAT_EQ(delay.getDelay(), 441.0f);
    // An impulse well after the glide comes out 441 frames later, nearly all at that frame.
    std::vector<float> in(4000, 0.0f);
    in[2000] = 1.0f;
    const auto out = run(delay, in);
    EXPECT_GT(out[2441], 0.999f);
    EXPECT_LT(std::fabs(out[2440]) + std::fabs(out[2442]), 0.001f);
    for (int32_t i = 1100; i < 4000; ++i)
    {
        if (i < 2440 || i > 2442)
        {
            ASSERT_EQ(out[i], 0.0f) << i;
        }
    }
}

TEST(FracDLinearTest, GlideMovesTheReadPositionByTheDelayChangeWithoutAJump)
{
    CFracDLinear delay(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    delay.setGlideTime(23.0f);
    delay.setDelay(10.0f);
    run(delay, std::vector<float>(3000, 0.0f));
    EXPECT_NEAR(baseDelay(delay), 441.0f, 1e-3f);

    delay.setDelay(20.0f);
    EXPECT_EQ(delay.getGlideCounter(0), 1014);
    float fPrevious = baseDelay(delay);
    for (int32_t i = 0; i < 1014; ++i)
    {
        run(delay, {0.0f});
        const float fNow = baseDelay(delay);
        // Each frame falls back by 441 / 1014 samples; the last one also takes up the
        // rounding gathered on the way as it snaps onto the new delay.
        ASSERT_NEAR(fNow - fPrevious, 441.0f / 1014.0f, i < 1013 ? 1e-3f : 0.05f) << i;
        fPrevious = fNow;
    }
    EXPECT_EQ(delay.getGlideCounter(0), 0);
    EXPECT_NEAR(baseDelay(delay), delay.getDelay(), 1e-3f);
    EXPECT_FLOAT_EQ(delay.getDelay(), 882.0f);
}

TEST(FracDLinearTest, TwoChangesInOneGlideEndExactlyOnTheLastDelay)
{
    // At 1000 Hz a millisecond is one sample and the glide is 23 frames.
    CFracDLinear delay(1000.0f, kBlock, 1, 25.0f, 0.0f, 10);
    delay.setGlideTime(23.0f);
    delay.setDelay(5.0f);
    run(delay, ramp(5));
    delay.setDelay(15.0f);
    EXPECT_EQ(delay.getGlideCounter(0), 18); // the first glide keeps running
    run(delay, ramp(18));
    EXPECT_EQ(delay.getGlideCounter(0), 23); // and the second follows it
    run(delay, ramp(23));
    EXPECT_EQ(delay.getGlideCounter(0), 0);
    const auto out = run(delay, ramp(100, 1000.0f));
    for (int32_t i = 15; i < 100; ++i)
        ASSERT_EQ(out[i], 1000.0f + static_cast<float>(i - 15)) << i;
}

TEST(FracDLinearTest, InterpolatesLinearlyBetweenNeighbours)
{
    // A delay of 10.75 samples reads at a fraction of .25 between two ring positions.
    CFracDLinear delay(1000.0f, kBlock, 1, 25.0f, 0.0f, 10);
    delay.setGlideTime(23.0f);
    delay.setDelay(10.75f);
    const auto in = ramp(200);
    const auto out = run(delay, in);
    for (int32_t i = 60; i < 200; ++i)
        ASSERT_EQ(out[i], 0.75f * in[i - 11] + 0.25f * in[i - 10]) << i;
}

TEST(FracDLinearTest, InterpolatesAcrossTheEndOfTheRing)
{
    // Half a sample of delay: every frame mixes the newest two samples, also when the read
    // position stands at the last ring position and its neighbour is position 0.
    CFracDLinear delay(1000.0f, kBlock, 1, 25.0f, 0.0f, 10);
    ASSERT_EQ(delay.getBufferLength(), 50);
    delay.setGlideTime(23.0f);
    delay.setDelay(0.5f);
    const auto in = ramp(300, 0.0f);
    const auto out = run(delay, in);
    for (int32_t i = 30; i < 300; ++i)
        ASSERT_EQ(out[i], in[i] - 0.5f) << i;
}

TEST(FracDLinearTest, ZeroNominalDelayLimitsTheOscillatorToOneSample)
{
    CFracDLinear delay(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    const auto in = ramp(50);
    const auto out = run(delay, in);
    EXPECT_EQ(out[0], 0.0f);
    for (int32_t i = 1; i < 50; ++i)
        ASSERT_EQ(out[i], in[i - 1]) << i;
    EXPECT_EQ(delay.getLfoBlock(0)[0], -1.0f); // the limited value is written back
}

TEST(FracDLinearTest, ModulationStaysInsideTheDelayRange)
{
    // Depth 1.5 asks for a swing of 1.5 D. Values of D or more become D - 1 (and -D or less
    // 1 - D); values just inside pass, so the heard delay stays strictly between 0 and 2D.
    CFracDLinear delay(44100.0f, kBlock, 1, 25.0f, 0.0f, 10);
    delay.setGlideTime(23.0f);
    delay.setRate(5.0f);
    delay.setDepth(1.5f);
    delay.setDelay(2.0f);
    std::vector<float> in(44100, 0.0f);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(i);
    const auto out = run(delay, in);
    const float fDelay = delay.getDelay();
    float fLongest = 0.0f;
    for (size_t i = 2000; i < in.size(); ++i)
    {
        const float fHeard = in[i] - out[i];
        ASSERT_GT(fHeard, 0.0f) << i;
        ASSERT_LT(fHeard, 2.0f * fDelay) << i;
        fLongest = std::max(fLongest, fHeard);
    }
    EXPECT_GT(fLongest, 2.0f * fDelay - 1.0f); // the sweep did reach the limit
}

TEST(FracDLinearTest, ResetClearsOnlyTheAudio)
{
    CFracDLinear delay(1000.0f, kBlock, 1, 25.0f, 0.0f, 10);
    delay.setGlideTime(23.0f);
    delay.setDelay(5.0f);
    run(delay, ramp(100));
    const float fBase = delay.getBasePosition(0);
    delay.reset();
    EXPECT_EQ(delay.getBasePosition(0), fBase);
    const auto out = run(delay, ramp(10, 500.0f));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], 0.0f);
    EXPECT_EQ(out[5], 500.0f);
}

// Over exactSteps frames from a base position, the sweep's steps read at fBase + (t + 1): the
// one-shot sum the passes use. Base positions with every kind of lowest bit: 0 and -0, a
// subnormal, fractions down to 2^-15 (whose sums round on their way up the ring), integers,
// and some at the ring's end; random ones besides. Positions whose sums stay exact reach the
// ring's end in one run.
TEST(FracDLinearTest, ExactStepsReadAtTheOneShotSums)
{
    const auto expectOneShotSums = [](float fBase, int32_t nBuffer)
    {
        SCOPED_TRACE(testing::Message() << fBase << " in " << nBuffer);
        const int32_t nSteps = CFracDLinear::exactSteps(fBase, nBuffer);
        EXPECT_GE(nSteps, 1);
        CFracDLinear::Sweep sweep{fBase, 0, 0, 0.0f, 0.0f, 0.0f, nBuffer, 0};
        for (int32_t t = 0; t < nSteps; ++t)
        {
            const uint32_t nRead = std::bit_cast<uint32_t>(sweep.step());
            const uint32_t nSum = std::bit_cast<uint32_t>(fBase + static_cast<float>(t + 1));
            if (nRead != nSum)
            {
                EXPECT_EQ(nRead, nSum) << t;
                break;
            }
        }
        return nSteps;
    };
    constexpr int32_t nRing = 2204;
    for (const float fBase : {0.0f, -0.0f, 1e-40f, 0x1p-12f, 0.25f, 475.21f, 511.99997f, 1023.5f,
                              0x1.fffffep10f, 7.0f, 2203.0f, 2203.75f, 2203.9998f})
        expectOneShotSums(fBase, nRing);
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i)
        expectOneShotSums(std::uniform_real_distribution<float>(0.0f, nRing)(random), nRing);
    // Up to the ring's end where every sum is exact; up to 2^24 in a longer ring.
    EXPECT_EQ(expectOneShotSums(0.25f, nRing), nRing);
    EXPECT_EQ(expectOneShotSums(0x1p-12f, nRing), nRing);
    EXPECT_EQ(expectOneShotSums(3.0f, 1 << 26), (1 << 24) - 3);
    // A fraction that needs bits down to 2^-15 rounds on its way from 2^9 on.
    EXPECT_EQ(expectOneShotSums(256.0f + 0x1p-15f, nRing), 256);
}
