// Parameters and programs named on the command line, resolved against a plug-in: a parameter
// by index or by name (any case); its value as the plug-in's own unit through text entry, as
// one of its display texts, or normalised (0 to 1). Everything is checked on one instance
// before any is changed, so that a wrong value is refused with a message naming the
// parameter and its range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPluginInstance;

struct ParameterRequest
{
    std::string key;         // an index or a name
    std::string value;       // "VALUE", or "X%n" for a normalised value
    bool normalised = false; // given with --norm
};

// What to do to each instance.
struct ParameterAction
{
    int32_t index = 0;
    bool useText = false; // hand text to the plug-in's text entry, else set normalised
    std::string text;
    float normalised = 0.0f;
};

// Parses "KEY=VALUE"; throws CHostError (usage) naming option when there is no '='.
ParameterRequest parseParameterRequest(const std::string& text, bool normalised,
                                       const std::string& option);

// Resolves request against plugin (which is left as it was); throws CHostError (usage). A
// number matched among the displays takes the nearest one; when that shows another number,
// one line on standard error says which.
ParameterAction resolveParameter(CPluginInstance& plugin, const ParameterRequest& request);
void applyParameter(CPluginInstance& plugin, const ParameterAction& action);

// Whether the parameter takes text entry: asked the VST 2.x way with a null text; a plug-in
// that answers 0 to that is asked once more with its own display text, which any text entry
// takes (the parameter is then restored).
bool takesTextEntry(CPluginInstance& plugin, int32_t index);

// The display texts a parameter shows across its range, in order, each with the normalised
// value to reach it; empty when there are more than a handful (a continuous parameter).
struct DisplayChoice
{
    std::string text;
    float normalised;
};
std::vector<DisplayChoice> findDisplayChoices(CPluginInstance& plugin, int32_t index);

// The program named by number or by name (any case); throws CHostError (usage) listing the
// programs when none matches.
int32_t findProgram(CPluginInstance& plugin, const std::string& program);
