#include "algo/SineReduction.h"

#include <bit>

namespace
{
// The first 384 fraction bits of 1/pi, least significant limb first: bit i of the fraction
// (weight 2^-i) is bit 384 - i of this number.
constexpr uint64_t kInversePi[6] = {
    0x0324977504e8c90eull, 0xdb92371d2126e970ull, 0xff28b1d5ef5de2b0ull,
    0x6db14acc9e21c820ull, 0xfe13abe8fa9a6ee0ull, 0x517cc1b727220a94ull,
};

// Bits nFrom to nFrom + 63 of a number of nLimbs limbs (least significant first); bits below
// 0 or past the top read as zeros.
uint64_t bitsAt(const uint64_t* pLimbs, int32_t nLimbs, int32_t nFrom)
{
    uint64_t nResult = 0;
    for (int32_t nBit = 0; nBit < 64; nBit += 32)
    {
        // Two 32-bit halves, so that no shift reaches 64.
        const int32_t nPosition = nFrom + nBit;
        if (nPosition + 32 <= 0 || nPosition >= 64 * nLimbs)
            continue;
        uint64_t nHalf;
        if (nPosition < 0)
            nHalf = pLimbs[0] << -nPosition;
        else
        {
            const int32_t nLimb = nPosition / 64;
            const int32_t nShift = nPosition % 64;
            nHalf = pLimbs[nLimb] >> nShift;
            if (nShift > 32 && nLimb + 1 < nLimbs)
                nHalf |= pLimbs[nLimb + 1] << (64 - nShift);
        }
        nResult |= (nHalf & 0xffffffffull) << nBit;
    }
    return nResult;
}

// 2^nExponent for exponents of normal doubles.
double powerOfTwo(int32_t nExponent)
{
    return std::bit_cast<double>(static_cast<uint64_t>(nExponent + 1023) << 52);
}

// Clears the bits from nBit up of a 256-bit number.
void keepBelow(uint64_t* pLimbs, int32_t nBit)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t nKeep = nBit - 64 * i;
        if (nKeep <= 0)
            pLimbs[i] = 0;
        else if (nKeep < 64)
            pLimbs[i] &= (1ull << nKeep) - 1;
    }
}

// nMantissa (below 2^24) x a 192-bit number, into 256 bits.
void multiply(uint32_t nMantissa, const uint64_t* pWindow, uint64_t* pProduct)
{
    uint64_t nCarry = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        const uint64_t nLow = nMantissa * (pWindow[i] & 0xffffffffull);
        const uint64_t nHigh = nMantissa * (pWindow[i] >> 32);
        // nHigh x 2^32 + nLow + nCarry, split into this limb and the next carry.
        const uint64_t nSum = nLow + (nHigh << 32);
        uint64_t nNextCarry = (nHigh >> 32) + (nSum < nLow ? 1 : 0);
        pProduct[i] = nSum + nCarry;
        nNextCarry += pProduct[i] < nSum ? 1 : 0;
        nCarry = nNextCarry;
    }
    pProduct[3] = nCarry;
}
} // namespace

SineReduction reduceByPi(float fAbs)
{
    // fAbs = m 2^e with a 24-bit integer m.
    const uint32_t nBits = std::bit_cast<uint32_t>(fAbs);
    const int32_t e = static_cast<int32_t>(nBits >> 23) - 150;
    const uint32_t m = (nBits & 0x7fffffu) | 0x800000u;

    // m 2^e / pi modulo 2: the fraction bits i of 1/pi with e - i >= 1 give even integers, so
    // the sum starts at bit max(e, 1); 192 bits from there.
    const int32_t nFirst = e >= 1 ? e : 1;
    uint64_t window[3];
    for (int32_t i = 0; i < 3; ++i)
        window[i] = bitsAt(kInversePi, 6, 193 - nFirst + 64 * i);
    uint64_t product[4];
    multiply(m, window, product);

    // The product's bit nUnit has the weight 1: below it the fraction, at it the parity of k.
    const int32_t nUnit = e >= 1 ? 191 : 192 - e;
    bool bOdd = (product[nUnit / 64] >> (nUnit % 64)) & 1u;
    keepBelow(product, nUnit);
    const int32_t nHalf = nUnit - 1;
    const bool bUp = (product[nHalf / 64] >> (nHalf % 64)) & 1u;
    if (bUp)
    {
        // A fraction of a half or more rounds k up: f = -(2^nUnit - fraction) / 2^nUnit.
        bOdd = !bOdd;
        uint64_t nCarry = 1;
        for (int32_t i = 0; i < 4; ++i)
        {
            product[i] = ~product[i] + nCarry;
            nCarry = product[i] == 0 && nCarry ? 1 : 0;
        }
        keepBelow(product, nUnit);
    }

    // The fraction's top bit, then 53 + 53 bits from there.
    int32_t nTop = 255;
    while (nTop > 0 && !((product[nTop / 64] >> (nTop % 64)) & 1u))
        --nTop;
    const uint64_t nHigh = bitsAt(product, 4, nTop - 52) & ((1ull << 53) - 1);
    const uint64_t nLow = bitsAt(product, 4, nTop - 105) & ((1ull << 53) - 1);
    double fHigh = static_cast<double>(nHigh) * powerOfTwo(nTop - 52 - nUnit);
    double fLow = static_cast<double>(nLow) * powerOfTwo(nTop - 105 - nUnit);
    if (bUp)
    {
        fHigh = -fHigh;
        fLow = -fLow;
    }
    return SineReduction{fHigh, fLow, bOdd};
}
