/*
 * Prints what a loaded plug-in reports about itself, as plain text lines on standard output. The
 * run goes from arguments to library to instance, then opens the plug-in, records its starting
 * values, applies the set-up options and resumes it before anything is printed. That order
 * matters, because the defaults must predate the set-up while the latency and current values must
 * follow it. The helpers turn raw descriptor numbers into text and print one line per parameter,
 * in a long form for the current state or a short form for each program.
 */
#include "host/CInfoCommand.h"

#include "host/CArguments.h"
#include "host/CChannelPlan.h"
#include "host/CPluginInstance.h"
#include "host/CPluginLibrary.h"
#include "host/CRenderJob.h"
#include "host/Names.h"
#include "host/ParameterValues.h"
#include "host/PluginOptions.h"

#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace
{
// The same rate and block size go to open and to the set-up, and the latency line quotes the rate,
// so changing them here keeps all three in step. The help text spells out both numbers and has to
// be changed by hand.
constexpr float kInfoSampleRate = 44100.0f;
constexpr int32_t kInfoBlockSize = 512;

// Starts with the whole value in hexadecimal, then adds in brackets the names of the known bits
// and, last, whatever bits have no name. A value of 0 gives just 0x00000000 without brackets.
std::string flagNames(int32_t flags)
{
    static const struct
    {
        int32_t flag;
        const char* name;
    } kNames[] = {
        {effFlagsHasEditor, "HasEditor"},
        {effFlagsCanReplacing, "CanReplacing"},
        {effFlagsProgramChunks, "ProgramChunks"},
        {effFlagsIsSynth, "IsSynth"},
        {effFlagsNoSoundInStop, "NoSoundInStop"},
        {effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
    };
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%08X", static_cast<unsigned>(flags));
    std::string names;
    // Begins as a copy of all the flags and loses each bit that gets a name, so what remains after
    // the loop is exactly the unnamed part.
    int32_t nRest = flags;
    for (const auto& entry : kNames)
    {
        if (flags & entry.flag)
        {
            names += names.empty() ? "" : " ";
            names += entry.name;
            nRest &= ~entry.flag;
        }
    }
    // Unnamed bits are shown as one number rather than dropped: if 0x400 and 0x800 were both left
    // over, the list would end with 0xC00.
    if (nRest)
    {
        char rest[24];
        std::snprintf(rest, sizeof(rest), "0x%X", static_cast<unsigned>(nRest));
        names += names.empty() ? "" : " ";
        names += rest;
    }
    return std::string(hex) + (names.empty() ? "" : " (" + names + ")");
}

// The position in the table is the category number, so entries must keep their order: 2 gives
// Synth and 11 gives Generator. The number comes straight from the plug-in, so both ends are
// checked, and -1 or 12 gives a question mark.
const char* categoryName(intptr_t category)
{
    static const char* const kCategories[] = {
        "Unknown", "Effect",      "Synth",       "Analysis",        "Mastering", "Spatializer",
        "Room FX", "Surround FX", "Restoration", "Offline process", "Shell",     "Generator",
    };
    if (category < 0 || category >= static_cast<intptr_t>(std::size(kCategories)))
        return "?";
    return kCategories[category];
}
} // namespace

std::string CInfoCommand::getHelp() const
{
    return "usage: undulo-host info PLUGIN [--programs] [options]\n"
           "  Loads PLUGIN (a VST 2.x shared library), resumes it at 44100 Hz with blocks of\n"
           "  512 frames and prints its descriptor (magic, flags, inputs, outputs, parameters,\n"
           "  programs, unique ID, version), effect name, vendor, product, category, VST\n"
           "  version, latency, how many instances and output channels a mono and a stereo\n"
           "  file get, every parameter with its name, display text and label, its\n"
           "  normalised value, its range (the display texts at 0 and 1), its default (the\n"
           "  value it starts with), its choices when it has a few, and whether it takes\n"
           "  text entry; then the program names, the current one marked. The\n"
           "  set-up options of process apply first, so that info shows what they give.\n"
           "options:\n"
           "  --programs           list every program with each parameter's display text\n" +
           pluginOptionsHelp();
}

namespace
{
// Puts a space between the two only when there is a label: "-6.0" with "dB" becomes "-6.0 dB",
// while an empty label leaves no trailing space.
std::string displayWithLabel(const std::string& display, const std::string& label)
{
    return display + (label.empty() ? "" : " " + label);
}

// defaults: the values the plug-in starts with, before any set-up option (null: not shown).
void printParameters(CPluginInstance& plugin, const char* indent,
                     const std::vector<float>* defaults)
{
    const AEffect& effect = plugin.getEffect();
    for (int32_t i = 0; i < effect.numParams; ++i)
    {
        const std::string label = plugin.getParameterLabel(i);
        std::printf("%sParameter %d: %s = %s", indent, i, plugin.getParameterName(i).c_str(),
                    displayWithLabel(plugin.getParameterDisplay(i), label).c_str());
        // Without defaults the line stops after the display text, which is the form used under
        // each program.
        if (defaults)
        {
            // Each getParameterDisplayAt call moves the live parameter to the given value and then
            // puts the old one back, so the plug-in sees several changes per parameter here.
            std::printf(" (normalised %.4f); range %s to %s",
                        static_cast<double>(plugin.getParameter(i)),
                        displayWithLabel(plugin.getParameterDisplayAt(i, 0.0f), label).c_str(),
                        displayWithLabel(plugin.getParameterDisplayAt(i, 1.0f), label).c_str());
            // The vector is indexed by parameter number and therefore needs an entry for each of
            // the numParams parameters; run fills it that way.
            std::printf(
                "; default %s",
                displayWithLabel(
                    plugin.getParameterDisplayAt(i, (*defaults)[static_cast<size_t>(i)]), label)
                    .c_str());
            const std::vector<DisplayChoice> choices = findDisplayChoices(plugin, i);
            if (!choices.empty())
            {
                std::string list;
                for (const DisplayChoice& choice : choices)
                    list += (list.empty() ? "" : ", ") + choice.text;
                std::printf("; choices %s", list.c_str());
            }
            std::printf("; %s", takesTextEntry(plugin, i) ? "text entry" : "no text entry");
        }
        std::printf("\n");
    }
}
} // namespace

int CInfoCommand::run(const std::vector<std::string>& args)
{
    std::vector<CArguments::Option> options = pluginOptions();
    options.push_back({"programs", false});
    const CArguments arguments(getName(), args, options);
    arguments.expectPositional(1, "PLUGIN");
    const std::string& path = arguments.getPositional()[0];
    const PluginSetUpRequest request = readPluginOptions(arguments);

    CPluginLibrary library(path);
    const InstanceSetUp setUp = InstanceSetUp::resolve(library, request);
    // Declared after the library, so it is destroyed first: the instance's destructor still calls
    // into the plug-in's code, which must be loaded at that moment.
    std::unique_ptr<CPluginInstance> pInstance = library.createInstance();
    CPluginInstance& plugin = *pInstance;
    const AEffect& effect = plugin.getEffect();

    // Open first: some plug-ins answer 0 for every parameter until then.
    plugin.open(kInfoSampleRate, kInfoBlockSize);
    // Taken between open and the set-up, the only point where the values are both valid and still
    // the plug-in's own. Reading them later would show the user's options as defaults.
    std::vector<float> defaults;
    for (int32_t i = 0; i < effect.numParams; ++i)
        defaults.push_back(plugin.getParameter(i));
    setUp.apply(plugin, kInfoSampleRate, kInfoBlockSize);
    plugin.resume();

    // Receives the plug-in's return value for each text request below. A zero answer prints
    // (none), whatever the text buffer holds.
    intptr_t nAnswer = 0;
    std::printf("Plug-in: %s\n", path.c_str());
    std::printf("Entry point: %s\n", library.getEntryName());
    std::printf("Magic: %s\n", fourCharacterCode(effect.magic).c_str());
    std::printf("Flags: %s\n", flagNames(effect.flags).c_str());
    std::printf("Inputs: %d\n", effect.numInputs);
    std::printf("Outputs: %d\n", effect.numOutputs);
    std::printf("Parameters: %d\n", effect.numParams);
    std::printf("Programs: %d\n", effect.numPrograms);
    std::printf("Unique ID: %s\n", fourCharacterCode(effect.uniqueID).c_str());
    std::printf("Version: %d\n", effect.version);
    const std::string effectName = plugin.getText(effGetEffectName, 0, &nAnswer);
    std::printf("Effect name: %s\n", nAnswer ? effectName.c_str() : "(none)");
    const std::string vendor = plugin.getText(effGetVendorString, 0, &nAnswer);
    std::printf("Vendor: %s\n", nAnswer ? vendor.c_str() : "(none)");
    const std::string product = plugin.getText(effGetProductString, 0, &nAnswer);
    std::printf("Product: %s\n", nAnswer ? product.c_str() : "(none)");
    const intptr_t nCategory = plugin.dispatch(effGetPlugCategory);
    std::printf("Category: %ld (%s)\n", static_cast<long>(nCategory), categoryName(nCategory));
    std::printf("VST version: %ld\n", static_cast<long>(plugin.dispatch(effGetVstVersion)));
    // The delay is read from the descriptor at this point, after resume, so it includes any change
    // the plug-in made to it while starting.
    std::printf("Latency: %s (after resume at %.0f Hz)\n",
                counted(effect.initialDelay, "frame").c_str(),
                static_cast<double>(kInfoSampleRate));
    std::printf("Mono file: %s\n",
                ChannelPlan::describe(effect.numInputs, effect.numOutputs, 1).c_str());
    std::printf("Stereo file: %s\n",
                ChannelPlan::describe(effect.numInputs, effect.numOutputs, 2).c_str());

    // Printed before the program names are fetched, because getProgramNames selects every program
    // in turn and a program change can alter the parameter values.
    printParameters(plugin, "", &defaults);
    const std::vector<std::string> programs = plugin.getProgramNames();
    // Remembered before the loop, which may select other programs; both the (current) mark and the
    // final restore depend on it.
    const int32_t nCurrent = plugin.getProgram();
    const bool bEveryProgram = arguments.has("programs");
    for (size_t k = 0; k < programs.size(); ++k)
    {
        const bool bCurrent = static_cast<int32_t>(k) == nCurrent;
        std::printf("Program %zu: %s%s\n", k, programs[k].c_str(), bCurrent ? " (current)" : "");
        if (bEveryProgram)
        {
            // Display texts describe the selected program only, so each one has to be made current
            // before its parameters are printed.
            plugin.setProgram(static_cast<int32_t>(k));
            printParameters(plugin, "  ", nullptr);
        }
    }
    // Goes back to the program that was current before the loop; with no programs there is nothing
    // to select.
    if (bEveryProgram && !programs.empty())
        plugin.setProgram(nCurrent);
    // Sends the report out before the locals are destroyed, so it is already written when the
    // plug-in is closed.
    std::fflush(stdout);
    return 0;
}
