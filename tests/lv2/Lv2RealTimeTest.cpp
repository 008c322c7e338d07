// The audio path of the LV2 instance allocates nothing, as hard real-time hosts expect: runs
// larger than the block the host announced and control changes included.
#include "tests/lv2/Lv2TestHost.h"
#include "tests/lv2/TestSignal.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

TEST(Lv2RealTime, RunsAllocateNothingEvenPastTheAnnouncedBlock)
{
    Lv2World world;
    Lv2TestInstance lv2(world, 44100.0, 256);
    ASSERT_TRUE(lv2.isValid());
    lv2.activate();
    const std::vector<float> in = testSignal(4096);
    std::vector<float> out(in.size());
    lv2.run(in.data(), out.data(), 256);

    allocation::start();
    lv2.setControl(1, 4.5f);
    lv2.run(in.data(), out.data(), 256);
    lv2.setControl(0, 2.0f);
    lv2.setControl(5, 3.3f);
    lv2.run(in.data(), out.data(), 4096);
    lv2.run(in.data(), out.data(), 1);
    lv2.run(out.data(), out.data(), 1000);
    const size_t allocations = allocation::stop();
    EXPECT_EQ(allocations, 0u);
}
