/*
 * Turns a command line into either one render job or a batch of them spread over several threads.
 * parse checks the arguments and fills a Settings, in which an empty plug-in path means a plain
 * copy and an empty output folder means a single file; run and runBatch branch on nothing else to
 * choose the mode. A single file's errors leave run as exceptions, while a batch collects them per
 * input and answers with an exit code. In both modes the library is loaded first and outlives the
 * jobs, which hold instances made from it.
 */
#include "host/CProcessCommand.h"

#include "host/CArguments.h"
#include "host/CHostError.h"
#include "host/CPluginLibrary.h"
#include "host/CProgressBar.h"
#include "host/CSoundFile.h"
#include "host/CWorkerPool.h"
#include "host/HostSystem.h"
#include "host/PluginOptions.h"
#include "host/Utf8Path.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <sndfile.h>
#include <thread>

namespace
{
// Serves both as the default number of batch jobs and as the processor budget that parse divides
// among them.
int defaultThreads()
{
    return CWorkerPool::usableProcessorCount();
}

// --tail SECONDS: a decimal number of seconds, at most an hour.
double parseTail(const std::string& text)
{
    constexpr double kMaxTailSeconds = 3600.0;
    char* pEnd = nullptr;
    const double fSeconds = std::strtod(text.c_str(), &pEnd);
    // strtod stops at the first character it cannot use, so "5s" leaves pEnd on the 's' and is
    // refused. Empty text has to be tested by itself, because there pEnd already stands on the
    // terminator. The range is written as a negated "inside" test so that "nan" fails too:
    // comparisons with NaN are false, and a plain "outside" test would let it through.
    if (text.empty() || *pEnd != 0 || !(fSeconds >= 0.0 && fSeconds <= kMaxTailSeconds))
        throw CHostError("--tail takes seconds from 0 to 3600, not '" + text + "'",
                         CHostError::kUsage);
    return fSeconds;
}

// A list of words separated by ", " on lines of at most width columns, indented.
std::string wrapText(const std::string& text, size_t indent, size_t width)
{
    std::string lines;
    std::string line(indent, ' ');
    size_t nStart = 0;
    while (nStart < text.size())
    {
        size_t nEnd = text.find(' ', nStart);
        // The word keeps its trailing space, so words join without a separator being added; the
        // last word has none and runs to the end of the text.
        nEnd = nEnd == std::string::npos ? text.size() : nEnd + 1;
        const std::string word = text.substr(nStart, nEnd - nStart);
        // The space counts towards the width: at width 86, a line of 82 columns and the 5 of "AIFF
        // " make 87, so the word moves to the next line. The second condition keeps a word wider
        // than the whole line from leaving an empty line before it; such a word simply overruns
        // the width.
        if (line.size() + word.size() > width && line.size() > indent)
        {
            // Cuts off the space that the last word of the line brought with it.
            lines += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
            line.assign(indent, ' ');
        }
        line += word;
        nStart = nEnd;
    }
    return lines + line + "\n";
}

// IN and OUT naming one file: the output would destroy the input.
void checkDistinct(const std::string& input, const std::string& output)
{
    // A standard stream has no path to compare.
    if (input == "-" || output == "-")
        return;
    // equivalent compares the files themselves, not their spelling, so a link or a relative path
    // to IN is caught as well. The overload with an error code matters: OUT often does not exist
    // yet, and that must count as "not the same file" instead of throwing.
    std::error_code error;
    if (std::filesystem::equivalent(pathOf(input), pathOf(output), error))
        throw CHostError("IN and OUT are the same file ('" + output +
                             "'); the output would destroy the input",
                         CHostError::kUsage);
}
} // namespace

std::string CProcessCommand::getHelp() const
{
    return "usage: undulo-host process PLUGIN IN OUT [options]\n"
           "       undulo-host process PLUGIN --out-dir DIR IN... [options]\n"
           "       undulo-host process --passthrough IN OUT [--block N]\n"
           "  Runs the audio file IN through PLUGIN into OUT; with --out-dir, every IN into a\n"
           "  file of the same name in DIR, several at once. One instance takes as many\n"
           "  channels as the plug-in has main inputs: a stereo plug-in runs a stereo file in\n"
           "  one instance, a mono plug-in runs one instance per channel; inputs beyond the\n"
           "  outputs are side chains and get silence. When one instance takes the whole\n"
           "  file, OUT has all of the plug-in's outputs (a 1-in/2-out plug-in makes a mono\n"
           "  file stereo, and a mono file reaches every main input of a stereo plug-in);\n"
           "  otherwise each instance gives back as many channels as it took. 'undulo-host\n"
           "  info' says which for mono and stereo files. The plug-in gets IN's sample rate.\n"
           "  OUT's type follows its extension (WAV for a name without one of these; a type\n"
           "  that this build does not write is refused) and keeps IN's sample format where\n"
           "  the type takes it, else the nearest one at least as precise (float counts as 24\n"
           "  bits: a float WAV becomes 24-bit FLAC); never fewer bits unless asked with\n"
           "  --bits. Its channel layout and WAVE_FORMAT_EXTENSIBLE header stay where the type\n"
           "  holds them. This build writes:\n" +
           wrapText(writableTypes(), 4, 86) +
           "  '-' as IN reads standard input (audio without a header: with --raw); '-' as OUT\n"
           "  writes standard output as AU (or --type raw, au, flac, ogg or mp3: the types\n"
           "  that stream).\n"
           "  OUT is written beside itself and put in place only when the whole run worked: a\n"
           "  failure, Ctrl+C (exit 130) or SIGTERM (exit 143) leaves an existing OUT as it\n"
           "  was. A pipe or a device as OUT is written directly. The plug-in's latency (its\n"
           "  initialDelay after resume) is trimmed from the start and its tail flushed with\n"
           "  silence, so that OUT lines up with IN. A progress bar is shown on a terminal\n"
           "  for files longer than a few seconds.\n"
           "options:\n" +
           pluginOptionsHelp() +
           "  --bits 8|16|24|32    integer samples of that size in OUT (64 with --float)\n"
           "  --float              floating-point samples in OUT (32-bit unless --bits 64)\n"
           "  --type EXT           OUT's type as the extension EXT names, whatever OUT's name\n"
           "  --raw RATE:CHANNELS:FORMAT\n"
           "                       IN has no header: its sample rate, channels and samples\n"
           "                       (8, 16, 24, 32: signed integers; float, double), little-endian\n"
           "  --out-dir DIR        a batch: each IN into DIR under its own name (DIR is\n"
           "                       made when it does not exist)\n"
           "  --jobs N             files processed at once in a batch (default: one per core\n"
           "                       the process may run on)\n"
           "  --threads N          threads for the instances of one file (default: one per\n"
           "                       such core, shared among the jobs)\n"
           "  --block N            frames per processing call (default 512)\n"
           "  --keep-latency       keep the latency at the start, and no tail\n"
           "  --tail SECONDS       go on processing silence for SECONDS after IN ends, so\n"
           "                       that the effect's tail is kept: OUT is that much longer\n"
           "  --passthrough        load no plug-in: copy IN to OUT through the same reading,\n"
           "                       block and writing path (a baseline for timing)\n";
}

// Settles the mode first, as it decides what the positional arguments mean, then reads the options
// that the modes share. Whatever is wrong here is thrown before a library is loaded or a folder
// made.
CProcessCommand::Settings CProcessCommand::parse(const std::vector<std::string>& args)
{
    std::vector<CArguments::Option> options = pluginOptions();
    // The flag beside each name says whether the option is followed by a value.
    options.insert(options.end(), {{"block", true},
                                   {"keep-latency", false},
                                   {"tail", true},
                                   {"passthrough", false},
                                   {"bits", true},
                                   {"float", false},
                                   {"type", true},
                                   {"raw", true},
                                   {"out-dir", true},
                                   {"jobs", true},
                                   {"threads", true}});
    const CArguments arguments("process", args, options);
    Settings settings;
    const std::vector<std::string>& positional = arguments.getPositional();
    const bool bPassthrough = arguments.has("passthrough");
    settings.outputFolder = arguments.get("out-dir");
    // An empty folder name is how the rest of the code recognises a single file, so an explicit
    // empty value must be refused here, or the batch would be taken for PLUGIN IN OUT.
    if (arguments.has("out-dir") && settings.outputFolder.empty())
        throw CHostError("--out-dir needs a folder", CHostError::kUsage);
    if (bPassthrough)
    {
        arguments.expectPositional(2, "IN OUT with --passthrough");
        // These options are refused, not ignored, so that nobody believes an effect was applied to
        // a plain copy. The first one in this order is the one named in the message.
        for (const char* option :
             {"program", "param", "norm", "preset", "keep-latency", "tail", "out-dir"})
            if (arguments.has(option))
                throw CHostError(std::string("--") + option + " needs a plug-in, not --passthrough",
                                 CHostError::kUsage);
        settings.inputs = {positional[0]};
        settings.outputPath = positional[1];
    }
    else if (!settings.outputFolder.empty())
    {
        // At least one input is required, which keeps settings.jobs from being clamped to 0 below,
        // where it is a divisor.
        if (positional.size() < 2)
            throw CHostError("'process' with --out-dir expects PLUGIN IN... (try 'undulo-host "
                             "process --help')",
                             CHostError::kUsage);
        settings.pluginPath = positional[0];
        settings.inputs.assign(positional.begin() + 1, positional.end());
    }
    else
    {
        arguments.expectPositional(3, "PLUGIN IN OUT");
        settings.pluginPath = positional[0];
        settings.inputs = {positional[1]};
        settings.outputPath = positional[2];
    }
    settings.setUp = readPluginOptions(arguments);

    RenderSettings& render = settings.render;
    if (arguments.has("block"))
        render.blockSize = static_cast<int32_t>(
            CArguments::parseInteger(arguments.get("block"), 1, kMaxBlockSize, "--block"));
    render.keepLatency = arguments.has("keep-latency");
    if (arguments.has("tail"))
        render.tailSeconds = parseTail(arguments.get("tail"));
    render.format.type = arguments.get("type");
    if (arguments.has("type") && render.format.type.empty())
        throw CHostError("--type needs an extension such as wav or flac", CHostError::kUsage);
    if (arguments.has("raw"))
        render.rawInput = RawLayout::parse(arguments.get("raw"));
    // Only the type has been filled in at this point; isFloat and bits follow later. A batch has
    // no single OUT to judge, so a fixed WAV name takes its place and the inputs' own extensions
    // are not looked at here.
    if (settings.outputFolder.empty())
        checkOutputType(settings.outputPath, render.format);
    else
        checkOutputType("out.wav", render.format);
    render.format.isFloat = arguments.has("float");
    // Limits the value to a range only; a number between the usual sizes, such as 20, passes this
    // line.
    if (arguments.has("bits"))
        render.format.bits =
            static_cast<int>(CArguments::parseInteger(arguments.get("bits"), 8, 64, "--bits"));
    const int nCores = defaultThreads();
    settings.jobs =
        arguments.has("jobs")
            ? static_cast<int>(CArguments::parseInteger(arguments.get("jobs"), 1, 1024, "--jobs"))
            : nCores;
    // Jobs beyond the number of files would have nothing to do. The clamp must come before the
    // division below, so that the processors go to the jobs that really run: with 8 processors and
    // 3 files, 3 jobs get 8 / 3 = 2 threads each, and a single file gets all 8. With --jobs 16 on
    // 4 processors and 20 files the division gives 0, which max raises to 1.
    settings.jobs = std::min<int>(settings.jobs, static_cast<int>(settings.inputs.size()));
    render.threads = arguments.has("threads") ? static_cast<int>(CArguments::parseInteger(
                                                    arguments.get("threads"), 1, 1024, "--threads"))
                                              : std::max(1, nCores / settings.jobs);
    return settings;
}

// Names the output of each input, in the same order, so that runBatch can use one index for both
// lists. It touches no file beyond comparing each pair.
std::vector<std::string> CProcessCommand::batchOutputs(const Settings& settings)
{
    std::vector<std::string> outputs;
    std::set<std::string> names;
    for (const std::string& input : settings.inputs)
    {
        if (input == "-")
            throw CHostError("a batch reads files, not standard input", CHostError::kUsage);
        std::filesystem::path name = pathOf(input).filename();
        // Must precede the duplicate test, since a new extension can make two names equal: with
        // --type flac, a/kick.wav and b/kick.aif both become kick.flac.
        if (!settings.render.format.type.empty())
            name.replace_extension(settings.render.format.type);
        // Inputs from different folders may share a name; two jobs would then write one file,
        // possibly at the same time.
        if (!names.insert(utf8Of(name)).second)
            throw CHostError("two inputs would both be written to '" + utf8Of(name) + "' in '" +
                                 settings.outputFolder + "'",
                             CHostError::kUsage);
        outputs.push_back(utf8Of(pathOf(settings.outputFolder) / name));
        // Refuses a DIR that is the input's own folder when the name stays the same.
        checkDistinct(input, outputs.back());
    }
    return outputs;
}

int CProcessCommand::run(const std::vector<std::string>& args)
{
    const Settings settings = parse(args);
    // Declared before the job, so it is destroyed after it: an instance's code lives in the
    // library and must still be loaded while the instance closes.
    std::unique_ptr<CPluginLibrary> library;
    InstanceSetUp setUp;
    const bool bBatch = !settings.outputFolder.empty();
    const PluginSetUpRequest& request = settings.setUp;
    // Whether the user asked for anything that a plug-in could turn down.
    const bool bToCheck =
        !request.presetPath.empty() || !request.program.empty() || !request.parameters.empty();
    if (!settings.pluginPath.empty())
    {
        library = std::make_unique<CPluginLibrary>(settings.pluginPath);
        // A batch checks once, on an instance of its own, for all of its files; one file
        // checks on its own first instance, which answers what that one would have.
        if (bBatch)
            setUp = InstanceSetUp::resolve(*library, request);
    }
    if (bBatch)
        return runBatch(settings, library.get(), setUp);

    RenderSettings render = settings.render;
    render.inputPath = settings.inputs.front();
    render.outputPath = settings.outputPath;
    checkDistinct(render.inputPath, render.outputPath);
    // For one file setUp is still as constructed here, and the job gets the raw request to resolve
    // itself. The pointer leads into settings, which outlives the job. Without a library, or with
    // nothing to check, it is null.
    CRenderJob job(library.get(), setUp, render, library && bToCheck ? &request : nullptr);
    // The job has to exist first, because the bar's length comes from it.
    CProgressBar progress(job.getFramesToProcess(),
                          CProgressBar::isTerminal() && job.getSeconds() > kProgressSeconds);
    job.run(progress);
    progress.finish();
    return 0;
}

int CProcessCommand::runBatch(const Settings& settings, CPluginLibrary* library,
                              const InstanceSetUp& setUp)
{
    // Runs before the folder is made, so that a refused list of inputs leaves no new folder
    // behind.
    const std::vector<std::string> outputs = batchOutputs(settings);
    const std::filesystem::path folder = pathOf(settings.outputFolder);
    std::error_code error;
    // An error means that the question could not be answered, not that the folder is missing;
    // nothing is created then, and the is_directory test below decides.
    if (!std::filesystem::exists(folder, error) && !error)
    {
        // The result false alone is no failure: create_directories also gives it when there was
        // nothing left to create, for instance because another process was faster. Only the error
        // code tells.
        if (!std::filesystem::create_directories(folder, error) && error)
            throw CHostError("cannot make the folder '" + settings.outputFolder +
                             "': " + error.message());
        std::fprintf(stderr, "undulo-host: made the folder '%s'\n", settings.outputFolder.c_str());
    }
    // Also catches an ordinary file of that name, which exists and therefore skipped the creation
    // above.
    if (!std::filesystem::is_directory(folder, error))
        throw CHostError("--out-dir '" + settings.outputFolder + "' is not a folder");
    // One progress line for every file.
    int64_t nTotal = 0;
    double fSeconds = 0.0;
    for (const std::string& input : settings.inputs)
    {
        // Zeroed because libsndfile expects the format field to be 0 when a file with a header is
        // opened for reading.
        SF_INFO info = {};
        // Opened just to read its length. An input that does not open adds nothing to the total
        // and does not stop the batch here.
        if (SNDFILE* pFile = hostSystem::openSoundFile(input, SFM_READ, &info))
        {
            sf_close(pFile);
            nTotal +=
                info.frames + CRenderJob::tailFrames(settings.render.tailSeconds, info.samplerate);
            // Seconds are summed per file, as sample rates may differ: 441000 frames at 44100 Hz
            // add 10. They only decide whether the bar is shown; the max guards against dividing
            // by a rate of 0.
            fSeconds += static_cast<double>(info.frames) / std::max(info.samplerate, 1);
        }
    }
    CProgressBar progress(nTotal, CProgressBar::isTerminal() && fSeconds > kProgressSeconds);
    // Guards the making and closing of instances as well as failures and nExitCode while the
    // workers run.
    std::mutex mutex;
    // One entry per input, empty while nothing has failed, so the messages come out in input order
    // whichever job ends first.
    std::vector<std::string> failures(settings.inputs.size());
    int nExitCode = 0;
    std::atomic<size_t> nNext{0};
    const auto work = [&]
    {
        // The atomic increment gives each index to one worker only, and a worker done with a short
        // file takes the next at once instead of keeping to a fixed share. With 5 files and 2
        // workers, indices 0 to 4 are handed out, then the workers draw 5 and 6 and stop.
        for (size_t i = nNext++; i < settings.inputs.size(); i = nNext++)
        {
            // Inside the loop, so that one bad file does not end its worker's turn at the others.
            // An exception that left a std::thread's function would terminate the whole process.
            try
            {
                RenderSettings render = settings.render;
                render.inputPath = settings.inputs[i];
                render.outputPath = outputs[i];
                // Declared outside the locked block so that the job outlives the lock: run then
                // works in parallel with other jobs, and the destructor can take the mutex itself,
                // which would deadlock if this thread still held it.
                std::unique_ptr<CRenderJob> pJob;
                {
                    // Instances are made one at a time, and closed so (the job takes the same
                    // lock): not every entry point or effClose can be entered twice.
                    const std::lock_guard<std::mutex> lock(mutex);
                    // No request is passed, since run has already resolved it into setUp. If the
                    // constructor throws, the lock is released on the way out, before a handler
                    // below locks the mutex again.
                    pJob = std::make_unique<CRenderJob>(library, setUp, render, nullptr, &mutex);
                }
                pJob->run(progress);
            }
            catch (const CHostError& failure)
            {
                const std::lock_guard<std::mutex> lock(mutex);
                failures[i] = failure.what();
                // The highest code wins, so the result does not depend on the order in which files
                // fail.
                nExitCode = std::max(nExitCode, failure.getExitCode());
            }
            catch (const std::exception& failure)
            {
                const std::lock_guard<std::mutex> lock(mutex);
                failures[i] = failure.what();
                nExitCode = std::max(nExitCode, 1);
            }
        }
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread is a worker too: 4 jobs start 3 threads, and 1 job
    // starts none.
    for (int j = 1; j < settings.jobs; ++j)
        threads.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must end before it returns.
    // Joining also makes their last writes visible, which is why failures and nExitCode are read
    // without the lock from here on.
    for (std::thread& thread : threads)
        thread.join();
    progress.finish();
    // Printed only after the bar is finished, so that messages and progress line do not run into
    // each other.
    for (size_t i = 0; i < failures.size(); ++i)
        if (!failures[i].empty())
            std::fprintf(stderr, "undulo-host: %s: %s\n", settings.inputs[i].c_str(),
                         failures[i].c_str());
    return nExitCode;
}
