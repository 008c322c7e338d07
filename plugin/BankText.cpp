// Decoding the bank chunk's text form.
#include "plugin/BankText.h"

#include <cstring>

namespace
{
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reading stops at the first character that is not a hex digit: "7F" gives 127, "4G" gives 4 and
// "G4" gives 0.
unsigned char decodeHexPair(const char* pair)
{
    unsigned value = 0;
    for (int i = 0; i < 2; ++i)
    {
        const int digit = hexDigit(pair[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<unsigned char>(value & 0xFF);
}
} // namespace

bool decodeBankText(const char* text, unsigned char* bytes, std::size_t size)
{
    // Checked before the first write, so a refused text leaves bytes untouched, and the loop below
    // never reads past the text's end.
    if (!text || std::strlen(text) != 2 * size)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = decodeHexPair(text + 2 * i);
    return true;
}
