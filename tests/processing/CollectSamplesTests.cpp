/*
 * Drives a block collector whose hook copies input to output, so every expected sample is known:
 * the input from 1024 frames earlier, or zero before that. The collector gathers host frames until
 * a block is full, runs the hook within that same call, and hands the results out while the next
 * block fills. The tests cut one stream into different host block sizes and also cover reset,
 * in-place use, a missing output array and an overridden collect step. Fill position and run count
 * carry over between calls, so expectations depend on all frames fed so far.
 */
#include "processing/CCollectSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Serves both as the collector's block length and as the delay in the expected values.
constexpr int32_t kBlock = 1024;

// A collector whose hook copies its input block to its output block, counting the runs.
class CCopyingCollector : public standardLib::CCollectSamples<float>
{
public:
    // The same channel count is passed on both sides of the block length, which lets the hook
    // index ppOut by m_nInputs.
    CCopyingCollector(int32_t nChannels) : CCollectSamples<float>(nChannels, kBlock, nChannels) {}

    // Copies a whole block per channel whatever the host block size was. memcpy needs the input
    // and output blocks to be separate memory.
    void processCollected(float** ppIn, float** ppOut) override
    {
        m_nRuns++;
        for (int32_t c = 0; c < m_nInputs; ++c)
            std::memcpy(ppOut[c], ppIn[c], sizeof(float) * kBlock);
    }

    // Exposes how many frames wait in the unfinished block, for example 952 after 3000 frames,
    // since 3000 - 2 * 1024 = 952.
    int32_t getFillPosition() const { return m_nFillPosition; }

    int32_t m_nRuns = 0;
};

// Two channels of distinct, non-zero samples.
std::vector<std::vector<float>> makeStream(int32_t nFrames)
{
    // Counting from 1 keeps real samples apart from the leading silence, and the opposite signs
    // reveal swapped channels. Whole numbers this small are exact in float, so the tests can
    // compare for equality.
    std::vector<std::vector<float>> stream(2, std::vector<float>(nFrames));
    for (int32_t i = 0; i < nFrames; ++i)
    {
        stream[0][i] = static_cast<float>(i + 1);
        stream[1][i] = -static_cast<float>(i + 1);
    }
    return stream;
}

// Feeds the stream in the given block sizes (repeated until the stream ends).
std::vector<std::vector<float>> runInBlocks(CCopyingCollector& collector,
                                            const std::vector<std::vector<float>>& stream,
                                            const std::vector<int32_t>& sizes)
{
    const int32_t nTotal = static_cast<int32_t>(stream[0].size());
    // The filler differs from the zeros expected in the first block, so frames left unwritten
    // there are noticed.
    std::vector<std::vector<float>> out(2, std::vector<float>(nTotal, -99.0f));
    int32_t nPos = 0;
    for (size_t s = 0; nPos < nTotal; ++s)
    {
        // The sizes repeat in a cycle and the last block is cut to what is left: 20000 frames in
        // steps of 3000 end with one of 2000. Sizes must be positive, or nPos stops advancing.
        const int32_t n = std::min(sizes[s % sizes.size()], nTotal - nPos);
        // process takes non-const pointers; the stream stays unchanged because the output goes to
        // separate arrays.
        float* ppIn[2] = {const_cast<float*>(stream[0].data()) + nPos,
                          const_cast<float*>(stream[1].data()) + nPos};
        float* ppOut[2] = {out[0].data() + nPos, out[1].data() + nPos};
        collector.process(ppIn, ppOut, n);
        nPos += n;
    }
    return out;
}
} // namespace

TEST(CollectSamplesTest, OutputIsTheInputDelayedByOneBlockForAnyHostBlocks)
{
    // The fixed seed repeats the same sizes on each run. The range reaches from single frames to
    // more than two blocks, so boundaries fall at many places inside a host block.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> size(1, 2500);
    std::vector<int32_t> randomSizes(64);
    for (auto& n : randomSizes)
        n = size(random);

    const std::vector<std::vector<int32_t>> sequences = {{512}, {1024}, {3000}, randomSizes};
    const int32_t nTotal = 20000;
    const auto stream = makeStream(nTotal);
    for (const auto& sizes : sequences)
    {
        // A new collector per sequence, since leftover frames or runs would shift the output and
        // the count.
        CCopyingCollector collector(2);
        const auto out = runInBlocks(collector, stream, sizes);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < nTotal; ++i)
            {
                const float fExpected = i < kBlock ? 0.0f : stream[c][i - kBlock];
                ASSERT_EQ(out[c][i], fExpected)
                    << "first block size " << sizes[0] << ", channel " << c << ", frame " << i;
            }
        // 20000 / 1024 gives 19 runs; the last 544 frames stay in the unfinished block.
        EXPECT_EQ(collector.m_nRuns, nTotal / kBlock);
    }
}

TEST(CollectSamplesTest, HookRunsInTheCallThatCompletesABlock)
{
    const auto stream = makeStream(6000);
    CCopyingCollector collector(2);
    std::vector<float> out0(3000), out1(3000);
    float* ppOut[2] = {out0.data(), out1.data()};

    // Blocks of 1024: every call runs the hook once, the first hands out zeros.
    {
        CCopyingCollector exact(2);
        float* ppIn[2] = {const_cast<float*>(stream[0].data()),
                          const_cast<float*>(stream[1].data())};
        exact.process(ppIn, ppOut, 1024);
        EXPECT_EQ(exact.m_nRuns, 1);
        for (int32_t i = 0; i < 1024; ++i)
            ASSERT_EQ(out0[i], 0.0f);
    }

    float* ppIn[2] = {const_cast<float*>(stream[0].data()), const_cast<float*>(stream[1].data())};
    // Two blocks complete within this one call, and 952 frames remain.
    collector.process(ppIn, ppOut, 3000);
    EXPECT_EQ(collector.m_nRuns, 2);
    EXPECT_EQ(collector.getFillPosition(), 952);
    float* ppIn2[2] = {ppIn[0] + 3000, ppIn[1] + 3000};
    // The 952 waiting frames plus 3000 make 3952, which completes three more blocks, so the total
    // rises from 2 to 5.
    collector.process(ppIn2, ppOut, 3000);
    EXPECT_EQ(collector.m_nRuns, 5);
    EXPECT_EQ(collector.getLatency(), kBlock);
}

TEST(CollectSamplesTest, ZeroFramesChangeNothingAndNullOutputStillCollects)
{
    const auto stream = makeStream(2048);
    CCopyingCollector collector(2);
    float* ppIn[2] = {const_cast<float*>(stream[0].data()), const_cast<float*>(stream[1].data())};
    collector.process(ppIn, nullptr, 0);
    EXPECT_EQ(collector.getFillPosition(), 0);
    EXPECT_EQ(collector.m_nRuns, 0);

    // The first block goes in without an output array; its results still come out next.
    collector.process(ppIn, nullptr, 1024);
    EXPECT_EQ(collector.m_nRuns, 1);
    std::vector<float> out0(1024), out1(1024);
    float* ppOut[2] = {out0.data(), out1.data()};
    float* ppIn2[2] = {ppIn[0] + 1024, ppIn[1] + 1024};
    // Feeds the second block of the stream, yet expects the first one back, because output lags by
    // one block.
    collector.process(ppIn2, ppOut, 1024);
    for (int32_t i = 0; i < 1024; ++i)
    {
        ASSERT_EQ(out0[i], stream[0][i]);
        ASSERT_EQ(out1[i], stream[1][i]);
    }
}

TEST(CollectSamplesTest, ResetReturnsToSilenceAndAnEmptyBlock)
{
    const auto stream = makeStream(4096);
    CCopyingCollector collector(2);
    std::vector<float> out0(4096), out1(4096);
    float* ppIn[2] = {const_cast<float*>(stream[0].data()), const_cast<float*>(stream[1].data())};
    float* ppOut[2] = {out0.data(), out1.data()};
    // Leaves both kinds of state behind: one finished block partly handed out and 476 frames
    // waiting. Reset has to drop both, or old samples would appear in the silence checked below.
    collector.process(ppIn, ppOut, 1500);
    collector.reset();
    EXPECT_EQ(collector.getFillPosition(), 0);
    collector.process(ppIn, ppOut, 2048);
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(out0[i], 0.0f) << i;
    for (int32_t i = 1024; i < 2048; ++i)
        ASSERT_EQ(out0[i], stream[0][i - 1024]) << i;
}

TEST(CollectSamplesTest, WorksInPlace)
{
    auto stream = makeStream(4096);
    // The in-place run overwrites stream, so the expected values need their own copy.
    const auto original = stream;
    CCopyingCollector collector(2);
    for (int32_t nPos = 0; nPos < 4096; nPos += 700)
    {
        // 700 does not divide 4096, so the last pass handles the remaining 596 frames.
        const int32_t n = std::min(700, 4096 - nPos);
        float* ppIo[2] = {stream[0].data() + nPos, stream[1].data() + nPos};
        collector.processInPlace(ppIo, n);
    }
    for (int32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(stream[1][i], i < kBlock ? 0.0f : original[1][i - kBlock]) << i;
}

// A subclass's collect sees every host frame once, in order, and what it writes is what the
// block holds: here it negates the samples.
TEST(CollectSamplesTest, CollectHookChangesTheSamplesOnTheirWayIntoTheBlock)
{
    class CNegatingCollector : public CCopyingCollector
    {
    public:
        CNegatingCollector() : CCopyingCollector(2) {}

    protected:
        void collect(float* pTo, const float* pFrom, int32_t nFrames) override
        {
            for (int32_t i = 0; i < nFrames; ++i)
                pTo[i] = -pFrom[i];
        }
    };
    const auto stream = makeStream(5000);
    CNegatingCollector collector;
    // The sizes add up to 4558, so the cycle restarts with 1 and ends on a block cut to 441
    // frames. Several host blocks straddle a boundary, where collect has to receive the frames in
    // pieces.
    const auto out = runInBlocks(collector, stream, {1, 700, 1024, 333, 2500});
    for (int32_t i = kBlock; i < 5000; ++i)
        ASSERT_EQ(out[1][i], -stream[1][i - kBlock]) << i;
}
