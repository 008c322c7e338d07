/*
 * Checks the generated test signal from outside: the same arguments give the same samples, the
 * peak is fixed, the chord starts carry energy, and a zero rate or negative length gives an empty
 * signal.
 */
#include "tools/render/TestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(TestSignalTest, IsRepeatableAndSoundsInEveryChord)
{
    const auto signal = testSignal::generate(44100, 6.0f);
    ASSERT_EQ(signal.size(), 6u * 44100u);
    EXPECT_EQ(signal, testSignal::generate(44100, 6.0f));
    float fPeak = 0.0f;
    for (float f : signal)
        fPeak = std::max(fPeak, std::fabs(f));
    EXPECT_FLOAT_EQ(fPeak, 0.7f);
    // Each 1.5 s chord starts with a pluck: its first 100 ms are loud.
    for (int32_t nChord = 0; nChord < 4; ++nChord)
    {
        double fEnergy = 0.0;
        // At 44100 Hz 1.5 s are 66150 frames; the last window ends at 198450 + 4410 = 202860,
        // inside the 264600.
        const int32_t nStart = nChord * 66150;
        for (int32_t i = nStart; i < nStart + 4410; ++i)
            fEnergy += static_cast<double>(signal[i]) * signal[i];
        EXPECT_GT(fEnergy / 4410.0, 1e-3) << nChord;
    }
    EXPECT_EQ(testSignal::generate(48000, 0.5f).size(), 24000u);
    EXPECT_TRUE(testSignal::generate(0, 1.0f).empty());
    EXPECT_TRUE(testSignal::generate(44100, -1.0f).empty());
}
