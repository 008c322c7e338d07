// undulo-host between pipes (Linux, where the test's commands go through the shell): the types
// that stream, the same bytes on every run, read again from a pipe; headerless input described
// with --raw; and types that cannot stream refused before anything is written.
#ifndef _WIN32
#include "tests/host/files/FileFixture.h"

#include <sys/stat.h>

namespace
{
class HostPipes : public FileFixture
{
protected:
    static std::vector<float> samples(const std::string& path)
    {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (!file)
            return {};
        // A stream may not know its length: read to its end.
        std::vector<float> values;
        std::vector<float> block(4096 * static_cast<size_t>(info.channels));
        while (const sf_count_t frames = sf_readf_float(file, block.data(), 4096))
            values.insert(values.end(), block.begin(), block.begin() + frames * info.channels);
        EXPECT_EQ(sf_error(file), SF_ERR_NO_ERROR) << sf_strerror(file);
        sf_close(file);
        return values;
    }

    const std::string m_host = UNDULO_HOST_PATH;
};
} // namespace

TEST_F(HostPipes, EveryStreamingTypeGoesFromOneHostToTheNext)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, 20000);
    for (const char* type : {"flac", "au", "raw", "ogg", "opus", "mp3"})
    {
        SCOPED_TRACE(type);
        const std::string raw = std::string(type) == "raw" ? " --raw 48000:2:24" : "";
        // The stream itself, then the stream read by a second host from its pipe.
        const ProgramResult stream =
            runCommandLine(m_host + " process --passthrough " + at("in.wav") + " - --type " + type +
                           " | cat > " + at("stream"));
        ASSERT_EQ(stream.exitCode, 0) << stream.output;
        const std::vector<unsigned char> first = bytes(at("stream"));
        ASSERT_EQ(runCommandLine(m_host + " process --passthrough " + at("in.wav") + " - --type " +
                                 type + " | cat > " + at("stream"))
                      .exitCode,
                  0);
        EXPECT_TRUE(bytes(at("stream")) == first) << "the second run streamed other bytes";
        const ProgramResult piped =
            runCommandLine(m_host + " process --passthrough " + at("in.wav") + " - --type " + type +
                           " | " + m_host + " process --passthrough - " + at("out.wav") + raw);
        ASSERT_EQ(piped.exitCode, 0) << piped.output;
        EXPECT_EQ(piped.output, "");
        const std::vector<float> out = samples(at("out.wav"));
        if (std::string(type) == "flac" || std::string(type) == "au" || std::string(type) == "raw")
        {
            EXPECT_TRUE(out == samples(at("in.wav")));
        }
        else
        {
            EXPECT_GE(out.size(), 2u * 20000); // lossy coders add their padding
            EXPECT_LE(out.size(), 2u * 24000);
        }
        if (std::string(type) == "flac")
        {
            // Nothing after the last frame: a reader of the whole stream meets no junk.
            EXPECT_TRUE(samples(at("stream")) == samples(at("in.wav")));
        }
    }
}

TEST_F(HostPipes, AWavOnStandardInputStreamsWithoutWaitingForItsEnd)
{
    // The first half of the file goes in; the rest only once the output has grown past its
    // header, which it does only if the host works on what has come so far.
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 300000);
    const std::string size = "$(stat -c %s " + at("out.au") + " 2>/dev/null || echo 0)";
    const ProgramResult result = runCommandLine(
        "(head -c 600000 " + at("in.wav") + "; i=0; while [ " + size +
        " -lt 100000 ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; [ " + size +
        " -ge 100000 ] && : > " + at("streamed") + "; tail -c +600001 " + at("in.wav") + ") | " +
        m_host + " process --passthrough - - --type au > " + at("out.au"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(at("streamed"))) << "no output before the input's end";
    EXPECT_TRUE(samples(at("out.au")) == samples(at("in.wav")));
}

TEST_F(HostPipes, HeaderlessInputNeedsItsDescription)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 3000);
    ASSERT_EQ(host("process --passthrough " + at("in.wav") + " " + at("in.raw")).exitCode, 0);
    const ProgramResult described =
        runCommandLine("cat " + at("in.raw") + " | " + m_host + " process --passthrough - " +
                       at("out.wav") + " --raw 22050:2:16");
    ASSERT_EQ(described.exitCode, 0) << described.output;
    EXPECT_TRUE(samples(at("out.wav")) == samples(at("in.wav")));
    EXPECT_EQ(inspect(at("out.wav")).samplerate, 22050);
    // A named file too, and without a description a hint at it.
    ASSERT_EQ(
        host("process --passthrough " + at("in.raw") + " " + at("named.wav") + " --raw 22050:2:16")
            .exitCode,
        0);
    EXPECT_TRUE(samples(at("named.wav")) == samples(at("in.wav")));
    const ProgramResult bare = runCommandLine("cat " + at("in.raw") + " | " + m_host +
                                              " process --passthrough - " + at("bare.wav"));
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_NE(bare.output.find("--raw RATE:CHANNELS:FORMAT"), std::string::npos) << bare.output;
    for (const char* wrong : {"22050:2", "22050:0:16", "x:2:16", "22050:2:12", "22050:2:16:1"})
    {
        const ProgramResult result =
            host("process --passthrough " + at("in.raw") + " " + at("x.wav") + " --raw " + wrong);
        EXPECT_EQ(result.exitCode, 2) << wrong;
        EXPECT_NE(result.output.find("--raw takes"), std::string::npos) << result.output;
    }
}

TEST_F(HostPipes, TypesThatCannotStreamAreRefusedBeforeAnyByteIsWritten)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1000);
    for (const char* type : {"wav", "aiff", "caf"})
    {
        SCOPED_TRACE(type);
        const ProgramResult result =
            runCommandLine("(" + m_host + " process --passthrough " + at("in.wav") + " - --type " +
                           type + "; echo rc=$? >&2) 2>" + at("err") + " | wc -c");
        EXPECT_EQ(result.output, "0\n");
        const std::vector<unsigned char> err = bytes(at("err"));
        const std::string message(err.begin(), err.end());
        EXPECT_NE(message.find("cannot be written to a pipe"), std::string::npos) << message;
        EXPECT_NE(message.find("rc=2"), std::string::npos) << message;
    }
    // Standard output that is a file is written back as any file is.
    ASSERT_EQ(runCommandLine(m_host + " process --passthrough " + at("in.wav") +
                             " - --type wav > " + at("out.wav"))
                  .exitCode,
              0);
    EXPECT_EQ(inspect(at("out.wav")).frames, 1000);
}

TEST_F(HostPipes, NamedPipeAsOutIsAPipeToo)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 3000);
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
    // The reader gets an end of file once a writer has come and gone: the host, or ':' after
    // a refusal, which never opened the pipe.
    const auto through = [&](const std::string& type)
    {
        return runCommandLine("(cat " + at("fifo") + " > " + at("read") + " & " + m_host +
                              " process --passthrough " + at("in.wav") + " " + at("fifo") +
                              " --type " + type +
                              "; rc=$?; [ $rc -eq 0 ] || timeout 5 sh -c ': > " + at("fifo") + "'" +
                              "; wait; echo rc=$rc)");
    };
    for (const char* type : {"aiff", "wav"})
    {
        const ProgramResult refused = through(type);
        EXPECT_NE(refused.output.find("cannot be written to a pipe"), std::string::npos)
            << refused.output;
        EXPECT_NE(refused.output.find("rc=2"), std::string::npos) << refused.output;
        EXPECT_EQ(bytes(at("read")).size(), 0u) << type;
    }
    // FLAC goes through whole, with nothing written after its last frame; Ogg the same twice.
    EXPECT_NE(through("flac").output.find("rc=0"), std::string::npos);
    EXPECT_TRUE(samples(at("read")) == samples(at("in.wav")));
    EXPECT_NE(through("ogg").output.find("rc=0"), std::string::npos);
    const std::vector<unsigned char> first = bytes(at("read"));
    EXPECT_NE(through("ogg").output.find("rc=0"), std::string::npos);
    EXPECT_TRUE(bytes(at("read")) == first);
}
#endif
