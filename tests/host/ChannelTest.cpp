// undulo-host meets plug-ins of one or two inputs with files of one to several channels, and
// runs the instances of a many-channel file on a pool of threads.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(HostChannels, OneInstanceTakesAsManyChannelsAsThePluginHasInputs)
{
    TempFolder folder;
    // The test plug-ins with Swap selected: a stereo instance crosses its two channels.
    const struct
    {
        const char* plugin;
        int channels;
        int outputs;
        std::function<float(const Audio&, size_t, int)> expected;
    } cases[] = {
        {TEST_STEREO_PLUGIN, 2, 2,
         [](const Audio& in, size_t i, int c) { return in.at(i, 1 - c); }},
        // A mono file reaches both inputs.
        {TEST_STEREO_PLUGIN, 1, 2, [](const Audio& in, size_t i, int) { return in.at(i, 0); }},
        // The third channel is an instance of its own, with silence on its second input.
        {TEST_STEREO_PLUGIN, 3, 3,
         [](const Audio& in, size_t i, int c) { return c < 2 ? in.at(i, 1 - c) : 0.0f; }},
        // 1-in/2-out: a mono file becomes stereo; a stereo file keeps one output per instance.
        {TEST_ONE_IN_PLUGIN, 1, 2,
         [](const Audio& in, size_t i, int c) { return c == 0 ? in.at(i, 0) : -in.at(i, 0); }},
        {TEST_ONE_IN_PLUGIN, 2, 2, [](const Audio& in, size_t i, int c) { return in.at(i, c); }},
        // 2-in/1-out: the second input is a side chain, silent; each channel its own instance.
        {TEST_SIDE_CHAIN_PLUGIN, 2, 2,
         [](const Audio& in, size_t i, int c) { return in.at(i, c); }},
        {TEST_SIDE_CHAIN_PLUGIN, 1, 1, [](const Audio& in, size_t i, int) { return in.at(i, 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.plugin) + " on " + std::to_string(c.channels) + " channels");
        const Audio signal = makeSignal(900, c.channels, 44100);
        writeAudio(folder / "in.wav", signal);
        const HostResult result = runHost(
            {"process", c.plugin, folder / "in.wav", folder / "out.wav", "--param", "Mode=Swap"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Audio out = readAudio(folder / "out.wav");
        ASSERT_EQ(out.channels, c.outputs);
        ASSERT_EQ(out.frames(), signal.frames());
        for (size_t i = 0; i < out.frames(); ++i)
            for (int ch = 0; ch < out.channels; ++ch)
                ASSERT_EQ(out.at(i, ch), c.expected(signal, i, ch)) << i << " " << ch;
    }
}

TEST(HostChannels, ThePoolWritesTheSameFileAsOneThread)
{
    TempFolder folder;
    // Channels enough for the pool to take the file (fewer run on one thread whatever --threads).
    const Audio signal = makeSignal(70000, 24, 48000);
    writeAudio(folder / "in.wav", signal);
    Audio reference;
    std::string referenceBytes;
    for (const char* threads : {"1", "3", "7", "16"})
    {
        SCOPED_TRACE(std::string("threads ") + threads);
        const HostResult result =
            runHost({"process", TEST_DELAY_PLUGIN, folder / "in.wav", folder / "out.wav",
                     "--threads", threads, "--block", "300"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Audio out = readAudio(folder / "out.wav");
        if (reference.samples.empty())
            reference = out;
        EXPECT_TRUE(out == reference);
        // Byte for byte too, in a format whose header holds no time.
        const HostResult au = runHost({"process", TEST_DELAY_PLUGIN, folder / "in.wav",
                                       folder / "out.au", "--threads", threads, "--block", "300"});
        ASSERT_EQ(au.exitCode, 0) << au.err;
        const std::string bytes = readFile(folder / "out.au");
        if (referenceBytes.empty())
            referenceBytes = bytes;
        EXPECT_TRUE(bytes == referenceBytes);
    }
    // And the result is each channel through its own instance.
    const Audio out = readAudio(folder / "out.wav");
    ASSERT_EQ(out.frames(), signal.frames());
    for (size_t i = 0; i < out.frames(); i += 97)
        for (int c = 0; c < 24; ++c)
            ASSERT_EQ(out.at(i, c), signal.at(i, c));
}
