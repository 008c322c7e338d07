/*
 * Checks when a tooltip appears and disappears, using a clock the tests move by hand. The fixture
 * builds a frame with one view that has a tooltip text and one that has none, then attaches the
 * tooltip support. A test moves the mouse, advances g_now and calls idle(), which is where the
 * elapsed time gets noticed. Results are read both from the tooltip support and from the frame's
 * canvas.
 */
#include "Probes.h"

#include "toolkit/CTooltipSupport.h"

#include <gtest/gtest.h>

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
