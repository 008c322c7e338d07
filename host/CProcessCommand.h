// undulo-host process PLUGIN IN OUT: runs an audio file through a plug-in, one instance per
// channel, as a host runs a mono effect on each channel of a track.
#pragma once

#include "host/ICommand.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPluginInstance;
class CPluginLibrary;

class CProcessCommand : public ICommand
{
public:
    const char* getName() const override { return "process"; }
    const char* getSummary() const override
    {
        return "run an audio file through a plug-in into another audio file";
    }
    std::string getHelp() const override;
    int run(const std::vector<std::string>& args) override;

    static constexpr int32_t kDefaultBlockSize = 512;
    static constexpr int32_t kMaxBlockSize = 1 << 20;
    // A plug-in with more inputs or outputs than this is taken as broken.
    static constexpr int32_t kMaxPins = 64;
    // Files longer than this show a progress bar (on a terminal).
    static constexpr double kProgressSeconds = 5.0;
    // The file is read and written in chunks of about this many frames (whole blocks, at
    // least one), with this many chunks on each side of the processing.
    static constexpr int32_t kChunkFrames = 16384;
    static constexpr size_t kChunksInFlight = 4;

private:
    struct Settings
    {
        std::string pluginPath;
        std::string inputPath;
        std::string outputPath;
        std::string program; // empty: keep the plug-in's current program
        std::vector<std::pair<int32_t, std::string>> parameters;
        int32_t blockSize = kDefaultBlockSize;
        bool keepLatency = false;
        bool passthrough = false; // no plug-in: the file is copied through the same path
    };

    static Settings parse(const std::vector<std::string>& args);
    // Selects the program named by number or by name; throws CHostError when none matches.
    static void selectProgram(CPluginInstance& plugin, const std::string& program);
    // Sets createdOutput once the output file exists, so that a failure can remove it.
    static void processFile(const Settings& settings, bool& createdOutput);
};
