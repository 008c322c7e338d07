#pragma once

#include "algo/UnduloAlgo.h"
#include "plugin/UnduloParameters.h"

#include <cstdint>
#include <initializer_list>

// Drives the product's algorithm as the plug-in does, with plain values by parameter index, so
// that its output can be compared with the plug-in's.
inline void setAlgorithmParameter(UnduloAlgo& algo, int32_t index, float plain)
{
    switch (index)
    {
    case kParamLfoShape:
        algo.setLfoShape(plain);
        break;
    case kParamLfoRate:
        algo.setLfoRate(plain);
        break;
    case kParamLfoDepth:
        algo.setLfoDepth(plain);
        break;
    case kParamWet:
        algo.setWet(plain);
        break;
    case kParamBlend:
        algo.setBlend(plain);
        break;
    case kParamDelay:
        algo.setDelay(plain);
        break;
    default:
        break;
    }
}

// All six plain values, in the order in which the plug-in delivers them.
inline void setAllAlgorithmParameters(UnduloAlgo& algo, const float* plain)
{
    for (UnduloParameter index :
         {kParamLfoShape, kParamLfoRate, kParamLfoDepth, kParamDelay, kParamBlend, kParamWet})
        setAlgorithmParameter(algo, index, plain[index]);
}

// What the plug-in's first resume hands its new algorithm before the first block: all six values
// at the creation (set-up marked them), the resume, then all six again with the first processing
// call.
inline void deliverAsFirstCreated(UnduloAlgo& algo, const float* plain)
{
    setAllAlgorithmParameters(algo, plain);
    algo.resume();
    setAllAlgorithmParameters(algo, plain);
}
