#include "algo/CFracDLinear.h"
#include "algo/FeedbackLoop.h"
#include "tests/support/VectorLevels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace
{
// Whether ring position nPosition is written by frames 0 to t of a run whose first write
// position is nWrite (the swept delay writes before it reads, so frame t's own write counts).
bool writtenInRun(int32_t nPosition, int32_t nWrite, int32_t t, int32_t nBuffer)
{
    for (int32_t k = 0; k <= t; ++k)
        if ((nWrite + k) % nBuffer == nPosition % nBuffer)
            return true;
    return false;
}

// The swept reads of a run, with and without the guess of how far the run may go: every frame
// they return must read only positions written before the run, with the bits of
// CFracDLinear's read. The oscillator ramps up, so that the read comes closer to the write
// frame by frame and a guess from the first frame goes too far; over many start distances and
// ramps the first frame inside falls on every frame of a stretch, and the tests must stop at
// the stretch that holds it. The oscillator's offset puts the read positions past the ring's
// end or below 0 (before their wrap) in some runs: a guess for a run without a ramp holds there
// too. A steep fall of the oscillator moves the read back towards the ring's start (and past
// it), where the plain loads of a stretch would begin before the ring.
void expectSweptRunsReadOnlyBeforeTheirFirstWrite()
{
    constexpr int32_t nBuffer = 512;
    constexpr int32_t nFrames = 256;
    constexpr float fDelay = 200.0f;
    std::vector<float> ring(nBuffer + 1);
    for (int32_t i = 0; i <= nBuffer; ++i)
        ring[i] = static_cast<float>(i * i % 977) * 0.001f;
    std::vector<float> lfo(nFrames);
    int nEndsInside = 0;
    struct Placement
    {
        int32_t nWrite;
        float fOffset; // of the oscillator
    };
    // No wrap; reads past the ring's end (while the distance is below 40); reads below 0 (from
    // 40 to 138).
    const Placement placements[] = {{300, 0.0f}, {40, 100.0f}, {40, -100.0f}};
    for (const Placement placement : placements)
        for (int32_t nBehind = 20; nBehind < 300; ++nBehind)
            for (float fSlope : {0.0f, 0.05f, 0.11f, 0.3f, -1.5f})
                for (bool bGuess : {false, true})
                {
                    SCOPED_TRACE(testing::Message()
                                 << placement.nWrite << " " << placement.fOffset << " " << nBehind
                                 << " " << fSlope << " " << bGuess);
                    const int32_t nWrite = placement.nWrite;
                    // Frame t reads at fBase + t + 1 + lfo[t]: nBehind + 0.25 behind its write
                    // (fBase wrapped into the ring as the sweep keeps it).
                    float fBase = static_cast<float>(nWrite - nBehind) - 1.25f - placement.fOffset;
                    fBase += fBase < 0.0f ? static_cast<float>(nBuffer) : 0.0f;
                    for (int32_t t = 0; t < nFrames; ++t)
                        lfo[t] = placement.fOffset + fSlope * static_cast<float>(t);
                    std::vector<float> swept(nFrames, -1.0f);
                    const SweptReads reads{lfo.data(), swept.data(), ring.data(), nBuffer,
                                           nWrite,     fBase,        fDelay};
                    bool bKeepGuessing = bGuess;
                    const int32_t nDone = readSweptRun(reads, 0, nFrames, bKeepGuessing);
                    const auto inside = [&](int32_t t)
                    {
                        const float m = CFracDLinear::limitModulation(lfo[t], fDelay);
                        const CFracDLinear::Interpolation at = CFracDLinear::interpolationAt(
                            fBase + static_cast<float>(t + 1), m, nBuffer);
                        return writtenInRun(at.nLower, nWrite, t, nBuffer) ||
                               writtenInRun(at.nUpper, nWrite, t, nBuffer);
                    };
                    for (int32_t t = 0; t < nDone; ++t)
                    {
                        ASSERT_FALSE(inside(t)) << t;
                        const float m = CFracDLinear::limitModulation(lfo[t], fDelay);
                        const CFracDLinear::Interpolation at = CFracDLinear::interpolationAt(
                            fBase + static_cast<float>(t + 1), m, nBuffer);
                        const float a = ring[at.nLower];
                        const float y = (ring[at.nUpper] - a) * at.fWeight + a;
                        ASSERT_EQ(std::bit_cast<uint32_t>(swept[t]), std::bit_cast<uint32_t>(y))
                            << t;
                    }
                    // The tests stop at the stretch of eight that holds the first frame inside (a
                    // guess may stop earlier).
                    bool bStretchInside = false;
                    for (int32_t t = nDone; t < std::min(nDone + 8, nFrames); ++t)
                        bStretchInside = bStretchInside || inside(t);
                    if (!bGuess && nDone < nFrames)
                    {
                        EXPECT_TRUE(bStretchInside) << nDone;
                    }
                    if (fSlope == 0.0f)
                    {
                        EXPECT_EQ(bKeepGuessing, bGuess);
                    }
                    nEndsInside += bStretchInside && !inside(nDone);
                }
    EXPECT_GT(nEndsInside, 100);
}
} // namespace

// The above in every variant of the vector kernels (the AVX-512 one reads sixteen frames at a
// time).
TEST(FeedbackLoopTest, SweptRunsReadOnlyBeforeTheirFirstWrite)
{
    for (const VectorLevel level : vectorLevelsHere())
    {
        const VectorLevelCap cap(level);
        SCOPED_TRACE(testing::Message() << "level " << static_cast<int>(level));
        expectSweptRunsReadOnlyBeforeTheirFirstWrite();
    }
}
