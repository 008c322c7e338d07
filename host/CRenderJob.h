// One audio file through the plug-in: set up (the input opened and its reading begun, the
// instances made and set up, the output created) when constructed, then streamed by run().
#pragma once

#include "host/CSoundFile.h"
#include "host/OutputFormat.h"
#include "host/ParameterValues.h"
#include "host/PluginOptions.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CFileReader;
class COutputFile;
class CPluginInstance;
class CPluginLibrary;
class CPluginRack;
class CProgressBar;
class CSoundFile;

// What every instance gets before it is resumed, checked once on an instance of its own.
struct InstanceSetUp
{
    std::string presetPath; // empty: none
    int32_t program = -1;   // -1: the plug-in's own
    std::vector<ParameterAction> parameters;
    // Whether an instance of its own checked the settings; only then are these known: the
    // main inputs and outputs of that instance.
    bool checked = false;
    int32_t inputs = 0;
    int32_t outputs = 0;

    // The preset, program and parameters as the command line named them, checked on an
    // instance of their own; throws CHostError.
    static InstanceSetUp resolve(CPluginLibrary& library, const PluginSetUpRequest& request);
    // The same checked on plugin, which is opened at the rate and block size and left set up
    // as apply() would have.
    static InstanceSetUp resolveOn(CPluginInstance& plugin, const PluginSetUpRequest& request,
                                   float sampleRate, int32_t blockSize);
    // Opens plugin at the rate and block size (unless it is open), then the preset, program
    // and parameters.
    void apply(CPluginInstance& plugin, float sampleRate, int32_t blockSize) const;
};

struct RenderSettings
{
    std::string inputPath;  // "-": standard input
    std::string outputPath; // "-": standard output
    FormatRequest format;
    RawLayout rawInput; // how to read an input without a header
    int32_t blockSize = 512;
    bool keepLatency = false;
    double tailSeconds = 0.0; // silence processed after the input, kept in the output
    int threads = 1;          // for the instances of one file
};

class CRenderJob
{
public:
    // The file is read and written in chunks of whole blocks (at least one): at most this
    // many frames and this many samples of all channels (2 MB), with this many chunks on each
    // side of the processing. Fewer, larger chunks mean fewer hand-overs between threads;
    // a few hundred kilobytes for a mono or stereo file keep them in the cache between the
    // threads and cheap to allocate, and a file of many channels moves through the threads
    // faster in chunks of 2 MB than of 4 (64 channels, 10 s: about a tenth less time through
    // the pool, on one thread and passed through; 1 MB is slower again on the pool).
    static constexpr int32_t kChunkFrames = 32768;
    static constexpr int32_t kChunkSamples = 1 << 19;
    static constexpr size_t kChunksInFlight = 4;
    // On a pool an output chunk holds its frames interleaved besides its planes (twice the
    // memory, all of it faulted in the first time through): one chunk fewer on each side is
    // less of it, and a 64-channel file runs faster so.
    static constexpr size_t kPoolChunksInFlight = 3;
    // On the pool every chunk costs a hand-over (its run goes with the join of the chunk
    // before), which wakes every worker and waits for the work to be done: tens of
    // microseconds on a busy machine. Below this many
    // samples of all channels per chunk (16 channels of full chunks; well under a millisecond
    // of a light effect) it would cost more than it shares out, and one thread runs the file.
    static constexpr int64_t kPoolChunkSamples = int64_t{1} << 19;

    // Without a library every channel is copied as it is (the passthrough). A set-up that no
    // instance checked has the first instance made before the input is opened: it tells the
    // pins, and a library that makes no instance is reported first, as the checking instance
    // would have. With a request to check (one file: no instance of its own for that), that
    // first instance checks it once the input's rate is known, and runs as it was left.
    // Throws CHostError; nothing is left behind then. With pluginCalls, the instances are closed
    // holding it, as the caller holds it while it constructs jobs: no two jobs make or close
    // instances at once.
    CRenderJob(CPluginLibrary* library, const InstanceSetUp& setUp, const RenderSettings& settings,
               const PluginSetUpRequest* toCheck = nullptr, std::mutex* pluginCalls = nullptr);
    ~CRenderJob();

    // The input's length in frames; 0 when unknown (a pipe).
    int64_t getFrames() const;
    // The frames that run() processes: the input, the latency's flush and the tail; 0 when the
    // input's length is unknown.
    int64_t getFramesToProcess() const;
    // The frames of a tail of seconds at rate.
    static int64_t tailFrames(double seconds, int rate);
    double getSeconds() const;
    // Streams the whole file through and puts the output in place; throws CHostError.
    void run(CProgressBar& progress);

private:
    // Closes the instances (holding m_pPluginCalls, if any); once run's or the destructor's.
    void closeInstances() noexcept;

    RenderSettings m_settings;
    std::mutex* m_pPluginCalls;
    std::unique_ptr<CSoundFile> m_input;
    int32_t m_nBlocksPerChunk = 1;
    // Whether the instances run on a pool, which then also (de-)interleaves the chunks.
    bool m_bOnPool = false;
    std::unique_ptr<CFileReader> m_reader;
    std::unique_ptr<CPluginRack> m_rack;
    std::unique_ptr<COutputFile> m_outputFile;
    std::unique_ptr<CSoundFile> m_output;
    std::jthread m_closer; // closes the instances once the output is in place
};
