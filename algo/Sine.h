#pragma once

#include <cstdint>

// The sine of a float, correctly rounded: the float nearest to the true sin(x), ties to even,
// for every float x (NaN for the infinities and NaN). It uses IEEE double additions,
// multiplications and conversions only, so that it gives the same bits on every processor,
// compiler and operating system.
float correctSine(float x);

// pOut[i] = correctSine(pIn[i]) for i from 0 to nCount - 1, several values at a time in SIMD
// lanes. pIn and pOut may be the same array.
void correctSineBlock(const float* pIn, float* pOut, int32_t nCount);

// The oscillator's sine curve in one pass: pOut[j] = correctSine((float)(nFirst + j) x fStep)
// x fScale + fShift for j from 0 to nCount - 1, in single precision; nFirst + nCount must not
// overflow.
struct SineCurve
{
    int32_t nFirst;
    float fStep;
    float fScale;
    float fShift;
};
void correctSineCurve(float* pOut, SineCurve curve, int32_t nCount);
