#pragma once

#include <cstddef>
#include <cstdint>

// Readings of the description's attribute values. None depends on the C locale.

// Base 10 with leading white space and an optional sign; stops at the first other character;
// no digits gives 0. Values beyond 32 bits saturate.
std::int32_t readInteger(const char* text);

// Like the "%d" conversion: answers false (and leaves value alone) when there are no digits.
// On success text is moved past the number.
bool scanInteger(const char*& text, std::int32_t& value);

// A decimal fraction with "." as the point and an optional exponent; no number gives 0.
// Values beyond the float range become infinite.
float readReal(const char* text);

// Reads up to count integers separated by single commas ("%d,%d,..."); stops at the first
// mismatch and answers how many were read. The others keep their values.
int scanIntegerList(const char* text, std::int32_t* values, int count);

// Copies text into a field of fieldSize bytes, cut to fieldSize - 1 bytes, NUL-terminated.
void copyText(char* field, std::size_t fieldSize, const char* text);

template <std::size_t N> void copyText(char (&field)[N], const char* text)
{
    copyText(field, N, text);
}
