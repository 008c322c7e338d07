/*
 * Drives the built plug-in through its host interface and compares its audio with an exact
 * prediction. Two references are used: with wet at 0 the output must be the input 1024 frames
 * late, and otherwise it must match, bit for bit, an UnduloAlgo fed the same signal and parameter
 * values directly. Because the delay line starts empty in a new algorithm, the output also shows
 * when the plug-in replaced its algorithm, and much here turns on which calls cause that and which
 * parameter values the new one receives. Output buffers are often filled with -7 first, so samples
 * left unwritten stand out.
 */
#include "algo/UnduloAlgo.h"
#include "plugin/UnduloOpcodes.h"
#include "tests/e2e/DirectAlgorithm.h"
#include "tests/e2e/PluginHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FactoryPrograms.h"
#include "tests/support/ProductParameters.h"
#include "vst/VstSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr int32_t kLatency = 1024;

// Follows what a wet-0 effect must put out: its input since the algorithm was created,
// 1024 frames late.
class DelayedInputModel
{
public:
    // Clears the history but keeps m_nPhase, so the signal runs on without a jump while the model
    // expects 1024 frames of zeros again, as from a new algorithm.
    void restart() { m_history.clear(); }
    // Feeds frames of a running signal through host and model; answers whether they agree.
    bool feed(PluginHost& host, int32_t frames)
    {
        std::vector<float> in(static_cast<size_t>(frames));
        // The signal stays between -0.25 and 0.75, so the -7 that out is filled with cannot pass
        // for a delayed sample.
        for (float& v : in)
            v = 0.25f + 0.5f * std::sin(0.01f * static_cast<float>(m_nPhase++));
        std::vector<float> out(in.size(), -7.0f);
        host.process(in.data(), out.data(), frames);
        bool same = true;
        for (int32_t i = 0; i < frames; ++i)
        {
            m_history.push_back(in[static_cast<size_t>(i)]);
            const size_t n = m_history.size() - 1;
            // After a restart, frames 0 to 1023 must be 0 and frame 1024 must equal history entry
            // 0. The comparison is exact, so at wet 0 the effect may not even round a sample.
            const float expected = n >= kLatency ? m_history[n - kLatency] : 0.0f;
            // A mismatch is remembered rather than returned at once, because the rest of the block
            // must still enter the history for later calls to line up.
            same = same && out[static_cast<size_t>(i)] == expected;
        }
        return same;
    }

private:
    std::vector<float> m_history;
    int m_nPhase = 0;
};

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override { m_host.setParameter(kParamWet, 0.0f); } // wet 0
    PluginHost m_host;
    DelayedInputModel m_model;
};

// Converts host values to the plain values the algorithm should receive, for all
// kNumUnduloHostParams entries of the array. Limiting comes after conversion, in plain units, so a
// normalised 2 ends at the parameter's maximum.
std::vector<float> plainValues(const float* normalised)
{
    UnduloOpcodes store;
    defineProductParameters(store);
    std::vector<float> plain(kNumUnduloHostParams);
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        plain[static_cast<size_t>(i)] = store.limitToRange(i, store.toPlain(i, normalised[i]));
    return plain;
}

} // namespace

TEST(Audio, BlocksBeforeAnyResumePlaySilence)
{
    PluginHost host;
    std::vector<float> in(512, 0.5f);
    std::vector<float> out(512, -7.0f);
    host.process(in.data(), out.data(), 512);
    // The -7 fill means the plug-in has to write the zeros itself; returning without touching the
    // buffer would fail.
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioTest, WetZeroIsTheInputDelayedByExactlyTheLatency)
{
    m_host.resume();
    // The first two calls make up exactly the 1024 silent frames, so the third starts with the
    // first input sample. The uneven sizes after that show that the delay does not depend on how
    // the signal is cut into calls.
    for (int32_t frames : {512, 512, 300, 1024, 77, 1000})
        EXPECT_TRUE(m_model.feed(m_host, frames));
}

TEST_F(AudioTest, AlgorithmIsRecreatedOnlyWhenTheConfigurationChanges)
{
    // The steps run in order on one host, so each starts from the configuration the last one left.
    // Reordering them changes which ones should create a new algorithm.
    struct Step
    {
        const char* what;
        void (*change)(PluginHost&);
        int32_t frames;
        bool recreated;
    } const steps[] = {
        {"first resume", [](PluginHost& h) { h.resume(); }, 1024, true},
        {"second resume", [](PluginHost& h) { h.resume(); }, 1024, false},
        {"suspend and resume",
         [](PluginHost& h)
         {
             h.suspend();
             h.resume();
         },
         1024, false},
        {"smaller block size",
         [](PluginHost& h)
         {
             h.dispatch(effSetBlockSize, 0, 512);
             h.resume();
         },
         512, true},
        {"smaller calls", [](PluginHost&) {}, 256, false},
        {"larger block", [](PluginHost&) {}, 2048, true},
        {"same larger block", [](PluginHost&) {}, 2048, false},
        {"sample rate",
         [](PluginHost& h) { h.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f); }, 1024, true},
        // The recorded rate was the old one, so the next resume re-creates once more.
        {"resume after the rate", [](PluginHost& h) { h.resume(); }, 1024, true},
        {"same rate",
         [](PluginHost& h)
         {
             h.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             h.resume();
         },
         1024, false},
        {"arrangement",
         [](PluginHost& h)
         {
             VstSpeakerArrangement stereo{};
             stereo.type = kSpeakerArrStereo;
             stereo.numChannels = 2;
             // This opcode takes two arrangements, the input one as a pointer in the value
             // argument and the output one in the pointer argument.
             h.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo), &stereo);
             h.resume();
         },
         1024, true},
    };
    // Both kinds of mistake show up in the samples. If an expected new algorithm is not made, old
    // input appears where the model wants zeros; if one is made unexpectedly, zeros appear where
    // the model wants old input.
    for (const Step& step : steps)
    {
        step.change(m_host);
        if (step.recreated)
            m_model.restart();
        // Two calls: a fresh algorithm's first output frames are silence, then the input.
        EXPECT_TRUE(m_model.feed(m_host, step.frames)) << step.what;
        EXPECT_TRUE(m_model.feed(m_host, step.frames)) << step.what;
        EXPECT_EQ(m_host.effect()->initialDelay, kLatency);
    }
}

TEST(Audio, OutputEqualsTheAlgorithmDrivenDirectly)
{
    PluginHost host;
    host.dispatch(effSetProgram, 0, 3); // "sea sick"
    float normalised[kNumUnduloHostParams];
    // A copy of the host's normalised values, kept in step with each setParameter below so that
    // plainValues can work out what the algorithm should get.
    std::memcpy(normalised, kFactoryPrograms[3].values, sizeof(normalised));
    host.resume();

    UnduloAlgo algo(1, 44100, 1, 1024);
    deliverAsFirstCreated(algo, plainValues(normalised).data());

    // Parameter changes between calls, some outside every range (limited before delivery).
    struct Change
    {
        int32_t block;
        int32_t index;
        float value;
    } const changes[] = {
        {5, kParamLfoRate, 0.5f},
        {9, kParamDelay, 2.0f},
        {12, kParamLfoDepth, std::numeric_limits<float>::quiet_NaN()},
        {15, kParamLfoShape, 1.0f},
        {20, kParamWet, -1.0f},
        {24, kParamBlend, 0.3f},
        {30, kParamDelay, 0.25f},
    };
    const std::vector<float> signal = makeSignal(40 * 300);
    std::vector<float> expected(signal.size());
    std::vector<float> actual(signal.size(), -7.0f);
    for (int32_t block = 0; block < 40; ++block)
    {
        for (const Change& c : changes)
        {
            if (c.block != block)
                continue;
            host.setParameter(c.index, c.value);
            normalised[c.index] = c.value;
            // Only the changed parameter is delivered, just before the block in which the host's
            // change takes effect. A change at block 5 therefore counts from frame 1500 on both
            // sides.
            setAlgorithmParameter(algo, c.index,
                                  plainValues(normalised)[static_cast<size_t>(c.index)]);
        }
        const size_t start = static_cast<size_t>(block) * 300;
        float* in[] = {const_cast<float*>(signal.data() + start)};
        float* out[] = {expected.data() + start};
        algo.process(in, out, 300, false);
        host.process(signal.data() + start, actual.data() + start, 300);
    }
    // Bit for bit, and not trivially silent.
    EXPECT_EQ(std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)), 0);
    float peak = 0.0f;
    for (float v : actual)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);
}

TEST(Audio, ProcessingAllocatesNothing)
{
    PluginHost host;
    // Creates the algorithm before counting begins, since that allocates.
    host.resume();
    allocation::watchModule(PluginHost::library());
    const std::vector<float> signal = makeSignal(512);
    std::vector<float> out(512);
    size_t allocations = 0;
    for (int32_t block = 0; block < 200; ++block)
    {
        // Every kind of change the processing path picks up.
        host.setParameter(block % kNumUnduloHostParams, static_cast<float>(block % 10) * 0.1f);
        if (block % 50 == 25)
            host.dispatch(effSetProgram, 0, block % kNumUnduloPrograms);
        allocation::start();
        // Calls of 256, 384 and 512 frames stay within the 512-sample buffers and below the size
        // that would need a new algorithm.
        host.process(signal.data(), out.data(), 256 + (block % 3) * 128);
        allocations += allocation::stop();
    }
    EXPECT_EQ(allocations, 0u);

    // The counter does see the plug-in's allocations: an oversized block re-creates.
    std::vector<float> big(4096, 0.0f);
    std::vector<float> bigOut(4096);
    allocation::start();
    host.process(big.data(), bigOut.data(), 4096);
    // Without this check, a counter that was not attached to the plug-in would also report 0 above
    // and the test would pass for nothing.
    EXPECT_GT(allocation::stop(), 0u);
}

TEST(Audio, AccumulatingAndDoublePrecisionCallsDoNothing)
{
    PluginHost host;
    host.resume();
    AEffect* effect = host.effect();
    std::vector<float> in(512, 0.5f);
    std::vector<float> out(512, -7.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    // Both entry points are called straight through the effect structure, so they must be set even
    // though they leave the output alone.
    effect->process(effect, inputs, outputs, 512);
    std::vector<double> inD(512, 0.5);
    std::vector<double> outD(512, -7.0);
    double* inputsD[] = {inD.data()};
    double* outputsD[] = {outD.data()};
    effect->processDoubleReplacing(effect, inputsD, outputsD, 512);
    for (size_t i = 0; i < out.size(); ++i)
    {
        ASSERT_EQ(out[i], -7.0f);
        ASSERT_EQ(outD[i], -7.0);
    }
    EXPECT_EQ(effect->flags & 0x1000, 0); // no double-precision processing offered
}

// A new algorithm gets, at its creation, the values marked changed at that moment (all six at
// the first creation and after a re-creation that left them marked; none, or those changed since
// the last block, otherwise), and then all six again with the next processing call. The effect
// must sound like an algorithm driven directly with exactly these deliveries.
TEST(Audio, ReCreatedAlgorithmGetsTheMarkedValuesThenAllSix)
{
    // One way of getting a new algorithm, together with what the directly driven one needs to
    // imitate it: its rate and block size, the values it holds at creation, and whether a resume
    // follows.
    struct Kind
    {
        const char* what;
        void (*recreate)(PluginHost&);
        int32_t sampleRate;
        int32_t blockFrames;
        bool resumed;
        bool allAtCreation; // every value marked when the algorithm is created
        bool history;       // blocks processed before the re-creation
        int32_t changed;    // a parameter changed just before the re-creation, or -1
        float value;
    };
    const auto blockSize = [](PluginHost& h)
    {
        h.dispatch(effSetBlockSize, 0, 512);
        h.resume();
    };
    const Kind kinds[] = {
        {"first resume", [](PluginHost& h) { h.resume(); }, 44100, 1024, true, true, false, -1,
         0.0f},
        {"block size", blockSize, 44100, 512, true, false, true, -1, 0.0f},
        {"rate changed before a block size change", blockSize, 44100, 512, true, false, true,
         kParamLfoRate, 0.07f},
        // The rate re-creates at once, and the next resume once more: it finds every value
        // marked by the first.
        {"sample rate, then resume",
         [](PluginHost& h)
         {
             h.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             h.resume();
         },
         48000, 1024, true, true, true, -1, 0.0f},
        {"sample rate alone",
         [](PluginHost& h) { h.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f); }, 48000, 1024,
         false, false, true, -1, 0.0f},
        {"arrangement",
         [](PluginHost& h)
         {
             VstSpeakerArrangement stereo{};
             stereo.type = kSpeakerArrStereo;
             stereo.numChannels = 2;
             h.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo), &stereo);
             h.resume();
         },
         44100, 1024, true, false, true, -1, 0.0f},
        {"oversized block", [](PluginHost&) {}, 44100, 2048, false, false, true, -1, 0.0f},
        {"delay changed before an oversized block", [](PluginHost&) {}, 44100, 2048, false, false,
         true, kParamDelay, 0.3f},
    };
    // 24576 frames divide evenly by block sizes of 512, 1024 and 2048, so the loop below ends
    // exactly at the end of the buffers.
    const std::vector<float> signal = makeSignal(12 * 2048);
    for (int32_t program : {0, 3, 9}) // sine, square and sine again at another rate
    {
        for (const Kind& kind : kinds)
        {
            PluginHost host;
            host.dispatch(effSetProgram, 0, program);
            // Processing these blocks also clears the marks from the first creation. Without it
            // every value would still be marked, and the kinds with allAtCreation false would not
            // hold.
            if (kind.history)
            {
                host.resume();
                host.render(makeSignal(4 * 512), 512); // a history the new algorithm must forget
            }
            float normalised[kNumUnduloHostParams];
            std::memcpy(normalised, kFactoryPrograms[program].values, sizeof(normalised));
            // Comes after the history and before the re-creation, so this one value is still
            // marked when the new algorithm is made.
            if (kind.changed >= 0)
            {
                host.setParameter(kind.changed, kind.value);
                normalised[kind.changed] = kind.value;
            }
            // For the oversized kinds this does nothing; the first 2048-frame call inside render
            // makes the new algorithm instead.
            kind.recreate(host);
            const std::vector<float> plain = plainValues(normalised);
            const std::vector<float> actual = host.render(signal, kind.blockFrames);

            UnduloAlgo algo(1, kind.sampleRate, 1, kind.blockFrames);
            // When neither branch applies, the algorithm starts without any delivered value and
            // gets all six just before its first block. The order of creation values, resume and
            // full delivery follows the plug-in's and has to be kept for the bits to match.
            if (kind.allAtCreation)
                setAllAlgorithmParameters(algo, plain.data());
            else if (kind.changed >= 0) // the only value marked at the creation
                setAlgorithmParameter(algo, kind.changed, plain[static_cast<size_t>(kind.changed)]);
            if (kind.resumed)
                algo.resume();
            setAllAlgorithmParameters(algo, plain.data()); // with the first processing call
            std::vector<float> expected(signal.size());
            for (size_t start = 0; start < signal.size();
                 start += static_cast<size_t>(kind.blockFrames))
            {
                float* in[] = {const_cast<float*>(signal.data() + start)};
                float* out[] = {expected.data() + start};
                algo.process(in, out, kind.blockFrames, false);
            }
            EXPECT_EQ(std::memcmp(expected.data(), actual.data(), signal.size() * sizeof(float)), 0)
                << kFactoryPrograms[program].name << ", " << kind.what;
            float peak = 0.0f;
            for (float v : actual)
                peak = std::max(peak, std::fabs(v));
            // Two silent outputs would also be equal, so the effect must be heard for the match to
            // count.
            EXPECT_GT(peak, 0.1f);
        }
    }
}
