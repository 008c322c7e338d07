#pragma once

#include <bit>
#include <cstdint>

// bCondition ? fIf : fElse on bit masks instead of a branch, so that loops of it vectorise.
inline float selectFloat(bool bCondition, float fIf, float fElse)
{
    const uint32_t nMask = 0u - static_cast<uint32_t>(bCondition);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(fIf) & nMask) |
                                (std::bit_cast<uint32_t>(fElse) & ~nMask));
}
