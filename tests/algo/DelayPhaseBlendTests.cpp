/*
 * Checks the blend delay's ring size, its glide to a new delay and its reset by feeding single
 * frames and comparing positions and outputs.
 */
#include "algo/CDelayPhaseBlend.h"

#include <gtest/gtest.h>

TEST(DelayPhaseBlendTest, StartsAtOneFrameAndGlidesToTheTruncatedTrail)
{
    CDelayPhaseBlend blend(44100.0f, 1, 25.0f);
    EXPECT_EQ(blend.getRingLength(), 1102);
    // One frame of delay at construction.
    EXPECT_EQ(blend.processFrame(7.0f, 0), 0.0f);
    EXPECT_EQ(blend.processFrame(8.0f, 0), 7.0f);

    CDelayPhaseBlend glide(44100.0f, 1, 25.0f);
    glide.setGlideTime(86.0f);
    // 86 ms at 44100 Hz is 3792.6 frames, cut to 3792.
    EXPECT_EQ(glide.getGlideLength(), 3792);
    glide.setDelay(2.5f);
    for (int32_t i = 0; i < 3792; ++i)
        glide.processFrame(0.0f, 0);
    EXPECT_EQ(glide.getGlideCounter(0), 0);
    // Adding the ring length keeps the difference positive when the write index has wrapped; 2.5
    // ms is 110.25 frames, cut to 110.
    const int32_t nTrail = (glide.getWriteIndex(0) - glide.getReadIndex(0) + 1102) % 1102;
    EXPECT_EQ(nTrail, 110);
    // And an impulse now comes back 110 frames later.
    int32_t nHeard = -1;
    for (int32_t i = 0; i < 300; ++i)
        if (glide.processFrame(i == 0 ? 1.0f : 0.0f, 0) == 1.0f)
            nHeard = i;
    EXPECT_EQ(nHeard, 110);
}

TEST(DelayPhaseBlendTest, ResetClearsTheRing)
{
    CDelayPhaseBlend blend(1000.0f, 2, 25.0f);
    // At the initial delay of one frame, this 3 would come out on the next call if reset left it.
    blend.processFrame(3.0f, 1);
    blend.reset();
    EXPECT_EQ(blend.processFrame(0.0f, 1), 0.0f);
}
