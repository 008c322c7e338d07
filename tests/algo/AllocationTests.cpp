// Counts heap allocations made while the algorithm processes (operator new, and malloc where no
// sanitizer owns it).
#include "algo/UnduloAlgo.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

TEST(AllocationTest, TheCounterSeesAllocations)
{
    allocation::start();
    delete new std::vector<int>(3);
    EXPECT_GE(allocation::stop(), 1u);

    // Through a volatile pointer, so that the compiler cannot drop the allocation.
    void* (*volatile pMalloc)(std::size_t) = std::malloc;
    allocation::start();
    std::free(pMalloc(16));
    EXPECT_EQ(allocation::stop(), allocation::countsMalloc() ? 1u : 0u);
}

TEST(AllocationTest, ProcessingAllocatesNothing)
{
    UnduloAlgo algo(1, 44100, 1, 4096);
    algo.resume();
    std::vector<float> in(4096), out(4096);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>((i * 7919) % 2001) / 1000.0f - 1.0f;
    float* pIn = in.data();
    float* pOut = out.data();

    allocation::start();
    int32_t nStep = 0;
    for (int32_t n : {64, 512, 4096, 1, 1023, 3000, 4096, 17})
    {
        // Parameters are pushed on the processing thread right before processing.
        algo.setLfoShape(static_cast<float>(nStep % 3));
        algo.setLfoRate(0.2f + static_cast<float>(nStep));
        algo.setLfoDepth(50.0f);
        algo.setDelay(11.9f + static_cast<float>(nStep));
        algo.setBlend(50.0f);
        algo.setWet(40.0f);
        for (int32_t r = 0; r < 20; ++r)
            algo.process(&pIn, &pOut, n, r % 2 == 1);
        ++nStep;
    }
    EXPECT_EQ(allocation::stop(), 0u);
}
