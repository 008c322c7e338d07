// undulo-host process PLUGIN IN OUT: runs an audio file through a plug-in; with --out-dir,
// several files side by side.
#pragma once

#include "host/CRenderJob.h"
#include "host/ICommand.h"

#include <cstdint>
#include <string>
#include <vector>

class CArguments;

class CProcessCommand : public ICommand
{
public:
    const char* getName() const override { return "process"; }
    const char* getSummary() const override
    {
        return "run audio files through a plug-in into other audio files";
    }
    std::string getHelp() const override;
    int run(const std::vector<std::string>& args) override;

    static constexpr int32_t kDefaultBlockSize = 512;
    static constexpr int32_t kMaxBlockSize = 1 << 20;
    // Files longer than this show a progress bar (on a terminal).
    static constexpr double kProgressSeconds = 5.0;

private:
    struct Settings
    {
        std::string pluginPath; // empty: the passthrough
        std::vector<std::string> inputs;
        std::string outputPath;   // one file
        std::string outputFolder; // a batch
        PluginSetUpRequest setUp;
        RenderSettings render;
        int jobs = 1;
    };

    static Settings parse(const std::vector<std::string>& args);
    // The output of each input in a batch; throws CHostError when two would share one.
    static std::vector<std::string> batchOutputs(const Settings& settings);
    static int runBatch(const Settings& settings, CPluginLibrary* library,
                        const InstanceSetUp& setUp);
};
