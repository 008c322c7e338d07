// undulo-host never damages an existing output: a failed, interrupted or terminated run
// leaves it byte for byte as it was and leaves nothing beside it; pipes are written directly
// and never removed.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Gives each test an input of 200000 stereo frames and an existing keep.wav whose bytes are
// remembered, so that a test can run the host on them and then compare both the content and the
// folder listing.
class HostSafeWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeAudio(m_folder / "in.wav", makeSignal(200000, 2, 44100));
        // An existing output that is no copy of anything the host would write.
        std::ofstream stream(m_folder / "keep.wav", std::ios::binary);
        for (int i = 0; i < 5000; ++i)
            stream << static_cast<char>(i * 7);
        // Closing flushes the stream. Without it the read below could miss buffered bytes, and
        // m_before would be a wrong baseline.
        stream.close();
        m_before = readFile(m_folder / "keep.wav");
    }

    // The output as it was, and no file left in the folder beyond the ones named.
    void expectUntouched(const std::set<std::string>& others = {"in.wav"})
    {
        EXPECT_EQ(readFile(m_folder / "keep.wav"), m_before);
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            names.insert(entry.path().filename().string());
        std::set<std::string> expected = others;
        expected.insert("keep.wav");
        // Comparing whole sets catches a leftover file as well as a vanished one, so a caller must
        // name every other file that it put into the folder itself.
        EXPECT_EQ(names, expected);
    }

    TempFolder m_folder;
    std::string m_before;
};

// A single write may take only part of the bytes, so the loop goes on from nDone. A failed
// assertion leaves this helper only, not the calling test.
void writeBytes(int file, const std::string& bytes)
{
    size_t nDone = 0;
    while (nDone < bytes.size())
    {
        const ssize_t n = ::write(file, bytes.data() + nDone, bytes.size() - nDone);
        ASSERT_GT(n, 0);
        nDone += static_cast<size_t>(n);
    }
}

// Whether the process holds a file open in folder other than its input: the output begun.
bool holdsOutputIn(int process, const std::filesystem::path& folder, const std::string& input)
{
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error))
    {
        const std::string file = std::filesystem::read_symlink(entry.path(), error).string();
        if (file.rfind(folder.string() + "/", 0) == 0 && file != input)
            return true;
    }
    return false;
}

// Polls up to 2000 times, 5 ms apart, so it gives up after about ten seconds. A timeout returns
// false and leaves it to the caller to report it.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
} // namespace

TEST_F(HostSafeWrite, EveryFailureLeavesAnExistingOutputAsItWas)
{
    Audio flac = makeSignal(200000, 2, 44100);
    flac.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    writeAudio(m_folder / "cut.flac", flac);
    // Half of the file keeps the header at its front but loses the later audio, so the input
    // breaks off during the run.
    std::filesystem::resize_file(m_folder / "cut.flac",
                                 std::filesystem::file_size(m_folder / "cut.flac") / 2);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // host starts.
    std::ofstream(m_folder / "foreign.fxp") << "CcnK not a preset";
    const std::string in = m_folder / "in.wav";
    const std::string keep = m_folder / "keep.wav";
    const struct
    {
        std::vector<std::string> args;
        // Rows that fail for another reason pass -1. The two with 300000 stay below the size of
        // the output: 200000 stereo frames take 400000 bytes even at one byte a sample.
        long fileSizeLimit;
        // The rows expect 2 for an option value that cannot be used (a gain of "loud", 32-bit
        // FLAC) and 1 when a plug-in, preset, input or write fails.
        int exitCode;
    } cases[] = {
        {{"process", TEST_NO_ENTRY_PLUGIN, in, keep}, -1, 1},
        {{"process", TEST_DELAY_PLUGIN, in, keep, "--param", "0=loud"}, -1, 2},
        {{"process", TEST_DELAY_PLUGIN, in, keep, "--preset", m_folder / "foreign.fxp"}, -1, 1},
        {{"process", TEST_DELAY_PLUGIN, in, keep, "--type", "flac", "--bits", "32"}, -1, 2},
        {{"process", TEST_DELAY_PLUGIN, m_folder / "cut.flac", keep}, -1, 1},
        {{"process", TEST_DELAY_PLUGIN, in, keep}, 300000, 1},
        {{"process", "--passthrough", in, keep}, 300000, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const HostResult result = runHost(c.args, c.fileSizeLimit);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        expectUntouched({"in.wav", "cut.flac", "foreign.fxp"});
    }
}

TEST_F(HostSafeWrite, ASuccessReplacesTheOutputAndKeepsItsPermissions)
{
    // A newly created file would commonly get 0644 or 0600, so 0640 shows that the mode was
    // carried over from the old output.
    std::filesystem::permissions(m_folder / "keep.wav", std::filesystem::perms(0640));
    const HostResult result =
        runHost({"process", TEST_DELAY_PLUGIN, m_folder / "in.wav", m_folder / "keep.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The length equals that of the input, although the plug-in delays by 44 frames at 44100 Hz.
    EXPECT_EQ(readAudio(m_folder / "keep.wav").frames(), 200000u);
    EXPECT_EQ(std::filesystem::status(m_folder / "keep.wav").permissions(),
              std::filesystem::perms(0640));
}

TEST_F(HostSafeWrite, AnInterruptTerminationHangUpOrKillMidRunLeavesNothing)
{
    // The input comes through a named pipe, so the run is surely under way (its output
    // begun) and waiting for more when the signal arrives. Even SIGKILL leaves nothing where
    // the output's temporary file has no name.
    Audio signal = makeSignal(100000, 1, 44100);
    signal.format = SF_FORMAT_AU | SF_FORMAT_FLOAT;
    writeAudio(m_folder / "whole.au", signal);
    const std::string whole = readFile(m_folder / "whole.au");
    const struct
    {
        int signal;
        int exitCode;
        const char* message;
    } cases[] = {{SIGINT, 130, "undulo-host: interrupted\n"},
                 {SIGTERM, 143, "undulo-host: terminated\n"},
                 {SIGHUP, 129, "undulo-host: hung up\n"},
                 {SIGKILL, 128 + SIGKILL, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.signal);
        const std::string pipe = m_folder / "in.au";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const int nHost = startHost({"process", TEST_DELAY_PLUGIN, pipe, m_folder / "keep.wav"},
                                    m_folder / "err.txt");
        const int nPipe = ::open(pipe.c_str(), O_WRONLY);
        ASSERT_GE(nPipe, 0);
        writeBytes(nPipe, whole.substr(0, whole.size() / 2));
        EXPECT_TRUE(waitFor([&] { return holdsOutputIn(nHost, m_folder.path(), pipe); }));
        ::kill(nHost, c.signal);
        EXPECT_EQ(waitForHost(nHost), c.exitCode);
        ::close(nPipe);
        EXPECT_EQ(readFile(m_folder / "err.txt"), c.message);
        std::filesystem::remove(pipe);
        std::filesystem::remove(m_folder / "err.txt");
        expectUntouched({"in.wav", "whole.au"});
    }
}

TEST_F(HostSafeWrite, AnInterruptAfterTheOutputIsInPlaceIsASuccess)
{
    // The plug-in sends SIGINT when its instance closes, after the output was renamed into
    // place, and waits until the host's watcher has taken it.
    const HostResult result =
        runHost({"process", TEST_INTERRUPT_PLUGIN, m_folder / "in.wav", m_folder / "keep.wav"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readAudio(m_folder / "keep.wav").frames(), 200000u);

    // Between the files of a batch it still stops the batch: the file in place stays, the next
    // one is not begun.
    writeAudio(m_folder / "second.wav", makeSignal(1000, 1, 44100));
    std::filesystem::create_directory(m_folder / "out");
    const HostResult batch =
        runHost({"process", TEST_INTERRUPT_PLUGIN, "--out-dir", m_folder / "out",
                 m_folder / "in.wav", m_folder / "second.wav", "--jobs", "1"});
    EXPECT_EQ(batch.exitCode, 130);
    EXPECT_EQ(batch.err, "undulo-host: interrupted\n");
    EXPECT_EQ(readAudio(m_folder / "out" / "in.wav").frames(), 200000u);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out" / "second.wav"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder / "out"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(HostSafeWrite, AnOutputThatCannotBeWrittenIsRefusedBeforeTheWork)
{
    std::filesystem::create_symlink("nowhere.wav", m_folder / "dangling.wav");
    std::filesystem::create_symlink("loop-b.wav", m_folder / "loop-a.wav");
    std::filesystem::create_symlink("loop-a.wav", m_folder / "loop-b.wav");
    std::filesystem::create_directory(m_folder / "folder.wav");
    const struct
    {
        const char* name;
        std::string message;
    } cases[] = {
        {"dangling.wav", "it is a symbolic link to 'nowhere.wav', which does not exist"},
        {"loop-a.wav", "its symbolic links lead round in a loop"},
        {"folder.wav", "it is a folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string out = m_folder / c.name;
        const HostResult result = runHost({"process", TEST_DELAY_PLUGIN, m_folder / "in.wav", out});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "undulo-host: cannot write '" + out + "': " + c.message + "\n");
    }
    expectUntouched({"in.wav", "dangling.wav", "loop-a.wav", "loop-b.wav", "folder.wav"});
}

TEST_F(HostSafeWrite, AFullDiskIsReportedAsTheSystemSaysIt)
{
    // Integer samples, so that FLAC takes them as they are; /dev/full refuses every write.
    Audio pcm = makeSignal(50000, 1, 44100);
    pcm.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    writeAudio(m_folder / "pcm.wav", pcm);
    for (const char* type : {"flac", "wav"})
    {
        SCOPED_TRACE(type);
        const HostResult result = runHost(
            {"process", "--passthrough", m_folder / "pcm.wav", "/dev/full", "--type", type});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("'/dev/full': "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    }
}

TEST_F(HostSafeWrite, ANamedPipeIsWrittenDirectlyAndNeverRemoved)
{
    const std::string pipePath = m_folder / "pipe.au";
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
    const std::vector<std::string> args = {"process", TEST_DELAY_PLUGIN, m_folder / "in.wav",
                                           pipePath};
    // A reader that takes everything: the audio arrives whole.
    std::string received;
    // The reader needs its own thread, started first: each end of a pipe waits for the other to
    // open, and runHost returns only when the host is done.
    std::thread reader([&] { received = readFile(pipePath); });
    const HostResult whole = runHost(args);
    reader.join();
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    std::ofstream(m_folder / "received.au", std::ios::binary) << received;
    EXPECT_EQ(readAudio(m_folder / "received.au").frames(), 200000u);

    // A reader that stops early: the write fails, and the pipe stays.
    std::thread quitter(
        [&]
        {
            // Takes at most 100 bytes and closes. The output is far larger than a pipe's buffer,
            // so the host is still writing when its reader disappears.
            const int nPipe = ::open(pipePath.c_str(), O_RDONLY);
            char buffer[100];
            EXPECT_GT(::read(nPipe, buffer, sizeof(buffer)), 0);
            ::close(nPipe);
        });
    const HostResult broken = runHost(args);
    quitter.join();
    // A regular exit code shows that the host handled the broken pipe instead of being killed by
    // SIGPIPE.
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("cannot write audio file '" + pipePath + "'"), std::string::npos)
        << broken.err;
    struct stat status;
    ASSERT_EQ(::stat(pipePath.c_str(), &status), 0);
    // The path must still be a pipe; an output moved into place would have turned it into a
    // regular file.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    expectUntouched({"in.wav", "pipe.au", "received.au"});
}
