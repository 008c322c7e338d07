#include "algo/CLfo.h"
#include "algo/Sine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kBlock = 1024;

// Runs the oscillator for nFrames (in blocks of kBlock) and returns channel 0's values.
std::vector<float> run(CLfo& lfo, int32_t nFrames, int32_t nChannels = 1)
{
    std::vector<std::vector<float>> blocks(nChannels, std::vector<float>(kBlock));
    std::vector<float*> rows;
    for (auto& b : blocks)
        rows.push_back(b.data());
    std::vector<float> out;
    for (int32_t nDone = 0; nDone < nFrames; nDone += kBlock)
    {
        lfo.generate(rows.data(), kBlock);
        out.insert(out.end(), blocks[0].begin(), blocks[0].end());
    }
    out.resize(nFrames);
    return out;
}
} // namespace

TEST(LfoTest, PeriodFollowsTheFrequency)
{
    struct Case
    {
        float fHz;
        int32_t nPeriod;
    };
    // 1e-5 Hz would give 4.41e9 samples, beyond a 32-bit count: the longest period instead.
    for (const Case& c :
         {Case{0.2f, 220500}, Case{10.0f, 4410}, Case{0.0f, 1073741823}, Case{-3.0f, 1073741823},
          Case{1e-9f, 1073741823}, Case{1e-5f, 1073741823}, Case{NAN, 1073741823}})
    {
        CLfo lfo(1, 44100.0f, kBlock, 10);
        lfo.setFrequency(c.fHz);
        EXPECT_EQ(lfo.getPeriod(), c.nPeriod) << c.fHz;
        EXPECT_EQ(lfo.getHalfPeriod(), c.nPeriod / 2) << c.fHz;
    }
    CLfo lfo(1, 44100.0f, kBlock, 10);
    EXPECT_EQ(lfo.getPeriod(), 220500); // 0.2 Hz from construction
}

TEST(LfoTest, ZeroFrequencySineStaysAtTheCentre)
{
    CLfo lfo(1, 44100.0f, kBlock, 10);
    lfo.setAmplitude(100.0f);
    lfo.setFrequency(0.0f);
    for (float f : run(lfo, 4 * kBlock))
        ASSERT_EQ(f, 0.0f);
}

TEST(LfoTest, ShapesSpanTheirRanges)
{
    struct Case
    {
        int32_t nShape;
        float fLow;
        float fHigh;
        float fTolerance;
    };
    const float A = 50.0f;
    // At 0.5 Hz the square's 0.00035 low-pass settles on its levels within each half period.
    for (const Case& c : {Case{kLfoSine, -A, A, 0.01f}, Case{kLfoSquare, 0.0f, A, 0.01f},
                          Case{kLfoTriangle, -1.0f, A - 1.0f, 0.01f}})
    {
        CLfo lfo(1, 44100.0f, kBlock, 10);
        lfo.setFrequency(0.5f);
        lfo.setAmplitude(A);
        lfo.setShape(c.nShape);
        const auto values = run(lfo, 3 * 88200);
        const auto [pMin, pMax] = std::minmax_element(values.begin() + 88200, values.end());
        EXPECT_NEAR(*pMin, c.fLow, c.fTolerance) << "shape " << c.nShape;
        EXPECT_NEAR(*pMax, c.fHigh, c.fTolerance) << "shape " << c.nShape;
    }
}

// The sine shape is the correctly rounded sine of (float)counter x step, times the amplitude,
// from a negative counter (after setShape moved it back a quarter period) on.
TEST(LfoTest, SineIsTheCorrectlyRoundedSineOfTheCounter)
{
    const float fStep = 6.2831855f / 44100.0f * 3.7f;
    CLfo lfo(1, 44100.0f, kBlock, 10);
    lfo.setFrequency(3.7f);
    lfo.setAmplitude(25.0f);
    lfo.setShape(0);
    const int32_t nFirst = lfo.getSineCounter(0);
    ASSERT_LT(nFirst, -2 * kBlock);
    const auto values = run(lfo, 300 * kBlock);
    for (int32_t i = 0; i < 300 * kBlock; ++i)
        ASSERT_EQ(values[i], correctSine(static_cast<float>(nFirst + i) * fStep) * 25.0f) << i;
}

TEST(LfoTest, ShapesOtherThanSquareAndTriangleRunTheSineWithoutRealigningIt)
{
    CLfo untouched(1, 44100.0f, kBlock, 10);
    untouched.setAmplitude(30.0f);
    const auto sine = run(untouched, 3 * kBlock);
    for (int32_t nShape : {3, -1, 7})
    {
        CLfo lfo(1, 44100.0f, kBlock, 10);
        lfo.setAmplitude(30.0f);
        lfo.setShape(nShape);
        EXPECT_EQ(lfo.getSineCounter(0), 0) << nShape;
        EXPECT_EQ(run(lfo, 3 * kBlock), sine) << nShape;
    }
}

TEST(LfoTest, SquareRisesOverItsRampThenHolds)
{
    CLfo lfo(1, 44100.0f, kBlock, 10);
    lfo.setFrequency(10.0f);
    lfo.setAmplitude(10.0f);
    lfo.setShape(kLfoSquare);
    const auto values = run(lfo, 12);
    // Target q x 1.0 on the edge, the amplitude after it, each through the one-pole low-pass.
    float fPrevious = 0.0f;
    for (int32_t q = 0; q < 12; ++q)
    {
        const float fTarget = q < 10 ? static_cast<float>(q) * 1.0f : 10.0f;
        fPrevious = 0.99965f * fPrevious + 0.00035f * fTarget;
        EXPECT_EQ(values[q], fPrevious) << q;
    }
}

TEST(LfoTest, PhaseOffsetsUseTheTruncatedDegreeLength)
{
    CLfo lfo(2, 44100.0f, kBlock, 10);
    lfo.setPhase(90, 1);
    EXPECT_EQ(lfo.getPhaseOffset(1), 612 * 90);
    EXPECT_EQ(lfo.getPhaseOffset(1), 55080);
    EXPECT_EQ(lfo.getPhase(1), 90.0f);
    lfo.setPhase(90, 0);
    EXPECT_EQ(lfo.getPhaseOffset(0), 0);
    EXPECT_EQ(lfo.getPhase(0), 0.0f);
    // A new period recomputes the offsets of the channels above 0.
    lfo.setFrequency(10.0f);
    EXPECT_EQ(lfo.getPhaseOffset(1), (4410 / 360) * 90);
}

TEST(LfoTest, GlideFlagsFollowPhaseChangesAndMultichannelChanges)
{
    {
        CLfo lfo(1, 44100.0f, kBlock, 10);
        lfo.setAmplitude(300.0f);
        EXPECT_FALSE(lfo.isGliding(0)); // one channel: no glide after an amplitude change
        run(lfo, kBlock);
        lfo.setPhase(0, 0);
        EXPECT_TRUE(lfo.isGliding(0));
    }
    {
        CLfo lfo(2, 44100.0f, kBlock, 10);
        lfo.setAmplitude(300.0f);
        EXPECT_TRUE(lfo.isGliding(0));
        EXPECT_TRUE(lfo.isGliding(1));
    }
}

TEST(LfoTest, GlideApproachesTheCurveAndStopsWithinATenth)
{
    // Two identical oscillators; one glides after a phase change, the other follows the curve.
    CLfo gliding(1, 44100.0f, kBlock, 10);
    CLfo plain(1, 44100.0f, kBlock, 10);
    float fBefore = 0.0f;
    for (CLfo* p : {&gliding, &plain})
    {
        p->setAmplitude(20.0f);
        fBefore = run(*p, 10 * kBlock).back();
        p->setAmplitude(60.0f); // a new curve, which one channel alone does not glide to
    }
    gliding.setPhase(0, 0);
    const auto glided = run(gliding, 100 * kBlock);
    const auto target = run(plain, 100 * kBlock);
    ASSERT_FALSE(gliding.isGliding(0));
    size_t nEnd = 0;
    for (size_t i = 0; i < glided.size(); ++i)
        if (glided[i] != target[i])
            nEnd = i + 1;
    // The glide lasts a while, each value the low-pass of the previous one and the curve's, ends
    // within 0.1 of the curve, and then follows it exactly.
    ASSERT_GT(nEnd, 1000u);
    for (size_t i = 0; i < nEnd; ++i)
        ASSERT_EQ(glided[i], 0.99992f * (i == 0 ? fBefore : glided[i - 1]) + 0.00008f * target[i])
            << i;
    EXPECT_LT(std::fabs(glided[nEnd - 1] - target[nEnd - 1]), 0.1f);
    for (size_t i = nEnd; i < glided.size(); ++i)
        ASSERT_EQ(glided[i], target[i]) << i;
}

TEST(LfoTest, SwitchToSineResumesAtThePositionInTheCycle)
{
    const float A = 40.0f;
    CLfo lfo(1, 44100.0f, kBlock, 10);
    lfo.setAmplitude(A);
    run(lfo, 20 * kBlock); // the sine counter stays behind while the triangle runs
    lfo.setShape(kLfoTriangle);
    const float fTriangle = run(lfo, 34 * kBlock).back(); // a quarter of the cycle
    const int32_t nPosition = lfo.getPosition(0);
    lfo.setShape(kLfoSine);
    EXPECT_EQ(lfo.getSineCounter(0), nPosition - 220500 / 4);
    // Both shapes, normalised to 0..1, stand at the middle of their rise.
    const float fSine = run(lfo, 1).front();
    EXPECT_NEAR((fSine / A + 1.0f) / 2.0f, (fTriangle + 1.0f) / A, 0.01f);
}

TEST(LfoTest, PositionsPastAShortenedPeriodComeBackIntoIt)
{
    for (int32_t nShape : {1, 2})
    {
        CLfo lfo(1, 44100.0f, kBlock, 10);
        lfo.setShape(nShape);
        run(lfo, 100 * kBlock);  // position ~102400 of 220500
        lfo.setFrequency(10.0f); // period 4410, far below the position
        run(lfo, kBlock);
        EXPECT_LT(lfo.getPosition(0), 4410) << nShape;
        EXPECT_GE(lfo.getPosition(0), 0) << nShape;
    }
}

namespace
{
// The square and triangle frame by frame as the oscillator defines them (no skew, centre 0), for
// one channel with a phase offset: the reference for the generators' runs and shortcuts.
struct ReferenceShape
{
    int32_t nShape;
    int32_t nPeriod;
    int32_t nOffset;
    float fAmplitude;
    int32_t nPosition = 0;
    float fPrevious = 0.0f;
    bool bGlide = true;

    float next()
    {
        int32_t q = nPosition - nOffset;
        if (q < 0)
            q += nPeriod;
        const int32_t nHalf = nPeriod / 2;
        const float fRampSlope = fAmplitude / 10.0f;
        float fValue;
        if (nShape == 1)
        {
            float fTarget = fPrevious;
            if (q < 10)
                fTarget = static_cast<float>(q) * fRampSlope + 0.0f;
            else if (q < nHalf - 20)
                fTarget = 0.0f + fAmplitude;
            else if (q < nHalf - 10)
                fTarget = fAmplitude - static_cast<float>(q - nHalf + 20) * fRampSlope + 0.0f;
            else if (q <= nPeriod)
                fTarget = 0.0f;
            fValue = 0.99965f * fPrevious + 0.00035f * fTarget;
        }
        else
        {
            const float fSlope = (2.0f * fAmplitude) / static_cast<float>(nPeriod);
            const float fTarget = q < nHalf
                                      ? static_cast<float>(q) * fSlope - 1.0f + 0.0f
                                      : static_cast<float>(nPeriod - q) * fSlope - 1.0f + 0.0f;
            fValue = fTarget;
            if (bGlide)
            {
                fValue = 0.99992f * fPrevious + 0.00008f * fTarget;
                if (std::fabs(fTarget - fValue) < 0.1f)
                    bGlide = false;
            }
        }
        fPrevious = fValue;
        if (++nPosition >= nPeriod)
            nPosition -= nPeriod;
        return fValue;
    }
};
} // namespace

// The generators work on whole runs (the triangle without a glide, the square once its low-pass
// has settled on a level or while it decays on the low one); over several periods, with a phase
// offset that shifts the position across the period's end, they give the frame-by-frame bits.
TEST(LfoTest, SquareAndTriangleRunsGiveTheFrameByFrameBits)
{
    struct Case
    {
        int32_t nShape;
        float fHz;
        int32_t nDegrees;
        float fAmplitude;
    };
    for (const Case& c :
         {Case{1, 0.2f, 0, 262.0f}, Case{1, 2.0f, 90, 40.0f}, Case{1, 10.0f, 270, 1.0f},
          Case{1, 0.03f, 180, 1.0f}, Case{2, 0.2f, 0, 262.0f}, Case{2, 3.0f, 90, 40.0f},
          Case{2, 10.0f, 300, 500.0f}})
    {
        SCOPED_TRACE(c.nShape);
        SCOPED_TRACE(c.fHz);
        CLfo lfo(2, 44100.0f, kBlock, 10);
        lfo.setShape(c.nShape);
        lfo.setFrequency(c.fHz);
        lfo.setAmplitude(c.fAmplitude);
        lfo.setPhase(c.nDegrees, 1);
        ReferenceShape reference{c.nShape, lfo.getPeriod(), lfo.getPhaseOffset(1), c.fAmplitude};
        std::vector<float> left(kBlock), right(kBlock);
        float* rows[2] = {left.data(), right.data()};
        // Two periods at least: at 0.03 Hz the low level decays through the subnormal floats.
        const int32_t nBlocks = std::max(700, 2 * lfo.getPeriod() / kBlock + 1);
        for (int32_t nBlock = 0; nBlock < nBlocks; ++nBlock)
        {
            lfo.generate(rows, kBlock);
            for (int32_t j = 0; j < kBlock; ++j)
                ASSERT_EQ(right[j], reference.next()) << nBlock << " " << j;
        }
        if (c.nShape == 2)
        {
            EXPECT_FALSE(lfo.isGliding(1));
        }
    }
}

// The square remembers its runs on the levels and computes later ones from checkpoints, shared
// by the channels. Through rate, amplitude, phase and shape changes and a reset, in host-sized
// pieces of random lengths, every channel keeps the frame-by-frame bits, also one that
// shares the state of the channel before it (the reference takes over the oscillator's period,
// offsets and amplitude after each change).
TEST(LfoTest, SquareKeepsTheFrameByFrameBitsThroughChanges)
{
    struct Change
    {
        int64_t nAt;
        void (*apply)(CLfo&);
        bool bReset = false;
    };
    const Change changes[] = {
        {0,
         [](CLfo& l)
         {
             l.setShape(kLfoSquare);
             l.setAmplitude(262.0f);
             l.setPhase(90, 2);
         }},
        {560000, [](CLfo& l) { l.setFrequency(20.0f); }},
        {700000, [](CLfo& l) { l.setFrequency(0.03f); }},
        {3700000, [](CLfo& l) { l.setAmplitude(100.0f); }},
        {3800000, [](CLfo& l) { l.setPhase(270, 1); }},
        {3900000, [](CLfo& l) { l.setFrequency(3.5f); }},
        {4000000, [](CLfo& l) { l.setShape(kLfoTriangle); }},
        {4100000, [](CLfo& l) { l.setShape(kLfoSquare); }},
        {4200000, [](CLfo& l) { l.reset(); }, true},
        {4300000, [](CLfo& l) { l.setAmplitude(0.0f); }},
        {4400000, [](CLfo& l) { l.setAmplitude(524.0f); }},
        {4500000, [](CLfo& l) { l.setPhase(-45, 1); }},
        {4600000, [](CLfo& l) { l.setPhase(0, 1); }},
        {4900000, [](CLfo&) {}},
    };
    constexpr int32_t kChannels = 3;
    CLfo lfo(kChannels, 96000.0f, 4096, 10);
    std::vector<ReferenceShape> references(kChannels, ReferenceShape{1, 0, 0, 0.0f});
    std::vector<std::vector<float>> blocks(kChannels, std::vector<float>(4096));
    float* rows[kChannels] = {blocks[0].data(), blocks[1].data(), blocks[2].data()};
    float last[kChannels] = {};
    std::mt19937 random(5);
    int64_t nDone = 0;
    for (size_t i = 0; i + 1 < std::size(changes); ++i)
    {
        changes[i].apply(lfo);
        for (int32_t c = 0; c < kChannels; ++c)
        {
            ReferenceShape& r = references[c];
            r.nPeriod = lfo.getPeriod();
            r.nOffset = lfo.getPhaseOffset(c);
            r.fAmplitude = lfo.getAmplitude();
            // Where another shape ran, the reference goes on from where it left the oscillator.
            r.nPosition = lfo.getPosition(c);
            r.fPrevious = changes[i].bReset ? 0.0f : last[c];
        }
        while (nDone < changes[i + 1].nAt)
        {
            const auto n = static_cast<int32_t>(
                std::min<int64_t>(1 + random() % 4096, changes[i + 1].nAt - nDone));
            lfo.generate(rows, n);
            for (int32_t c = 0; c < kChannels && lfo.getShape() == kLfoSquare; ++c)
                for (int32_t j = 0; j < n; ++j)
                    ASSERT_EQ(rows[c][j], references[c].next())
                        << "change " << i << " channel " << c << " frame " << nDone + j;
            for (int32_t c = 0; c < kChannels; ++c)
                last[c] = rows[c][n - 1];
            nDone += n;
        }
    }
}
