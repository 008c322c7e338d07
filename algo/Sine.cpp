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

// sin(pi f) / f as a polynomial in s = f^2 for |f| up to 0.5045, the least relative error that
// 7 terms allow (a Remez fit, tools/sinecheck/sine_fit.py). Its relative error, coefficients
// rounded to doubles and evaluated in double as sinPi does, measures below 2^-43.6 on a dense
// grid of f (2^-43.68 at the fit's levelled extrema).
constexpr double kSinPi[7] = {
    0x1.921fb54442b22p+1, -0x1.4abbce6245998p+2, 0x1.466bc66cdd8c4p+1,  -0x1.32d2c9293be6ep-1,
    0x1.5076ed51399b4p-4, -0x1.e293b855ac2f7p-8, 0x1.d48fef31b901ep-12,
};

// The reduction adds a relative error of about 2^-52: f's two roundings, and x times the bits of
// 1/pi past kInversePi3 (below 2^-90) against |f| >= 2^-28.5, the least for floats from 1 to
// kNearLimit (at 0x1.f9cbe2p+8; below 1 nothing cancels); reduceByPi's fHigh for larger floats
// is off by half an ulp at most. So the double result's relative error stays below 2^-43.5: under
// 2^53 x 2^-43.5 < 2^10 ulps of it. A float's rounding is safe from that unless the double lies
// within kMidpointMargin = 2^11 ulps of a midpoint between two floats (twice the bound, for the
// gaps of the measuring grid): there the low 29 bits of its significand are near 2^28. About
// 1 value in 2^17 is that close; undulo-sinecheck confirms every float's result.
constexpr uint64_t kMidpointMargin = 2048;
constexpr uint64_t kBelowFloat = (1ull << 29) - 1; // the double's bits that a float lacks

// Estrin's order: three short chains instead of one long one.
UNDULO_KERNEL_BODY double sinPi(double f)
{
    const double s = f * f;
    const double s2 = s * s;
    const double s4 = s2 * s2;
    const double fLow = (kSinPi[0] + kSinPi[1] * s) + s2 * (kSinPi[2] + kSinPi[3] * s);
    const double fHigh = (kSinPi[4] + kSinPi[5] * s) + s2 * kSinPi[6];
    return f * (fLow + s4 * fHigh);
}

// Negative when rounding y to a float needs a closer look: the low 29 bits' distance from 2^28,
// shifted by the margin, against the width of the margin (the sign bit plays no part). The
// values of a group are ORed, so that one sign bit tells whether any was near a midpoint.
UNDULO_KERNEL_BODY int64_t midpointTest(double y)
{
    return static_cast<int64_t>((std::bit_cast<uint64_t>(y) + (kMidpointMargin - (1ull << 28))) &
                                kBelowFloat) -
           static_cast<int64_t>(2 * kMidpointMargin + 1);
}

// sin(x) in double precision for |x| below kNearLimit; nTest becomes its midpointTest.
UNDULO_KERNEL_BODY double sineNear(float fX, int64_t& nTest)
{
    const double x = fX;
    const double t = x * kInversePi1;
    const double fRounded = t + kRoundToInteger;
    const double k = fRounded - kRoundToInteger;
    const uint64_t nOddSign = std::bit_cast<uint64_t>(fRounded) << 63;
    const double f = ((t - k) + x * kInversePi2) + x * kInversePi3;
    const double fSine = sinPi(f);
    nTest = midpointTest(fSine);
    return std::bit_cast<double>(std::bit_cast<uint64_t>(fSine) ^ nOddSign);
}

UNDULO_KERNEL_BODY bool isNear(float x)
{
    return (std::bit_cast<uint32_t>(x) & 0x7fffffffu) <
           std::bit_cast<uint32_t>(static_cast<float>(kNearLimit));
}

// The double-precision pass over a block; *pHard becomes true when any value needs the scalar
// road (a large argument, an infinity or NaN, or a sine near a midpoint).
UNDULO_KERNEL_BODY void sineNearBlockBody(const float* __restrict pIn, float* __restrict pOut,
                                          int32_t nCount, bool* pHard)
{
    uint32_t nAllNear = 1;
    for (int32_t i = 0; i < nCount; ++i)
        nAllNear &= isNear(pIn[i]) ? 1u : 0u;
    int64_t nTests = 0;
    if (nAllNear)
    {
        for (int32_t i = 0; i < nCount; ++i)
        {
            int64_t nTest;
            pOut[i] = static_cast<float>(sineNear(pIn[i], nTest));
            nTests |= nTest;
        }
    }
    *pHard = !nAllNear || nTests < 0;
}
UNDULO_WIDE_VECTOR_KERNEL(sineNearBlock,
                          (const float* __restrict pIn, float* __restrict pOut, int32_t nCount,
                           bool* pHard),
                          (pIn, pOut, nCount, pHard))

// A block pass looks at this many values at once; a rare hard one sends its group to the scalar
// road.
constexpr int32_t kGroup = 64;

UNDULO_KERNEL_BODY float curveArgument(const SineCurve& curve, int32_t j)
{
    return static_cast<float>(curve.nFirst + j) * curve.fStep;
}

// The curve's values from nFrom on, n of them, with the ORed midpointTest of their sines.
UNDULO_KERNEL_BODY int64_t sineCurveGroup(float* __restrict pGroup, const SineCurve& curve,
                                          int32_t nFrom, int32_t n)
{
    int64_t nTests = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        int64_t nTest;
        const float fSine = static_cast<float>(sineNear(curveArgument(curve, nFrom + i), nTest));
        pGroup[i] = fSine * curve.fScale + curve.fShift;
        nTests |= nTest;
    }
    return nTests;
}

// The curve's arguments, sines and scaling in one loop: no array of arguments to copy, and one
// pass over the values instead of three. Every argument is below kNearLimit. (Whole groups get
// a loop of a known length.)
UNDULO_KERNEL_BODY void sineCurveBody(float* __restrict pOut, SineCurve curve, int32_t nCount)
{
    for (int32_t nFrom = 0; nFrom < nCount; nFrom += kGroup)
    {
        const int32_t n = std::min(kGroup, nCount - nFrom);
        float* __restrict pGroup = pOut + nFrom;
        const int64_t nTests = n == kGroup ? sineCurveGroup(pGroup, curve, nFrom, kGroup)
                                           : sineCurveGroup(pGroup, curve, nFrom, n);
        if (nTests < 0)
        {
            for (int32_t i = 0; i < n; ++i)
                pGroup[i] =
                    correctSine(curveArgument(curve, nFrom + i)) * curve.fScale + curve.fShift;
        }
    }
}
UNDULO_WIDE_VECTOR_KERNEL(sineCurve, (float* __restrict pOut, SineCurve curve, int32_t nCount),
                          (pOut, curve, nCount))
} // namespace

float correctSine(float x)
{
    const uint32_t nAbs = std::bit_cast<uint32_t>(x) & 0x7fffffffu;
    if (isNear(x))
    {
        int64_t nTest;
        const double y = sineNear(x, nTest);
        if (nTest >= 0)
            return static_cast<float>(y);
    }
    else if (nAbs < 0x7f800000u)
    {
        const SineReduction r = reduceByPi(std::bit_cast<float>(nAbs));
        double y = sinPi(r.fHigh);
        if (r.bOdd != (x < 0.0f))
            y = -y;
        if (midpointTest(y) >= 0)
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
        bool bHard = false;
        sineNearBlock(group, pOut + nFrom, n, &bHard);
        if (bHard)
        {
            for (int32_t i = 0; i < n; ++i)
                pOut[nFrom + i] = correctSine(group[i]);
        }
    }
}

void correctSineCurve(float* pOut, SineCurve curve, int32_t nCount)
{
    if (nCount <= 0)
        return;
    // (float)d x step grows in magnitude with |d|: the ends bound every argument.
    if (isNear(curveArgument(curve, 0)) && isNear(curveArgument(curve, nCount - 1)))
    {
        sineCurve(pOut, curve, nCount);
        return;
    }
    for (int32_t j = 0; j < nCount; ++j)
        pOut[j] = correctSine(curveArgument(curve, j)) * curve.fScale + curve.fShift;
}
