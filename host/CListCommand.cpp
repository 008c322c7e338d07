/*
 * Finds plug-in libraries in folders and prints a short description of each, followed by a count.
 * Folders come from the command line or, failing that, from the standard list; each library found
 * is probed once, and the outcome is either printed or reported as skipped. The same command also
 * has a probe mode, in which it describes a single library on standard output and ends without
 * listing anything.
 */
#include "host/CListCommand.h"

#include "host/CArguments.h"
#include "host/CHostError.h"
#include "host/Names.h"
#include "host/PluginProbe.h"
#include "host/Utf8Path.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// The plug-in libraries in folder and its subfolders, in name order; unreadable parts are
// passed over.
std::vector<std::filesystem::path> librariesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // Following folder links can lead round in a circle; the depth check in the loop ends such a
    // walk. Direct children have depth 0, so folders at depths 0 to 8 are entered and those at
    // depth 9 are not.
    const auto options = std::filesystem::directory_options::follow_directory_symlink |
                         std::filesystem::directory_options::skip_permission_denied;
    // With an error code the iterator does not throw: a folder that cannot be opened gives an
    // empty result, and a failure further on ends the walk but keeps what was found so far.
    std::filesystem::recursive_directory_iterator it(folder, options, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        // A plug-in bundle's own folders hold no further plug-ins worth a child each.
        if (it.depth() > 8)
            it.disable_recursion_pending();
        // Separate from the loop's error, so that one entry whose type cannot be read, such as a
        // dangling link, is passed over without ending the walk.
        std::error_code typeError;
        if (it->is_regular_file(typeError) &&
            lowerExtension(utf8Of(it->path())) == pluginExtension())
            found.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting makes the listing repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

void printPlugin(const std::string& path, const PluginSummary& plugin)
{
    std::printf("%s\n", path.c_str());
    std::printf("  Name: %s\n", plugin.name.empty() ? "(none)" : plugin.name.c_str());
    std::printf("  Vendor: %s\n", plugin.vendor.empty() ? "(none)" : plugin.vendor.c_str());
    std::printf("  Unique ID: %s\n", fourCharacterCode(plugin.uniqueId).c_str());
    std::printf("  Inputs: %d, outputs: %d\n", plugin.inputs, plugin.outputs);
    std::printf("  Editor: %s\n", plugin.hasEditor ? "yes" : "no");
    std::fflush(stdout);
}
} // namespace

std::string CListCommand::getHelp() const
{
    // The folders named here describe what standardPluginFolders supplies to run, so the two need
    // to be changed together.
    return "usage: undulo-host list [DIR...]\n"
           "  Lists the VST 2.x plug-ins (." +
           std::string(pluginExtension()) +
           " files) in each DIR and its subfolders: path, name, vendor,\n"
           "  unique ID, inputs and outputs, and whether it has an editor. Without DIR the\n"
           "  usual folders are searched: those in VST_PATH and LXVST_PATH, then\n"
#ifdef _WIN32
           "  %ProgramFiles%\\VstPlugins, %ProgramFiles%\\Steinberg\\VstPlugins,\n"
           "  %CommonProgramFiles%\\VST2, %CommonProgramFiles%\\Steinberg\\VST2 (and the same\n"
           "  under the 32-bit Program Files).\n"
#else
           "  ~/.vst, ~/.lxvst, /usr/lib/vst, /usr/local/lib/vst, /usr/lib/lxvst and\n"
           "  /usr/local/lib/lxvst.\n"
#endif
           "  Each library is loaded in a process of its own: one that crashes, hangs or is no\n"
           "  plug-in is reported on standard error and skipped. Exit 1 when a DIR named on\n"
           "  the command line is not a folder.\n";
}

int CListCommand::run(const std::vector<std::string>& args)
{
    const CArguments arguments(getName(), args, {{"probe", true}});
    // The child process of a Windows listing: one library, its description on standard output.
    if (arguments.has("probe"))
    {
        arguments.expectPositional(0, "--probe FILE and nothing else");
        prepareProbeProcess();
        const std::string answer = probeAnswer(arguments.get("probe"));
        // Empties the buffer first, then writes the answer by length rather than as a C string, so
        // a null character inside it would not cut it short.
        std::fflush(stdout);
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    const bool bNamed = !arguments.getPositional().empty();
    const std::vector<std::string> folders =
        bNamed ? arguments.getPositional() : standardPluginFolders();

    // Only a named DIR that is not a folder changes this to 1; skipped libraries leave it at 0.
    int nExitCode = 0;
    // Shared by all folders, so a library reached through overlapping folders or links is probed
    // and counted once.
    std::set<std::filesystem::path> seen;
    int nFound = 0;
    int nSkipped = 0;
    for (const std::string& folder : folders)
    {
        std::error_code error;
        if (!std::filesystem::is_directory(pathOf(folder), error))
        {
            // Standard folders are often absent, so they are passed over silently; a folder the
            // user typed earns a message, and the remaining ones are still searched.
            if (bNamed)
            {
                std::fprintf(stderr, "undulo-host: '%s' is not a folder\n", folder.c_str());
                nExitCode = 1;
            }
            continue;
        }
        for (const std::filesystem::path& library : librariesIn(pathOf(folder)))
        {
            const std::filesystem::path canonical =
                std::filesystem::weakly_canonical(library, error);
            // Compares paths with links resolved, or the path as found when resolving fails. The
            // first path found is the one printed.
            if (!seen.insert(error ? library : canonical).second)
                continue;
            const std::string path = utf8Of(library);
            const ProbeOutcome outcome = probePlugin(path);
            if (outcome.found)
            {
                printPlugin(path, outcome.summary);
                ++nFound;
                continue;
            }
            // Pushes out earlier listing lines first, so that they keep their place before this
            // message when both streams go to the same terminal.
            std::fflush(stdout);
            std::fprintf(stderr, "undulo-host: %s: %s; skipped\n", path.c_str(),
                         outcome.problem.c_str());
            ++nSkipped;
        }
    }
    std::printf("%s found", counted(nFound, "plug-in").c_str());
    if (nSkipped > 0)
        std::printf(", %d skipped", nSkipped);
    std::printf("\n");
    return nExitCode;
}
