/*
 * Covers how the parser turns templates, containers, groups and resources into control records and
 * ids. References by name are resolved to numbers: resource ids for bitmaps, and an index for a
 * parameter. Several tests parse more than once with one parser, because controls start afresh
 * with each reading while resources, the background and the container count carry over.
 */
#include "tests/description/ParserFixture.h"

#include "description/CDescriptionError.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kResources = R"(<resources>
    <png name="back" id="1001"/><bitmap name="knob" id="1002"/><icon name="grip" id="1003"/>
</resources>)";

TEST(XmlParserControls, ReadsEveryAttributeOfAControl)
{
    XmlParser parser;
    // The attribute "extra" is unknown and must be passed over. Blanks after a comma in the size
    // do no harm, and drawMode is read as an integer, so "-2.7" stops at the point and gives -2.
    parseText(parser, std::string(kResources) + R"(<parameters><p name="wet"/></parameters>
        <template background="back">
          <AnimKnob_Log name="k" size="12, 34,49,50" background="knob" handle="grip"
               handleOver="back" backgroundOver="knob" parameter="wet" style="noMouse"
               ButtonText="Go" fgColor="1,2,3,4" bgColor="SystemColorBack" base="1000"
               fontsize="9" drawMode="-2.7" alpha="0.5" extra="x"/>
        </template>)");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    const ControlDescription& k = controls[0];
    EXPECT_STREQ(k.type, "AnimKnob_Log");
    EXPECT_EQ(k.index, 0);
    EXPECT_EQ(k.x, 12);
    EXPECT_EQ(k.y, 34);
    EXPECT_EQ(k.width, 49);
    EXPECT_EQ(k.height, 50);
    EXPECT_EQ(k.background, 1002);
    EXPECT_EQ(k.handle, 1003);
    EXPECT_EQ(k.handleOver, 1001);
    EXPECT_EQ(k.backgroundOver, 1002);
    // This is the index of the only parameter, "wet", and not a resource id.
    EXPECT_EQ(k.parameter, 0);
    EXPECT_STREQ(k.style, "noMouse");
    EXPECT_STREQ(k.buttonText, "Go");
    EXPECT_STREQ(k.fgColor, "1,2,3,4");
    EXPECT_STREQ(k.bgColor, "SystemColorBack");
    EXPECT_FLOAT_EQ(k.base, 1000.0f);
    EXPECT_EQ(k.fontSize, 9);
    EXPECT_EQ(k.drawMode, -2);
    EXPECT_FLOAT_EQ(k.alpha, 0.5f);
    EXPECT_EQ(k.container, -1);
    EXPECT_EQ(k.groupValue, -1);
    EXPECT_EQ(k.hasToolTip, 0);
    EXPECT_EQ(parser.getBackgroundId(), 1001);
}

TEST(XmlParserControls, IncompleteSizesAndUnknownReferencesGetDefinedValues)
{
    struct Case
    {
        const char* attributes;
        std::int32_t x, y, width, height, background, fontSize;
    };
    // A size is read up to the first number not directly followed by a comma, and the rest stays
    // 0: in "1 ,2,3,4" the blank ends it after 1. Too large a number is held at the 32-bit limit.
    // A background that names no resource gives -1, and a fontsize without any digits also keeps
    // -1 instead of becoming 0.
    const Case cases[] = {
        {R"(size="1,2")", 1, 2, 0, 0, -1, -1},
        {R"(size="1 ,2,3,4")", 1, 0, 0, 0, -1, -1},
        {R"(size="a,2,3,4")", 0, 0, 0, 0, -1, -1},
        {R"(size="-1,2,-1,-1")", -1, 2, -1, -1, -1, -1},
        {R"(size="1,2,3,99999999999")", 1, 2, 3, 2147483647, -1, -1},
        {R"(background="nothing" fontsize="x")", 0, 0, 0, 0, -1, -1},
        {R"(background="" fontsize=" -3pt")", 0, 0, 0, 0, -1, -3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        XmlParser parser;
        parseText(parser,
                  std::string(kResources) + "<template><knob " + c.attributes + "/></template>");
        const auto controls = controlsOf(parser);
        ASSERT_EQ(controls.size(), 1u);
        EXPECT_EQ(controls[0].x, c.x);
        EXPECT_EQ(controls[0].y, c.y);
        EXPECT_EQ(controls[0].width, c.width);
        EXPECT_EQ(controls[0].height, c.height);
        EXPECT_EQ(controls[0].background, c.background);
        EXPECT_EQ(controls[0].fontSize, c.fontSize);
    }
}

TEST(XmlParserControls, LongTextsAreCutToTheirFields)
{
    const std::string text(300, 't');
    const std::string type(100, 'K');
    XmlParser parser;
    parseText(parser, "<template><" + type + " name=\"" + text + "\" style=\"" + text +
                          "\" group=\"" + text + "\" ButtonText=\"" + text + "\" fgColor=\"" +
                          text + "\" bgColor=\"" + text + "\"/></template>");
    // Copied by value, because the vector is a temporary that is gone after this statement while
    // the table below keeps pointers into the record.
    const ControlDescription control = controlsOf(parser).at(0);
    // The limits are one less than the field sizes, leaving room for the terminator: 64 bytes for
    // most, 32 for the two colours.
    const std::pair<const char*, std::size_t> fields[] = {
        {control.name, 63},       {control.type, 63},    {control.style, 63},   {control.group, 63},
        {control.buttonText, 63}, {control.fgColor, 31}, {control.bgColor, 31},
    };
    for (const auto& [field, limit] : fields)
        EXPECT_EQ(std::string(field).size(), limit);
    EXPECT_EQ(std::string(control.type), type.substr(0, 63));
    // A group name that had to be cut still makes a group, and its first member gets 0.
    EXPECT_EQ(control.groupValue, 0);
}

TEST(XmlParserControls, OnlyDirectChildrenOfATemplateAreControls)
{
    XmlParser parser;
    // "inner" is a child of a knob and "outside" has no template around it, so neither counts. The
    // outer template sits in "a" and is no control either. The text has two top-level elements,
    // which the parser accepts.
    parseText(parser, R"(<a><template><knob name="k"><inner name="no"/></knob>
                         <template name="t2"/></template></a><knob name="outside"/>)");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_STREQ(controls[0].name, "k");
    EXPECT_STREQ(controls[1].name, "t2"); // a template in a template is also a control
    EXPECT_STREQ(controls[1].type, "template");
}

TEST(XmlParserControls, AControlOfAnEarlierNameReplacesItAndKeepsItsOwnIndex)
{
    XmlParser parser;
    // The expected indexes fit a number taken from how many records are held when the element is
    // read, before any replacing. The display finds "a" and "b" and gets 2, then takes the first
    // place. The first edit also finds two, and the second finds three and gets 3.
    parseText(parser, R"(<template>
        <knob name="a" size="1,1,1,1"/><knob name="b"/><display name="a" size="2,2,2,2"/>
        <edit/><edit size="5,5,5,5"/>
    </template>)");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_STREQ(controls[0].type, "display");
    EXPECT_EQ(controls[0].index, 2);
    EXPECT_EQ(controls[0].x, 2);
    EXPECT_EQ(controls[1].index, 1);
    EXPECT_STREQ(controls[2].name, "");
    EXPECT_EQ(controls[2].index, 3); // the second unnamed control replaced the first
    EXPECT_EQ(controls[2].x, 5);
}

TEST(XmlParserControls, ControlsComeFromTheLastReadingOnly)
{
    XmlParser parser;
    parseText(parser, R"(<template><knob name="a"/><knob name="b"/></template>)");
    // Numbering starts again at 0 as well, so nothing of "a" and "b" is left.
    parseText(parser, R"(<template><knob name="c"/></template>)");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_STREQ(controls[0].name, "c");
    EXPECT_EQ(controls[0].index, 0);
}

TEST(XmlParserControls, GroupMembersStandForTheirPositionInTheGroup)
{
    XmlParser parser;
    // A member's value is the number of members its group already has. Groups may be interleaved:
    // "o0" does not disturb the count of "shape". An empty group name means no group, hence -1 for
    // "none".
    parseText(parser, R"(<template>
        <WinRadioButton name="s0" group="shape"/><WinRadioButton name="o0" group="other"/>
        <WinRadioButton name="s1" group="shape"/><WinRadioButton name="s2" group="shape"/>
        <WinRadioButton name="none" group=""/>
    </template>)");
    const auto controls = controlsOf(parser);
    EXPECT_EQ(named(controls, "s0").groupValue, 0);
    EXPECT_EQ(named(controls, "o0").groupValue, 0);
    EXPECT_EQ(named(controls, "s1").groupValue, 1);
    EXPECT_EQ(named(controls, "s2").groupValue, 2);
    EXPECT_STREQ(named(controls, "s2").group, "shape");
    EXPECT_EQ(named(controls, "none").groupValue, -1);
}

TEST(XmlParserControls, AReplacedGroupMemberNoLongerCounts)
{
    XmlParser parser;
    // In order: the first "a" gets 0 in g and "x" gets 0 in h. The second "a" counts one member
    // and gets 1, then replaces it. "c" finds only that "a" and gets 1. The new "x" finds "a" and
    // "c", gets 2 and removes the old "x" from h, so "d" finds h empty and gets 0.
    parseText(parser, R"(<template>
        <b name="a" group="g"/><b name="x" group="h"/><b name="a" group="g"/><b name="c" group="g"/>
        <b name="x" group="g"/><b name="d" group="h"/>
    </template>)");
    const auto controls = controlsOf(parser);
    // The second "a" still sees the first one, which it then replaces.
    EXPECT_EQ(named(controls, "a").groupValue, 1);
    EXPECT_EQ(named(controls, "c").groupValue, 1);
    EXPECT_EQ(named(controls, "x").groupValue, 2);
    EXPECT_EQ(named(controls, "d").groupValue, 0);
}

TEST(XmlParserControls, ContainersAreNumberedAcrossReadingsOfOneParser)
{
    // Only the lower-case "container" opens a new number; "Container" takes that of the container
    // around it. The inner template is a child of the container and so makes no record, which
    // leaves five controls.
    const char* text = R"(<template>
        <knob name="before"/>
        <container name="box">
          <template><knob name="inside"/><Container name="capital"/></template>
        </container>
        <knob name="after"/>
    </template>)";
    XmlParser parser;
    // The expected container number is the reading itself: the count goes on from 1 to 2 in the
    // second reading instead of starting again.
    for (std::int32_t reading = 1; reading <= 2; ++reading)
    {
        SCOPED_TRACE(reading);
        parseText(parser, text);
        const auto controls = controlsOf(parser);
        ASSERT_EQ(controls.size(), 5u);
        EXPECT_EQ(named(controls, "before").container, -1);
        EXPECT_EQ(named(controls, "box").container, reading);
        EXPECT_EQ(named(controls, "inside").container, reading);
        EXPECT_EQ(named(controls, "capital").container, reading);
        // The end tag must take the parser back out of the container, or "after" would still carry
        // its number.
        EXPECT_EQ(named(controls, "after").container, -1);
    }
    // Outside any container a "Container" element gets none.
    parseText(parser, R"(<template><Container name="c"/></template>)");
    EXPECT_EQ(controlsOf(parser)[0].container, -1);
}

TEST(XmlParserControls, TheLastTemplateBackgroundWinsAndMustNameAResource)
{
    XmlParser parser;
    parseText(parser, std::string(kResources) +
                          R"(<template background="back"/><template background="grip"/>)");
    EXPECT_EQ(parser.getBackgroundId(), 1003);
    parseText(parser, R"(<template name="no background"/>)");
    EXPECT_EQ(parser.getBackgroundId(), 1003); // a template without the attribute keeps it
    // Parsing succeeds even though the name is unknown; the error comes only when the id is asked
    // for. The unknown name has displaced "grip", so the old id is not returned.
    parseText(parser, R"(<template background="missing"/>)");
    EXPECT_THROW(parser.getBackgroundId(), CDescriptionError);
}

TEST(XmlParserControls, ResourcesGetDefaultIdsAndTheFirstDeclarationWins)
{
    XmlParser parser;
    // A default id is 1001 plus the number of entries already held: "a" finds one and gets 1002.
    // The negative id of "b" counts as none, giving 1003. The second "five" is dropped and adds
    // nothing, so "c" gets 1004. The element "other" and the png outside the resources are
    // ignored.
    parseText(parser, R"(<resources>
        <png name="five" id="5"/><png name="a"/><cursor name="b" id="-3"/>
        <png name="five" id="77"/><bitmap name="c"/><other name="d" id="9"/>
    </resources><png name="notInResources"/>)");
    EXPECT_EQ(resourceIdsOf(parser), (std::vector<std::int32_t>{5, 1002, 1003, 1004}));
    // Entries carry over to the next reading and count for its defaults.
    parseText(parser, R"(<resources><icon name="e"/><png name="a" id="1"/></resources>
                         <template background="a"/>)");
    // "e" finds four entries and gets 1005. The new id for "a" is ignored, because its first
    // declaration still stands from the earlier reading.
    EXPECT_EQ(resourceIdsOf(parser), (std::vector<std::int32_t>{5, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(parser.getBackgroundId(), 1002);
}

TEST(XmlParserControls, GettersCopyNoMoreThanAskedOrHeld)
{
    XmlParser parser;
    parseText(parser, R"(<resources><png name="a"/><png name="b"/></resources>
                         <template><knob name="x"/><knob name="y"/></template>)");
    // The value -7 is none of the ids in use, so a slot the getter did not write can be told from
    // one it did.
    std::int32_t ids[3] = {-7, -7, -7};
    // Two ids are held but one is asked for, so the second slot must stay as it was.
    parser.getResourceIds(ids, 1);
    EXPECT_EQ(ids[0], 1001);
    EXPECT_EQ(ids[1], -7);
    // Now three are asked for and two held, and the last slot must stay untouched.
    parser.getResourceIds(ids, 3);
    EXPECT_EQ(ids[1], 1002);
    EXPECT_EQ(ids[2], -7);
    ControlDescription records[3];
    parser.getControlDescriptions(records, 3);
    EXPECT_STREQ(records[1].name, "y");
    // The third record was not written and still has the index of a fresh one.
    EXPECT_EQ(records[2].index, -1);
}

} // namespace
