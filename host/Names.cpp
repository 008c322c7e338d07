/*
 * Stateless text helpers that work byte by byte and return new strings, so callers' arguments stay
 * unchanged.
 */
#include "host/Names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

std::string toLower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string lowerExtension(const std::string& path)
{
    const size_t nSlash = path.find_last_of('/');
    const size_t nDot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.b/c" has no extension.
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return "";
    return toLower(path.substr(nDot + 1));
}

std::string trimSpaces(const std::string& text)
{
    const size_t nFirst = text.find_first_not_of(' ');
    if (nFirst == std::string::npos)
        return "";
    return text.substr(nFirst, text.find_last_not_of(' ') - nFirst + 1);
}

std::string counted(long long count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string fourCharacterCode(int32_t code)
{
    std::string text;
    // The highest byte comes first, so 0x56737450 reads V, s, t, P.
    for (int nShift = 24; nShift >= 0; nShift -= 8)
    {
        const char c = static_cast<char>((static_cast<uint32_t>(code) >> nShift) & 0xFF);
        // Bytes from 0x80 up become dots whether char is signed or not.
        text += (c >= 0x20 && c < 0x7F) ? c : '.';
    }
    char hex[16];
    std::snprintf(hex, sizeof(hex), " (0x%08X)", static_cast<unsigned>(code));
    return text + hex;
}
