#include "Probes.h"

#include "toolkit/CTooltipSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Shared by the tests in this file, because the clock is passed as a plain function that cannot
// reach the fixture. The constructor resets it.
std::uint64_t g_now = 0;
std::uint64_t testClock()
{
    return g_now;
}

constexpr CColor kBack{0, 0, 0, 255};

struct TooltipFixture : ::testing::Test
{
    TooltipFixture()
    {
        g_now = 1000;
        frame->setBackgroundColor(kBack);
        frame->addView(tipped);
        frame->addView(plain);
        const char* text = "Delay time";
        // The stored size includes the terminating zero: 10 characters give 11 bytes.
        tipped->setAttribute(kCViewTooltipAttribute, std::int32_t(std::strlen(text) + 1), text);
        tooltips = new CTooltipSupport(frame, 500, testClock);
        frame->idle();
    }
    // Forgetting the frame also releases the views and the tooltip support, so none of them is
    // released here.
    ~TooltipFixture() override { frame->forget(); }

    // Whether any pixel of the tooltip's light box shows on the canvas.
    bool boxOnCanvas() const
    {
        const CCanvas& canvas = frame->getCanvas();
        // Looks for an exact match with the fill colour; blended text edges inside the box do not
        // count.
        for (int y = 0; y < canvas.getHeight(); ++y)
            for (int x = 0; x < canvas.getWidth(); ++x)
                if (canvas.getPixel(x, y) == (CColor{255, 255, 225, 255}))
                    return true;
        return false;
    }

    CFrame* frame = new CFrame(CRect(0, 0, 200, 120), nullptr, nullptr);
    ProbeView* tipped = new ProbeView(CRect(10, 10, 60, 40));
    ProbeView* plain = new ProbeView(CRect(100, 10, 150, 40));
    CTooltipSupport* tooltips = nullptr;
};
} // namespace

TEST_F(TooltipFixture, ShowsTheTextAfterTheMouseRestsForTheDelay)
{
    EXPECT_EQ(frame->getTooltipSupport(), tooltips);
    EXPECT_EQ(tooltips->getNbReference(), 1); // owned by the frame
    frame->mouseMoved(20, 20, 0);
    g_now += 300;
    frame->mouseMoved(22, 21, 0); // moving restarts the wait
    // The clock now reads 1799, which is 499 after the second move at 1300 but 799 after the
    // first. A wait that was not restarted would already show the box; one more tick reaches 500.
    g_now += 499;
    frame->idle();
    EXPECT_FALSE(tooltips->isShowing());
    EXPECT_FALSE(boxOnCanvas());
    g_now += 1;
    frame->idle();
    ASSERT_TRUE(tooltips->isShowing());
    EXPECT_EQ(tooltips->getText(), "Delay time");
    EXPECT_EQ(tooltips->getCurrentView(), tipped);
    EXPECT_TRUE(boxOnCanvas());
    const CRect box = tooltips->getTooltipRect();
    EXPECT_TRUE(frame->getViewSize().intersect(box) == box); // kept inside the frame
}

TEST_F(TooltipFixture, APressOrLeavingTheViewHidesIt)
{
    frame->mouseMoved(20, 20, 0);
    g_now += 600;
    frame->idle();
    ASSERT_TRUE(tooltips->isShowing());
    frame->mouseDown(20, 20, kLButton);
    frame->mouseUp(20, 20, 0);
    // Gives the frame a chance to repaint before the canvas is read.
    frame->idle();
    EXPECT_FALSE(tooltips->isShowing());
    EXPECT_FALSE(boxOnCanvas()); // the area was redrawn without it
    g_now += 2000;
    frame->idle();
    EXPECT_FALSE(tooltips->isShowing()); // not again until the mouse moves on

    frame->mouseMoved(120, 20, 0); // a view without a tooltip
    frame->mouseMoved(20, 20, 0);
    g_now += 600;
    frame->idle();
    ASSERT_TRUE(tooltips->isShowing());
    frame->mouseMoved(120, 20, 0);
    // Hiding must happen within the move itself, without waiting for idle().
    EXPECT_FALSE(tooltips->isShowing());
    g_now += 600;
    frame->idle();
    EXPECT_FALSE(tooltips->isShowing());
}

TEST_F(TooltipFixture, ARemovedViewTakesItsTooltipAlong)
{
    frame->mouseMoved(20, 20, 0);
    g_now += 600;
    frame->idle();
    ASSERT_TRUE(tooltips->isShowing());
    frame->removeView(tipped);
    // The tooltip support must let go of the view during the removal, before another idle() could
    // use it.
    EXPECT_FALSE(tooltips->isShowing());
    EXPECT_EQ(tooltips->getCurrentView(), nullptr);
    g_now += 600;
    frame->idle();
    EXPECT_FALSE(tooltips->isShowing());
}

namespace
{
// The text's ink inside a band of the tooltip box (its border left out): the columns it spans.
struct Ink
{
    bool any = false;
    CCoord left = 0;
    CCoord right = 0;
};

Ink inkIn(const CCanvas& canvas, const CRect& box, CCoord top, CCoord bottom)
{
    Ink ink;
    for (CCoord y = top; y < bottom; ++y)
        for (CCoord x = box.left + 1; x < box.right - 1; ++x)
        {
            const CColor c = canvas.getPixel(x, y);
            if (c.red > 160 || c.blue > 160) // the box's light yellow and the text's light edges
                continue;
            ink.left = ink.any ? std::min(ink.left, x) : x;
            ink.right = ink.any ? std::max(ink.right, x + 1) : x + 1;
            ink.any = true;
        }
    return ink;
}
} // namespace

TEST_F(TooltipFixture, ALineFeedStartsASecondLineInTheBox)
{
    const auto showTip = [this](const char* text)
    {
        tipped->setAttribute(kCViewTooltipAttribute, std::int32_t(std::strlen(text) + 1), text);
        frame->mouseMoved(120, 20, 0); // off and back on: the wait begins anew
        frame->mouseMoved(20, 20, 0);
        g_now += 600;
        frame->idle();
        EXPECT_TRUE(tooltips->isShowing()) << text;
        return tooltips->getTooltipRect();
    };
    const CRect first = showTip("Rate");
    const CRect second = showTip("Fine at the low end");
    const CRect both = showTip("Rate\nFine at the low end");
    EXPECT_EQ(tooltips->getText(), "Rate\nFine at the low end");

    // One line taller than a one-line box, as wide as the wider line.
    const CCoord lineHeight = both.height() - first.height();
    EXPECT_GT(lineHeight, 6);
    EXPECT_EQ(second.height(), first.height());
    EXPECT_EQ(both.width(), second.width());

    // The first line's band holds "Rate" alone (no glyph of the line feed after it), the
    // second holds the longer line, which starts at the left like the first.
    const CCanvas& canvas = frame->getCanvas();
    const CCoord middle = both.top + both.height() / 2;
    const Ink top = inkIn(canvas, both, both.top + 1, middle);
    const Ink bottom = inkIn(canvas, both, middle, both.bottom - 1);
    ASSERT_TRUE(top.any);
    ASSERT_TRUE(bottom.any);
    EXPECT_LT(top.right - both.left, first.width());
    EXPECT_GT(bottom.right - both.left, first.width());
    EXPECT_LE(std::abs(bottom.left - top.left), 1);
}
