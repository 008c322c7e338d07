// UTF-8 and the UTF-16 of the wide Windows functions, both ways, and arguments quoted for a
// UTF-16 command line.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring toWide(const std::string& text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(size > 0 ? static_cast<std::size_t>(size - 1) : 0);
    return wide;
}

inline std::string toUtf8(const std::wstring& wide)
{
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

// One argument as CommandLineToArgvW reads it back: quoted, with the backslashes before a
// quote (and before the closing quote) doubled.
inline std::wstring quotedArgument(const std::wstring& argument)
{
    std::wstring text = L"\"";
    size_t nBackslashes = 0;
    for (const wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++nBackslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * nBackslashes + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        text += c;
    }
    text.append(2 * nBackslashes, L'\\');
    return text + L"\"";
}
