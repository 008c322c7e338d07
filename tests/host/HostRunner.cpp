/*
 * Runs the undulo-host program as a child process and provides the audio files that its tests feed
 * in and compare. A run forks, points the child's standard streams at files or at a
 * pseudo-terminal, executes the host, and turns its end into an exit code and captured text.
 * Starting and waiting are also available separately, for tests that act while the host runs; each
 * started process must then be waited for once. Signals are computed rather than random, so every
 * run sees the same samples. Setup failures throw std::runtime_error, which fails the test.
 */
#include "tests/host/HostRunner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The pointers lead into the strings of args, so args must outlive the result and stay unchanged
// until execv. The closing null is how execv finds the end.
std::vector<char*> makeArgv(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// A signal caught by the test process can interrupt waitpid, hence the retry. A child killed by a
// signal gives 128 plus its number, as shells do: SIGKILL, 9, becomes 137.
int waitForExit(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
} // namespace

// Returns the bytes unchanged; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

namespace
{
struct Streams
{
    std::string in = "/dev/null";
    std::string out = "/dev/null";
    std::string err = "/dev/null";
    long fileSizeLimit = -1;
};

// Starts undulo-host with args and its standard streams on the files named.
pid_t spawnHost(const std::vector<std::string>& args, const Streams& streams)
{
    std::vector<std::string> full = {UNDULO_HOST_PATH};
    full.insert(full.end(), args.begin(), args.end());
    // Built before the fork, so that the child need not allocate memory between fork and exec.
    std::vector<char*> argv = makeArgv(full);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    // If execv fails, the child leaves with 127 through _exit, which skips the exit handlers and
    // stream buffers it inherited from the test process.
    if (child == 0)
    {
        ::dup2(::open(streams.in.c_str(), O_RDONLY), 0);
        ::dup2(::open(streams.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(streams.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        if (streams.fileSizeLimit >= 0)
        {
            // An ignored signal stays ignored across exec, so the write fails with EFBIG.
            ::signal(SIGXFSZ, SIG_IGN);
            // Set in the child only, after the fork, so the test process can still write files of
            // any size.
            const struct rlimit limit = {static_cast<rlim_t>(streams.fileSizeLimit),
                                         static_cast<rlim_t>(streams.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}
} // namespace

// Returns the process id without waiting. Pass it to waitForHost, which collects the exit status;
// standard output is discarded.
int startHost(const std::vector<std::string>& args, const std::string& errPath)
{
    Streams streams;
    streams.err = errPath;
    return spawnHost(args, streams);
}

int waitForHost(int process)
{
    return waitForExit(process);
}

// Output goes to files rather than pipes, so the host can never block on a full pipe while this
// process waits for it. They are read only after the exit, when they are complete, and vanish with
// the folder on return.
HostResult runHost(const std::vector<std::string>& args, long fileSizeLimit,
                   const std::string& stdinPath)
{
    TempFolder folder;
    Streams streams;
    streams.out = folder / "stdout";
    streams.err = folder / "stderr";
    if (!stdinPath.empty())
        streams.in = stdinPath;
    streams.fileSizeLimit = fileSizeLimit;
    const pid_t child = spawnHost(args, streams);
    HostResult result;
    result.exitCode = waitForExit(child);
    result.out = readFile(streams.out);
    result.err = readFile(streams.err);
    return result;
}

// Both output streams of the child are the terminal, so error text is mixed into out and err stays
// empty. With columns at 0 or below, no window size is set.
HostResult runHostOnTerminal(const std::vector<std::string>& args, int columns)
{
    std::vector<std::string> full = {UNDULO_HOST_PATH};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv = makeArgv(full);
    int master = -1;
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    const pid_t child = ::forkpty(&master, nullptr, nullptr, columns > 0 ? &size : nullptr);
    if (child < 0)
        throw std::runtime_error("forkpty failed");
    if (child == 0)
    {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    HostResult result;
    char buffer[4096];
    // The terminal is drained before waiting: its buffer is small, and a host blocked on writing
    // to it would never exit.
    for (;;)
    {
        const ssize_t n = ::read(master, buffer, sizeof(buffer));
        if (n > 0)
            result.out.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the child has closed the terminal
    }
    ::close(master);
    result.exitCode = waitForExit(child);
    return result;
}

// Samples are compared bit by bit, so 0.0 and -0.0 differ. The size check must come before memcmp,
// which reads as many bytes as a holds from both.
bool operator==(const Audio& a, const Audio& b)
{
    return a.channels == b.channels && a.sampleRate == b.sampleRate && a.format == b.format &&
           a.samples.size() == b.samples.size() &&
           std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
}

void writeAudio(const std::filesystem::path& path, const Audio& audio)
{
    SF_INFO info = {};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = audio.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    sf_writef_float(file, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
}

Audio readAudio(const std::filesystem::path& path)
{
    // libsndfile wants the format zeroed before opening for reading, and fills in the rest from
    // the file.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    Audio audio;
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    audio.format = info.format;
    audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

// Makes interleaved sawtooth waves. Each channel has its own period (37, 53, 69, ...) and is
// raised by 0.125 per channel, so swapped channels or shifted frames change the values. Frame 40
// gives 3/37 - 0.5, about -0.419, in channel 0 and 40/53 - 0.375, about 0.380, in channel 1.
Audio makeSignal(size_t frames, int channels, int sampleRate)
{
    Audio audio;
    audio.channels = channels;
    audio.sampleRate = sampleRate;
    audio.samples.resize(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const size_t nPeriod = 37 + 16 * static_cast<size_t>(c);
            audio.samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<float>(i % nPeriod) / static_cast<float>(nPeriod) - 0.5f +
                0.125f * static_cast<float>(c);
        }
    return audio;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "undulo-host-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so pattern holds the real name
    // only after this call.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps remove_all from reporting failures by exception, which must
    // not leave a destructor; a folder that cannot be removed is left behind.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}
