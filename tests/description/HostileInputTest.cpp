/*
 * Feeds the parser texts that are too deep, too long, too large in number or plain garbage, and
 * streams and handlers that run out of memory. The common rule is that parsing either succeeds or
 * ends in a CDescriptionError, with the records read before the error still there to be counted.
 * Two small subclasses throw std::bad_alloc from inside the element handler and from the stream's
 * read.
 */
#include "tests/description/ParserFixture.h"

#include "description/CDescriptionError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>

namespace
{

TEST(HostileInput, DeepNestingIsReadAndClosedAgain)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<template>";
    text += "<knob name=\"deep\"/>";
    XmlParser parser;
    // The text ends with all its templates still open, and parse has to accept that. The outermost
    // template has no template around it and is no control, so the two records are the one left by
    // the unnamed templates and "deep".
    parseText(parser, text);
    // Every nested template is also a control; unnamed, they all replace the first one.
    EXPECT_EQ(parser.getControlCount(), 2);
    // The open elements carry over; closing them all brings the parser back to its root.
    std::string closing;
    for (int i = 0; i < 100000; ++i)
        closing += "</template>";
    parseText(parser, closing + "<template><knob name=\"top\"/></template>");
    EXPECT_EQ(controlsOf(parser).at(0).container, -1);
}

TEST(HostileInput, LongDocumentsAreReadWhole)
{
    // Tens of thousands of resources, parameters end tags and controls: every lookup by name
    // and every end tag must stay cheap for such a text to be read at all.
    constexpr int kResources = 30000;
    std::string text = "<resources>";
    for (int i = 0; i < kResources; ++i)
        text += "<png name=\"r" + std::to_string(i) + "\"/>";
    text += "</resources><parameters>";
    // Odd numbers are external and even ones automatable, so the order of declaration differs from
    // the sorted order checked below.
    for (int i = 0; i < XmlParser::kMaxParameters; ++i)
        text += "<p name=\"p" + std::to_string(i) + "\" style=\"" +
                (i % 2 != 0 ? "external" : "automatable") + "\"/>";
    text += "</parameters>";
    for (int i = 0; i < 30000; ++i)
        text += "<parameters/>";
    text += "<template background=\"r29999\">";
    // The parameter names wrap around, so several knobs share one parameter: k4096 is bound to p0
    // again. The backgrounds are all different.
    for (int i = 0; i < kResources; ++i)
        text += "<knob name=\"k" + std::to_string(i) + "\" background=\"r" + std::to_string(i) +
                "\" parameter=\"p" + std::to_string(i % XmlParser::kMaxParameters) + "\"/>";
    text += "</template>";
    ASSERT_GT(text.size(), 2000000u);

    XmlParser parser;
    parseText(parser, text);
    EXPECT_EQ(parser.getResourceCount(), kResources);
    // Resources without an id are numbered from 1001 in order of declaration, which makes r29999
    // number 31000.
    EXPECT_EQ(parser.getBackgroundId(), 1001 + kResources - 1);
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), std::size_t(kResources));
    EXPECT_EQ(controls[12345].background, 1001 + 12345);
    // p1 is external: it sorts after the 2048 automatable ones.
    EXPECT_EQ(controls[1].parameter, XmlParser::kMaxParameters / 2);
    // Among the automatable ones p0, p2 and p4 take the indexes 0, 1 and 2.
    EXPECT_EQ(controls[2].parameter, 1);
}

TEST(HostileInput, AHugeTrackCountIsADescriptionError)
{
    // The first value is one above the limit, the second is the largest 32-bit integer and the
    // third does not fit into 32 bits at all.
    for (const char* tracks : {"4097", "2147483647", "99999999999999"})
    {
        XmlParser parser;
        EXPECT_THROW(parseText(parser, std::string("<parameters><p name=\"g\" nTracks=\"") +
                                           tracks + "\"/></parameters>"),
                     CDescriptionError)
            << tracks;
    }
    XmlParser parser;
    // The limit itself is still allowed: a single element with 4096 tracks fills the whole table.
    parseText(parser, R"(<parameters><p name="g" nTracks="4096"/></parameters>)");
    EXPECT_EQ(parser.getParameterCount(), XmlParser::kMaxParameters);
}

TEST(HostileInput, TooManyDistinctParametersIsADescriptionError)
{
    std::string text = "<parameters>";
    // The loop runs up to and including the limit, so one parameter too many is declared. Its
    // error must leave the earlier ones in place.
    for (int i = 0; i <= XmlParser::kMaxParameters; ++i)
        text += "<p name=\"p" + std::to_string(i) + "\"/>";
    XmlParser parser;
    EXPECT_THROW(parseText(parser, text), CDescriptionError);
    EXPECT_EQ(parser.getParameterCount(), XmlParser::kMaxParameters);
}

// Memory running out inside an element handler, i.e. inside expat.
class CStarvedParser : public XmlParser
{
public:
    // expat is a C library, and an exception cannot be relied on to pass through its frames, so
    // the caller of this handler has to stop it there and report it after expat has returned.
    // Other elements go to the base class, which lets the parameter ahead of the knob be stored
    // first.
    void onStartElement(const XML_Char* name, const XML_Char** attributes) override
    {
        if (std::strcmp(name, "knob") == 0)
            throw std::bad_alloc();
        XmlParser::onStartElement(name, attributes);
    }
};

// Memory running out while the text is fetched.
class CStarvedStream : public IByteStream
{
public:
    // Fails on the very first call, before the parser has seen any text.
    std::size_t read(void*, std::size_t) override { throw std::bad_alloc(); }
    std::size_t write(const void*, std::size_t size) override { return size; }
};

TEST(HostileInput, RunningOutOfMemoryIsADescriptionError)
{
    CStarvedParser parser;
    EXPECT_THROW(parseText(parser, R"(<parameters><p name="a"/></parameters><template><knob/>)"),
                 CDescriptionError);
    EXPECT_EQ(parser.getParameterCount(), 1);

    XmlParser plain;
    CStarvedStream stream;
    EXPECT_THROW(plain.parse(stream), CDescriptionError);
}

TEST(HostileInput, RandomBytesAndMangledDocumentsNeverCrash)
{
    const std::string valid = R"(<parameters><p name="a" nTracks="3"/></parameters>
        <resources><png name="bg"/></resources><template background="bg">
        <container name="c"><template><knob name="k" parameter="a" ToolTip="x\n/e%"/></template>
        </container></template>)";
    // The fixed seed gives the same documents on each run with the same standard library, so a
    // failing trial can be repeated.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    int errors = 0;
    for (int trial = 0; trial < 2000; ++trial)
    {
        std::string text = valid;
        if (trial % 2 == 0)
        {
            // Even trials are pure noise of varying length: trial 0 has 1 byte, trial 698 has 699,
            // and trial 700 starts again at 1.
            text.assign(1 + trial % 700, '\0');
            for (char& c : text)
                c = static_cast<char>(byte(random));
        }
        else
        {
            // Odd trials overwrite up to four bytes of the valid text. The damage may be harmless,
            // so these trials may also parse.
            for (int k = 0; k < 4; ++k)
                text[random() % text.size()] = static_cast<char>(byte(random));
        }
        XmlParser parser;
        testing::internal::CaptureStdout();
        try
        {
            parseText(parser, text);
            // The second reading meets whatever state the first one left. It is skipped if the
            // first one throws, so a trial adds at most one error.
            parseText(parser, text);
        }
        catch (const CDescriptionError&)
        {
            ++errors;
        }
        // Sits after the catch block so that it runs on both paths; googletest allows only one
        // capture of stdout at a time.
        testing::internal::GetCapturedStdout();
        try
        {
            // A damaged name can leave the background without its resource, which is a
            // CDescriptionError here too. Another type of exception would fail the test.
            parser.getBackgroundId();
        }
        catch (const CDescriptionError&)
        {
        }
        // The undamaged text has two controls, "c" and "k"; the inner template is a child of the
        // container and not of a template.
        EXPECT_LE(parser.getControlCount(), 2);
    }
    // The 1000 noise trials alone cannot pass this bound, so at least one mangled document must be
    // rejected as well.
    EXPECT_GT(errors, 1000); // random bytes are almost never a document
}

} // namespace
