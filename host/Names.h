// Small text helpers for names typed on the command line.
#pragma once

#include <cstdint>
#include <string>

// text in lower case (ASCII).
std::string toLower(std::string text);
// The extension of path's last component in lower case, without the dot; "" when none.
std::string lowerExtension(const std::string& path);
// text without the spaces around it.
std::string trimSpaces(const std::string& text);
// A four-character code as text and in hexadecimal: "VstP (0x56737450)"; characters that
// cannot be printed show as dots.
std::string fourCharacterCode(int32_t code);
// "1 channel", "2 channels": count and noun, the noun in the plural unless count is 1.
std::string counted(long long count, const std::string& noun);
