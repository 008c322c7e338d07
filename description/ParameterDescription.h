#pragma once

#include <cstdint>

// One parameter as the description declares it. The parameter store keeps these records as its
// own table, so the record also holds fields that only the store sets. Plain data, copied whole;
// texts are NUL-terminated.
struct ParameterDescription
{
    std::int32_t index = -1; // position after sorting: the index the host sees
    float value = 0.0f;      // current plain value
    float min = 0.0f;
    float max = 1.0f;
    float step = 0.1f;
    char name[64] = {};         // key of the parameter
    char friendlyName[64] = {}; // name reported to the host
    char label[64] = {};        // unit label
    std::int32_t style = -1;    // -1 none, 0 automatable, 1 controlable, 2 external, 3 other word
    std::int32_t notify = 1;    // store: changes of this parameter are tracked
    std::int32_t size = 4;      // bytes of the value; 4 is one float
    std::int32_t nTracks = 0;
    float defaultValue = 0.0f;
    std::int32_t dirty = 1;         // store: changed mark
    float invRange = 1.0f;          // store: 1 / (max - min)
    float steps = 100.0f;           // store: (max - min) / step
    std::int32_t controlIndex = -1; // control bound to this parameter
    char locale[32] = "Ansi";
    std::uint8_t utf8 = 0; // the description declared its texts to be UTF-8
};

// Style classes in their sorting order.
enum ParameterStyle : std::int32_t
{
    kStyleNone = -1,
    kStyleAutomatable = 0,
    kStyleControlable = 1,
    kStyleExternal = 2,
    kStyleOther = 3,
};
