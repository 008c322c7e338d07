// What the LV2 .ttl files say about the product, read from the description and the factory bank.
#pragma once

#include <string>
#include <vector>

struct ScalePoint
{
    float value = 0.0f;
    std::string label;
};

// One host parameter as an LV2 control port, in plain units.
struct ControlFacts
{
    std::string symbol; // the description's key
    std::string name;   // the name the host sees
    std::string label;  // the unit label
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 0.0f;
    float defaultValue = 0.0f;
    std::vector<ScalePoint> scalePoints; // the choices of a stepped parameter, from its radio group
};

// One factory program as an LV2 preset: its name and one plain value per control port.
struct ProgramFacts
{
    std::string name;
    std::vector<float> values;
};

struct PluginFacts
{
    std::vector<ControlFacts> controls;
    std::vector<ProgramFacts> programs;
};

// Reads the plain description document and the built-in factory bank. Each plain value is one
// that a host may write into a control port: turned into the normalised value the way the
// plug-in does and back, it gives the very value the program holds. Throws std::runtime_error.
PluginFacts readPluginFacts(const std::string& descriptionPath);
