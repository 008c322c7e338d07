#pragma once

#include <cstddef>

namespace platform
{

// Text conversions between UTF-8, UTF-16 and the ANSI code page (Windows-1252 here).
// Each reads a NUL-terminated input and writes at most outSize units including a terminating
// NUL (nothing when outSize is 0 or out is null); a character that does not fit whole is left
// out. Each answers the number of units written, not counting the NUL.
// Malformed UTF-8 or UTF-16 becomes U+FFFD; characters the ANSI page lacks become '?'.
std::size_t utf8ToUtf16(const char* in, char16_t* out, std::size_t outSize);
std::size_t utf16ToUtf8(const char16_t* in, char* out, std::size_t outSize);
std::size_t utf16ToAnsi(const char16_t* in, char* out, std::size_t outSize);
std::size_t ansiToUtf16(const char* in, char16_t* out, std::size_t outSize);

} // namespace platform
