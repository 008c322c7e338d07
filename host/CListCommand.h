// undulo-host list [DIR...]: the VST 2.x plug-ins in folders, each looked at in a child process.
#pragma once

#include "host/ICommand.h"

class CListCommand : public ICommand
{
public:
    const char* getName() const override { return "list"; }
    const char* getSummary() const override
    {
        return "list the VST 2.x plug-ins found in folders (name, vendor, ID, pins, editor)";
    }
    std::string getHelp() const override;
    int run(const std::vector<std::string>& args) override;
};
