// Looking at a plug-in library without risking the host: the library is loaded in a child
// process (fork on Linux, a child undulo-host on Windows), so that a plug-in that crashes ends
// only the child. Also the folders where plug-ins are kept by convention.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PluginSummary
{
    std::string name;   // the effect name, else the product string, else ""
    std::string vendor; // "" when the plug-in names none
    int32_t uniqueId = 0;
    int32_t inputs = 0;
    int32_t outputs = 0;
    bool hasEditor = false;
};

struct ProbeOutcome
{
    bool found = false; // a VST 2.x effect was made; summary holds what it told
    PluginSummary summary;
    std::string problem; // otherwise: what went wrong
};

// The child's side: loads the library at path in this process, makes and opens one effect
// and answers what it found, or what went wrong, as text for readProbeAnswer. Never throws.
std::string probeAnswer(const std::string& path);
// The parent's side: reads the child's answer (anything the plug-in printed before it is
// passed over); false when there is none, as when the child crashed first.
bool readProbeAnswer(const std::string& text, ProbeOutcome& outcome);

// Loads path in a child process and answers what the child found or how it failed.
ProbeOutcome probePlugin(const std::string& path);
// Sets up the child process before it loads the library: on Windows a crash then ends it at
// once, without an error box or a debugger.
void prepareProbeProcess();

// The folders searched when none is named: VST_PATH and LXVST_PATH, then the usual places of
// the system (on Linux ~/.vst, ~/.lxvst, /usr/lib/vst, /usr/local/lib/vst and their lxvst
// kin; on Windows the VstPlugins and VST2 folders under Program Files and Common Files).
std::vector<std::string> standardPluginFolders();
// The folders in a list such as VST_PATH's, separated by separator (':' or ';'); empty
// entries are passed over.
std::vector<std::string> splitFolderList(const std::string& list, char separator);
// The file extension of plug-in libraries here, lower case without the dot: so or dll.
const char* pluginExtension();
