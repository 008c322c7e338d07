// The options that set a plug-in up before it works, shared by process and preset:
// --preset, --program, --param and --norm.
#pragma once

#include "host/CArguments.h"
#include "host/ParameterValues.h"

#include <string>
#include <vector>

std::vector<CArguments::Option> pluginOptions();
std::string pluginOptionsHelp();
// The set-up options as the command line gives them, before the plug-in checks them.
struct PluginSetUpRequest
{
    std::string presetPath; // empty: none
    std::string program;    // empty: the plug-in's own
    std::vector<ParameterRequest> parameters;
};

// Reads the options from arguments; throws CHostError (usage) for a malformed one.
PluginSetUpRequest readPluginOptions(const CArguments& arguments);
