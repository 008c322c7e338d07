/*
 * Declares, documents and parses the options that prepare a plug-in. The three functions have to
 * agree on the option names: pluginOptions() lists them, pluginOptionsHelp() describes them and
 * readPluginOptions() asks for them. The result is only a request; nothing here looks at a
 * plug-in, so an unknown program or parameter name passes through.
 */
#include "host/PluginOptions.h"

#include "host/CHostError.h"

std::vector<CArguments::Option> pluginOptions()
{
    return {{"preset", true}, {"program", true}, {"param", true}, {"norm", true}};
}

std::string pluginOptionsHelp()
{
    return "  --preset FILE        load a VST 2.x preset (.fxp) or bank (.fxb) first\n"
           "  --program N|NAME     select program number N, or the program named NAME (any\n"
           "                       case)\n"
           "  --param KEY=VALUE    set a parameter: KEY is its index or its name (any case);\n"
           "                       VALUE is a number in the parameter's own unit (through\n"
           "                       the plug-in's text entry, or else found among the numbers\n"
           "                       it displays), one of its display texts (Tri, Triangle),\n"
           "                       or X%n for a normalised value from 0 to 1;\n"
           "                       may be repeated, applied in order after the program\n"
           "  --norm KEY=X         set a parameter to the normalised value X (0 to 1)\n";
}

PluginSetUpRequest readPluginOptions(const CArguments& arguments)
{
    PluginSetUpRequest request;
    request.presetPath = arguments.get("preset");
    // An absent option and an empty value both leave presetPath empty, so has() is what tells "not
    // given" from "given without a file".
    if (arguments.has("preset") && request.presetPath.empty())
        throw CHostError("--preset needs a file", CHostError::kUsage);
    request.program = arguments.get("program");
    if (arguments.has("program") && request.program.empty())
        throw CHostError("--program needs a number or a name", CHostError::kUsage);
    // --param and --norm in the order given, each one seeing the ones before it.
    for (const auto& [name, value] : arguments.getOrdered())
    {
        // Both kinds go into one list, so "--param 0=5 --norm 0=0.5" yields two requests in that
        // order and the later one can override the earlier.
        if (name == "param")
            request.parameters.push_back(parseParameterRequest(value, false, "--param"));
        else if (name == "norm")
            request.parameters.push_back(parseParameterRequest(value, true, "--norm"));
    }
    return request;
}
