// undulo-host editor: a plug-in's editor in a window of its own, idled at 60 Hz, with every
// automation the editor sends printed as a line; or, with --screenshot, the window's picture
// saved after a while.
#pragma once

#include "host/ICommand.h"

class CEditorCommand : public ICommand
{
public:
    const char* getName() const override { return "editor"; }
    const char* getSummary() const override
    {
        return "open the plug-in's editor in a window (or save its picture)";
    }
    std::string getHelp() const override;
    int run(const std::vector<std::string>& args) override;
};
