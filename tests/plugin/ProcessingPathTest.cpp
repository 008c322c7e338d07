#include "tests/plugin/TestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// Runs one processing call of frames on buffers that start at -7 and answers the output.
std::vector<float> processBlock(CPluginBasis& effect, int32_t frames)
{
    std::vector<float> input(static_cast<size_t>(frames), 0.5f);
    std::vector<float> output(static_cast<size_t>(frames), -7.0f);
    float* in[] = {input.data()};
    float* out[] = {output.data()};
    effect.processReplacing(in, out, frames);
    return output;
}
void waitFor(const std::atomic<bool>& flag)
{
    while (!flag.load())
        std::this_thread::yield();
}

// An effect whose re-creation stops in the middle until it is let go, and whose processing
// path, once armed, lets it go between its two flag reads and waits there until the set-up
// call has returned: a set-up that starts before a processing call and ends inside it.
class InterleavedEffect : public TestEffect
{
public:
    void reinitAlgorithm() override
    {
        m_bReady.store(false);
        waitWhileProcessing();
        // Past its wait: the rest runs while a processing call may be inside the gap.
        m_inside.store(true);
        waitFor(m_letGo);
        ++m_nRecreations;
        m_nAlgoBlockSize.store(m_nBlockSize);
        m_bReady.store(true);
    }

    std::atomic<bool> m_inside{false};
    std::atomic<bool> m_letGo{false};
    std::atomic<bool> m_setUpDone{false};
    std::atomic<bool> m_armed{false};

protected:
    void betweenFlagReads() override
    {
        if (!m_armed.exchange(false))
            return;
        m_letGo.store(true);
        waitFor(m_setUpDone);
    }
};
} // namespace

TEST(ProcessingPath, BeforeAnAlgorithmExistsABlockPlaysSilence)
{
    TestEffect effect;
    effect.setup();
    const std::vector<float> out = processBlock(effect, 512);
    EXPECT_EQ(effect.m_nProcessed, 0);
    EXPECT_EQ(effect.m_nRecreations, 0);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);

    // Null buffers or an empty block are ignored, even when they are oversized.
    float* none[] = {nullptr};
    effect.processReplacing(none, none, 4096);
    effect.processReplacing(nullptr, nullptr, 4096);
    effect.processReplacing(none, none, 0);
    EXPECT_EQ(effect.m_nRecreations, 0);
}

TEST(ProcessingPath, LargerBlocksRecreateBeforeProcessing)
{
    TestEffect effect;
    effect.setup();
    processBlock(effect, 2048);
    EXPECT_EQ(effect.m_nRecreations, 1);
    EXPECT_EQ(effect.getBlockSize(), 2048);
    EXPECT_EQ(effect.m_nProcessed, 1);
    processBlock(effect, 1024);
    processBlock(effect, 2048);
    EXPECT_EQ(effect.m_nRecreations, 1);
    EXPECT_EQ(effect.getBlockSize(), 2048);

    // A block size raised by the host without a resume must not reach an algorithm made for
    // smaller blocks.
    effect.setBlockSize(4096);
    EXPECT_EQ(effect.m_nRecreations, 1);
    processBlock(effect, 4096);
    EXPECT_EQ(effect.m_nRecreations, 2);
    EXPECT_EQ(effect.m_nProcessed, 4);
}

TEST(ProcessingPath, SampleRateChangesRecreateAtOnce)
{
    TestEffect effect;
    effect.setup();
    effect.setSampleRate(48000.0f);
    EXPECT_EQ(effect.m_nRecreations, 1);
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    effect.setSampleRate(48000.0f);
    EXPECT_EQ(effect.m_nRecreations, 1);
    // Rates no algorithm can be built for are ignored.
    for (float rate : {0.0f, -44100.0f, NAN, INFINITY, 1e9f})
        effect.setSampleRate(rate);
    EXPECT_EQ(effect.m_nRecreations, 1);
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    // Block sizes of zero or less are ignored too.
    effect.setBlockSize(0);
    effect.setBlockSize(-64);
    EXPECT_EQ(effect.getBlockSize(), 1024);
}

TEST(ProcessingPath, ConfigurationCheckSeesEveryChangeOnce)
{
    TestEffect effect;
    effect.setup();
    EXPECT_TRUE(effect.configurationChanged()); // nothing recorded yet
    effect.reinitAlgorithm();
    EXPECT_FALSE(effect.configurationChanged());
    effect.setBlockSize(512);
    EXPECT_TRUE(effect.configurationChanged());
    EXPECT_FALSE(effect.configurationChanged());
    effect.setSampleRate(96000.0f);
    EXPECT_TRUE(effect.configurationChanged());
    EXPECT_FALSE(effect.configurationChanged());
}

TEST(SpeakerArrangement, FrameworkKeepsWhatItCanCarry)
{
    TestEffect effect;
    effect.setup();
    VstSpeakerArrangement mono{};
    mono.type = kSpeakerArrMono;
    mono.numChannels = 1;
    VstSpeakerArrangement stereo{};
    stereo.type = kSpeakerArrStereo;
    stereo.numChannels = 2;

    EXPECT_TRUE(effect.setSpeakerArrangement(&mono, &mono));
    EXPECT_EQ(effect.getInputChannelCount(), 1);
    EXPECT_EQ(effect.getOutputChannelCount(), 1);
    // A stereo input is refused; the output follows the kept input.
    EXPECT_FALSE(effect.setSpeakerArrangement(&stereo, &stereo));
    EXPECT_EQ(effect.getInputChannelCount(), 1);
    EXPECT_EQ(effect.getOutputChannelCount(), 1);
    EXPECT_FALSE(effect.setSpeakerArrangement(&mono, &stereo));
    EXPECT_EQ(effect.getOutputChannelCount(), 1);
    EXPECT_FALSE(effect.setSpeakerArrangement(nullptr, &mono));
    EXPECT_TRUE(effect.configurationChanged());
}

// A processing call that meets a set-up which finishes while the call reads its flags either
// processes or plays silence; it never leaves the host's buffer as it was.
TEST(ProcessingPath, ASetUpEndingDuringTheFlagReadsStillGivesAWrittenBlock)
{
    InterleavedEffect effect;
    effect.setup();
    effect.m_letGo.store(true);
    effect.setSampleRate(48000.0f); // an algorithm exists
    effect.m_letGo.store(false);
    effect.m_inside.store(false);
    ASSERT_EQ(processBlock(effect, 256)[0], 1.0f);

    std::thread setUp(
        [&]
        {
            effect.setSampleRate(96000.0f);
            effect.m_setUpDone.store(true);
        });
    waitFor(effect.m_inside);
    effect.m_armed.store(true);
    const std::vector<float> out = processBlock(effect, 256);
    setUp.join();
    EXPECT_EQ(effect.m_nRecreations, 2);
    EXPECT_FALSE(effect.m_armed.load()); // the gap was reached
    for (float v : out)
        ASSERT_TRUE(v == 0.0f || v == 1.0f) << v;
}
