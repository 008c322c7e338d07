// A 60-second mono file through "undulo-host process" with the plug-in, beside
// "undulo-host process --passthrough", which reads, blocks and writes the same file the same
// way with no plug-in loaded. Both run as child processes, timed by the wall clock.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr int kSampleRate = 44100;
constexpr int kSeconds = 60;

// The input file, written once into a folder that is removed at exit.
class CBenchFiles
{
public:
    CBenchFiles()
    {
        char pattern[] = "/tmp/undulo-bench-host-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("cannot make a temporary folder");
        m_folder = pattern;
        writeInput();
    }
    ~CBenchFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    std::string input() const { return (m_folder / "in.wav").string(); }
    std::string output() const { return (m_folder / "out.wav").string(); }

private:
    // Music-like material: two tones, a slow sweep and a little noise, 32-bit float samples.
    void writeInput() const
    {
        SF_INFO info{};
        info.samplerate = kSampleRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(input().c_str(), SFM_WRITE, &info);
        if (!file)
            throw std::runtime_error(sf_strerror(nullptr));
        const size_t frames = static_cast<size_t>(kSampleRate) * kSeconds;
        std::vector<float> samples(frames);
        unsigned noise = 12345;
        for (size_t i = 0; i < frames; ++i)
        {
            const double t = static_cast<double>(i) / kSampleRate;
            noise = noise * 1664525u + 1013904223u;
            samples[i] = static_cast<float>(
                0.3 * std::sin(2.0 * M_PI * 220.0 * t) +
                0.2 * std::sin(2.0 * M_PI * (300.0 + 200.0 * std::sin(0.5 * t)) * t) +
                0.05 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5));
        }
        const sf_count_t written = sf_writef_float(file, samples.data(), frames);
        sf_close(file);
        if (written != static_cast<sf_count_t>(frames))
            throw std::runtime_error("cannot write the input file");
    }

    std::filesystem::path m_folder;
};

const CBenchFiles& files()
{
    static const CBenchFiles instance;
    return instance;
}

// Runs undulo-host with args, its output streams on /dev/null; answers its exit code.
int runHost(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {UNDULO_HOST_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void timeHost(benchmark::State& state, const std::vector<std::string>& args)
{
    if (runHost(args) != 0) // also warms the file cache
    {
        state.SkipWithError("undulo-host failed");
        return;
    }
    for (auto _ : state)
    {
        if (runHost(args) != 0)
        {
            state.SkipWithError("undulo-host failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSampleRate * kSeconds);
}

void BM_PlainCopy(benchmark::State& state)
{
    timeHost(state, {"process", "--passthrough", files().input(), files().output()});
}

void BM_ThroughThePlugin(benchmark::State& state)
{
    timeHost(state, {"process", UNDULO_PLUGIN_PATH, files().input(), files().output()});
}
} // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(BM_ThroughThePlugin)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
