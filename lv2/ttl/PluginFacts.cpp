// Reads the product's facts for the LV2 .ttl files through the plug-in's own parser and store.
#include "lv2/ttl/PluginFacts.h"

#include "description/CDescriptionError.h"
#include "description/CMemoryStream.h"
#include "description/XmlParser.h"
#include "plugin/BankText.h"
#include "plugin/UnduloFactoryBank.h"
#include "plugin/UnduloOpcodes.h"
#include "plugin/UnduloParameters.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> factoryBankBytes()
{
    std::vector<unsigned char> bytes(static_cast<size_t>(kUnduloBankSize));
    if (!decodeBankText(unduloFactoryBankText(), bytes.data(), bytes.size()))
        throw std::runtime_error("the factory bank text has the wrong length");
    return bytes;
}

float bigEndianFloat(const unsigned char* bytes)
{
    const uint32_t bits = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                          (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The port value nearest to `plain` that the plug-in turns back into `plain` (normalised with
// the store's conversion, then snapped to its steps), so that a host writing it gives the same
// store value, and so the same sound, as the program. Where no value does (the conversion skips
// some single-precision values), the one that comes nearest.
float portValueFor(const COpcodesBasis& store, int32_t index, float plain)
{
    float best = plain;
    float bestDistance = INFINITY;
    float above = plain;
    float below = plain;
    for (int i = 0; i < 64; ++i)
    {
        for (float tried : {above, below})
        {
            const float distance =
                std::fabs(store.toPlain(index, store.toNormalized(index, tried)) - plain);
            if (distance < bestDistance)
            {
                best = tried;
                bestDistance = distance;
            }
        }
        if (bestDistance == 0.0f)
            break;
        above = std::nextafter(above, INFINITY);
        below = std::nextafter(below, -INFINITY);
    }
    return best;
}
} // namespace

PluginFacts readPluginFacts(const std::string& descriptionPath)
{
    const std::vector<unsigned char> document = readFile(descriptionPath);
    XmlParser parser;
    try
    {
        CMemoryStream text(document.data(), document.size());
        parser.parse(text);
    }
    catch (const CDescriptionError& error)
    {
        throw std::runtime_error(descriptionPath + ": " + error.what());
    }
    std::vector<ParameterDescription> records(static_cast<size_t>(parser.getParameterCount()));
    parser.getParameterDescriptions(records.data(), static_cast<int32_t>(records.size()));
    if (records.size() < static_cast<size_t>(kNumUnduloParams))
        throw std::runtime_error(descriptionPath + " declares too few parameters");
    UnduloOpcodes store;
    store.defineParameters(records.data(), static_cast<int32_t>(records.size()), false);

    std::vector<ControlDescription> controls(static_cast<size_t>(parser.getControlCount()));
    parser.getControlDescriptions(controls.data(), static_cast<int32_t>(controls.size()));

    const std::vector<unsigned char> bank = factoryBankBytes();
    PluginFacts facts;
    for (int32_t p = 0; p < kNumUnduloPrograms; ++p)
    {
        const unsigned char* record = bank.data() + p * kUnduloProgramSize;
        ProgramFacts program;
        const char* name = reinterpret_cast<const char*>(record + kProgramNameOffset);
        program.name.assign(name, strnlen(name, kProgramNameSize));
        for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        {
            const float plain = store.toPlain(i, bigEndianFloat(record + 4 * i));
            program.values.push_back(portValueFor(store, i, plain));
        }
        facts.programs.push_back(program);
    }

    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
    {
        const ParameterDescription& record = records[static_cast<size_t>(i)];
        ControlFacts control;
        control.symbol = record.name;
        control.name = record.friendlyName;
        control.label = record.label;
        control.minimum = record.min;
        control.maximum = record.max;
        control.step = record.step;
        // The set-up loads the first program: its values are where the plug-in starts, and a
        // port at its default is one that the plug-in takes as unchanged.
        control.defaultValue = facts.programs.front().values[static_cast<size_t>(i)];
        for (const ControlDescription& c : controls)
            if (c.parameter == i && c.groupValue >= 0 && c.buttonText[0])
                control.scalePoints.push_back({static_cast<float>(c.groupValue), c.buttonText});
        facts.controls.push_back(control);
    }
    return facts;
}
