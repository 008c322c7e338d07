#pragma once

#include <cstdint>

// The product's parameters by index: the order of the description's parameter records, of the
// host's parameter numbers and of the values in a program record.
enum UnduloParameter : int32_t
{
    kParamLfoShape = 0,
    kParamLfoRate,
    kParamLfoDepth,
    kParamWet,
    kParamBlend,
    kParamDelay,
    kParamReset, // internal: the editor's reset button, never seen by the host nor stored
    kNumUnduloParams
};

// The host sees, and each program stores, every parameter before the internal one.
constexpr int32_t kNumUnduloHostParams = kParamReset;
constexpr int32_t kNumUnduloProgramParams = kParamReset;
constexpr int32_t kNumUnduloPrograms = 10;

// A program record: the stored values as 32-bit floats, then the name field; the bank is the
// records back to back.
constexpr int32_t kProgramNameSize = 64;
constexpr int32_t kProgramNameOffset = kNumUnduloProgramParams * 4;
constexpr int32_t kUnduloProgramSize = kProgramNameOffset + kProgramNameSize;
constexpr int32_t kUnduloBankSize = kUnduloProgramSize * kNumUnduloPrograms;

// The order in which changed parameters reach the algorithm.
constexpr UnduloParameter kDeliveryOrder[] = {kParamLfoShape, kParamLfoRate, kParamLfoDepth,
                                              kParamDelay,    kParamBlend,   kParamWet};
