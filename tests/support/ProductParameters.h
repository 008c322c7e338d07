#pragma once

#include "description/ParameterDescription.h"
#include "plugin/COpcodesBasis.h"
#include "plugin/UnduloParameters.h"

#include <cstring>
#include <iterator>

// The product's parameter records as its description defines them: the table that the shipped
// description is checked against and that framework tests define their store from.
struct ProductParameter
{
    UnduloParameter index;
    const char* name;
    const char* friendlyName;
    const char* label;
    float min, max, step, defaultValue;
    int32_t style;
};

inline constexpr ProductParameter kProductParameters[] = {
    {kParamLfoShape, "lfoShape", "Shape", "", 0, 2, 1, 0, kStyleAutomatable},
    {kParamLfoRate, "lfoRate", "Rate", "Hz", 0, 10, 0, 0.2f, kStyleAutomatable},
    {kParamLfoDepth, "lfoDepth", "Depth", "%", 0, 100, 0, 50, kStyleAutomatable},
    {kParamWet, "wet", "Wet", "%", 0, 100, 0, 40, kStyleAutomatable},
    {kParamBlend, "blend", "Blend", "", 0, 100, 0, 50, kStyleAutomatable},
    {kParamDelay, "delay", "Delay", "ms", 0, 24.9f, 0.1f, 11.9f, kStyleAutomatable},
    {kParamReset, "reset", "Reset", "", 0, 1, 1, 0, kStyleExternal},
};
static_assert(std::size(kProductParameters) == kNumUnduloParams);

inline constexpr const ProductParameter& productParameter(UnduloParameter index)
{
    return kProductParameters[index];
}

// Defines the seven records in a store, as reading the description does.
inline void defineProductParameters(COpcodesBasis& store)
{
    for (const ProductParameter& row : kProductParameters)
    {
        ParameterDescription record;
        record.index = row.index;
        record.min = row.min;
        record.max = row.max;
        record.step = row.step;
        record.value = row.defaultValue;
        record.defaultValue = row.defaultValue;
        record.style = row.style;
        std::strcpy(record.name, row.name);
        std::strcpy(record.friendlyName, row.friendlyName);
        std::strcpy(record.label, row.label);
        store.defineParameter(record);
    }
}
