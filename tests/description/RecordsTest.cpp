/*
 * Pins the values that parameter and control records hold before anything is read into them, which
 * is what remains wherever a description leaves an attribute out.
 */
#include "description/ControlDescription.h"
#include "description/ParameterDescription.h"

#include <gtest/gtest.h>

namespace
{

TEST(DescriptionRecords, AFreshParameterDescriptionHasTheInitialValues)
{
    // Declared without an initialiser, so the expected values must come from the record type
    // itself. Zero-filled memory would not do: index, style and controlIndex start at -1, and max
    // at 1.
    const ParameterDescription p;
    EXPECT_EQ(p.index, -1);
    EXPECT_EQ(p.value, 0.0f);
    EXPECT_EQ(p.min, 0.0f);
    EXPECT_EQ(p.max, 1.0f);
    EXPECT_EQ(p.step, 0.1f);
    EXPECT_STREQ(p.name, "");
    EXPECT_STREQ(p.friendlyName, "");
    EXPECT_STREQ(p.label, "");
    EXPECT_EQ(p.style, -1);
    EXPECT_EQ(p.notify, 1);
    EXPECT_EQ(p.size, 4);
    EXPECT_EQ(p.nTracks, 0);
    EXPECT_EQ(p.defaultValue, 0.0f);
    EXPECT_EQ(p.dirty, 1);
    EXPECT_EQ(p.invRange, 1.0f);
    EXPECT_EQ(p.steps, 100.0f);
    EXPECT_EQ(p.controlIndex, -1);
    EXPECT_STREQ(p.locale, "Ansi");
    EXPECT_EQ(p.utf8, 0);
}

TEST(DescriptionRecords, AFreshControlDescriptionIsUnboundWithoutBitmapsOrTooltip)
{
    const ControlDescription c;
    // Unbound has to be -1, because 0 is the index of the first parameter.
    EXPECT_EQ(c.parameter, -1);
    EXPECT_EQ(c.background, -1);
    EXPECT_EQ(c.handle, -1);
    EXPECT_EQ(c.handleOver, -1);
    EXPECT_EQ(c.backgroundOver, -1);
    EXPECT_EQ(c.groupValue, -1);
    EXPECT_EQ(c.fontSize, -1);
    EXPECT_EQ(c.container, -1);
    EXPECT_EQ(c.base, 2.0f);
    EXPECT_EQ(c.hasToolTip, 0);
    EXPECT_EQ(c.toolTipWidth, 0);
    EXPECT_EQ(c.toolTipHeight, 0);
    EXPECT_STREQ(c.toolTip, "");
    EXPECT_STREQ(c.type, "");
}

} // namespace
