#include "tests/plugin/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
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
} // namespace

TEST(ProcessingPath, NothingIsTouchedBeforeAnAlgorithmExists)
{
    TestEffect effect;
    effect.setup();
    const std::vector<float> out = processBlock(effect, 512);
    EXPECT_EQ(effect.m_nProcessed, 0);
    EXPECT_EQ(effect.m_nRecreations, 0);
    for (float v : out)
        ASSERT_EQ(v, -7.0f);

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
