// Feeds arbitrary texts to the description parser: every input must end in records or in a
// description error, never in a crash, an overrun or undefined behaviour.

#include "description/CDescriptionError.h"
#include "description/CMemoryStream.h"
#include "description/XmlParser.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The parser warns about unknown parameters on standard output; keep the run quiet and fast.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 0;
    return 0;
}

namespace
{

void readAll(const XmlParser& parser)
{
    std::vector<ParameterDescription> parameters(parser.getParameterCount());
    parser.getParameterDescriptions(parameters.data(), parser.getParameterCount());
    std::vector<ControlDescription> controls(parser.getControlCount());
    parser.getControlDescriptions(controls.data(), parser.getControlCount());
    std::vector<std::int32_t> ids(parser.getResourceCount());
    parser.getResourceIds(ids.data(), parser.getResourceCount());
    // Every text field must stay terminated inside its record.
    for (const ControlDescription& control : controls)
        if (control.toolTip[sizeof control.toolTip - 1] != '\0' ||
            control.name[sizeof control.name - 1] != '\0')
            __builtin_trap();
    try
    {
        parser.getBackgroundId();
    }
    catch (const CDescriptionError&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XmlParser parser;
    // The same text twice, as the editor reads its description at set-up and again on open.
    for (int reading = 0; reading < 2; ++reading)
    {
        CMemoryStream stream(data, size);
        try
        {
            parser.parse(stream);
        }
        catch (const CDescriptionError&)
        {
        }
        readAll(parser);
    }
    return 0;
}
