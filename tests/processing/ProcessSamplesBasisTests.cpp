/*
 * Checks the entry points of a processor base class that all lead to one virtual process call. A
 * recording subclass notes the frame count and channel pointers it receives and adds 100 to
 * channel 0, so both the forwarding and the number of passes over a sample can be seen. Single
 * frames, offset ranges, whole blocks and in-place calls differ only in the pointers and length
 * they pass on.
 */
#include "processing/CProcessSamplesBasis.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records what process() was handed and adds 100 to each input into the output.
class CRecordingProcessor : public standardLib::CProcessSamplesBasis<float>
{
public:
    CRecordingProcessor(int32_t nInputs, int32_t nOutputs, int32_t nBlock)
        : CProcessSamplesBasis<float>(nInputs, nOutputs, nBlock)
    {
    }

    void process(float** ppIn, float** ppOut, int32_t nFrames) override
    {
        m_nCalls++;
        m_nLastFrames = nFrames;
        // Copies the channel pointers themselves, so the test can compare them after the call
        // without relying on the caller's tables still being there.
        m_inPointers.assign(ppIn, ppIn + m_nInputs);
        m_outPointers.assign(ppOut, ppOut + m_nOutputs);
        for (int32_t i = 0; i < nFrames; ++i)
            ppOut[0][i] = ppIn[0][i] + 100.0f;
    }

    int32_t m_nCalls = 0;
    // Starts at -1, which no real frame count equals.
    int32_t m_nLastFrames = -1;
    std::vector<float*> m_inPointers;
    std::vector<float*> m_outPointers;
};
} // namespace

TEST(ProcessSamplesBasisTest, FramePointsTheTablesAtTheFrameElements)
{
    CRecordingProcessor processor(2, 1, 64);
    float in[2] = {1.0f, 2.0f};
    float out[1] = {0.0f};
    processor.processFrame(in, out);
    EXPECT_EQ(processor.m_nCalls, 1);
    EXPECT_EQ(processor.m_nLastFrames, 1);
    ASSERT_EQ(processor.m_inPointers.size(), 2u);
    // Each channel pointer aims at its own element of the frame, so a one-frame call reads channel
    // c at in[c].
    EXPECT_EQ(processor.m_inPointers[0], &in[0]);
    EXPECT_EQ(processor.m_inPointers[1], &in[1]);
    ASSERT_EQ(processor.m_outPointers.size(), 1u);
    EXPECT_EQ(processor.m_outPointers[0], &out[0]);
    EXPECT_EQ(out[0], 101.0f);

    float frame[2] = {5.0f, 6.0f};
    // The same array is input and output, so 5 is replaced by 105.
    processor.processFrameInPlace(frame);
    EXPECT_EQ(frame[0], 105.0f);
}

TEST(ProcessSamplesBasisTest, RangeProcessesTheOffsetSamples)
{
    CRecordingProcessor processor(1, 1, 64);
    std::vector<float> in(32), out(32, -1.0f);
    for (int32_t i = 0; i < 32; ++i)
        in[i] = static_cast<float>(i);
    float* pIn = in.data();
    float* pOut = out.data();
    // Reads in[5] to in[14] and writes out[7] to out[16].
    processor.processRange(&pIn, 5, &pOut, 7, 10);
    EXPECT_EQ(processor.m_nLastFrames, 10);
    for (int32_t i = 0; i < 32; ++i)
    {
        // The offsets differ by 2, so out[7] is in[5] + 100 = 105. Samples outside the range keep
        // -1, which catches a write past either end.
        const float fExpected = (i >= 7 && i <= 16) ? static_cast<float>(i - 2) + 100.0f : -1.0f;
        EXPECT_EQ(out[i], fExpected) << "sample " << i;
    }
}

TEST(ProcessSamplesBasisTest, BlockEntryPointsUseTheBlockLength)
{
    CRecordingProcessor processor(1, 1, 12);
    std::vector<float> io(12, 1.0f);
    float* p = io.data();
    // No length is passed, so the 12 given at construction applies.
    processor.processBlockInPlace(&p);
    EXPECT_EQ(processor.m_nLastFrames, 12);
    EXPECT_EQ(io[11], 101.0f);
    processor.processInPlace(&p, 3);
    EXPECT_EQ(processor.m_nLastFrames, 3);
    // The first three samples have been through twice, 1 + 100 + 100, while the fourth was left
    // out of the shorter call.
    EXPECT_EQ(io[2], 201.0f);
    EXPECT_EQ(io[3], 101.0f);
}

TEST(ProcessSamplesBasisTest, BaseProcessLeavesTheOutputAndHasNoLatency)
{
    // The base class can be used directly; its own process writes nothing.
    standardLib::CProcessSamplesBasis<float> processor(1, 1, 4);
    float in[4] = {1, 2, 3, 4};
    float out[4] = {9, 9, 9, 9};
    float* pIn = in;
    float* pOut = out;
    processor.processBlock(&pIn, &pOut);
    processor.processFrame(in, out);
    for (float f : out)
        EXPECT_EQ(f, 9.0f);
    EXPECT_EQ(processor.getLatency(), 0);
}
