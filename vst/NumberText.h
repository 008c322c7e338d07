// Numbers as texts the same way whatever locale the host process has set: the C library's
// printf and scanf follow the locale's decimal point (a German host writes "1,50").
#pragma once

#include <cstddef>

// Reads the number at the start of text as the C library's "%f" would in the "C" locale:
// decimal and hexadecimal ("0x1p3") numbers, infinities and NaN; 0 when there is none.
float parseNumber(const char* text);

// snprintf of one double under a printf format, with '.' as the decimal point. Writes at most
// size bytes with the NUL and answers the length of the whole text, as snprintf does (-1 when
// the format fails).
int formatNumber(char* text, std::size_t size, const char* format, double value);
