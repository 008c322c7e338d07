// The LV2 library's dynamic symbols, as nm lists them: its two entry points and nothing else.
#include "tests/e2e/DynamicSymbols.h"

#include <gtest/gtest.h>

TEST(Lv2Library, ExportsOnlyTheTwoEntryPoints)
{
    const std::set<std::string> expected = {"lv2_descriptor", "lv2ui_descriptor"};
    EXPECT_EQ(definedDynamicSymbols(UNDULO_LV2_LIBRARY_PATH), expected);
}
