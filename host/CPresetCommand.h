// undulo-host preset PLUGIN OUT.fxp|OUT.fxb: saves the plug-in's current program or its bank
// as a VST 2.x preset file, after the same set-up options as process.
#pragma once

#include "host/ICommand.h"

class CPresetCommand : public ICommand
{
public:
    const char* getName() const override { return "preset"; }
    const char* getSummary() const override
    {
        return "save a plug-in's program (.fxp) or bank (.fxb) as a VST 2.x preset file";
    }
    std::string getHelp() const override;
    int run(const std::vector<std::string>& args) override;
};
