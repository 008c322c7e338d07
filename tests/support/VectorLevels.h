#pragma once

#include "platform/ProcessorVectorLevel.h"

#include <vector>

// Every variant of the vector kernels that this machine runs, widest first.
inline std::vector<VectorLevel> vectorLevelsHere()
{
    std::vector<VectorLevel> levels;
    for (const VectorLevel level : {VectorLevel::Avx512, VectorLevel::Avx2, VectorLevel::Baseline})
        if (vectorLevelUsable(level))
            levels.push_back(level);
    return levels;
}

// Lets the kernels use at most one level while it lives.
class VectorLevelCap
{
public:
    explicit VectorLevelCap(VectorLevel level) { g_vectorLevelCap = level; }
    ~VectorLevelCap() { g_vectorLevelCap = VectorLevel::Avx512; }
    VectorLevelCap(const VectorLevelCap&) = delete;
    VectorLevelCap& operator=(const VectorLevelCap&) = delete;
};
