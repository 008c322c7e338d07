#include "vst/NumberText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Whether the number in [begin, end) has a negative exponent ("e-", or "p-" in hexadecimal).
bool exponentIsNegative(const char* begin, const char* end, bool hex)
{
    const char mark = hex ? 'p' : 'e';
    for (const char* p = begin; p + 1 < end; ++p)
    {
        if ((*p == mark || *p == mark - ('a' - 'A')) && p[1] == '-')
            return true;
    }
    return false;
}

} // namespace

// Reads the number at the start of text as the C library's "%f" would in the "C" locale,
// whatever locale the host process runs in: decimal and hexadecimal ("0x1p3") numbers,
// infinities and NaN; 0 when there is none.
float parseNumber(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    if (*text == '+' || *text == '-')
        return 0.0f;
    const char* end = text + std::strlen(text);
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    const std::chars_format format = hex ? std::chars_format::hex : std::chars_format::general;
    float value = 0.0f;
    auto result = std::from_chars(digits, end, value, format);
    if (hex && result.ec == std::errc::invalid_argument)
    {
        // "0x" with no hexadecimal digits after it reads as the 0.
        return 0.0f;
    }
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large becomes infinite, too small zero, as strtof answers; the double range
        // tells which.
        double wide = 0.0;
        const auto widened = std::from_chars(digits, end, wide, format);
        const bool huge = widened.ec == std::errc() ? std::fabs(wide) > 1.0
                                                    : !exponentIsNegative(digits, widened.ptr, hex);
        value = huge ? HUGE_VALF : 0.0f;
    }
    else if (result.ec != std::errc())
    {
        return 0.0f;
    }
    return negative ? -value : value;
}

int formatNumber(char* text, std::size_t size, const char* format, double value)
{
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    {
        if (size > 0)
            text[0] = '\0';
        return -1;
    }
    // The C library writes the decimal point of the locale the host set; ours is always '.'.
    char written[sizeof buffer];
    std::size_t writtenLength = static_cast<std::size_t>(length);
    std::memcpy(written, buffer, writtenLength + 1);
    const char* point = std::localeconv()->decimal_point;
    const std::size_t pointLength = point ? std::strlen(point) : 0;
    if (pointLength > 0 && std::strcmp(point, ".") != 0)
    {
        if (const char* at = std::strstr(buffer, point))
        {
            const std::size_t before = static_cast<std::size_t>(at - buffer);
            written[before] = '.';
            const std::size_t rest = writtenLength - before - pointLength;
            std::memcpy(written + before + 1, at + pointLength, rest + 1);
            writtenLength = before + 1 + rest;
        }
    }
    if (size > 0)
    {
        const std::size_t copied = std::min(writtenLength, size - 1);
        std::memcpy(text, written, copied);
        text[copied] = '\0';
    }
    return static_cast<int>(writtenLength);
}
