/*
 * Checks how parameter values are snapped, shown as text, parsed from text and reported to the
 * host. Values go in through setParameter or effString2Parameter and are read back both as numbers
 * and as display texts, so the two views must agree. The automation tests read the calls recorded
 * by the testhost callback, a record that outlives a single call and has to be cleared before the
 * action under test. The last test bypasses the binary interface and calls the effect object
 * directly.
 */
#include "tests/e2e/PluginHost.h"
#include "vst/AudioEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class HostParametersTest : public ::testing::Test
{
protected:
    PluginHost m_host;
};
} // namespace

TEST_F(HostParametersTest, NamesLabelsAndDisplaysOfTheFactoryProgram)
{
    // Row i describes parameter i, so the order matters, and a further host parameter needs a row
    // here or the loop reads past the table.
    struct Case
    {
        const char* name;
        const char* label;
        const char* display;
    } const cases[] = {
        {"Shape", "", "Sin"},  {"Rate", "Hz", "0.20"}, {"Depth", "%", "50.00"},
        {"Wet", "%", "40.00"}, {"Blend", "", "50.00"}, {"Delay", "ms", "11.90"},
    };
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
    {
        EXPECT_EQ(m_host.text(effGetParamName, i), cases[i].name);
        EXPECT_EQ(m_host.text(effGetParamLabel, i), cases[i].label);
        EXPECT_EQ(m_host.text(effGetParamDisplay, i), cases[i].display);
    }
}

TEST_F(HostParametersTest, SnappingAndShapeTexts)
{
    // The shape has two steps: 0.7 * 2 = 1.4 goes to step 1, stored as 0.5, while 0.8 * 2 = 1.6
    // goes to step 2, stored as 1.0. For the delay 0.5 * 249 = 124.5 rounds up to 125, shown as
    // 12.50. Wet is continuous and keeps its value.
    struct Case
    {
        int32_t index;
        float value;
        float snapped;
        const char* display;
    } const cases[] = {
        {kParamLfoShape, 0.2f, 0.0f, "Sin"},           {kParamLfoShape, 0.7f, 0.5f, "Rect"},
        {kParamLfoShape, 0.8f, 1.0f, "Tri"},           {kParamWet, 0.25f, 0.25f, "25.00"},
        {kParamDelay, 0.5f, 125.0f / 249.0f, "12.50"}, {kParamLfoRate, 1.0f, 1.0f, "10.00"},
    };
    for (const Case& c : cases)
    {
        m_host.setParameter(c.index, c.value);
        EXPECT_FLOAT_EQ(m_host.getParameter(c.index), c.snapped) << c.index << " " << c.value;
        EXPECT_EQ(m_host.text(effGetParamDisplay, c.index), c.display);
    }
}

TEST_F(HostParametersTest, DisplayTextsAreCutAtTheHostsSize)
{
    // Out of range the store keeps what it was given: 1000 % does not fit in 8 bytes.
    m_host.setParameter(kParamWet, 10.0f);
    EXPECT_EQ(m_host.getParameter(kParamWet), 10.0f);
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    m_host.dispatch(effGetParamDisplay, kParamWet, 0, buffer);
    // Seven characters and the terminator fill the 8 bytes exactly.
    EXPECT_STREQ(buffer, "1000.00");
    // This value would read 100000.00, nine characters. Seven are kept, the terminator goes to
    // index 7, and index 8 must still hold the fill character.
    m_host.setParameter(kParamWet, 1000.0f);
    std::memset(buffer, 'x', sizeof(buffer));
    m_host.dispatch(effGetParamDisplay, kParamWet, 0, buffer);
    EXPECT_EQ(std::strlen(buffer), 7u);
    EXPECT_EQ(buffer[8], 'x');
}

TEST_F(HostParametersTest, TextEntryWithADecimalComma)
{
    // The text must be a writable array, because the plug-in replaces the comma with a point in
    // the caller's own buffer.
    char text[] = "12,5";
    EXPECT_EQ(m_host.dispatch(effString2Parameter, kParamLfoDepth, 0, text), 1);
    EXPECT_STREQ(text, "12.5");
    EXPECT_EQ(m_host.text(effGetParamDisplay, kParamLfoDepth), "12.50");
    EXPECT_FLOAT_EQ(m_host.getParameter(kParamLfoDepth), 0.125f);

    // Text without a number counts as 0 and is still answered with 1.
    char nothing[] = "none";
    EXPECT_EQ(m_host.dispatch(effString2Parameter, kParamLfoRate, 0, nothing), 1);
    EXPECT_EQ(m_host.text(effGetParamDisplay, kParamLfoRate), "0.00");
    // A number above the range ends at the top step, 249 * 0.1 = 24.90 ms.
    char tooMuch[] = "99";
    EXPECT_EQ(m_host.dispatch(effString2Parameter, kParamDelay, 0, tooMuch), 1);
    EXPECT_EQ(m_host.text(effGetParamDisplay, kParamDelay), "24.90");
}

TEST_F(HostParametersTest, InternalParameterIsPlain)
{
    EXPECT_EQ(m_host.getParameter(kParamReset), 0.0f);
    // 3.0 lies outside 0 to 1 and comes back unchanged, so this parameter is neither clamped nor
    // snapped.
    m_host.setParameter(kParamReset, 3.0f);
    EXPECT_EQ(m_host.getParameter(kParamReset), 3.0f);
    // Out of every range: answered 0, ignored.
    m_host.setParameter(99, 0.5f);
    EXPECT_EQ(m_host.getParameter(99), 0.0f);
    EXPECT_EQ(m_host.getParameter(-1), 0.0f);
}

TEST_F(HostParametersTest, HostChangesSendNoAutomation)
{
    // Creating the plug-in may already have recorded calls, so the record is emptied before the
    // two changes. Selecting a program counts as a host change too, since it replaces the
    // parameter values.
    testhost::clearHostCalls();
    m_host.setParameter(kParamWet, 0.5f);
    m_host.dispatch(effSetProgram, 0, 4);
    EXPECT_TRUE(testhost::hostCallsOf(audioMasterAutomate).empty());
}

TEST_F(HostParametersTest, AutomationNoticesOfTheShippedEffect)
{
    // What the editor inside the library does on a user gesture, through the effect object that
    // the descriptor carries (its virtual operations run the library's own code).
    AEffect* descriptor = m_host.effect();
    // The cast is unchecked: it relies on object pointing to an AudioEffect.
    auto* effect = static_cast<AudioEffect*>(descriptor->object);
    // The order of the rows matters, because a first notice repeats the value left by the row
    // before: depth goes from its factory 0.5 to 0.75 and then to 0.1.
    const struct
    {
        int32_t index;
        float value;
        std::vector<float> notices; // the opt of each audioMasterAutomate, in order
    } cases[] = {
        {kParamLfoDepth, 0.75f, {0.5f, 0.75f}}, // continuous: the value it leaves first
        {kParamLfoDepth, 0.1f, {0.75f, 0.1f}},
        {kParamLfoShape, 1.0f, {0.0f, 1.0f}}, // two steps
        {kParamDelay, 0.2f, {0.2f}},          // 249 steps: only the new value
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        testhost::clearHostCalls();
        effect->setParameterAutomated(c.index, c.value);
        const std::vector<testhost::HostCall> notices = testhost::hostCallsOf(audioMasterAutomate);
        // A wrong count has to end the test here, as the loop indexes the expected notices by the
        // recorded ones.
        ASSERT_EQ(notices.size(), c.notices.size());
        for (size_t i = 0; i < notices.size(); ++i)
        {
            EXPECT_EQ(notices[i].effect, descriptor);
            EXPECT_EQ(notices[i].index, c.index);
            EXPECT_EQ(notices[i].value, 0);
            EXPECT_FLOAT_EQ(notices[i].opt, c.notices[i]);
        }
    }
    // The notice carried the 0.2 as given, but the stored value is snapped: 0.2 * 249 = 49.8 goes
    // to step 50.
    EXPECT_FLOAT_EQ(m_host.getParameter(kParamDelay), 50.0f / 249.0f);
}
