/*
 * Checks how the parser reads text as such: tool tip escapes and sizes, the 512-byte pieces, the
 * end of input, errors, and what lasts from one reading to the next. Tool tip tests go through the
 * helper toolTipOf, which parses a single knob. The reading tests are parameterised over expat's
 * reparse deferral and call applyMode before their first parse. Successive parseText calls on one
 * parser continue one XML document under a root element named start, which is why open elements,
 * closed roots and repeated texts get tests of their own.
 */
#include "tests/description/ParserFixture.h"

#include "description/CDescriptionError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Returns the tool tip of a knob whose attribute is value, and copies the whole control to out if
// given. The value is pasted into XML unescaped, so it may use character references but must not
// hold a double quote. If no control was read, at throws and the test fails instead of reading
// past the end.
std::string toolTipOf(const char* value, ControlDescription* out = nullptr)
{
    XmlParser parser;
    parseText(parser, std::string("<template><knob ToolTip=\"") + value + "\"/></template>");
    const auto controls = controlsOf(parser);
    if (out != nullptr)
        *out = controls.at(0);
    return controls.at(0).toolTip;
}

// A lead byte (slash, backslash, exclamation mark or percent sign) and the letter after it are
// replaced by one byte, or by a line break for backslash n. A pair outside the set stays as
// written, and so does a lead at the end, as in 50%. Ordinary text is not exempt: the slash and o
// of and/or are a pair too.
TEST(XmlParserReading, ToolTipEscapesBecomeWesternBytes)
{
    struct Case
    {
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {"Caf/e", "Caf\xE9"},
        {"50%", "50%"},
        {"and/or", "and\xF4r"},
        {"a\\n\\nb", "a\n\nb"},
        {"\\e\\E\\a\\A\\u\\U", "\xE8\xC8\xE0\xC0\xF9\xD9"},
        {"/e/E/a/A/u/U/o/O/c/C", "\xE9\xC9\xE1\xC1\xFB\xDB\xF4\xD4\xE7\xC7"},
        {"!e!E%e%E%i%I%a%A%o%O%u%U", "\xEA\xCA\xEB\xCB\xEF\xCF\xE4\xC4\xF6\xD6\xFC\xDC"},
        {"//e", "/\xE9"}, // the byte after a kept lead is examined next
        {"x/", "x/"},
        {"/x !a %q \\z", "/x !a %q \\z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolTipOf(c.written), c.read) << c.written;
}

// The expected sizes follow from the widest line plus 2 and from 12 per line plus 2. For the
// three-line case, WWW is 3 * 10 + 2 = 32 wide and the height is 3 * 12 + 2 = 38. Just the written
// backslash n counts as a further line for the height.
TEST(XmlParserReading, ToolTipBoxIsEstimatedFromCharacterWidths)
{
    struct Case
    {
        const char* text;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"W", 12, 14},        {"W\\nW", 12, 26}, {"il!", 8, 14}, {"Mw\\nWWW\\nx", 32, 38},
        {"&#233;", 14, 14},   // two UTF-8 bytes from 128 up, 6 each
        {"a&#10;bc", 13, 14}, // a literal line break splits the width but adds no height
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ControlDescription control;
        toolTipOf(c.text, &control);
        EXPECT_EQ(control.toolTipWidth, c.width);
        EXPECT_EQ(control.toolTipHeight, c.height);
        EXPECT_EQ(control.hasToolTip, 1);
    }
    ControlDescription empty;
    toolTipOf("", &empty);
    EXPECT_EQ(empty.hasToolTip, 0);
    EXPECT_EQ(empty.toolTipWidth, 0);
    EXPECT_EQ(empty.toolTipHeight, 0);
}

// The order of the two steps shows in the result. With the escapes replaced first, the pair would
// have shrunk to one byte and fitted as byte 254.
TEST(XmlParserReading, ALongToolTipIsCutTo254BytesBeforeItsEscapes)
{
    const std::string text = std::string(253, 'x') + "/e" + std::string(50, 'y');
    // The pair straddles the cut: only its lead survives, so nothing is replaced.
    EXPECT_EQ(toolTipOf(text.c_str()), std::string(253, 'x') + "/");
}

// The reading itself, under each behaviour of expat that the library offers: its default and,
// where the caller may choose, with and without reparse deferral (expat holding back a token
// until more input comes).
enum class Deferral
{
    LibraryDefault,
    On,
    Off,
};

class XmlParserReadingModes : public ::testing::TestWithParam<Deferral>
{
protected:
    void applyMode(XmlParser& parser) const
    {
        // The default mode leaves the setter uncalled, so that the library's own choice is what
        // gets tested.
        if (GetParam() != Deferral::LibraryDefault)
            parser.setReparseDeferral(GetParam() == Deferral::On);
    }
};

// Where expat offers no choice, the On and Off runs are not instantiated at all, rather than run
// with a setting that cannot be applied.
std::vector<Deferral> availableModes()
{
    if (!expatpp::canChooseReparseDeferral())
        return {Deferral::LibraryDefault};
    return {Deferral::LibraryDefault, Deferral::On, Deferral::Off};
}

// googletest builds the test names from these, so they must be unique and purely alphanumeric.
std::string modeName(const ::testing::TestParamInfo<Deferral>& info)
{
    switch (info.param)
    {
    case Deferral::On:
        return "DeferralOn";
    case Deferral::Off:
        return "DeferralOff";
    default:
        return "LibraryDefault";
    }
}

INSTANTIATE_TEST_SUITE_P(Expat, XmlParserReadingModes, ::testing::ValuesIn(availableModes()),
                         modeName);

TEST_P(XmlParserReadingModes, TheTextEndsAtItsFirstNulByte)
{
    // The NUL falls in a later 512-byte piece, after the first piece was parsed whole.
    const std::string padding = "<!--" + std::string(600, ' ') + "-->";
    std::string text = padding + R"(<template><knob name="kept"/></template>)";
    text += '\0';
    text += R"(<template><knob name="dropped"/></template>)";
    XmlParser parser;
    applyMode(parser);
    parseText(parser, text);
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_STREQ(controls[0].name, "kept");

    // Bytes after the NUL are never read, even malformed ones.
    std::string garbage = R"(<template><knob name="a"/></template>)";
    // This text fits into one 512-byte piece, so here the malformed bytes arrive together with the
    // good ones and have to be held back from expat.
    garbage += std::string(40, '\0') + "<<<&&&";
    EXPECT_NO_THROW(parseText(parser, garbage));
}

// The 300 knobs make some 5600 bytes, about eleven pieces, so tags are split across piece borders.
// A token lost or read twice there would change the count or the last name.
TEST_P(XmlParserReadingModes, TextsLongerThanOnePieceAreReadWhole)
{
    std::string text = "<template>";
    for (int i = 0; i < 300; ++i)
        text += "<knob name=\"k" + std::to_string(i) + "\"/>";
    text += "</template>";
    ASSERT_GT(text.size(), 4u * 512);
    XmlParser parser;
    applyMode(parser);
    parseText(parser, text);
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 300u);
    EXPECT_STREQ(controls[299].name, "k299");
}

// Controls belong to one reading: they are dropped even when the new text brings nothing to
// replace them.
TEST_P(XmlParserReadingModes, AnEmptyStreamReadsWithoutErrorAndLeavesNoControls)
{
    XmlParser parser;
    applyMode(parser);
    parseText(parser, R"(<template><knob/></template>)");
    parseText(parser, "");
    EXPECT_EQ(parser.getControlCount(), 0);
}

// The text is read inside a root that is already open. An XML declaration is therefore too late
// even as the first bytes, and a closing start tag ends the document, making what follows junk.
// The root adds no line of its own, so line numbers match the text.
TEST_P(XmlParserReadingModes, MalformedTextsRaiseExpatsMessageWithTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><a/>", "XML or text declaration not at start of entity at line 1"},
        {"<a>\n<b>\n</a>", "mismatched tag at line 3"},
        {"<a>\n\n\n<b x=1/>", "not well-formed (invalid token) at line 4"},
        {"</start>\n<a/>", "junk after document element at line 2"},
        // The end of a reading is the end of its input: a token cut there is an error.
        {"<a>\n<b name=", "unclosed token at line 2"},
    };
    for (const Case& c : cases)
    {
        XmlParser parser;
        applyMode(parser);
        try
        {
            parseText(parser, c.text);
            ADD_FAILURE() << "no error for " << c.text;
        }
        catch (const CDescriptionError& error)
        {
            EXPECT_EQ(error.text(), c.error);
        }
    }
}

// Records are stored as their elements are read, and an error does not roll them back. Here p and
// the knob are complete before the broken tag.
TEST_P(XmlParserReadingModes, RecordsBeforeAnErrorStay)
{
    XmlParser parser;
    applyMode(parser);
    EXPECT_THROW(parseText(parser, R"(<parameters><p name="a"/></parameters><template><knob
                                      name="k"/><oops</template>)"),
                 CDescriptionError);
    EXPECT_EQ(parser.getParameterCount(), 1);
    EXPECT_EQ(parser.getControlCount(), 1);
}

// Images outlast a reading as parameters do: the template in the second text finds bg, which the
// first text declared, under its id 1001.
TEST_P(XmlParserReadingModes, SeveralTopLevelElementsAndOpenElementsAreNoError)
{
    XmlParser parser;
    applyMode(parser);
    // The parameters element stays open at the end of the first text and closes in the second.
    parseText(parser, R"(<resources><png name="bg"/></resources><parameters><p name="b"
                         style="external"/>)");
    EXPECT_EQ(parametersOf(parser)[0].index, -1);
    parseText(parser, R"(<p name="a"/></parameters><template background="bg"/>)");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].name, "a");
    EXPECT_EQ(records[1].index, 1);
    EXPECT_EQ(parser.getBackgroundId(), 1001);
}

// The closing start tag ends the document for good, across readings. XML allows comments and white
// space after the root, but no further element.
TEST_P(XmlParserReadingModes, OnceTheRootIsClosedOnlyItsEpilogMayFollow)
{
    XmlParser parser;
    applyMode(parser);
    parseText(parser, "<template><knob/></template></start>");
    EXPECT_EQ(parser.getControlCount(), 1);
    EXPECT_NO_THROW(parseText(parser, "\n<!-- a comment -->\n"));
    EXPECT_THROW(parseText(parser, "<template/>"), CDescriptionError);
}

// Parameters and images are matched by name and reuse their slot and id, while controls are built
// anew. If the second pass appended instead, the counts would double and the image ids would run
// past 1002.
TEST_P(XmlParserReadingModes, ReadingTheSameTextTwiceGivesTheSameRecords)
{
    const char* text = R"(<parameters><p name="x" style="external"/><p name="y"/></parameters>
        <resources><png name="bg"/><png name="k"/></resources>
        <template background="bg"><knob name="a" parameter="x" background="k"/>
        <knob name="b" parameter="y" group="g"/></template>)";
    XmlParser parser;
    applyMode(parser);
    parseText(parser, text);
    const auto firstParameters = parametersOf(parser);
    const auto firstControls = controlsOf(parser);
    parseText(parser, text);
    const auto secondParameters = parametersOf(parser);
    const auto secondControls = controlsOf(parser);
    // The sizes are asserted first because the loops below index the second lists by the length of
    // the first.
    ASSERT_EQ(secondParameters.size(), firstParameters.size());
    ASSERT_EQ(secondControls.size(), firstControls.size());
    for (std::size_t i = 0; i < firstParameters.size(); ++i)
    {
        EXPECT_STREQ(secondParameters[i].name, firstParameters[i].name);
        EXPECT_EQ(secondParameters[i].index, firstParameters[i].index);
        EXPECT_EQ(secondParameters[i].controlIndex, firstParameters[i].controlIndex);
    }
    for (std::size_t i = 0; i < firstControls.size(); ++i)
    {
        EXPECT_STREQ(secondControls[i].name, firstControls[i].name);
        EXPECT_EQ(secondControls[i].index, firstControls[i].index);
        EXPECT_EQ(secondControls[i].parameter, firstControls[i].parameter);
        EXPECT_EQ(secondControls[i].background, firstControls[i].background);
        EXPECT_EQ(secondControls[i].groupValue, firstControls[i].groupValue);
    }
    EXPECT_EQ(resourceIdsOf(parser), (std::vector<std::int32_t>{1001, 1002}));
    EXPECT_EQ(parser.getBackgroundId(), 1001);
}

} // namespace
