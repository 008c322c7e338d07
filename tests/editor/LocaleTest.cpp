// Numbers written and read by the plug-in stay the same whatever locale the host process has
// set: a German host's C library writes "1,50", the plug-in still "1.50".
#include "editor/controls/CNumberEdit.h"
#include "plugin/UnduloParameters.h"
#include "module/ProductWiring.h"
#include "tests/support/RecordingHost.h"
#include "toolkit/CParamDisplay.h"
#include "vst/AudioEffect.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
// Puts the whole process into a German locale, proves it with the C library's own formatting and
// only then makes the plug-in, so that everything the tests format or parse runs under a decimal
// comma. One test goes through the plug-in's parameter texts, the other through toolkit controls.
// TearDown sets "C" again, because the locale belongs to the process and would reach later tests.
class GermanLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Windows knows the language by name; Linux needs the locale generated.
        for (const char* name : {"German", "de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name))
                break;
        // If setlocale took none of the names, 1.5 still prints as "1.50"; the test is then
        // skipped, since it would prove nothing.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.2f", 1.5);
        if (std::string(probe) != "1,50")
        {
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << "no German locale on this system";
        }
        m_pPlugin = std::make_unique<UnduloPlugIn>(testhost::recordingHost, makeUnduloEditor);
        m_pPlugin->setup();
    }
    void TearDown() override
    {
        // Runs after a skip too, when the pointer is still empty.
        m_pPlugin.reset();
        std::setlocale(LC_ALL, "C");
    }

    std::string display(std::int32_t index)
    {
        char text[64] = {};
        m_pPlugin->getParameterDisplay(index, text);
        return text;
    }

    std::unique_ptr<UnduloPlugIn> m_pPlugin;
};
} // namespace

TEST_F(GermanLocale, DisplayTextsAndTextEntryKeepThePoint)
{
    EXPECT_EQ(display(kParamDelay), "11.90");
    char typed[] = "2.5";
    ASSERT_TRUE(m_pPlugin->string2parameter(kParamDelay, typed));
    EXPECT_EQ(display(kParamDelay), "2.50");

    char text[16] = {};
    AudioEffect::float2string(1.5f, text, 8);
    EXPECT_STREQ(text, "1.50");
    // With two decimals this would take nine characters, over the 8 passed in; the expected text
    // drops the fraction and its point.
    AudioEffect::float2string(123456.0f, text, 8);
    EXPECT_STREQ(text, "123456");
}

TEST_F(GermanLocale, ToolkitDisplaysAndNumberEditsKeepThePoint)
{
    CParamDisplay* display = new CParamDisplay(CRect(0, 0, 40, 12));
    char text[256] = {};
    display->valueToText(0.25f, text);
    EXPECT_STREQ(text, "0.25");
    display->forget();

    CNumberEdit* edit = new CNumberEdit(CRect(0, 0, 48, 13), nullptr, 0, nullptr, nullptr, 0);
    edit->setMin(0.f);
    edit->setMax(25.f);
    // A typed comma counts as a decimal point, so both spellings must give one value.
    for (const char* typed : {"7.5", "7,5"})
    {
        edit->setText(typed);
        EXPECT_NEAR(edit->getValue(), 0.3f, 1e-6f) << typed; // 7.5 of 0 to 25
    }
    edit->forget();
}
