#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string utf8ToAnsi(const char* utf8, std::size_t outSize = 64)
{
    char16_t wide[64];
    platform::utf8ToUtf16(utf8, wide, 64);
    char out[64];
    platform::utf16ToAnsi(wide, out, outSize);
    return out;
}
} // namespace

TEST(CodePage, Utf8ReachesTheAnsiPage)
{
    struct Case
    {
        const char* utf8;
        const char* ansi;
    } const cases[] = {
        {"Hz", "Hz"},
        {"\xC2\xB0", "\xB0"},               // degree sign: two bytes become one
        {"\xE2\x82\xAC", "\x80"},           // euro sign lives at 0x80 in the Western page
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"}, // é
        {"\xE4\xB8\xAD", "?"},              // a character the page lacks
        {"\xF0\x9F\x8E\xB5!", "?!"},        // outside the basic plane: one character, one '?'
        {"\xC3", "?"},                      // cut sequence
        {"a\x80z", "a?z"},                  // stray continuation byte
#ifdef _WIN32
        {"\xC0\xAF", "??"}, // overlong form: the system replaces each of its bytes
#else
        {"\xC0\xAF", "?"}, // overlong form
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(CodePage, EveryAnsiByteSurvivesTheRoundTrip)
{
    char ansi[256];
    for (int i = 1; i < 256; ++i)
        ansi[i - 1] = static_cast<char>(i);
    ansi[255] = 0;
    char16_t wide[256];
    ASSERT_EQ(platform::ansiToUtf16(ansi, wide, 256), 255u);
    EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
    char utf8[1024];
    platform::utf16ToUtf8(wide, utf8, sizeof(utf8));
    char16_t back[256];
    platform::utf8ToUtf16(utf8, back, 256);
    char again[256];
    ASSERT_EQ(platform::utf16ToAnsi(back, again, 256), 255u);
    EXPECT_EQ(std::memcmp(ansi, again, 256), 0);
}

TEST(CodePage, OutputIsBoundedAndCharactersStayWhole)
{
    char out[8];
    std::memset(out, 'X', sizeof(out));
    // "é" needs two bytes; with room for 3 bytes + NUL only one é fits whole.
    char16_t wide[] = u"\u00E9\u00E9\u00E9";
    EXPECT_EQ(platform::utf16ToUtf8(wide, out, 4), 2u);
    EXPECT_STREQ(out, "\xC3\xA9");
    EXPECT_EQ(out[4], 'X');

    char16_t units[4] = {u'X', u'X', u'X', u'X'};
    EXPECT_EQ(platform::utf8ToUtf16("\xF0\x9F\x8E\xB5", units, 2), 0u); // a pair needs 2 + NUL
    EXPECT_EQ(units[0], 0);
    EXPECT_EQ(units[1], u'X');

    EXPECT_EQ(platform::utf8ToUtf16("abc", units, 0), 0u);
    EXPECT_EQ(units[0], 0);
    EXPECT_EQ(platform::utf16ToAnsi(nullptr, out, 8), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(utf8ToAnsi("abcdefgh", 4), "abc");
}

TEST(CodePage, LoneSurrogatesBecomeReplacements)
{
    const char16_t lone[] = {0xD800, u'a', 0xDC00, 0};
    char out[16];
    platform::utf16ToUtf8(lone, out, sizeof(out));
    EXPECT_STREQ(out, "\xEF\xBF\xBD"
                      "a"
                      "\xEF\xBF\xBD");
}
