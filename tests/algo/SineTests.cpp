#include "algo/Sine.h"
#include "algo/VectorClones.h"
#include "tests/support/VectorLevels.h"
#include "tools/sinecheck/MpfrSine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The inputs whose sines lie closest to a midpoint (within 2^-51 to 2^-54 of the sine), as the
// exhaustive check found them; both signs are tested.
constexpr uint32_t kHardestInputs[] = {
    0x46199998, 0x73243f06, 0x67a9242b, 0x55cafb2a, 0x4371ade3, 0x5f208d82, 0x4fb56937,
    0x79d1f6d3, 0x5dadd689, 0x3ef3830f, 0x6446cec0, 0x6d734599, 0x7a5aacdb, 0x45a8abb3,
    0x653cee8f, 0x6a3f60ff, 0x7a817b08, 0x3dcf5597, 0x4967cb9b, 0x61dfc847, 0x4aa5a796,
};

uint32_t bitsOf(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Every input against MPFR, one by one and as one block in every variant.
void expectCorrect(const std::vector<float>& inputs)
{
    MpfrSine reference;
    const std::vector<VectorLevel> levels = vectorLevelsHere();
    std::vector<std::vector<float>> blocks;
    for (const VectorLevel level : levels)
    {
        const VectorLevelCap cap(level);
        blocks.emplace_back(inputs.size());
        correctSineBlock(inputs.data(), blocks.back().data(), static_cast<int32_t>(inputs.size()));
    }
    int nFailures = 0;
    for (size_t i = 0; i < inputs.size() && nFailures < 10; ++i)
    {
        const float x = inputs[i];
        const uint32_t nExpected = bitsOf(reference(x));
        const uint32_t nScalar = bitsOf(correctSine(x));
        if (nScalar != nExpected)
        {
            ++nFailures;
            ADD_FAILURE() << std::hexfloat << "x = " << x << " (0x" << std::hex << bitsOf(x)
                          << "): expected 0x" << nExpected << ", scalar 0x" << nScalar;
        }
        for (size_t l = 0; l < levels.size(); ++l)
            if (bitsOf(blocks[l][i]) != nExpected)
            {
                ++nFailures;
                ADD_FAILURE() << std::hexfloat << "x = " << x << " (0x" << std::hex << bitsOf(x)
                              << "): expected 0x" << nExpected << ", block 0x"
                              << bitsOf(blocks[l][i]) << " at level "
                              << static_cast<int>(levels[l]);
            }
    }
}
} // namespace

// Every binade of both signs, subnormals included: 2048 mantissas apart from the first, from an
// offset that moves with the binade so that all mantissa bits get exercised.
TEST(SineTest, StridedSubsetOfEveryBinadeMatchesMpfr)
{
    constexpr uint32_t kStride = (1u << 23) / 2048;
    std::vector<float> inputs;
    for (uint32_t nSign = 0; nSign < 2; ++nSign)
        for (uint32_t nExponent = 0; nExponent < 255; ++nExponent)
            for (uint32_t nMantissa = (nExponent * 2654435761u) % kStride; nMantissa < (1u << 23);
                 nMantissa += kStride)
                inputs.push_back(std::bit_cast<float>(nSign << 31 | nExponent << 23 | nMantissa));
    expectCorrect(inputs);
}

// The arguments whose sines lie closest to a midpoint between two floats (the exhaustive check's
// hardest cases), where a double-precision evaluation alone cannot decide the rounding.
TEST(SineTest, HardestCasesMatchMpfr)
{
    std::vector<float> inputs;
    for (const uint32_t nBits : kHardestInputs)
    {
        inputs.push_back(std::bit_cast<float>(nBits));
        inputs.push_back(-std::bit_cast<float>(nBits));
    }
    expectCorrect(inputs);
}

// The oscillator's own arguments, (float)d x step, at its slowest and fastest rates, from the
// start of a sound and after ten minutes, where the C library's single-precision sine was off.
TEST(SineTest, OscillatorArgumentsMatchMpfr)
{
    std::vector<float> inputs;
    for (const float fHz : {0.2f, 10.0f})
    {
        const float fStep = 6.2831855f / 44100.0f * fHz;
        for (const int32_t nFirst : {0, 26460000, 1073000000})
            for (int32_t d = nFirst; d < nFirst + 50000; ++d)
                inputs.push_back(static_cast<float>(d) * fStep);
    }
    expectCorrect(inputs);
}

TEST(SineTest, SpecialValues)
{
    const float fTiny = std::bit_cast<float>(1u);
    for (const float x :
         {0.0f, fTiny, FLT_MIN, 0x1p-12f, 1.0f, 3.14159274f, 1.57079637f, 1e22f, FLT_MAX})
    {
        SCOPED_TRACE(x);
        expectCorrect({x, -x});
    }
    EXPECT_EQ(bitsOf(correctSine(-0.0f)), bitsOf(-0.0f));
    EXPECT_EQ(correctSine(fTiny), fTiny);
    EXPECT_EQ(correctSine(1.0f), 0.84147096f);
    for (const float x : {INFINITY, -INFINITY, NAN})
    {
        EXPECT_TRUE(std::isnan(correctSine(x))) << x;
        float fOut = 0.0f;
        correctSineBlock(&x, &fOut, 1);
        EXPECT_TRUE(std::isnan(fOut)) << x;
    }
}

// The block version works in groups of SIMD lanes and falls back per group: any length, any
// mixture of large and small arguments, in place, gives the scalar bits.
TEST(SineTest, BlocksOfAnyLengthAndInPlaceGiveTheScalarBits)
{
    std::vector<float> inputs;
    for (int32_t i = 0; i < 300; ++i)
        inputs.push_back(i % 37 == 5 ? 1e30f * static_cast<float>(i)
                                     : 0.37f * static_cast<float>(i));
    for (const VectorLevel level : vectorLevelsHere())
    {
        const VectorLevelCap cap(level);
        for (const int32_t nCount : {0, 1, 3, 63, 64, 65, 300})
        {
            std::vector<float> inPlace(inputs.begin(), inputs.begin() + nCount);
            correctSineBlock(inPlace.data(), inPlace.data(), nCount);
            for (int32_t i = 0; i < nCount; ++i)
                ASSERT_EQ(bitsOf(inPlace[i]), bitsOf(correctSine(inputs[i])))
                    << static_cast<int>(level) << " " << nCount << " " << i;
        }
    }
}

// The oscillator's curve in every variant gives the scalar sine's bits, scaled: at its rates,
// across the end of the double pass's range (2^22), with a step that makes the first argument a
// hard case (its group goes to the scalar road), and for lengths around the groups of 64.
TEST(SineTest, CurveInEveryVariantGivesTheScalarBits)
{
    const SineCurve curves[] = {
        {0, 6.2831855f / 44100.0f * 0.2f, 25.0f, 30.0f},
        {1073000000, 6.2831855f / 44100.0f * 10.0f, 2.5f, -1.0f},
        {-70000, 0.0123f, 1.0f, 0.0f},
        {4194000, 1.0f, 1.0f, 0.5f}, // from just below 2^22 on
        {1, std::bit_cast<float>(kHardestInputs[0]), 3.0f, 0.0f},
        {-1, std::bit_cast<float>(kHardestInputs[4]), 1.0f, 0.0f},
    };
    for (const VectorLevel level : vectorLevelsHere())
    {
        const VectorLevelCap cap(level);
        for (const SineCurve& curve : curves)
            for (const int32_t nCount : {1, 63, 64, 65, 512, 1000})
            {
                std::vector<float> out(static_cast<size_t>(nCount));
                correctSineCurve(out.data(), curve, nCount);
                for (int32_t j = 0; j < nCount; ++j)
                {
                    const float x = static_cast<float>(curve.nFirst + j) * curve.fStep;
                    ASSERT_EQ(bitsOf(out[static_cast<size_t>(j)]),
                              bitsOf(correctSine(x) * curve.fScale + curve.fShift))
                        << static_cast<int>(level) << " " << curve.nFirst << " " << nCount << " "
                        << j;
                }
            }
    }
}
