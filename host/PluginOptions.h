// The options that set a plug-in up before it works, shared by process and preset:
// --preset, --program, --param and --norm.
#pragma once

#include "host/CArguments.h"
#include "host/ParameterValues.h"

#include <string>
#include <vector>

std::vector<CArguments::Option> pluginOptions();
std::string pluginOptionsHelp();
// Reads the options from arguments; throws CHostError (usage) for a malformed one.
void readPluginOptions(const CArguments& arguments, std::string& presetPath, std::string& program,
                       std::vector<ParameterRequest>& parameters);
