/*
 * Fixes how attribute texts become numbers and fixed-size fields: reading stops at the first
 * character that does not fit, and no text is an error.
 */
#include "description/ValueSyntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(ValueSyntax, IntegersReadLikeDecimalNumbersAndSaturate)
{
    // Leading blanks are skipped, but a sign needs its digit right behind it. Values out of range
    // stick to the nearest limit; the lowest is written as a difference because 2147483648 does
    // not fit an int.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"42", 42},
        {"  -17px", -17},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"- 3", 0},
        {"0x1F", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readInteger(text), value) << '"' << text << '"';
}

TEST(ValueSyntax, RealsReadWithAPointAndAnOptionalExponent)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The words "nan" and "inf" are no numbers, yet 1e39 exceeds the float range and becomes
    // infinity.
    const std::pair<const char*, float> cases[] = {
        {"24.9", 24.9f}, {" -1.5e2x", -150.0f}, {".5", 0.5f},     {"+3", 3.0f},
        {"", 0.0f},      {"abc", 0.0f},         {"nan", 0.0f},    {"inf", 0.0f},
        {"1e39", inf},   {"-1e400", -inf},      {"1e-400", 0.0f}, {"0.0000001e-400", 0.0f},
        {"5,5", 5.0f},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readReal(text), value) << '"' << text << '"';
}

TEST(ValueSyntax, CopiedTextsAreCutAndTerminated)
{
    // Filled beforehand so that a missing terminator would show.
    char field[4] = {'x', 'x', 'x', 'x'};
    copyText(field, "abcdef");
    EXPECT_STREQ(field, "abc");
    copyText(field, "");
    EXPECT_STREQ(field, "");
}

} // namespace
