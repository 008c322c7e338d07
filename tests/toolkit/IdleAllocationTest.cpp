// An idle pass over a clean frame must not allocate: the editor runs it at the host's idle rate.
#include "Probes.h"

#include "toolkit/CTooltipSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
std::uint64_t g_now = 0;
std::uint64_t testClock()
{
    return g_now;
}
} // namespace

void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 100; ++i)
        frame->idle();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    frame->forget();
}
