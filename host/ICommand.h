// One sub-command of undulo-host.
#pragma once

#include <string>
#include <vector>

class ICommand
{
public:
    virtual ~ICommand() = default;
    virtual const char* getName() const = 0;
    // One line for the command list.
    virtual const char* getSummary() const = 0;
    // The usage lines and the options, for --help.
    virtual std::string getHelp() const = 0;
    // Runs with the arguments after the command's name; answers the exit code. Failures are
    // thrown as CHostError.
    virtual int run(const std::vector<std::string>& args) = 0;
};
