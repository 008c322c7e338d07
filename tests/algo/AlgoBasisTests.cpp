/*
 * Drives a small doubling algorithm through the base class's process call and checks what the base
 * adds around it: suspending on silence, accumulating, bypassing with latency compensation and
 * splitting long blocks. The counters in the test algorithm show whether a block reached
 * processAlgorithm or was handled without it. Latency reaches the base only through resume, so
 * tests that depend on it call resume first.
 */
#include "algo/CAlgoBasis.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Doubles its input, counts its calls and reports a chosen latency.
class CDoublingAlgo : public CAlgoBasis
{
public:
    CDoublingAlgo(int32_t nInputs, int32_t nOutputs, int32_t nLatency, bool bDetectSilence)
        : CAlgoBasis(nInputs, 44100, nOutputs, 512), m_nLatency(nLatency)
    {
        setSilenceDetection(bDetectSilence);
        setBypassInUse(true);
    }

    int32_t getLatency() override { return m_nLatency; }
    void suspend() override { m_nSuspends++; }
    void resume() override
    {
        m_nResumes++;
        // The base call must stay: it reads getLatency() and sets the bypass delay and the silence
        // limit from it.
        CAlgoBasis::resume();
    }

    int32_t m_nLatency;
    int32_t m_nRuns = 0;
    int32_t m_nSuspends = 0;
    int32_t m_nResumes = 0;

protected:
    void processAlgorithm(float** ppIn, float** ppOut, int32_t nFrames) override
    {
        m_nRuns++;
        // Outputs without an input of their own take channel 0, so one input can feed two outputs.
        for (int32_t c = 0; c < getNumOutputs(); ++c)
            for (int32_t i = 0; i < nFrames; ++i)
                ppOut[c][i] = 2.0f * ppIn[c < getNumInputs() ? c : 0][i];
    }
};

struct Mono
{
    explicit Mono(int32_t nFrames, float fValue = 0.0f) : in(nFrames, fValue), out(nFrames, 0.0f) {}
    void run(CAlgoBasis& algo)
    {
        float* pIn = in.data();
        float* pOut = out.data();
        // The last argument false makes the call overwrite the output instead of adding to it.
        algo.process(&pIn, &pOut, static_cast<int32_t>(in.size()), false);
    }
    std::vector<float> in;
    std::vector<float> out;
};
} // namespace

TEST(AlgoBasisTest, WithoutSilenceDetectionTheAlgorithmAlwaysRuns)
{
    CDoublingAlgo algo(1, 1, 0, false);
    Mono silence(441);
    for (int32_t i = 0; i < 20; ++i)
        silence.run(algo);
    EXPECT_EQ(algo.m_nRuns, 20);
    EXPECT_EQ(algo.m_nSuspends, 0);
    Mono signal(8, 0.25f);
    signal.run(algo);
    EXPECT_EQ(signal.out[7], 0.5f);
}

TEST(AlgoBasisTest, SilenceSuspendsPastTheLimitAndSignalResumesBeforeProcessing)
{
    CDoublingAlgo algo(1, 1, 0, true);
    EXPECT_EQ(algo.getSilenceLimit(), 4410);
    Mono silence(441);
    for (int32_t i = 0; i < 10; ++i) // 4410 frames: the limit, not beyond it
        silence.run(algo);
    EXPECT_EQ(algo.m_nSuspends, 0);
    EXPECT_EQ(algo.m_nRuns, 10);
    // The eleventh block brings the silence to 4851 frames, past 4410, so it suspends and is
    // itself no longer processed: the run count stays at 10.
    silence.run(algo);
    EXPECT_EQ(algo.m_nSuspends, 1);
    EXPECT_TRUE(algo.isSilenceSuspended());
    EXPECT_EQ(algo.m_nRuns, 10);

    // Asleep, the input passes through; 1e-9 still counts as silence.
    Mono faint(4, 1e-9f);
    faint.in[2] = -1e-9f;
    faint.run(algo);
    EXPECT_EQ(algo.m_nRuns, 10);
    EXPECT_EQ(faint.out[0], 1e-9f);
    EXPECT_EQ(algo.m_nSuspends, 1); // suspended once only

    Mono signal(4, 0.0f);
    // Only the last frame is above the silence threshold, so the whole block has to be examined
    // before it may be skipped.
    signal.in[3] = 2e-9f;
    signal.run(algo);
    EXPECT_EQ(algo.m_nResumes, 1);
    EXPECT_FALSE(algo.isSilenceSuspended());
    EXPECT_EQ(algo.m_nRuns, 11);
    EXPECT_EQ(signal.out[3], 4e-9f);
}

TEST(AlgoBasisTest, AccumulateAddsTheSingleChannelToEveryOutput)
{
    CDoublingAlgo algo(1, 2, 0, false);
    std::vector<float> in(16, 0.5f), left(16, 1.0f), right(16, -1.0f);
    float* ppIn[1] = {in.data()};
    float* ppOut[2] = {left.data(), right.data()};
    // Each output gains 2 * 0.5 = 1: left goes from 1 to 2, right from -1 to 0. The second call,
    // without accumulation, leaves plain 1 in both.
    algo.process(ppIn, ppOut, 16, true);
    for (int32_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(left[i], 2.0f);
        EXPECT_EQ(right[i], 0.0f);
    }
    algo.process(ppIn, ppOut, 16, false);
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(right[0], 1.0f);
}

TEST(AlgoBasisTest, ResumeAlignsTheBypassAndTheSilenceLimitWithTheLatency)
{
    // 8000 frames exceed the 4410 that the limit starts with at this rate, so resume has to raise
    // it.
    CDoublingAlgo algo(1, 1, 8000, false);
    algo.resume();
    EXPECT_EQ(algo.getSilenceLimit(), 8000);
    EXPECT_EQ(algo.getBypassProcessor().getDelay(), 8000);
    algo.m_nLatency = 1024;
    algo.resume();
    EXPECT_EQ(algo.getSilenceLimit(), 8000); // only ever raised
    EXPECT_EQ(algo.getBypassProcessor().getDelay(), 1024);
}

TEST(AlgoBasisTest, BypassReplacesTheOutputWithTheInputDelayedByTheLatency)
{
    // In place as well: the bypass delay must be fed with the input, never the processed output.
    for (bool bInPlace : {false, true})
    {
        // The algorithm reports 100 frames of latency but does not delay its output, so the shift
        // seen under bypass comes from the bypass delay alone.
        CDoublingAlgo algo(1, 1, 100, false);
        algo.resume();
        std::vector<float> stream(3000);
        for (size_t i = 0; i < stream.size(); ++i)
            stream[i] = static_cast<float>(i + 1);
        std::vector<float> io(stream), out(3000);
        for (int32_t nPos = 0; nPos < 3000; nPos += 300)
        {
            // The switch must hold from its first frame: result[1500] is already stream[1400],
            // which works only if the delay was fed while bypass was off.
            if (nPos == 1500)
                algo.setBypass(true);
            float* pIn = io.data() + nPos;
            float* pOut = (bInPlace ? io : out).data() + nPos;
            algo.process(&pIn, &pOut, 300, false);
        }
        const std::vector<float>& result = bInPlace ? io : out;
        EXPECT_EQ(result[1499], 2.0f * stream[1499]) << bInPlace;
        for (int32_t i = 1500; i < 3000; ++i)
            ASSERT_EQ(result[i], stream[i - 100]) << i << " " << bInPlace;
    }
}

TEST(AlgoBasisTest, BlocksBeyondTheMaximumAreTakenInPieces)
{
    CDoublingAlgo algo(1, 1, 0, false);
    // With a maximum of 512, 1300 frames split into 512, 512 and 276, hence three runs; the marked
    // last frame proves that the short remainder is processed too.
    Mono big(1300, 0.25f);
    big.in[1299] = 3.0f;
    big.run(algo);
    EXPECT_EQ(algo.m_nRuns, 3);
    EXPECT_EQ(big.out[0], 0.5f);
    EXPECT_EQ(big.out[1299], 6.0f);
}
