#pragma once

#include "algo/UnduloAlgo.h"

#include <cstdint>
#include <initializer_list>

// Drives the product's algorithm as the plug-in does, with plain values by parameter index, so
// that its output can be compared with the plug-in's.
inline void setAlgorithmParameter(UnduloAlgo& algo, int32_t index, float plain)
{
    switch (index)
    {
    case 0:
        algo.setLfoShape(plain);
        break;
    case 1:
        algo.setLfoRate(plain);
        break;
    case 2:
        algo.setLfoDepth(plain);
        break;
    case 3:
        algo.setWet(plain);
        break;
    case 4:
        algo.setBlend(plain);
        break;
    case 5:
        algo.setDelay(plain);
        break;
    default:
        break;
    }
}

// All six plain values, in the order in which the plug-in delivers them.
inline void setAllAlgorithmParameters(UnduloAlgo& algo, const float* plain)
{
    for (int32_t index : {0, 1, 2, 5, 4, 3})
        setAlgorithmParameter(algo, index, plain[index]);
}
