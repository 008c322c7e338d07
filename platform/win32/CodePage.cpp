#include "platform/CodePage.h"

#include <windows.h>

#include <string>

namespace platform
{
namespace
{

// The system converts the whole text; the caller's buffer then takes the characters that fit
// whole. A UTF-16 character is one unit or a surrogate pair, a UTF-8 one a lead byte and its
// continuation bytes, an ANSI one a byte.
std::size_t utf16Length(const wchar_t* text, std::size_t at)
{
    return (text[at] >= 0xD800 && text[at] <= 0xDBFF && text[at + 1] >= 0xDC00 &&
            text[at + 1] <= 0xDFFF)
               ? 2
               : 1;
}

std::size_t utf8Length(const char* text, std::size_t at)
{
    std::size_t length = 1;
    while (text[at + length] != '\0' &&
           (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

template <typename Unit, typename Length>
std::size_t copyWhole(const std::basic_string<Unit>& text, Unit* out, std::size_t outSize,
                      Length length)
{
    if (!out || outSize == 0)
        return 0;
    std::size_t written = 0;
    while (written < text.size())
    {
        const std::size_t count = length(text.c_str(), written);
        if (written + count > outSize - 1)
            break;
        written += count;
    }
    text.copy(out, written);
    out[written] = 0;
    return written;
}

std::wstring toWide(UINT codePage, const char* in)
{
    if (!in || *in == '\0')
        return {};
    const int size = ::MultiByteToWideChar(codePage, 0, in, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(codePage, 0, in, -1, wide.data(), size);
    wide.resize(size > 0 ? static_cast<std::size_t>(size - 1) : 0);
    return wide;
}

std::string toUtf8(const char16_t* in)
{
    if (!in || *in == u'\0')
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(in);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow.data(), size, nullptr, nullptr);
    narrow.resize(size > 0 ? static_cast<std::size_t>(size - 1) : 0);
    return narrow;
}

std::size_t copyWide(const std::wstring& text, char16_t* out, std::size_t outSize)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return copyWhole(text, reinterpret_cast<wchar_t*>(out), outSize, utf16Length);
}

} // namespace

std::size_t utf8ToUtf16(const char* in, char16_t* out, std::size_t outSize)
{
    return copyWide(toWide(CP_UTF8, in), out, outSize);
}

std::size_t utf16ToUtf8(const char16_t* in, char* out, std::size_t outSize)
{
    return copyWhole(toUtf8(in), out, outSize, utf8Length);
}

// Character by character, so that a character the page lacks (a surrogate pair included)
// becomes one '?', as the system would answer for a single unit.
std::size_t utf16ToAnsi(const char16_t* in, char* out, std::size_t outSize)
{
    std::string ansi;
    if (in)
    {
        const auto* wide = reinterpret_cast<const wchar_t*>(in);
        for (std::size_t at = 0; wide[at] != L'\0';)
        {
            const std::size_t units = utf16Length(wide, at);
            char byte = '?';
            BOOL lacking = FALSE;
            if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide + at,
                                      static_cast<int>(units), &byte, 1, nullptr, &lacking) != 1 ||
                lacking)
                byte = '?';
            ansi += byte;
            at += units;
        }
    }
    return copyWhole(ansi, out, outSize, [](const char*, std::size_t) { return std::size_t{1}; });
}

std::size_t ansiToUtf16(const char* in, char16_t* out, std::size_t outSize)
{
    return copyWide(toWide(CP_ACP, in), out, outSize);
}

} // namespace platform
