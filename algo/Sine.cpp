#include "algo/Sine.h"

#include "algo/SinePrecise.h"
#include "algo/SineReduction.h"
#include "algo/VectorClones.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// 1/pi in three parts: the first two of 29 significant bits, so that their products with a
// float's 24 bits are exact doubles.
constexpr double kInversePi1 = 0x1.45f306dp-2;
constexpr double kInversePi2 = 0x1.9391054p-31;
constexpr double kInversePi3 = 0x1.4fe13abe8fa9ap-60;
// Adding and subtracting 1.5 x 2^52 rounds a double below 2^51 to the nearest integer, whose
// parity is then the lowest bit of the sum.
constexpr double kRoundToInteger = 0x1.8p52;
// Below this magnitude the reduction above leaves a fraction within 2^-8 of [-1/2, 1/2].
constexpr double kNearLimit = 0x1p22;

// sin(pi f) / f as a polynomial in f^2, for |f| up to 0.5045 (a fit at Chebyshev nodes; its
// relative error, coefficients rounded to doubles, stays below 2^-54).
constexpr double kSinPi[9] = {
    0x1.921fb54442d18p+1,  -0x1.4abbce625be52p+2,  0x1.466bc6775aa6fp+1,
    -0x1.32d2cce627537p-1, 0x1.5078348513710p-4,   -0x1.e3074dd76e4d1p-8,
    0x1.e8f35c2a5c102p-12, -0x1.6f78f92bb39acp-16, 0x1.9d08371b42992p-21,
};

// The double result's relative error stays below 2^-51. A float's rounding is safe from it
// unless the double lies within 2^6 ulps (2^-46 relative) of a midpoint between two floats:
// there the low 29 bits of its significand are near 2^28.
constexpr int64_t kMidpointMargin = 64;

UNDULO_KERNEL_BODY double sinPi(double f)
{
    const double s = f * f;
    double p = kSinPi[8];
    for (int32_t i = 7; i >= 0; --i)
        p = p * s + kSinPi[i];
    return f * p;
}

// 1 when rounding y to a float needs a closer look, else 0.
UNDULO_KERNEL_BODY uint64_t nearMidpoint(double y)
{
    const int64_t nFromMidpoint =
        static_cast<int64_t>(std::bit_cast<uint64_t>(y) & ((1ull << 29) - 1)) - (1ll << 28);
    return nFromMidpoint >= -kMidpointMargin && nFromMidpoint <= kMidpointMargin ? 1 : 0;
}

// sin(x) in double precision for |x| below kNearLimit; nHard becomes 1 where the result is not
// sure to round to the right float (and for every larger x, infinity or NaN).
UNDULO_KERNEL_BODY double sineNear(float fX, uint64_t& nHard)
{
    const double x = fX;
    const double t = x * kInversePi1;
    const double fRounded = t + kRoundToInteger;
    const double k = fRounded - kRoundToInteger;
    const uint64_t nOddSign = std::bit_cast<uint64_t>(fRounded) << 63;
    const double f = ((t - k) + x * kInversePi2) + x * kInversePi3;
    const double y = std::bit_cast<double>(std::bit_cast<uint64_t>(sinPi(f)) ^ nOddSign);
    const double fAbs = std::bit_cast<double>(std::bit_cast<uint64_t>(x) & ~(1ull << 63));
    nHard = nearMidpoint(y) | (fAbs < kNearLimit ? 0 : 1);
    return y;
}

// The double-precision pass over a block; *pHard becomes non-zero when any value needs the
// scalar road.
UNDULO_KERNEL_BODY void sineNearBlockBody(const float* __restrict pIn, float* __restrict pOut,
                                          int32_t nCount, uint64_t* pHard)
{
    uint64_t nAny = 0;
    for (int32_t i = 0; i < nCount; ++i)
    {
        uint64_t nHard;
        pOut[i] = static_cast<float>(sineNear(pIn[i], nHard));
        nAny |= nHard;
    }
    *pHard = nAny;
}
UNDULO_VECTOR_KERNEL(sineNearBlock,
                     (const float* __restrict pIn, float* __restrict pOut, int32_t nCount,
                      uint64_t* pHard),
                     (pIn, pOut, nCount, pHard))

// A block pass looks at this many values at once; a rare hard one sends its group to the scalar
// road.
constexpr int32_t kGroup = 64;

UNDULO_KERNEL_BODY float curveArgument(const SineCurve& curve, int32_t j)
{
    return static_cast<float>(curve.nFirst + j) * curve.fStep;
}

// The curve's arguments, sines and scaling in one loop: no array of arguments to copy, and one
// pass over the values instead of three.
UNDULO_KERNEL_BODY void sineCurveBody(float* __restrict pOut, SineCurve curve, int32_t nCount)
{
    for (int32_t nFrom = 0; nFrom < nCount; nFrom += kGroup)
    {
        const int32_t n = std::min(kGroup, nCount - nFrom);
        float* __restrict pGroup = pOut + nFrom;
        uint64_t nAny = 0;
        for (int32_t i = 0; i < n; ++i)
        {
            uint64_t nHard;
            const float fSine =
                static_cast<float>(sineNear(curveArgument(curve, nFrom + i), nHard));
            pGroup[i] = fSine * curve.fScale + curve.fShift;
            nAny |= nHard;
        }
        if (nAny)
        {
            for (int32_t i = 0; i < n; ++i)
                pGroup[i] =
                    correctSine(curveArgument(curve, nFrom + i)) * curve.fScale + curve.fShift;
        }
    }
}
UNDULO_VECTOR_KERNEL(sineCurve, (float* __restrict pOut, SineCurve curve, int32_t nCount),
                     (pOut, curve, nCount))
} // namespace

float correctSine(float x)
{
    const uint32_t nAbs = std::bit_cast<uint32_t>(x) & 0x7fffffffu;
    uint64_t nHard = 0;
    if (nAbs < std::bit_cast<uint32_t>(static_cast<float>(kNearLimit)))
    {
        const double y = sineNear(x, nHard);
        if (!nHard)
            return static_cast<float>(y);
    }
    else if (nAbs < 0x7f800000u)
    {
        const SineReduction r = reduceByPi(std::bit_cast<float>(nAbs));
        double y = sinPi(r.fHigh);
        if (r.bOdd != (x < 0.0f))
            y = -y;
        if (!nearMidpoint(y))
            return static_cast<float>(y);
    }
    return preciseSine(x);
}

void correctSineBlock(const float* pIn, float* pOut, int32_t nCount)
{
    float group[kGroup];
    for (int32_t nFrom = 0; nFrom < nCount; nFrom += kGroup)
    {
        const int32_t n = std::min(kGroup, nCount - nFrom);
        // A copy: the arguments may share their array with the results.
        std::memcpy(group, pIn + nFrom, sizeof(float) * static_cast<size_t>(n));
        uint64_t nHard = 0;
        sineNearBlock(group, pOut + nFrom, n, &nHard);
        if (nHard)
        {
            for (int32_t i = 0; i < n; ++i)
                pOut[nFrom + i] = correctSine(group[i]);
        }
    }
}

void correctSineCurve(float* pOut, SineCurve curve, int32_t nCount)
{
    sineCurve(pOut, curve, nCount);
}
