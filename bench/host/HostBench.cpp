// Wall-clock times of child processes, side by side in one run, each writing over the output
// file that the run before it left (so every row also pays for replacing a file):
// - BM_PlainCopy: bench_host_copy IN OUT, a 60-second mono float WAV read and written in
//   16384-frame calls on one thread (opening OUT truncates the old one);
// - BM_Passthrough: "undulo-host process --passthrough IN OUT": the host's reader thread reads
//   32768-frame chunks, the main thread hands each to the writer thread as it is (no plug-in,
//   no copy), the writer writes it into a temporary file that is renamed over OUT;
// - BM_ThroughThePlugin: "undulo-host process Undulo IN OUT": the same, with the main thread
//   running the one instance on each chunk's 512-frame blocks between reader and writer;
// - BM_StereoFilePool: a 60-second stereo float WAV through its two instances with the default
//   threads (one per processor the process may run on), the pool's choice: a file this narrow
//   runs on one thread, as the pool's hand-overs would cost more than they share out;
// - BM_StereoFileOneThread: the same with "--threads 1" (pool / one thread: at most 1);
// - BM_WideFilePassthrough: "--passthrough" on the 64-channel file below: its reading and
//   writing with no plug-in, the floor under both of its rows;
// - BM_WideFileOneThread: a 10-second 64-channel file through 64 instances, "--threads 1":
//   every plug-in call on the main thread, the reader and writer threads (de-)interleaving;
// - BM_WideFilePool: the same with the default threads (one per core): the instances spread
//   over a pool (each on its own worker unless that one is late), the workers also joining
//   the processed planes into frames, the reader splitting frames into planes as it reads,
//   the writer only calling libsndfile.
// The targets are ratios of the medians: passthrough / plain copy, through the plug-in /
// passthrough, stereo pool / one thread, wide pool / wide passthrough. Run it pinned
// (taskset -c 0-4) for the pool rows to mean five processors. On a busy
// machine run it with --benchmark_enable_random_interleaving=true, so that the rows' repetitions
// alternate.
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
constexpr int kWideChannels = 64;
constexpr int kWideSeconds = 10;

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
        writeInput(input(), 1, kSeconds);
        writeInput(stereoInput(), 2, kSeconds);
        writeInput(wideInput(), kWideChannels, kWideSeconds);
    }
    ~CBenchFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    std::string input() const { return (m_folder / "in.wav").string(); }
    std::string output() const { return (m_folder / "out.wav").string(); }
    std::string stereoInput() const { return (m_folder / "stereo.wav").string(); }
    std::string wideInput() const { return (m_folder / "wide.wav").string(); }

private:
    // Music-like material: two tones, a slow sweep and a little noise, 32-bit float samples;
    // every channel the same.
    static void writeInput(const std::string& path, int channels, int seconds)
    {
        SF_INFO info{};
        info.samplerate = kSampleRate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (!file)
            throw std::runtime_error(sf_strerror(nullptr));
        const size_t frames = static_cast<size_t>(kSampleRate) * static_cast<size_t>(seconds);
        const size_t nChannels = static_cast<size_t>(channels);
        std::vector<float> samples(frames * nChannels);
        unsigned noise = 12345;
        for (size_t i = 0; i < frames; ++i)
        {
            const double t = static_cast<double>(i) / kSampleRate;
            noise = noise * 1664525u + 1013904223u;
            const float fSample = static_cast<float>(
                0.3 * std::sin(2.0 * M_PI * 220.0 * t) +
                0.2 * std::sin(2.0 * M_PI * (300.0 + 200.0 * std::sin(0.5 * t)) * t) +
                0.05 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5));
            for (size_t c = 0; c < nChannels; ++c)
                samples[i * nChannels + c] = fSample;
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

// Runs program with args, its output streams on /dev/null; answers its exit code.
int runProgram(const char* program, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {program};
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

// Times program with args; items are the frames of every channel.
void timeProgram(benchmark::State& state, const char* program, const std::vector<std::string>& args,
                 int64_t samples)
{
    if (runProgram(program, args) != 0) // also warms the file cache
    {
        state.SkipWithError("the program failed");
        return;
    }
    for (auto _ : state)
    {
        if (runProgram(program, args) != 0)
        {
            state.SkipWithError("the program failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * samples);
}

constexpr int64_t kMonoSamples = int64_t(kSampleRate) * kSeconds;
constexpr int64_t kStereoSamples = 2 * kMonoSamples;
constexpr int64_t kWideSamples = int64_t(kSampleRate) * kWideSeconds * kWideChannels;

void BM_PlainCopy(benchmark::State& state)
{
    timeProgram(state, UNDULO_COPY_PATH, {files().input(), files().output()}, kMonoSamples);
}

void BM_Passthrough(benchmark::State& state)
{
    timeProgram(state, UNDULO_HOST_PATH,
                {"process", "--passthrough", files().input(), files().output()}, kMonoSamples);
}

void BM_ThroughThePlugin(benchmark::State& state)
{
    timeProgram(state, UNDULO_HOST_PATH,
                {"process", UNDULO_PLUGIN_PATH, files().input(), files().output()}, kMonoSamples);
}

void BM_StereoFilePool(benchmark::State& state)
{
    timeProgram(state, UNDULO_HOST_PATH,
                {"process", UNDULO_PLUGIN_PATH, files().stereoInput(), files().output()},
                kStereoSamples);
}

void BM_StereoFileOneThread(benchmark::State& state)
{
    timeProgram(
        state, UNDULO_HOST_PATH,
        {"process", UNDULO_PLUGIN_PATH, files().stereoInput(), files().output(), "--threads", "1"},
        kStereoSamples);
}

void BM_WideFilePassthrough(benchmark::State& state)
{
    timeProgram(state, UNDULO_HOST_PATH,
                {"process", "--passthrough", files().wideInput(), files().output()}, kWideSamples);
}

void BM_WideFileOneThread(benchmark::State& state)
{
    timeProgram(
        state, UNDULO_HOST_PATH,
        {"process", UNDULO_PLUGIN_PATH, files().wideInput(), files().output(), "--threads", "1"},
        kWideSamples);
}

void BM_WideFilePool(benchmark::State& state)
{
    timeProgram(state, UNDULO_HOST_PATH,
                {"process", UNDULO_PLUGIN_PATH, files().wideInput(), files().output()},
                kWideSamples);
}
} // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(BM_Passthrough)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(BM_ThroughThePlugin)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(BM_StereoFilePool)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(BM_StereoFileOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(BM_WideFilePassthrough)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_WideFileOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_WideFilePool)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
