#include "platform/FontLookup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Liberation Sans is installed wherever we build (fonts-liberation): each style finds its face,
// as a file that exists or as the font's bytes.
TEST(FontLookup, FindsTheInstalledFaceOfEachStyle)
{
    struct Case
    {
        bool bold;
        bool italic;
        const char* style; // part of the file name
    } const cases[] = {
        {false, false, "Regular"},
        {true, false, "Bold"},
        {false, true, "Italic"},
        {true, true, "BoldItalic"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        platform::FontFile font;
        ASSERT_TRUE(platform::findFont("Liberation Sans", c.bold, c.italic, font));
        EXPECT_EQ(font.family, "Liberation Sans");
        if (font.path.empty())
        {
            EXPECT_FALSE(font.bytes.empty());
            continue;
        }
        EXPECT_NE(font.path.find(std::string("LiberationSans-") + c.style + "."), std::string::npos)
            << font.path;
        EXPECT_TRUE(std::ifstream(font.path).good()) << font.path;
    }
}

// A name that no installed font has still gets a usable face: the system's closest match.
TEST(FontLookup, AnUnknownFamilyGetsTheClosestInstalledFace)
{
    platform::FontFile font;
    ASSERT_TRUE(platform::findFont("NoSuchFontAnywhere", false, false, font));
    EXPECT_FALSE(font.family.empty());
    EXPECT_TRUE(!font.path.empty() || !font.bytes.empty());
}
