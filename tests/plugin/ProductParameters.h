/*
 * Fills a store with a fixed table of parameter records, so that tests can run without the editor
 * that otherwise defines them. Each row is copied into a fresh record and handed to
 * defineParameter().
 */
#pragma once

#include "description/ParameterDescription.h"
#include "plugin/COpcodesBasis.h"

#include <cstring>

// The seven parameter records as the product's description defines them.
inline void defineProductParameters(COpcodesBasis& store)
{
    struct Row
    {
        const char* name;
        const char* friendlyName;
        const char* label;
        // In plain units, not normalised. A step of 0 means continuous; 0 to 24.9 in steps of 0.1
        // gives 249 steps.
        float min, max, step, defaultValue;
        int32_t style;
    };
    // A row's position becomes its parameter index, so the order must match the kParam constants.
    static const Row kRows[] = {
        {"lfoShape", "Shape", "", 0, 2, 1, 0, kStyleAutomatable},
        {"lfoRate", "Rate", "Hz", 0, 10, 0, 0.2f, kStyleAutomatable},
        {"lfoDepth", "Depth", "%", 0, 100, 0, 50, kStyleAutomatable},
        {"wet", "Wet", "%", 0, 100, 0, 40, kStyleAutomatable},
        {"blend", "Blend", "", 0, 100, 0, 50, kStyleAutomatable},
        {"delay", "Delay", "ms", 0, 24.9f, 0.1f, 11.9f, kStyleAutomatable},
        {"reset", "Reset", "", 0, 1, 1, 0, kStyleExternal},
    };
    int32_t index = 0;
    for (const Row& row : kRows)
    {
        ParameterDescription record;
        record.index = index++;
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
