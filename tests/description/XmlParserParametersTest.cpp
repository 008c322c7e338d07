/*
 * Feeds small XML texts to an XmlParser and checks the parameter records it builds from them. A
 * test parses through parseText, takes a snapshot with parametersOf or controlsOf, and looks
 * records up by position or with named. The path under test runs from an element's attributes to a
 * record, on to the sort and numbering at the end tag of parameters, and from there to the knobs
 * that refer to a parameter by name. Several tests parse more than once with one parser, because
 * parameters outlive a reading while controls start anew.
 */
#include "tests/description/ParserFixture.h"

#include <gtest/gtest.h>

namespace
{

// The style becomes a number that serves as the sort key: no style is -1, automatable 0,
// controlable 1, external 2 and an unrecognised word 3. Within a class the reading order decides,
// so plain2, read last, still lands right behind plain and ahead of auto1.
TEST(XmlParserParameters, SortsStablyByStyleClassAtTheEndOfParameters)
{
    XmlParser parser;
    parseText(parser, R"(<parameters>
        <p name="ext" style="external"/>
        <p name="plain"/>
        <p name="auto1" style="automatable"/>
        <p name="ctrl" style="controlable"/>
        <p name="odd" style="whatever"/>
        <p name="auto2" style="automatable"/>
        <p name="plain2"/>
    </parameters>)");
    const auto records = parametersOf(parser);
    const char* expected[] = {"plain", "plain2", "auto1", "auto2", "ctrl", "ext", "odd"};
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_STREQ(records[i].name, expected[i]);
        // The index is the place after sorting, not the place in the text: ext is read first yet
        // gets index 5.
        EXPECT_EQ(records[i].index, static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(named(records, "plain").style, -1);
    EXPECT_EQ(named(records, "auto1").style, 0);
    EXPECT_EQ(named(records, "ctrl").style, 1);
    EXPECT_EQ(named(records, "ext").style, 2);
    EXPECT_EQ(named(records, "odd").style, 3);
}

// Forty records, eight in each of five classes, give an unstable sort room to show itself. Library
// sorts often treat short ranges by insertion, which is stable anyway, so the seven records above
// could come out right by chance.
TEST(XmlParserParameters, ManyParametersKeepTheirReadingOrderWithinEachClass)
{
    const char* styles[] = {"", "automatable", "controlable", "external", "other"};
    std::string text = "<parameters>";
    for (int i = 0; i < 40; ++i)
    {
        // Since 7 % 5 is 2, the elements walk the styles 0, 2, 4, 1, 3 and repeat. Neighbours in
        // the text never share a class, so the sort has to move records.
        const char* style = styles[(i * 7) % 5];
        // An empty style leaves the attribute out altogether, which is the case that reads as -1.
        text += "<p name=\"" + std::to_string(i) + "\"" +
                (*style != '\0' ? std::string(" style=\"") + style + "\"" : "") + "/>";
    }
    XmlParser parser;
    parseText(parser, text + "</parameters>");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 40u);
    for (std::size_t i = 1; i < records.size(); ++i)
    {
        ASSERT_LE(records[i - 1].style, records[i].style);
        if (records[i - 1].style == records[i].style)
        {
            // The names are the reading positions, so their order as numbers shows whether the
            // sort was stable. Compared as strings, 10 would come before 9.
            EXPECT_LT(std::stoi(records[i - 1].name), std::stoi(records[i].name)) << i;
        }
    }
}

// The default attribute fills both value and defaultValue, and an attribute the parser does not
// know is skipped. An empty friendlyName counts like a missing one, so bare is shown under its own
// name.
TEST(XmlParserParameters, ReadsEveryAttributeAndFallsBackToTheNameForTheHost)
{
    XmlParser parser;
    parseText(parser, R"(<parameters>
        <x name="delay" friendlyName="Delay" label="ms" min="-1.5" max="24.9" step="0.1"
           default="11.9" size="16" nTracks="1" unknown="ignored"/>
        <y name="bare" friendlyName=""/>
    </parameters>)");
    const auto records = parametersOf(parser);
    const auto& delay = named(records, "delay");
    EXPECT_STREQ(delay.friendlyName, "Delay");
    EXPECT_STREQ(delay.label, "ms");
    EXPECT_FLOAT_EQ(delay.min, -1.5f);
    EXPECT_FLOAT_EQ(delay.max, 24.9f);
    EXPECT_FLOAT_EQ(delay.step, 0.1f);
    EXPECT_FLOAT_EQ(delay.value, 11.9f);
    EXPECT_FLOAT_EQ(delay.defaultValue, 11.9f);
    EXPECT_EQ(delay.size, 16);
    EXPECT_EQ(delay.nTracks, 1);
    // Fields the parser does not set keep their initial values.
    EXPECT_EQ(delay.notify, 1);
    EXPECT_EQ(delay.dirty, 1);
    EXPECT_FLOAT_EQ(delay.steps, 100.0f);
    EXPECT_FLOAT_EQ(delay.invRange, 1.0f);
    EXPECT_EQ(delay.controlIndex, -1);
    EXPECT_STREQ(named(records, "bare").friendlyName, "bare");
}

// Depth decides, not the element's name: b sits one level too deep and c lies under another
// element, so a is the one record left.
TEST(XmlParserParameters, AnyChildOfParametersIsAParameterButGrandchildrenAreNot)
{
    XmlParser parser;
    parseText(parser, R"(<parameters><a name="a"><b name="inner"/></a></parameters>
                         <other><c name="outside"/></other>)");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].name, "a");
}

// Records are keyed by name. The second a takes over the slot of the first and so stays ahead of
// b; five elements thus leave three records.
TEST(XmlParserParameters, ALaterParameterOfTheSameNameReplacesItInPlace)
{
    XmlParser parser;
    parseText(parser, R"(<parameters>
        <p name="a" max="5" label="old"/>
        <p name="b"/>
        <p name="a" max="7"/>
        <p/>
        <p min="3"/>
    </parameters>)");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].name, "a");
    EXPECT_FLOAT_EQ(records[0].max, 7.0f);
    EXPECT_STREQ(records[0].label, ""); // all values come from the new element
    EXPECT_STREQ(records[1].name, "b");
    EXPECT_STREQ(records[2].name, ""); // two unnamed parameters are one
    EXPECT_FLOAT_EQ(records[2].min, 3.0f);
}

// nTracks says how many records to make. The first keeps the bare name and the copies append 1, 2
// and so on; zero and negative counts still give one record. The friendlyName is repeated without
// a number.
TEST(XmlParserParameters, TracksRepeatTheParameterUnderNumberedNames)
{
    struct Case
    {
        const char* tracks;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"3", {"Gain", "Gain1", "Gain2"}},
        {"1", {"Gain"}},
        {"0", {"Gain"}},
        {"-4", {"Gain"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tracks);
        XmlParser parser;
        parseText(parser,
                  std::string(R"(<parameters><p name="Gain" friendlyName="Level" nTracks=")") +
                      c.tracks + R"(" max="9"/></parameters>)");
        const auto records = parametersOf(parser);
        ASSERT_EQ(records.size(), c.names.size());
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(records[i].name, c.names[i]);
            EXPECT_STREQ(records[i].friendlyName, "Level");
            EXPECT_FLOAT_EQ(records[i].max, 9.0f);
        }
    }
}

// The copies follow the same replacement rule as elements do. Gain1 is rewritten in slot 0 with
// the new max of 8, while Gain and Gain2 are new names and go to the end, behind Other.
TEST(XmlParserParameters, ATrackCopyReplacesAnExistingParameterOfItsName)
{
    XmlParser parser;
    parseText(parser, R"(<parameters><p name="Gain1" max="2"/><p name="Other"/>
                         <p name="Gain" nTracks="3" max="8"/></parameters>)");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 4u);
    const char* expected[] = {"Gain1", "Other", "Gain", "Gain2"};
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_STREQ(records[i].name, expected[i]);
    EXPECT_FLOAT_EQ(records[0].max, 8.0f);
}

// A knob takes over the index its parameter has at the moment the knob is read. Sorting later does
// not go back to it, so early keeps -1 although a is numbered 0 by the time the reading ends.
TEST(XmlParserParameters, IndexIsMinusOneUntilTheEndTagOfParameters)
{
    XmlParser parser;
    parseText(parser, R"(<parameters><p name="a"/>
                           <template><knob name="early" parameter="a"/></template>
                         </parameters>
                         <template><knob name="late" parameter="a"/></template>)");
    const auto controls = controlsOf(parser);
    EXPECT_EQ(named(controls, "early").parameter, -1);
    EXPECT_EQ(named(controls, "late").parameter, 0);
}

// The sort covers the whole list, across elements and across readings. After the first text y is 0
// and x is 1; z, of class 0, then slips between them and pushes x to 2.
TEST(XmlParserParameters, EveryParametersEndTagSortsAllParametersReadSoFar)
{
    XmlParser parser;
    parseText(parser, R"(<parameters><p name="x" style="external"/></parameters>
                         <parameters><p name="y"/></parameters>)");
    parseText(parser, R"(<parameters><p name="z" style="automatable"/></parameters>)");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].name, "y");
    EXPECT_STREQ(records[1].name, "z");
    EXPECT_STREQ(records[2].name, "x");
    EXPECT_EQ(records[2].index, 2);
}

// A replacement is a fresh record, so its index falls back to -1 until the next sort, while b
// keeps the number it had. The second text leaves parameters open on purpose, to look at the state
// before the end tag arrives with the third.
TEST(XmlParserParameters, AReplacementIsUnindexedUntilTheNextEndTag)
{
    XmlParser parser;
    parseText(parser, R"(<parameters><p name="a"/><p name="b"/></parameters><parameters/>)");
    parseText(parser, R"(<parameters><p name="a" max="3"/>)");
    auto records = parametersOf(parser);
    EXPECT_EQ(named(records, "a").index, -1);
    EXPECT_EQ(named(records, "b").index, 1);
    // Empty parameters elements change nothing, and lookups still find the records.
    parseText(parser, R"(</parameters><parameters></parameters>
                         <template><knob name="k" parameter="b"/></template>)");
    records = parametersOf(parser);
    EXPECT_EQ(named(records, "a").index, 0);
    EXPECT_FLOAT_EQ(named(records, "a").max, 3.0f);
    EXPECT_EQ(named(controlsOf(parser), "k").parameter, 1);
    // A replacement that changes the class moves the record at the next end tag.
    parseText(parser, R"(<parameters><p name="a" style="external"/></parameters>
                         <template><knob name="k" parameter="a"/></template>)");
    records = parametersOf(parser);
    EXPECT_STREQ(records[0].name, "b");
    EXPECT_EQ(named(records, "a").index, 1);
    EXPECT_EQ(named(controlsOf(parser), "k").parameter, 1);
}

// The encoding acts as a running setting that is copied into each record as it is read. Records
// made earlier are not touched, and the setting carries over into the next reading.
TEST(XmlParserParameters, EncodingMarksTheParametersReadAfterIt)
{
    XmlParser parser;
    parseText(parser, R"(<parameters><p name="before"/>
                           <encoding format="UTF8" locale="de_DE"/>
                           <p name="after"/></parameters>)");
    parseText(parser, R"(<encoding format="utf8"/><parameters><p name="later"/></parameters>)");
    const auto records = parametersOf(parser);
    EXPECT_EQ(named(records, "before").utf8, 0);
    EXPECT_STREQ(named(records, "before").locale, "Ansi");
    // The encoding element inside parameters is also a parameter (with an empty name).
    EXPECT_EQ(named(records, "").utf8, 1);
    EXPECT_EQ(named(records, "after").utf8, 1);
    EXPECT_STREQ(named(records, "after").locale, "de_DE");
    // A format other than "UTF8" changes nothing; the earlier setting stays.
    EXPECT_EQ(named(records, "later").utf8, 1);
}

// The sorted list is first 0, Gain 1, Gain1 2, Gain2 3. Binding k1, control 1, to Gain also marks
// Gain1, which no knob names itself. Gain2 is named by k2 and ends with control 2.
TEST(XmlParserParameters, BindingSetsControlIndexOverTheTrackedRecords)
{
    XmlParser parser;
    parseText(parser, R"(<parameters><p name="first"/><p name="Gain" nTracks="3"/></parameters>
                         <template>
                           <knob name="k0"/>
                           <knob name="k1" parameter="Gain"/>
                           <knob name="k2" parameter="Gain2"/>
                         </template>)");
    const auto records = parametersOf(parser);
    EXPECT_EQ(named(records, "first").controlIndex, -1);
    EXPECT_EQ(named(records, "Gain").controlIndex, 1);
    EXPECT_EQ(named(records, "Gain1").controlIndex, 1);
    // The last record of the list: only that one, even though its track count is 3.
    EXPECT_EQ(named(records, "Gain2").controlIndex, 2);
    EXPECT_EQ(named(controlsOf(parser), "k1").parameter, 1);
}

TEST(XmlParserParameters, AnUnknownParameterIsWarnedOnStandardOutputAndLeftUnbound)
{
    XmlParser parser;
    // Capturing has to start before the parse that prints, and fetching the text also gives
    // standard output back to the test runner.
    testing::internal::CaptureStdout();
    parseText(parser, R"(<template><knob name="k" parameter="missing"/></template>)");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "\nWarning: Parameter \"missing\" not found!\n");
    EXPECT_EQ(named(controlsOf(parser), "k").parameter, -1);
}

// Names and labels keep 63 bytes and locales 31. The copy's number would stand behind the 100
// letters and is cut off with the rest, so both tracks end up with one name. The locale is taken
// here even though the encoding element has no format.
TEST(XmlParserParameters, LongTextsAreCutToTheirFields)
{
    const std::string longName(100, 'n');
    const std::string longLocale(40, 'l');
    XmlParser parser;
    parseText(parser, "<encoding locale=\"" + longLocale + "\"/><parameters><p name=\"" + longName +
                          "\" label=\"" + longName + "\" nTracks=\"2\"/></parameters>" +
                          "<template><knob name=\"k\" parameter=\"" + longName + "\"/></template>");
    const auto records = parametersOf(parser);
    // Both copies cut to the same 63 bytes, so the copy replaced the first.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0].name), longName.substr(0, 63));
    EXPECT_EQ(std::string(records[0].friendlyName), longName.substr(0, 63));
    EXPECT_EQ(std::string(records[0].label), longName.substr(0, 63));
    EXPECT_EQ(std::string(records[0].locale), longLocale.substr(0, 31));
    // A reference is cut the same way, so it finds the parameter.
    EXPECT_EQ(named(controlsOf(parser), "k").parameter, 0);
}

} // namespace
