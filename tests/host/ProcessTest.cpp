// undulo-host process: samples, latency, channels, parameters, programs and formats.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class HostProcess : public ::testing::Test
{
protected:
    // Writes signal to in.wav, runs process into outName and reads the result back.
    Audio process(const Audio& signal, std::vector<std::string> options,
                  const std::string& outName = "out.wav")
    {
        writeAudio(m_folder / "in.wav", signal);
        std::vector<std::string> args = {"process", TEST_DELAY_PLUGIN, m_folder / "in.wav",
                                         m_folder / outName};
        args.insert(args.end(), options.begin(), options.end());
        const HostResult result = runHost(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return readAudio(m_folder / outName);
    }

    // Expects out == gain * in, frame for frame, delayed by shift frames (zeros before).
    static void expectScaled(const Audio& in, const Audio& out, float gain, size_t shift = 0)
    {
        ASSERT_EQ(out.channels, in.channels);
        ASSERT_EQ(out.frames(), in.frames());
        EXPECT_EQ(out.sampleRate, in.sampleRate);
        for (int c = 0; c < in.channels; ++c)
            for (size_t i = 0; i < out.frames(); ++i)
            {
                const float expected = i < shift ? 0.0f : gain * in.at(i - shift, c);
                ASSERT_EQ(out.at(i, c), expected) << "frame " << i << " channel " << c;
            }
    }

    TempFolder m_folder;
};
} // namespace

TEST_F(HostProcess, LatencyIsTrimmedAndTheTailFlushedForEveryBlockSize)
{
    // 48 kHz: the test effect's latency is 48 frames, so the rate must reach it before resume.
    const Audio signal = makeSignal(3000, 1, 48000);
    for (const char* block : {"1", "7", "48", "512", "5000"})
    {
        SCOPED_TRACE(std::string("block ") + block);
        expectScaled(signal, process(signal, {"--block", block}), 1.0f);
    }
    expectScaled(signal, process(signal, {}), 1.0f);
}

TEST_F(HostProcess, KeepLatencyLeavesTheDelayAtTheStart)
{
    const Audio signal = makeSignal(2000, 1, 48000);
    expectScaled(signal, process(signal, {"--keep-latency"}), 1.0f, 48);
    const Audio signal44 = makeSignal(2000, 1, 44100);
    expectScaled(signal44, process(signal44, {"--keep-latency", "--block", "100"}), 1.0f, 44);
}

TEST_F(HostProcess, EachChannelRunsInItsOwnInstance)
{
    // A shared instance would pass one channel's delayed samples into the next.
    const Audio signal = makeSignal(1500, 3, 44100);
    expectScaled(signal, process(signal, {}), 1.0f);
    expectScaled(signal, process(signal, {"--keep-latency"}), 1.0f, 44);
}

TEST_F(HostProcess, ParametersArriveInTheirOwnUnit)
{
    const Audio signal = makeSignal(1000, 2, 44100);
    // Gain runs from 0 to 4: "3" only means 3 when it is read as a plain value.
    expectScaled(signal, process(signal, {"--param", "0=3"}), 3.0f);
    expectScaled(signal, process(signal, {"--param=0=0.5", "--param", "0=1.5"}), 1.5f);

    const Audio shifted = process(signal, {"--param", "1=0.25"});
    ASSERT_EQ(shifted.frames(), signal.frames());
    EXPECT_EQ(shifted.at(10, 1), signal.at(10, 1) + 0.25f);
}

TEST_F(HostProcess, ProgramsByNumberOrName)
{
    const Audio signal = makeSignal(800, 1, 44100);
    expectScaled(signal, process(signal, {"--program", "double"}), 2.0f);
    expectScaled(signal, process(signal, {"--program", "1"}), 2.0f);
    // Parameters apply on top of the program.
    expectScaled(signal, process(signal, {"--program", "double", "--param", "0=0.5"}), 0.5f);
}

TEST_F(HostProcess, OutputFormatFollowsTheExtensionAndKeepsTheSampleFormat)
{
    Audio signal = makeSignal(600, 2, 48000);
    signal.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const struct
    {
        const char* name;
        int format;
        bool lossless;
    } cases[] = {
        {"out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
        {"out.AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, true},
        {"out.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, true},
        {"out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
        {"out.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, false},
        {"out.unknown", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
        {"out", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
    };
    writeAudio(m_folder / "ref.wav", signal);
    const Audio reference = readAudio(m_folder / "ref.wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Audio out = process(signal, {}, c.name);
        EXPECT_EQ(out.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.format);
        EXPECT_EQ(out.channels, 2);
        // 16-bit samples pass a unity effect unchanged in every lossless format.
        if (c.lossless)
            expectScaled(reference, out, 1.0f);
    }
}

TEST_F(HostProcess, PassthroughCopiesEveryChannelWithoutAPlugin)
{
    // No plug-in, so no latency to trim: the copy is exact for any block size.
    const Audio signal = makeSignal(2500, 3, 22050);
    writeAudio(m_folder / "in.wav", signal);
    for (const char* block : {"1", "333", "4096"})
    {
        SCOPED_TRACE(std::string("block ") + block);
        const HostResult result = runHost({"process", "--passthrough", m_folder / "in.wav",
                                           m_folder / "out.wav", "--block", block});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        expectScaled(signal, readAudio(m_folder / "out.wav"), 1.0f);
    }
}

TEST_F(HostProcess, ProgressBarOnlyOnATerminalForLongFiles)
{
    const Audio longSignal = makeSignal(8000 * 10, 1, 8000);
    writeAudio(m_folder / "long.wav", longSignal);
    const std::vector<std::string> args = {"process", TEST_DELAY_PLUGIN, m_folder / "long.wav",
                                           m_folder / "out.wav"};
    const HostResult terminal = runHostOnTerminal(args);
    EXPECT_EQ(terminal.exitCode, 0) << terminal.out;
    EXPECT_NE(terminal.out.find("processing ["), std::string::npos) << terminal.out;
    EXPECT_NE(terminal.out.find("100%"), std::string::npos) << terminal.out;
    expectScaled(longSignal, readAudio(m_folder / "out.wav"), 1.0f);

    const HostResult piped = runHost(args);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");

    const Audio shortSignal = makeSignal(8000 * 2, 1, 8000);
    writeAudio(m_folder / "short.wav", shortSignal);
    const HostResult shortRun = runHostOnTerminal(
        {"process", TEST_DELAY_PLUGIN, m_folder / "short.wav", m_folder / "out.wav"});
    EXPECT_EQ(shortRun.exitCode, 0);
    EXPECT_EQ(shortRun.out.find("processing ["), std::string::npos) << shortRun.out;
}

TEST_F(HostProcess, LongFilesLineUpAcrossTheReadAndWriteChunks)
{
    // Many chunks of blocks, with block sizes that do not divide a chunk and one larger than
    // a chunk; 6 x 16384 frames in blocks of 1 end on a chunk boundary, so the latency tail
    // starts a chunk of its own.
    const Audio signal = makeSignal(6 * 16384, 2, 48000);
    for (const char* block : {"1", "7", "5000", "16385"})
    {
        SCOPED_TRACE(std::string("block ") + block);
        expectScaled(signal, process(signal, {"--block", block}), 1.0f);
    }
    expectScaled(signal, process(signal, {"--keep-latency", "--block", "333"}), 1.0f, 48);
}
