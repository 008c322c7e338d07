// An idle pass over a clean frame must not allocate: the editor runs it at the host's idle rate.
#include "Probes.h"

#include "tests/support/AllocationCounter.h"
#include "toolkit/CTooltipSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
std::uint64_t g_now = 0;
std::uint64_t testClock()
{
    return g_now;
}
} // namespace

TEST(IdleAllocationTest, ACleanFrameIdlesWithoutAllocating)
{
    CFrame* frame = new CFrame(CRect(0, 0, 189, 250), nullptr, nullptr);
    CViewContainer* group = new CViewContainer(CRect(10, 10, 150, 150));
    frame->addView(group);
    for (int i = 0; i < 20; ++i)
    {
        group->addView(new ProbeView(CRect(i * 5, i * 5, i * 5 + 20, i * 5 + 20)));
        frame->addView(new ProbeView(CRect(i * 9, 200, i * 9 + 8, 240)));
    }
    // The mouse rests long over a view without a tooltip: the tooltip check runs every time.
    new CTooltipSupport(frame, 500, testClock);
    frame->mouseMoved(15, 15, 0);
    g_now = 10000;
    frame->idle();

    allocation::start();
    for (int i = 0; i < 100; ++i)
        frame->idle();
    EXPECT_EQ(allocation::stop(), 0u);
    frame->forget();
}
