// undulo-host process: samples, latency, channels, parameters, programs and formats.
#include "host/CRenderJob.h"
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
// Checks the host's process command from outside: a test generates a signal, process() writes it
// to in.wav, runs the delay plug-in over it and reads the result back, and expectScaled() compares
// that with the input frame by frame. The comparison is exact, so a lost, doubled or shifted frame
// at a block or chunk edge shows up. Tests of refusals, pipes and the terminal run the host
// themselves and look at its exit code and text. Some of them reuse the in.wav that the last
// process() call left in the folder, so the order of calls within a test matters.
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
        // The length must match even with a shift: of 2000 frames delayed by 48, the input's last
        // 48 are cut off. These checks are fatal so that at() stays in range, but they leave only
        // this function, not the calling test.
        ASSERT_EQ(out.frames(), in.frames());
        EXPECT_EQ(out.sampleRate, in.sampleRate);
        for (int c = 0; c < in.channels; ++c)
            for (size_t i = 0; i < out.frames(); ++i)
            {
                // The test on i comes first because i - shift is unsigned and would wrap to a huge
                // index.
                const float expected = i < shift ? 0.0f : gain * in.at(i - shift, c);
                ASSERT_EQ(out.at(i, c), expected) << "frame " << i << " channel " << c;
            }
    }

    TempFolder m_folder;
};

// "0:07", "12:34": minutes and two digits of seconds.
bool isClock(const std::string& text)
{
    const size_t nColon = text.find(':');
    // The colon must be third from the end: 4 - 1 = 3 for "0:07" and 5 - 2 = 3 for "12:34". With
    // hours, "1:02:03" gives 7 - 1 = 6 and is refused.
    if (nColon == std::string::npos || nColon == 0 || text.size() - nColon != 3)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != nColon && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Whether a redraw of the bar ends in "M:SS elapsed, M:SS left" (kind " left") or is the last
// one, "100% M:SS elapsed" (kind "100%").
bool showsTimes(const std::string& out, const std::string& kind)
{
    size_t nStart = 0;
    while (nStart < out.size())
    {
        // Redraws are parted by carriage returns rather than new lines, so either character ends a
        // piece; text after the last one counts as well.
        size_t nEnd = out.find_first_of("\r\n", nStart);
        if (nEnd == std::string::npos)
            nEnd = out.size();
        const std::string line = out.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        const size_t nPercent = line.find("% ");
        if (nPercent == std::string::npos)
            continue;
        std::istringstream words(line.substr(nPercent + 2));
        std::string elapsed, word, left, last;
        // A finished bar, "100% 0:05 elapsed", fills only two words, and the failed reads leave
        // left and last empty. "50% 0:03 elapsed, 0:03 left" fills all four, and its comma also
        // tells the two forms apart.
        words >> elapsed >> word >> left >> last;
        if (kind == " left" && isClock(elapsed) && word == "elapsed," && isClock(left) &&
            last == "left")
            return true;
        if (kind == "100%" && nPercent >= 3 && line.compare(nPercent - 3, 5, "100% ") == 0 &&
            isClock(elapsed) && word == "elapsed" && left.empty())
            return true;
    }
    return false;
}
} // namespace

TEST_F(HostProcess, LatencyIsTrimmedAndTheTailFlushedForEveryBlockSize)
{
    // 48 kHz: the test effect's latency is 48 frames, so the rate must reach it before resume.
    const Audio signal = makeSignal(3000, 1, 48000);
    // Blocks shorter than the 48-frame latency, equal to it, longer, and longer than the whole
    // 3000-frame input. The last 48 input frames come out only if the host feeds the plug-in more
    // after the input ends.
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
    // The delay follows the sample rate: 48 frames at 48 kHz, and 44 whole frames at 44.1 kHz.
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
    // Both spellings are taken, the text after --param= being split at its own equals sign, and
    // the later setting of a parameter wins: 1.5, not 0.5.
    expectScaled(signal, process(signal, {"--param=0=0.5", "--param", "0=1.5"}), 1.5f);

    const Audio shifted = process(signal, {"--param", "1=0.25"});
    ASSERT_EQ(shifted.frames(), signal.frames());
    // An added offset is no gain, so expectScaled cannot check it. Frame 10 lies within the first
    // 44, so a match also needs the latency trimmed.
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
    // The extension is matched in upper case too, and a missing or unknown one gives WAV here, the
    // input's own type. Vorbis and Opus are lossy, so only their format and channel count are
    // checked.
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
        {"out.unknown", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"out", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
    };
    writeAudio(m_folder / "ref.wav", signal);
    // The generated floats are rounded when stored as 16-bit, so the comparison uses the file read
    // back, which went through the same rounding as in.wav.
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

TEST_F(HostProcess, SampleFormatIsKeptOrMadeMorePreciseNeverLessUnlessAsked)
{
    constexpr int kRefused = 0;
    // FLAC takes float as 24-bit and mu-law as 16-bit, but 64-bit float and 32-bit integers are
    // refused; for the integers --bits 24 accepts the loss. Eight bits are unsigned in WAV and
    // signed in AIFF and FLAC. --float alone gives 32 bits, and with --bits 64 it gives double.
    const struct
    {
        int input; // the input file's whole format
        const char* name;
        std::vector<std::string> options;
        int expected; // kRefused: rc 2, nothing written
    } cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_24, "out.caf", {}, SF_FORMAT_CAF | SF_FORMAT_PCM_24},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_S8},
        {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
        {SF_FORMAT_AU | SF_FORMAT_ULAW, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_ULAW},
        {SF_FORMAT_AU | SF_FORMAT_ULAW, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "out.flac", {}, kRefused},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_32, "out.flac", {}, kRefused},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_32,
         "out.flac",
         {"--bits", "24"},
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         "out.wav",
         {"--bits", "16"},
         SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         "out.wav",
         {"--bits=8"},
         SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         "out.aiff",
         {"--bits", "8"},
         SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {"--float"}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         "out.wav",
         {"--float", "--bits", "64"},
         SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.flac", {"--float"}, kRefused},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {"--bits", "12"}, kRefused},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         "out.x",
         {"--type", "aiff"},
         SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {"--type", "nosuch"}, kRefused},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.input));
        Audio signal = makeSignal(300, 1, 44100);
        signal.format = c.input;
        const std::string in =
            m_folder / ((c.input & SF_FORMAT_TYPEMASK) == SF_FORMAT_AU ? "in.au" : "in.wav");
        writeAudio(in, signal);
        const std::string out = m_folder / c.name;
        std::vector<std::string> args = {"process", TEST_DELAY_PLUGIN, in, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const HostResult result = runHost(args);
        if (c.expected == kRefused)
        {
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_NE(result.err, "");
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readAudio(out).format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.expected);
        // Several cases share a name such as out.flac. Left in place, the file of an accepted case
        // would make a later refused one fail its check that nothing was written.
        std::filesystem::remove(out);
    }
}

TEST_F(HostProcess, StandardInputAndOutputInAPipe)
{
    // AU goes through pipes both ways; the shell's pipes are real ones (no seeking).
    Audio signal = makeSignal(5000, 2, 44100);
    signal.format = SF_FORMAT_AU | SF_FORMAT_FLOAT;
    writeAudio(m_folder / "in.au", signal);
    const std::string command = "cat '" + (m_folder / "in.au").string() + "' | " +
                                UNDULO_HOST_PATH + " process " + TEST_DELAY_PLUGIN +
                                " - - | cat > '" + (m_folder / "out.au").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Audio out = readAudio(m_folder / "out.au");
    EXPECT_EQ(out.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AU);
    expectScaled(readAudio(m_folder / "in.au"), out, 1.0f);

    // Other types as asked; one that cannot stream is refused by name.
    const std::string raw = UNDULO_HOST_PATH + std::string(" process ") + TEST_DELAY_PLUGIN + " '" +
                            (m_folder / "in.au").string() + "' - --type raw --bits 16 | wc -c";
    FILE* pipe = popen(raw.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    long nBytes = 0;
    EXPECT_EQ(std::fscanf(pipe, "%ld", &nBytes), 1);
    pclose(pipe);
    // Raw audio has no header, so wc counts samples alone: 5000 frames of 2 channels at 2 bytes
    // make 20000.
    EXPECT_EQ(nBytes, 5000 * 2 * 2);
    // The trailing cat makes standard output a pipe, which the refusal depends on. The shell
    // returns cat's status, 0 even though the host refuses, so the proof is in err.txt.
    const std::string wav = UNDULO_HOST_PATH + std::string(" process ") + TEST_DELAY_PLUGIN + " '" +
                            (m_folder / "in.au").string() + "' - --type wav 2> '" +
                            (m_folder / "err.txt").string() + "' | cat > /dev/null";
    ASSERT_EQ(std::system(wav.c_str()), 0);
    EXPECT_EQ(readFile(m_folder / "err.txt"),
              "undulo-host: wav files cannot be written to a pipe (their header is finished "
              "after the audio); --type au, flac, mp3, ogg, raw can\n");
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
    // Ten seconds at 8 kHz, against two seconds for the short file below, which must show no bar;
    // the low rate keeps the frame count small.
    const Audio longSignal = makeSignal(8000 * 10, 1, 8000);
    writeAudio(m_folder / "long.wav", longSignal);
    const std::vector<std::string> args = {"process", TEST_DELAY_PLUGIN, m_folder / "long.wav",
                                           m_folder / "out.wav"};
    const HostResult terminal = runHostOnTerminal(args);
    EXPECT_EQ(terminal.exitCode, 0) << terminal.out;
    EXPECT_NE(terminal.out.find("processing ["), std::string::npos) << terminal.out;
    EXPECT_NE(terminal.out.find("100%"), std::string::npos) << terminal.out;
    // Each redraw tells the time taken and, until the end, the time left.
    EXPECT_TRUE(showsTimes(terminal.out, " left")) << terminal.out;
    EXPECT_TRUE(showsTimes(terminal.out, "100%")) << terminal.out;
    expectScaled(longSignal, readAudio(m_folder / "out.wav"), 1.0f);

    // A narrow terminal: every redraw fits in one line, so the bar never wraps onto new ones.
    for (int columns : {30, 12, 3})
    {
        SCOPED_TRACE("columns " + std::to_string(columns));
        const HostResult narrow = runHostOnTerminal(args, columns);
        EXPECT_EQ(narrow.exitCode, 0) << narrow.out;
        // "100%" needs four characters and a three-column line may use two, so there only a
        // carriage return is looked for.
        EXPECT_NE(narrow.out.find(columns > 3 ? "100%" : "\r"), std::string::npos) << narrow.out;
        // The first line break must be the last character. For empty output both sides would be
        // npos, a case the search above already rules out.
        EXPECT_EQ(narrow.out.find('\n'), narrow.out.size() - 1) << narrow.out; // one line
        size_t nStart = 0;
        while (nStart < narrow.out.size())
        {
            size_t nEnd = narrow.out.find_first_of("\r\n", nStart);
            if (nEnd == std::string::npos)
                nEnd = narrow.out.size();
            // Strictly less, so the last column stays free; many terminals wrap once it is filled.
            // At 30 columns a redraw may have 29 characters.
            EXPECT_LT(nEnd - nStart, static_cast<size_t>(columns)) << narrow.out;
            nStart = nEnd + 1;
        }
    }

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
    // Several chunks of blocks (a stereo chunk holds kChunkFrames frames, read in one call),
    // with block sizes that divide neither and one larger than a read; 3 chunks of frames in
    // blocks of 1 end on a chunk boundary, so the latency tail starts a chunk of its own.
    const Audio signal = makeSignal(3 * CRenderJob::kChunkFrames, 2, 48000);
    for (const char* block : {"1", "7", "5000", "40000"})
    {
        SCOPED_TRACE(std::string("block ") + block);
        expectScaled(signal, process(signal, {"--block", block}), 1.0f);
    }
    expectScaled(signal, process(signal, {"--keep-latency", "--block", "333"}), 1.0f, 48);
}

TEST_F(HostProcess, FilesOfAboutOneChunkLineUpAtItsEdges)
{
    // At 512-frame blocks a chunk is kChunkFrames frames: the reader's last chunk may be
    // empty, one frame, or one frame short of full, and the 48-frame latency tail then lands
    // in the same chunk or in one of its own.
    constexpr size_t kChunk = CRenderJob::kChunkFrames;
    for (const int channels : {1, 2})
        for (const size_t frames : {size_t(0), size_t(1), kChunk - 1, kChunk, kChunk + 1})
        {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(frames) +
                         " frames");
            const Audio signal = makeSignal(frames, channels, 48000);
            expectScaled(signal, process(signal, {}), 1.0f);
            expectScaled(signal, process(signal, {"--keep-latency"}), 1.0f, 48);
            // Reads the in.wav that the process() calls above wrote from the same signal, so it
            // has to come after them.
            const HostResult copy =
                runHost({"process", "--passthrough", m_folder / "in.wav", m_folder / "copy.wav"});
            EXPECT_EQ(copy.exitCode, 0) << copy.err;
            expectScaled(signal, readAudio(m_folder / "copy.wav"), 1.0f);
        }
}

TEST_F(HostProcess, TailGoesOnProcessingAfterTheInputWithTheLatencyStillTrimmed)
{
    // Offset 0.5 (normalised 0.75): every frame the plug-in made shows it, the tail's too.
    const Audio signal = makeSignal(3000, 2, 48000);
    for (const char* block : {"1", "512"})
        for (const bool keepLatency : {false, true})
        {
            SCOPED_TRACE(std::string("block ") + block + (keepLatency ? " keep-latency" : ""));
            std::vector<std::string> options = {"--tail", "0.01",    "--norm",
                                                "1=0.75", "--block", block};
            if (keepLatency)
                options.push_back("--keep-latency");
            const Audio out = process(signal, options);
            const size_t nShift = keepLatency ? 48 : 0;
            // At 48 kHz a tail of 0.01 seconds is 480 frames, making 3480 in all, whether or not
            // the latency is kept.
            ASSERT_EQ(out.frames(), signal.frames() + 480);
            for (int c = 0; c < 2; ++c)
                for (size_t i = 0; i < out.frames(); ++i)
                {
                    // This wraps for i below nShift, but the next line tests i first and then
                    // ignores it. With a shift of 48, frame 3047 takes the last input frame, 2999,
                    // and frames 3048 to 3479 expect silence plus the offset.
                    const size_t nFrom = i - nShift;
                    const float in =
                        i >= nShift && nFrom < signal.frames() ? signal.at(nFrom, c) : 0.0f;
                    // The offset is expected on every frame, the 48 of kept latency included.
                    // Zeros appended without running the plug-in would read 0 instead of 0.5.
                    ASSERT_EQ(out.at(i, c), in + 0.5f) << "frame " << i << " channel " << c;
                }
        }

    // Below the range, no number, above 3600, a value that compares false with both limits, and
    // nothing at all. The input is the in.wav of the loop above, so it exists and the bad option
    // is left as the cause.
    for (const char* bad : {"-1", "x", "1e9", "nan", ""})
    {
        const HostResult refused = runHost(
            {"process", TEST_DELAY_PLUGIN, m_folder / "in.wav", m_folder / "o.wav", "--tail", bad});
        EXPECT_EQ(refused.exitCode, 2) << bad;
        EXPECT_NE(refused.err.find("--tail takes seconds from 0 to 3600"), std::string::npos)
            << refused.err;
    }
}
