// undulo-host info PLUGIN: what the plug-in tells a host about itself.
#pragma once

#include "host/ICommand.h"

class CInfoCommand : public ICommand
{
public:
    const char* getName() const override { return "info"; }
    const char* getSummary() const override
    {
        return "show the descriptor, names, parameters and programs of a plug-in";
    }
    std::string getHelp() const override;
    int run(const std::vector<std::string>& args) override;
};
