#include "algo/SinePrecise.h"

#include "algo/SineReduction.h"

#include <bit>
#include <cstdint>

namespace
{
// A value as the unevaluated sum of two doubles, |fLow| at most about an ulp of fHigh.
struct DoubleDouble
{
    double fHigh;
    double fLow;
};

DoubleDouble twoSum(double a, double b)
{
    const double s = a + b;
    const double fB = s - a;
    return {s, (a - (s - fB)) + (b - fB)};
}

// |a| >= |b|.
DoubleDouble fastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a = high + low with two halves of 26 bits, so that their products are exact.
DoubleDouble split(double a)
{
    const double c = 134217729.0 * a; // 2^27 + 1
    const double fHigh = c - (c - a);
    return {fHigh, a - fHigh};
}

DoubleDouble twoProduct(double a, double b)
{
    const double p = a * b;
    const DoubleDouble x = split(a);
    const DoubleDouble y = split(b);
    const double e =
        ((x.fHigh * y.fHigh - p) + x.fHigh * y.fLow + x.fLow * y.fHigh) + x.fLow * y.fLow;
    return {p, e};
}

DoubleDouble multiply(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble p = twoProduct(a.fHigh, b.fHigh);
    p.fLow += a.fHigh * b.fLow + a.fLow * b.fHigh;
    return fastTwoSum(p.fHigh, p.fLow);
}

DoubleDouble add(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = twoSum(a.fHigh, b.fHigh);
    s.fLow += a.fLow + b.fLow;
    return fastTwoSum(s.fHigh, s.fLow);
}

// sin(pi f) = f sum (-1)^n pi^(2n+1) / (2n+1)! f^2n; for |f| <= 1/2 the terms past n = 16 stay
// below 2^-100 of the sum.
constexpr DoubleDouble kSinPiSeries[17] = {
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},
    {-0x1.4abbce625be53p+2, 0x1.05511c68476a8p-52},
    {0x1.466bc6775aae2p+1, -0x1.6dc0cbddb0fc3p-54},
    {-0x1.32d2cce62bd86p-1, 0x1.066847a026e69p-55},
    {0x1.50783487ee782p-4, -0x1.1be14e6e8854ap-58},
    {-0x1.e3074fde8871fp-8, -0x1.88ef203b0a336p-62},
    {0x1.e8f434d018d63p-12, 0x1.94682b2571263p-67},
    {-0x1.6fadb9f155744p-16, 0x1.bab97c50b4cd0p-70},
    {0x1.aaec32af93359p-21, 0x1.4fe55050e576ap-76},
    {-0x1.8a404211f9547p-26, -0x1.6d424c0620248p-84},
    {0x1.2877020d52cf0p-31, -0x1.c9db31d99b9a3p-85},
    {-0x1.7215f879e1ac9p-37, 0x1.a2cc59fc2e3e8p-91},
    {0x1.859c594ba4573p-43, 0x1.46446588874ecp-98},
    {-0x1.5e91aac4928dbp-49, 0x1.36e8311afce96p-103},
    {0x1.10b5242e256ccp-55, -0x1.163d6ee411febp-112},
    {-0x1.7271f9271ad31p-62, -0x1.548bf9784d77bp-119},
    {0x1.bb2b5ea2cae7fp-69, 0x1.d9c3a11fbc5ecp-123},
};

// The float nearest to fHigh + fLow, a normal float's range. A double already rounds to the
// nearest float unless it is itself a midpoint between two floats; then fLow decides.
float roundToFloat(DoubleDouble y)
{
    const uint64_t nBits = std::bit_cast<uint64_t>(y.fHigh);
    constexpr uint64_t kBelowFloat = (1ull << 29) - 1; // the double's bits that a float lacks
    if ((nBits & kBelowFloat) != (1ull << 28) || y.fLow == 0.0)
        return static_cast<float>(y.fHigh);
    const uint64_t nDown = nBits & ~kBelowFloat;
    const bool bAway = (y.fLow > 0.0) == (y.fHigh > 0.0);
    return static_cast<float>(std::bit_cast<double>(bAway ? nDown + (1ull << 29) : nDown));
}
} // namespace

float preciseSine(float x)
{
    const uint32_t nAbs = std::bit_cast<uint32_t>(x) & 0x7fffffffu;
    // Below 2^-12, x^3 / 6 stays under half an ulp of x: the sine rounds to x.
    if (nAbs < 0x39800000u)
        return x;
    if (nAbs >= 0x7f800000u)
        return x - x; // NaN for the infinities and NaN
    const SineReduction r = reduceByPi(std::bit_cast<float>(nAbs));
    const DoubleDouble f{r.fHigh, r.fLow};
    const DoubleDouble s = multiply(f, f);
    DoubleDouble p = kSinPiSeries[16];
    for (int32_t n = 15; n >= 0; --n)
        p = add(multiply(p, s), kSinPiSeries[n]);
    DoubleDouble y = multiply(p, f);
    if (r.bOdd != (x < 0.0f))
        y = {-y.fHigh, -y.fLow};
    return roundToFloat(y);
}
