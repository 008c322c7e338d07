#include "description/ValueSyntax.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Moves past leading white space and an optional sign; answers whether the sign was a minus.
bool skipSpaceAndSign(const char*& p)
{
    while (isSpace(*p))
        ++p;
    if (*p != '+' && *p != '-')
        return false;
    return *p++ == '-';
}

// For a number out of the double range: whether it is too large (else too small). Its decimal
// magnitude is the exponent plus the position of the first significant digit.
bool isOverflow(const char* begin, const char* end)
{
    std::int64_t magnitude = 0;
    bool seenPoint = false;
    bool seenSignificant = false;
    const char* p = begin;
    for (; p < end && (isDigit(*p) || *p == '.'); ++p)
    {
        if (*p == '.')
            seenPoint = true;
        else if (!seenSignificant && *p == '0')
            magnitude -= seenPoint ? 1 : 0;
        else if (!seenSignificant)
            seenSignificant = true;
        else if (!seenPoint)
            ++magnitude;
    }
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        std::int32_t exponent = 0;
        ++p;
        scanInteger(p, exponent);
        magnitude += exponent;
    }
    return magnitude > 0;
}

} // namespace

bool scanInteger(const char*& text, std::int32_t& value)
{
    const char* p = text;
    const bool negative = skipSpaceAndSign(p);
    if (!isDigit(*p))
        return false;
    // Accumulate as a magnitude with a ceiling, so that long digit runs cannot overflow.
    constexpr std::int64_t kCeiling = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; isDigit(*p); ++p)
        if (magnitude < kCeiling)
            magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kCeiling)
        magnitude = kCeiling;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<std::int32_t>(signedValue > std::numeric_limits<std::int32_t>::max()
                                          ? std::numeric_limits<std::int32_t>::max()
                                          : signedValue);
    text = p;
    return true;
}

std::int32_t readInteger(const char* text)
{
    std::int32_t value = 0;
    scanInteger(text, value);
    return value;
}

float readReal(const char* text)
{
    const char* p = text;
    const bool negative = skipSpaceAndSign(p);
    // Only digits or a point followed by a digit begin a number (no "inf", "nan" or hex).
    if (!isDigit(*p) && !(*p == '.' && isDigit(p[1])))
        return 0.0f;
    double value = 0.0;
    const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = isOverflow(p, result.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        return 0.0f;
    float single;
    if (value > double(std::numeric_limits<float>::max()))
        single = std::numeric_limits<float>::infinity();
    else
        single = static_cast<float>(value);
    return negative ? -single : single;
}

int scanIntegerList(const char* text, std::int32_t* values, int count)
{
    int read = 0;
    while (read < count)
    {
        if (read > 0)
        {
            if (*text != ',')
                break;
            ++text;
        }
        if (!scanInteger(text, values[read]))
            break;
        ++read;
    }
    return read;
}

void copyText(char* field, std::size_t fieldSize, const char* text)
{
    if (fieldSize == 0)
        return;
    const std::size_t length = text != nullptr ? strnlen(text, fieldSize - 1) : 0;
    if (length > 0)
        std::memcpy(field, text, length);
    field[length] = '\0';
}
