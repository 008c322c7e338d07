// undulo-host: a command-line VST 2.x host. Each sub-command is an ICommand in the table
// below; a new one needs only its class and an entry there.
#include "host/CEditorCommand.h"
#include "host/CHostError.h"
#include "host/CInfoCommand.h"
#include "host/CListCommand.h"
#include "host/COutputFile.h"
#include "host/CPresetCommand.h"
#include "host/CProcessCommand.h"
#include "host/HostSystem.h"
#include "host/ICommand.h"

#include "UnduloVersion.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The order here is the order in the help text. main() takes the first command whose name matches,
// so names must be unique.
std::vector<std::unique_ptr<ICommand>> makeCommands()
{
    std::vector<std::unique_ptr<ICommand>> commands;
    commands.push_back(std::make_unique<CInfoCommand>());
    commands.push_back(std::make_unique<CProcessCommand>());
    commands.push_back(std::make_unique<CPresetCommand>());
    commands.push_back(std::make_unique<CEditorCommand>());
    commands.push_back(std::make_unique<CListCommand>());
    return commands;
}

void printHelp(const std::vector<std::unique_ptr<ICommand>>& commands)
{
    // The version is joined to the text at compile time, so UNDULO_VERSION must be a string
    // literal.
    std::printf("undulo-host " UNDULO_VERSION "\n"
                "usage: undulo-host COMMAND [arguments]\n"
                "       undulo-host COMMAND --help\n"
                "       undulo-host --version\n"
                "A VST 2.x host for the command line: it loads a plug-in library, calls its\n"
                "entry point and drives the effect through its dispatcher.\n\ncommands:\n");
    // Names are padded to nine columns; a longer one would push its summary out of line.
    for (const auto& pCommand : commands)
        std::printf("  %-9s %s\n", pCommand->getName(), pCommand->getSummary());
    // The help goes through %s, so a percent sign in it prints as it is.
    for (const auto& pCommand : commands)
        std::printf("\n%s", pCommand->getHelp().c_str());
    std::printf("\nErrors are reported in one line on standard error; the exit code is 1 for a\n"
                "failure, 2 for a wrong command line, 130 after Ctrl+C, 143 after SIGTERM and 129\n"
                "after SIGHUP (a closed terminal).\n");
}

// Looks at every argument, so --help wins wherever it stands, even where a command would take it
// as an option's value.
bool asksForHelp(const std::vector<std::string>& args)
{
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h")
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: an interrupt removes every unfinished output.
    hostSystem::watchInterrupts(&COutputFile::onInterrupt);
    const std::vector<std::unique_ptr<ICommand>> commands = makeCommands();
    const std::vector<std::string> args = hostSystem::prepareProcess(argc, argv);
    // Counts only as the sole argument; with anything after it, --version is looked up as a
    // command and reported as unknown.
    if (args.size() == 1 && args[0] == "--version")
    {
        std::printf("undulo-host %s\n", UNDULO_VERSION);
        return 0;
    }
    try
    {
        // Must come before args[0] is read. Wrong command lines are thrown too, so that one
        // handler prints the message and picks the exit code.
        if (args.empty())
            throw CHostError("no command given (try 'undulo-host --help')", CHostError::kUsage);
        const std::string& name = args[0];
        if (name == "--help" || name == "-h" || name == "help")
        {
            printHelp(commands);
            return 0;
        }
        for (const auto& pCommand : commands)
        {
            if (name != pCommand->getName())
                continue;
            // Commands get their arguments without their own name.
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            // Checked before run(), so asking for help never starts the command's work.
            if (asksForHelp(rest))
            {
                std::printf("%s", pCommand->getHelp().c_str());
                return 0;
            }
            // The command's result becomes the exit code of the process.
            return pCommand->run(rest);
        }
        throw CHostError("unknown command '" + name + "' (try 'undulo-host --help')",
                         CHostError::kUsage);
    }
    catch (const CHostError& error)
    {
        // Standard output may be buffered; flushing it first keeps text already printed ahead of
        // the error when both go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "undulo-host: %s\n", error.what());
        return error.getExitCode();
    }
    catch (const std::exception& error)
    {
        // Other failures, such as running out of memory, carry no exit code of their own and end
        // with 1.
        std::fflush(stdout);
        std::fprintf(stderr, "undulo-host: %s\n", error.what());
        return 1;
    }
}
