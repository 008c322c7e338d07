/*
 * Converts text between encodings by way of single code points. Each public function pairs a
 * decoder with an encoder and hands both to convert, which alone handles the output limit and the
 * terminating NUL. The decoders replace malformed input and consume at least one unit, so the loop
 * always moves on and the encoders get only valid code points.
 */
#include "platform/CodePage.h"

#include <cstdint>

namespace platform
{
namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes map to the control characters of
// the same value, as the system conversion does, so that every byte survives a round trip.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one UTF-8 sequence at in (not NUL); answers its length in bytes.
std::size_t decodeUtf8(const unsigned char* in, char32_t& cp)
{
    const unsigned char lead = in[0];
    std::size_t length;
    // The smallest code point that needs this length; anything below it is an overlong form. C0 80
    // decodes to 0, which is under 0x80, and becomes U+FFFD.
    char32_t minimum;
    if (lead < 0x80)
    {
        cp = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        minimum = 0x80;
        cp = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        minimum = 0x800;
        cp = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        minimum = 0x10000;
        cp = lead & 0x07;
    }
    else
    {
        cp = kReplacement;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        // A missing or wrong continuation byte (the NUL included) ends the sequence early.
        if ((in[i] & 0xC0) != 0x80)
        {
            cp = kReplacement;
            // The offending byte is not consumed: E2 41 gives U+FFFD and then "A", and a NUL is
            // left for convert to stop at.
            return i;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (in[i] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    return length;
}

// Decodes one UTF-16 character at in (not NUL); answers its length in units.
std::size_t decodeUtf16(const char16_t* in, char32_t& cp)
{
    const char16_t unit = in[0];
    if (unit >= 0xD800 && unit <= 0xDBFF)
    {
        // Reading in[1] stays inside the string, since in[0] is not the NUL.
        if (in[1] >= 0xDC00 && in[1] <= 0xDFFF)
        {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(in[1]) - 0xDC00);
            return 2;
        }
        cp = kReplacement;
        // Only the unpaired half is consumed; the next unit is decoded on its own.
        return 1;
    }
    cp = (unit >= 0xDC00 && unit <= 0xDFFF) ? kReplacement : unit;
    return 1;
}

char ansiFromCodePoint(char32_t cp)
{
    // In these ranges the byte equals the code point; 0x80 to 0x9F must go through the table,
    // where U+20AC at index 0 becomes byte 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
    {
        if (kAnsiHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    // U+FFFD ends here too, so malformed UTF-16 also shows as "?" in ANSI text.
    return '?';
}

// Shared loop: decode with Decode, encode each code point into at most 4 units with Encode.
template <typename In, typename Out, typename Decode, typename Encode>
std::size_t convert(const In* in, Out* out, std::size_t outSize, Decode decode, Encode encode)
{
    if (!out || outSize == 0)
        return 0;
    std::size_t written = 0;
    if (in)
    {
        while (*in)
        {
            char32_t cp;
            in += decode(in, cp);
            Out units[4];
            const std::size_t count = encode(cp, units);
            // One unit stays reserved for the NUL. With outSize 3, a three-byte character fails 0
            // + 3 > 2 and is left out whole. Stopping here, rather than trying shorter characters
            // further on, keeps the output a prefix of the text.
            if (written + count > outSize - 1)
                break;
            for (std::size_t i = 0; i < count; ++i)
                out[written++] = units[i];
        }
    }
    // Reached for a null input as well, which gives an empty string.
    out[written] = 0;
    return written;
}

std::size_t encodeUtf16(char32_t cp, char16_t* units)
{
    if (cp < 0x10000)
    {
        units[0] = static_cast<char16_t>(cp);
        return 1;
    }
    // Reverses decodeUtf16: 0x1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower
    // ten bits 0x200 give DE00.
    cp -= 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return 2;
}

std::size_t encodeUtf8(char32_t cp, char* units)
{
    if (cp < 0x80)
    {
        units[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800)
    {
        // The lead byte takes the bits above the lowest six: U+00E9 becomes C3 A9.
        units[0] = static_cast<char>(0xC0 | (cp >> 6));
        units[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000)
    {
        units[0] = static_cast<char>(0xE0 | (cp >> 12));
        units[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        units[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    units[0] = static_cast<char>(0xF0 | (cp >> 18));
    units[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    units[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    units[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

} // namespace

std::size_t utf8ToUtf16(const char* in, char16_t* out, std::size_t outSize)
{
    return convert(
        in, out, outSize,
        [](const char* p, char32_t& cp)
        { return decodeUtf8(reinterpret_cast<const unsigned char*>(p), cp); },
        encodeUtf16);
}

std::size_t utf16ToUtf8(const char16_t* in, char* out, std::size_t outSize)
{
    return convert(in, out, outSize, decodeUtf16, encodeUtf8);
}

std::size_t utf16ToAnsi(const char16_t* in, char* out, std::size_t outSize)
{
    return convert(in, out, outSize, decodeUtf16,
                   [](char32_t cp, char* units)
                   {
                       units[0] = ansiFromCodePoint(cp);
                       return std::size_t{1};
                   });
}

std::size_t ansiToUtf16(const char* in, char16_t* out, std::size_t outSize)
{
    return convert(
        in, out, outSize,
        [](const char* p, char32_t& cp)
        {
            // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative
            // and miss the table.
            const unsigned char byte = static_cast<unsigned char>(*p);
            cp = (byte >= 0x80 && byte < 0xA0) ? kAnsiHigh[byte - 0x80] : byte;
            return std::size_t{1};
        },
        encodeUtf16);
}

} // namespace platform
