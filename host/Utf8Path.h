// The host keeps every file name as UTF-8 text; std::filesystem reads narrow texts in the ANSI
// page on Windows, which cannot hold every name. These convert through char8_t instead.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
