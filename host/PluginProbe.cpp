// The plug-in description that a probing child hands its parent, the same on every system.
#include "host/PluginProbe.h"

#include "host/CHostError.h"
#include "host/CPluginInstance.h"
#include "host/CPluginLibrary.h"

#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <sstream>

namespace
{
// field() turns tabs into spaces, so a tab in the description line can only stand between two
// fields and readDescription can split on it.
constexpr char kSeparator = '\t';
constexpr float kProbeSampleRate = 44100.0f;
constexpr int32_t kProbeBlockSize = 512;

// A plug-in's text as one field: no separators, no line breaks, no other control characters.
std::string field(std::string text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, count as
    // control characters and spoil UTF-8 names.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

constexpr char kFound[] = "undulo-host probe: found\n";
constexpr char kProblem[] = "undulo-host probe: problem\n";

// Throws when a step fails; probeAnswer turns that into a problem line. The library is declared
// before the instance, so the instance is destroyed first.
std::string describePlugin(const std::string& path)
{
    CPluginLibrary library(path);
    std::unique_ptr<CPluginInstance> pInstance = library.createInstance();
    pInstance->open(kProbeSampleRate, kProbeBlockSize);
    intptr_t nAnswer = 0;
    std::string name = pInstance->getText(effGetEffectName, 0, &nAnswer);
    if (!nAnswer || name.empty())
        name = pInstance->getText(effGetProductString);
    // nAnswer is overwritten here: from now on it tells whether the vendor was answered, which the
    // line below relies on.
    const std::string vendor = pInstance->getText(effGetVendorString, 0, &nAnswer);
    const AEffect& effect = pInstance->getEffect();
    std::ostringstream line;
    // The ID travels unsigned and is cast back by readDescription: -1 is written as 4294967295 and
    // read as -1 again.
    line << field(name) << kSeparator << field(nAnswer ? vendor : "") << kSeparator
         << static_cast<uint32_t>(effect.uniqueID) << kSeparator << effect.numInputs << kSeparator
         << effect.numOutputs << kSeparator << ((effect.flags & effFlagsHasEditor) ? 1 : 0);
    return line.str();
}

bool readDescription(const std::string& line, PluginSummary& summary)
{
    // The caller has taken off the final line break, so another one means that more output
    // followed the answer.
    if (line.find('\n') != std::string::npos)
        return false;
    std::vector<std::string> fields;
    std::istringstream stream(line);
    // An empty vendor between two tabs still counts as a field. getline would drop an empty last
    // field, but the last one is written as 0 or 1.
    for (std::string part; std::getline(stream, part, kSeparator);)
        fields.push_back(part);
    if (fields.size() != 6)
        return false;
    summary.name = fields[0];
    summary.vendor = fields[1];
    summary.uniqueId = static_cast<int32_t>(std::strtoul(fields[2].c_str(), nullptr, 10));
    summary.inputs = std::atoi(fields[3].c_str());
    summary.outputs = std::atoi(fields[4].c_str());
    summary.hasEditor = fields[5] == "1";
    return true;
}
} // namespace

std::string probeAnswer(const std::string& path)
{
    try
    {
        return kFound + describePlugin(path) + "\n";
    }
    catch (const std::exception& error)
    {
        return kProblem + field(error.what()) + "\n";
    }
}

bool readProbeAnswer(const std::string& text, ProbeOutcome& outcome)
{
    for (const char* kind : {kFound, kProblem})
    {
        // The last marker counts, so the same words printed earlier by the plug-in do no harm.
        const size_t nStart = text.rfind(kind);
        if (nStart == std::string::npos)
            continue;
        std::string rest = text.substr(nStart + std::string(kind).size());
        // A whole line, as the child ends it ("\r\n" through a Windows pipe).
        if (rest.empty() || rest.back() != '\n')
            return false;
        rest.pop_back();
        if (!rest.empty() && rest.back() == '\r')
            rest.pop_back();
        // Compares addresses, not text: kind was taken from these very arrays.
        if (kind == kFound)
            return outcome.found = readDescription(rest, outcome.summary);
        outcome.problem = rest;
        return !rest.empty();
    }
    return false;
}

std::vector<std::string> splitFolderList(const std::string& list, char separator)
{
    std::vector<std::string> folders;
    size_t nStart = 0;
    // With ':' the list "/a::/b" gives "/a" (0 to 2), skips the empty entry at 3, gives "/b" (4 to
    // 6) and stops at 7, past the size of 6.
    while (nStart <= list.size())
    {
        const size_t nEnd = std::min(list.find(separator, nStart), list.size());
        if (nEnd > nStart)
            folders.push_back(list.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return folders;
}
