#pragma once

#include <cstdint>

// A float's argument reduced exactly by pi: x / pi = k + f with k an integer and
// f = fHigh + fLow in [-1/2, 1/2], so that sin(x) = (-1)^k sin(pi f).
struct SineReduction
{
    double fHigh;
    double fLow; // below half an ulp of fHigh
    bool bOdd;   // k is odd
};

// fAbs is finite and at least 2^-12. fHigh + fLow carries 106 bits of f, whatever the size of
// fAbs: the product with enough bits of 1/pi is formed in integers.
SineReduction reduceByPi(float fAbs);
