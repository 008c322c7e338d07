/*
 * Drives the framework effect through its host-facing parameter calls and compares the answers
 * with the plain values in the store and with the calls recorded by the test host. Host values
 * enter normalised, pass through the store's range and step, and come back normalised, while text
 * entry goes straight to plain units. The fixture builds the effect first and then empties the
 * host record, so notices counted in a test come from that test. The last two tests look at the
 * identity answers and at the version checks, whose messages are caught by a replaced sink.
 */
#include "platform/MessageBox.h"
#include "plugin/LibraryVersion.h"
#include "tests/plugin/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class ParametersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setup() has to come first: it creates the store that the tests read, and any host calls
        // it makes are then wiped by clearHostCalls().
        m_effect.setup();
        clearHostCalls();
    }
    TestEffect m_effect;
};

std::vector<HostCall> automationNotices()
{
    return hostCallsOf(audioMasterAutomate);
}
} // namespace

TEST_F(ParametersTest, HostValuesAreNormalisedAndSnapped)
{
    // Shape runs from 0 to 2 in steps of 1: 0.7 * 2 = 1.4 snaps to 1, which reads back as 1 / 2 =
    // 0.5.
    m_effect.setParameter(kParamLfoShape, 0.7f);
    EXPECT_EQ(m_effect.getParameter(kParamLfoShape), 0.5f);
    EXPECT_EQ(m_effect.getStore()->getValue(kParamLfoShape), 1.0f);

    // Wet has step 0, so nothing snaps: 0.25 * 100 = 25 and back to exactly 0.25.
    m_effect.setParameter(kParamWet, 0.25f);
    EXPECT_EQ(m_effect.getStore()->getValue(kParamWet), 25.0f);
    EXPECT_EQ(m_effect.getParameter(kParamWet), 0.25f);

    // The internal parameter is plain and taken as given.
    m_effect.setParameter(kParamReset, 3.0f);
    EXPECT_EQ(m_effect.getStore()->getValue(kParamReset), 3.0f);
    EXPECT_EQ(m_effect.getParameter(kParamReset), 3.0f);
}

TEST_F(ParametersTest, AutomationNoticesOldValueFirstForCoarseParameters)
{
    struct Case
    {
        int32_t index;
        float value;
        // Expected notices in sending order. Wet starts at 40 of 100, so its old value is 0.4 give
        // or take a rounding step, which EXPECT_FLOAT_EQ tolerates.
        std::vector<float> notices;
    } const cases[] = {
        {kParamWet, 0.75f, {0.39999998f, 0.75f}}, // continuous: the old value, then the new one
        {kParamLfoShape, 1.0f, {0.0f, 1.0f}},     // two steps
        {kParamDelay, 0.2f, {0.2f}},              // 249 steps: only the new value
    };
    for (const Case& c : cases)
    {
        // Without this the notices of the previous row would be counted again.
        clearHostCalls();
        m_effect.setParameterAutomated(c.index, c.value);
        const std::vector<HostCall> notices = automationNotices();
        std::vector<float> values;
        for (const HostCall& n : notices)
        {
            EXPECT_EQ(n.index, c.index);
            values.push_back(n.opt);
        }
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(values.size(), c.notices.size()) << c.index;
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.notices[i]) << c.index;
    }
}

TEST_F(ParametersTest, TextEntryReadsDecimalCommasAndLimitsToTheRange)
{
    struct Case
    {
        const char* text;
        int32_t index;
        float plain;
        // The buffer after the call: a decimal comma has been turned into a point in place, and
        // nothing else changes, not even when the value was limited. " +0X1,8p1" becomes "
        // +0X1.8p1", read as 1.5 * 2 = 3.
        const char* after;
    } const cases[] = {
        {"12,5", kParamLfoDepth, 12.5f, "12.5"},
        {"  7.25 Hz", kParamLfoRate, 7.25f, "  7.25 Hz"},
        {"abc", kParamLfoDepth, 0.0f, "abc"},
        {"500", kParamWet, 100.0f, "500"},
        {"-3", kParamDelay, 0.0f, "-3"},
        {"1e99", kParamLfoRate, 10.0f, "1e99"},
        {"nan", kParamBlend, 0.0f, "nan"},
        {"+3,5", kParamBlend, 3.5f, "+3.5"},
        // Hexadecimal numbers, as "%f" reads them.
        {"0x5", kParamLfoRate, 5.0f, "0x5"},
        {"0x1p3", kParamLfoDepth, 8.0f, "0x1p3"},
        {" +0X1,8p1", kParamBlend, 3.0f, " +0X1.8p1"},
        {"0x.8", kParamLfoRate, 0.5f, "0x.8"},
        {"0xg", kParamLfoDepth, 0.0f, "0xg"},
        {"0x1p999", kParamWet, 100.0f, "0x1p999"},
        // A fraction below the smallest float is 0.
        {"0.00000000000000000000000000000000000000000000000001", kParamLfoRate, 0.0f,
         "0.00000000000000000000000000000000000000000000000001"},
    };
    for (const Case& c : cases)
    {
        char buffer[64];
        // The text is edited in place, so each row needs a writable copy; a new row must fit 64
        // bytes with its terminator.
        std::strcpy(buffer, c.text);
        EXPECT_TRUE(m_effect.string2parameter(c.index, buffer));
        EXPECT_EQ(m_effect.getStore()->getValue(c.index), c.plain) << c.text;
        EXPECT_STREQ(buffer, c.after);
    }
    EXPECT_TRUE(m_effect.string2parameter(kParamLfoDepth, nullptr));
    // Neither the host nor anyone else is told.
    EXPECT_TRUE(automationNotices().empty());
}

TEST_F(ParametersTest, NamesLabelsAndDefaultDisplay)
{
    char text[512];
    // The name shown to the host is the friendly one, "Delay", not the record's "delay".
    m_effect.getParameterName(kParamDelay, text);
    EXPECT_STREQ(text, "Delay");
    m_effect.getParameterLabel(kParamLfoRate, text);
    EXPECT_STREQ(text, "Hz");
    m_effect.getParameterDisplay(kParamWet, text);
    EXPECT_STREQ(text, "40.00");
    // An index past the last parameter overwrites the previous text with an empty one.
    m_effect.getParameterName(42, text);
    EXPECT_STREQ(text, "");

    // A UTF-8 label reaches the host in the ANSI page.
    ParameterDescription record;
    record.index = kParamBlend;
    // The literal is split because C is a hexadecimal digit and would otherwise be taken into the
    // \xB0 escape.
    std::strcpy(record.label, "\xC2\xB0"
                              "C");
    m_effect.getStore()->defineParameter(record);
    m_effect.getParameterLabel(kParamBlend, text);
    EXPECT_STREQ(text, "\xB0"
                       "C");
}

TEST(PluginIdentity, FrameworkDefaults)
{
    TestEffect effect;
    char text[512] = "untouched";
    EXPECT_TRUE(effect.getVendorString(text));
    EXPECT_STREQ(text, "Vel Mora International");
    EXPECT_TRUE(effect.getVendorString(nullptr));
    EXPECT_EQ(effect.getPlugCategory(), 1);
    EXPECT_EQ(effect.vendorSpecific(0x73744341, 0x57686565, nullptr, 1.0f), 0); // no editor
    VstKeyCode key{'a', 0, 0};
    EXPECT_FALSE(effect.onEditorKeyDown(key));
}

TEST(LibraryVersion, ChecksReportOnlyMismatches)
{
    std::vector<std::string> messages;
    // The sink refers to the local list, so the previous one must be put back before this test
    // returns.
    platform::MessageSink previous =
        platform::setMessageSink([&](const char* title, const char* text)
                                 { messages.push_back(std::string(title) + ": " + text); });

    {
        TestEffect effect;
    } // the effect's own checks pass
    EXPECT_TRUE(checkPluginLibVersion({2003, 4, 30, 0}));
    EXPECT_TRUE(checkStandardLibVersion({2007, 10, 15, 0}));
    EXPECT_TRUE(messages.empty());

    // One differing number is enough to fail, and a newer version such as 2008 is refused like an
    // older one. The message quotes the version passed in.
    EXPECT_FALSE(checkPluginLibVersion({2003, 4, 30, 1}));
    EXPECT_FALSE(checkStandardLibVersion({2007, 9, 15, 0}));
    EXPECT_FALSE(checkStandardLibVersion({2008, 0, 0, 0}));
    platform::setMessageSink(previous);
    const std::vector<std::string> expected = {"PluginLib: Please use version: 2003. 4. 30. 1",
                                               "StandardLib: Please check version: 2007. 9. 15. 0",
                                               "StandardLib: Please check version: 2008. 0. 0. 0"};
    EXPECT_EQ(messages, expected);
}
