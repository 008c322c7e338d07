/*
 * Rewrites two-character escapes in a tooltip to single bytes by a table search, within the
 * caller's buffer.
 */
#include "description/ToolTipText.h"

#include <array>
#include <cstring>

namespace
{

struct Escape
{
    char lead;
    char letter;
    unsigned char result;
};

// Each pair occurs once, so the order of the rows does not matter.
constexpr Escape kEscapes[] = {
    {'\\', 'n', 10},   {'\\', 'e', 0xE8}, {'\\', 'E', 0xC8}, {'\\', 'a', 0xE0}, {'\\', 'A', 0xC0},
    {'\\', 'u', 0xF9}, {'\\', 'U', 0xD9}, {'/', 'e', 0xE9},  {'/', 'E', 0xC9},  {'/', 'a', 0xE1},
    {'/', 'A', 0xC1},  {'/', 'u', 0xFB},  {'/', 'U', 0xDB},  {'/', 'o', 0xF4},  {'/', 'O', 0xD4},
    {'/', 'c', 0xE7},  {'/', 'C', 0xC7},  {'!', 'e', 0xEA},  {'!', 'E', 0xCA},  {'%', 'e', 0xEB},
    {'%', 'E', 0xCB},  {'%', 'i', 0xEF},  {'%', 'I', 0xCF},  {'%', 'a', 0xE4},  {'%', 'A', 0xC4},
    {'%', 'o', 0xF6},  {'%', 'O', 0xD6},  {'%', 'u', 0xFC},  {'%', 'U', 0xDC},
};

// The characters that lead an escape, taken from the table: most characters lead none, and
// they need no search of it.
constexpr std::array<bool, 256> kLeads = []
{
    std::array<bool, 256> leads{};
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    for (const Escape& escape : kEscapes)
        leads[static_cast<unsigned char>(escape.lead)] = true;
    return leads;
}();

const Escape* findEscape(char lead, char letter)
{
    if (!kLeads[static_cast<unsigned char>(lead)])
        return nullptr;
    for (const Escape& escape : kEscapes)
        if (escape.lead == lead && escape.letter == letter)
            return &escape;
    return nullptr;
}

} // namespace

// The text can only get shorter, so the buffer needs no spare room.
int applyToolTipEscapes(char* text)
{
    int lineBreaks = 0;
    std::size_t length = std::strlen(text);
    // Stops one short of the end, as an escape needs two characters; an empty text runs no step.
    for (std::size_t i = 0; i + 1 < length; ++i)
    {
        const Escape* escape = findEscape(text[i], text[i + 1]);
        if (escape == nullptr)
            continue;
        // The result is not looked at again, since i moves past it, so it cannot lead another
        // escape.
        text[i] = static_cast<char>(escape->result);
        std::memmove(text + i + 1, text + i + 2, length - i - 1); // the NUL moves along
        --length;
        if (escape->result == 10)
            ++lineBreaks;
    }
    return lineBreaks;
}
