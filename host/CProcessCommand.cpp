#include "host/CProcessCommand.h"

#include "host/CArguments.h"
#include "host/CAudioChunk.h"
#include "host/CFileReader.h"
#include "host/CFileWriter.h"
#include "host/CHostError.h"
#include "host/CPluginInstance.h"
#include "host/CPluginLibrary.h"
#include "host/CProgressBar.h"
#include "host/CSoundFile.h"
#include "host/OutputFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace
{
bool isSameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
} // namespace

std::string CProcessCommand::getHelp() const
{
    return "usage: undulo-host process PLUGIN IN OUT [options]\n"
           "       undulo-host process --passthrough IN OUT [--block N]\n"
           "  Runs the audio file IN through PLUGIN into OUT. Each channel of IN gets its own\n"
           "  plug-in instance; OUT keeps the channel count and sample rate of IN, and the\n"
           "  plug-in is given that sample rate before it is resumed. OUT's format follows its\n"
           "  extension (wav, aiff, flac, ogg, au, caf, w64, ... anything libsndfile writes;\n"
           "  WAV with 32-bit float samples for any other name) with IN's sample format where\n"
           "  that format takes it, else 32-bit float. The plug-in's latency (its initialDelay\n"
           "  after resume) is trimmed from the start and its tail flushed with silence, so\n"
           "  that OUT lines up with IN. A progress bar is shown on a terminal for files longer\n"
           "  than a few seconds.\n"
           "options:\n"
           "  --program N|NAME     select program number N, or the program named NAME\n"
           "  --param INDEX=VALUE  set parameter INDEX from VALUE in the parameter's own unit\n"
           "                       (through the plug-in's text entry); may be repeated\n"
           "  --block N            frames per processing call (default 512)\n"
           "  --keep-latency       keep the latency at the start, and no tail\n"
           "  --passthrough        load no plug-in: copy IN to OUT through the same reading,\n"
           "                       block and writing path (a baseline for timing)\n";
}

CProcessCommand::Settings CProcessCommand::parse(const std::vector<std::string>& args)
{
    const CArguments arguments("process", args,
                               {{"program", true},
                                {"param", true},
                                {"block", true},
                                {"keep-latency", false},
                                {"passthrough", false}});
    Settings settings;
    settings.passthrough = arguments.has("passthrough");
    if (settings.passthrough)
    {
        arguments.expectPositional(2, "IN OUT with --passthrough");
        for (const char* option : {"program", "param", "keep-latency"})
            if (arguments.has(option))
                throw CHostError(std::string("--") + option + " needs a plug-in, not --passthrough",
                                 CHostError::kUsage);
        settings.inputPath = arguments.getPositional()[0];
        settings.outputPath = arguments.getPositional()[1];
    }
    else
    {
        arguments.expectPositional(3, "PLUGIN IN OUT");
        settings.pluginPath = arguments.getPositional()[0];
        settings.inputPath = arguments.getPositional()[1];
        settings.outputPath = arguments.getPositional()[2];
    }
    settings.program = arguments.get("program");
    if (arguments.has("program") && settings.program.empty())
        throw CHostError("--program needs a number or a name", CHostError::kUsage);
    if (arguments.has("block"))
        settings.blockSize = static_cast<int32_t>(
            CArguments::parseInteger(arguments.get("block"), 1, kMaxBlockSize, "--block"));
    settings.keepLatency = arguments.has("keep-latency");
    for (const std::string& text : arguments.getAll("param"))
    {
        const size_t nEquals = text.find('=');
        if (nEquals == std::string::npos)
            throw CHostError("--param expects INDEX=VALUE, not '" + text + "'", CHostError::kUsage);
        const long nIndex =
            CArguments::parseInteger(text.substr(0, nEquals), 0, INT32_MAX, "the index of --param");
        settings.parameters.emplace_back(static_cast<int32_t>(nIndex), text.substr(nEquals + 1));
    }
    return settings;
}

void CProcessCommand::selectProgram(CPluginInstance& plugin, const std::string& program)
{
    const int32_t nPrograms = plugin.getEffect().numPrograms;
    const bool bNumber = std::all_of(program.begin(), program.end(),
                                     [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (bNumber)
    {
        if (nPrograms <= 0)
            throw CHostError("the plug-in has no programs");
        plugin.setProgram(
            static_cast<int32_t>(CArguments::parseInteger(program, 0, nPrograms - 1, "--program")));
        return;
    }
    const std::vector<std::string> names = plugin.getProgramNames();
    const auto it = std::find(names.begin(), names.end(), program);
    if (it == names.end())
        throw CHostError("the plug-in has no program named '" + program + "'");
    plugin.setProgram(static_cast<int32_t>(it - names.begin()));
}

int CProcessCommand::run(const std::vector<std::string>& args)
{
    const Settings settings = parse(args);
    if (isSameFile(settings.inputPath, settings.outputPath))
        throw CHostError("IN and OUT are the same file; the output would destroy the input",
                         CHostError::kUsage);
    bool bCreatedOutput = false;
    try
    {
        processFile(settings, bCreatedOutput);
    }
    catch (...)
    {
        // No half-written output is left behind.
        if (bCreatedOutput)
            std::remove(settings.outputPath.c_str());
        throw;
    }
    return 0;
}

void CProcessCommand::processFile(const Settings& settings, bool& createdOutput)
{
    // Without a plug-in (passthrough) every channel is copied as it is, with no latency.
    std::unique_ptr<CPluginLibrary> library;
    if (!settings.passthrough)
        library = std::make_unique<CPluginLibrary>(settings.pluginPath);
    CSoundFile input = CSoundFile::openForReading(settings.inputPath);
    const SF_INFO inputInfo = input.getInfo();
    const int nChannels = inputInfo.channels;
    const int32_t nBlock = settings.blockSize;

    // One instance per channel, each set up as a host sets up a mono effect.
    std::vector<std::unique_ptr<CPluginInstance>> plugins;
    for (int c = 0; library && c < nChannels; ++c)
    {
        plugins.push_back(library->createInstance());
        CPluginInstance& plugin = *plugins.back();
        const AEffect& effect = plugin.getEffect();
        if (effect.numOutputs < 1)
            throw CHostError("the plug-in has no outputs");
        if (effect.numInputs > kMaxPins || effect.numOutputs > kMaxPins)
            throw CHostError("the plug-in declares " + std::to_string(effect.numInputs) +
                             " inputs and " + std::to_string(effect.numOutputs) +
                             " outputs, more than a host can take");
        if (!plugin.canReplacing() && !effect.process)
            throw CHostError("the plug-in has no processing function");
        plugin.open();
        plugin.setSampleRate(static_cast<float>(inputInfo.samplerate));
        plugin.setBlockSize(nBlock);
        if (!settings.program.empty())
            selectProgram(plugin, settings.program);
        for (const auto& [nIndex, text] : settings.parameters)
        {
            if (nIndex >= effect.numParams)
                throw CHostError("parameter " + std::to_string(nIndex) +
                                     " does not exist (the plug-in has " +
                                     std::to_string(effect.numParams) + ")",
                                 CHostError::kUsage);
            if (!plugin.setParameterText(nIndex, text))
                throw CHostError("the plug-in refused '" + text + "' for parameter " +
                                 std::to_string(nIndex) + " (" + plugin.getParameterName(nIndex) +
                                 ")");
        }
        plugin.resume();
    }
    const int32_t nLatency =
        plugins.empty() ? 0 : std::max(plugins.front()->getEffect().initialDelay, 0);
    for (const auto& pPlugin : plugins)
        if (pPlugin->getEffect().initialDelay != plugins.front()->getEffect().initialDelay)
            throw CHostError("the plug-in's instances report different latencies");

    const int nFormat =
        chooseOutputFormat(settings.outputPath, inputInfo.format, nChannels, inputInfo.samplerate);
    CSoundFile output =
        CSoundFile::create(settings.outputPath, nFormat, nChannels, inputInfo.samplerate);
    createdOutput = true;

    // Each instance gets its channel on input 0 and silence on any further input; output 0
    // is its channel's result.
    const int32_t nInputs =
        plugins.empty() ? 1 : std::max(plugins.front()->getEffect().numInputs, 1);
    const int32_t nOutputs = plugins.empty() ? 1 : plugins.front()->getEffect().numOutputs;
    const size_t nFrames = static_cast<size_t>(nBlock);
    std::vector<std::vector<float>> inputs(static_cast<size_t>(nInputs),
                                           std::vector<float>(nFrames));
    std::vector<std::vector<float>> outputs(static_cast<size_t>(nOutputs),
                                            std::vector<float>(nFrames));
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    for (auto& buffer : inputs)
        inputPointers.push_back(buffer.data());
    for (auto& buffer : outputs)
        outputPointers.push_back(buffer.data());

    const bool bShowProgress =
        CProgressBar::isTerminal() &&
        static_cast<double>(inputInfo.frames) > kProgressSeconds * inputInfo.samplerate;
    CProgressBar progress(inputInfo.frames, bShowProgress);

    // The file is read ahead and written behind on threads of their own; every plug-in call
    // stays on this thread, block by block as the file reading gives them.
    const int32_t nBlocksPerChunk = std::max<int32_t>(1, kChunkFrames / nBlock);
    CFileReader reader(input, nBlock, nBlocksPerChunk, kChunksInFlight);
    CFileWriter writer(output, nBlock, nBlocksPerChunk, kChunksInFlight);
    CAudioChunk* pOut = nullptr;

    int64_t nToSkip = settings.keepLatency ? 0 : nLatency;
    int64_t nTailLeft = settings.keepLatency ? 0 : nLatency;
    int64_t nRead = 0;
    // Runs one block of every channel (silence without pIn) into the chunk being filled.
    const auto processBlock = [&](CAudioChunk* pIn, int32_t nInBlock, int32_t nBlockFrames)
    {
        if (!pOut)
            pOut = writer.acquire();
        const int32_t nOutBlock = pOut->getBlockCount();
        for (int c = 0; c < nChannels; ++c)
        {
            if (pIn)
                std::copy_n(pIn->getBlock(c, nInBlock), nBlockFrames, inputs[0].begin());
            else
                std::fill_n(inputs[0].begin(), nBlockFrames, 0.0f);
            if (plugins.empty())
            {
                std::copy_n(inputs[0].begin(), nBlockFrames, outputs[0].begin());
            }
            else
            {
                for (auto& buffer : outputs)
                    std::fill(buffer.begin(), buffer.end(), 0.0f);
                plugins[static_cast<size_t>(c)]->process(inputPointers.data(),
                                                         outputPointers.data(), nBlockFrames);
            }
            std::copy_n(outputs[0].begin(), nBlockFrames, pOut->getBlock(c, nOutBlock));
        }
        const int64_t nSkipNow = std::min<int64_t>(nToSkip, nBlockFrames);
        nToSkip -= nSkipNow;
        pOut->addBlock(nBlockFrames, static_cast<int32_t>(nSkipNow));
        if (pOut->isFull())
            writer.submit(std::exchange(pOut, nullptr));
        nRead += nBlockFrames;
        progress.update(nRead);
    };

    while (CAudioChunk* pIn = reader.next())
    {
        for (int32_t b = 0; b < pIn->getBlockCount(); ++b)
            processBlock(pIn, b, pIn->getFrames(b));
        reader.release(pIn);
    }
    if (reader.hasFailed())
    {
        // What came before the read error is written first: a write error there came first.
        if (pOut)
            writer.submit(std::exchange(pOut, nullptr));
        writer.finish();
        reader.throwIfFailed();
    }
    // Past the end of the file: silence pushes the latency's worth of output out.
    while (nTailLeft > 0)
    {
        const int32_t nCount = static_cast<int32_t>(std::min<int64_t>(nTailLeft, nBlock));
        nTailLeft -= nCount;
        processBlock(nullptr, 0, nCount);
    }
    if (pOut)
        writer.submit(std::exchange(pOut, nullptr));
    writer.finish();
    progress.finish();
    output.close();
}
