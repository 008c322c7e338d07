#include "algo/SquareLevelRun.h"
#include "tests/support/VectorLevels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// The low-pass value after value: x(i+1) = 0.99965 x(i) + take.
std::vector<float> chain(float fStart, float fTake, int32_t nFrames)
{
    std::vector<float> values(nFrames);
    float f = fStart;
    for (float& v : values)
    {
        f = 0.99965f * f + fTake;
        v = f;
    }
    return values;
}

// Runs nFrames from fStart in pieces of random lengths, for two cursors at once (two channels
// of one oscillator that share the memory), and checks every value's bits against the chain.
void expectChainBits(CSquareLevelRun& level, float fStart, float fTake, int32_t nFrames,
                     uint32_t nSeed)
{
    const std::vector<float> expected = chain(fStart, fTake, nFrames);
    std::mt19937 random(nSeed);
    SquareRunCursor cursors[2];
    float previous[2] = {fStart, fStart};
    int32_t done[2] = {0, 0};
    std::vector<float> piece(4096);
    while (done[0] < nFrames || done[1] < nFrames)
    {
        const int32_t c = done[0] < nFrames && (done[1] == nFrames || random() % 2 == 0) ? 0 : 1;
        const auto n = std::min(static_cast<int32_t>(1 + random() % 4096), nFrames - done[c]);
        level.run(piece.data(), n, previous[c], fTake, cursors[c]);
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(piece[i]),
                      std::bit_cast<uint32_t>(expected[done[c] + i]))
                << "channel " << c << " frame " << done[c] + i;
        ASSERT_EQ(std::bit_cast<uint32_t>(previous[c]),
                  std::bit_cast<uint32_t>(expected[done[c] + n - 1]));
        done[c] += n;
    }
}
} // namespace

// The first run from a start is computed value after value and remembered, later ones from the
// checkpoints; either way the bits are the chain's: rising onto the high level until it settles,
// decaying through the subnormal numbers onto the value that stays, from -0 (whose next value
// is +0), past the end of a small memory, and after the take changes.
TEST(SquareLevelRunTest, RunsGiveTheChainsBitsWhetherRememberedOrNot)
{
    struct Case
    {
        float fStart;
        float fTake;
        int32_t nFrames;
    };
    const float fHigh = 0.00035f * 262.0f;
    for (const VectorLevel vectorLevel : vectorLevelsHere())
        for (int32_t nCheckpoints : {20480, 5})
        {
            SCOPED_TRACE(static_cast<int32_t>(vectorLevel));
            const VectorLevelCap cap(vectorLevel);
            CSquareLevelRun level(nCheckpoints);
            uint32_t nSeed = 1;
            for (const Case& c :
                 {Case{0.0f, fHigh, 60000}, Case{261.99f, 0.0f, 330000}, Case{-0.0f, 0.0f, 40},
                  Case{-3.0f, 0.0f, 5000}, Case{0.0f, 0.00035f * 1e-3f, 40000},
                  Case{0.0f, fHigh, 60000}, Case{0.0f, 0.00035f * 263.0f, 60000}})
            {
                SCOPED_TRACE(nCheckpoints);
                SCOPED_TRACE(c.fStart);
                SCOPED_TRACE(c.fTake);
                // Three times: remembered by the first, replayed by the others.
                for (int32_t nPass = 0; nPass < 3; ++nPass)
                    expectChainBits(level, c.fStart, c.fTake, c.nFrames, nSeed++);
            }
            EXPECT_LE(level.getKnownFrames(), int64_t{nCheckpoints} * CSquareLevelRun::kSpacing);
        }
}
