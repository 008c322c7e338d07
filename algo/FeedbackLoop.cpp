#include "algo/FeedbackLoop.h"

#include "algo/VectorClones.h"

#include <algorithm>
#include <cstring>

namespace
{
// Frames computed together where no read reaches into them; the AVX2 width.
constexpr int32_t kStretch = 8;

UNDULO_KERNEL_BODY void feedbackFrame(FeedbackLoop& l, float x, int32_t n)
{
    const float u = x - l.fBlendState + l.fSweptState + l.fPostGainState;
    // Blend delay: read, then write.
    const float fBlendOut = l.pBlendRing[l.pBlendRead[n]];
    l.pBlendRing[l.nBlendWrite] = u;
    l.nBlendWrite = l.nBlendWrite + 1 == l.nBlendRing ? 0 : l.nBlendWrite + 1;
    // Swept delay: write, then the interpolated read.
    l.pRing[l.nWrite] = u;
    l.nWrite = l.nWrite + 1 == l.nBuffer ? 0 : l.nWrite + 1;
    const float a = l.pRing[l.pLower[n]];
    const float y = (l.pRing[l.pUpper[n]] - a) * l.pWeight[n] + a;
    l.pSwept[n] = y;
    l.fPostGainState = (l.fDelayGain * y) * l.fPostGainFeedback;
    l.fBlendState = l.fBlendFeedback * fBlendOut;
    l.fSweptState = l.fFeedback * y;
}

// kStretch lanes of floats and of 32-bit integers: the compiler's vector types, which every
// build lowers to the registers it has (two SSE2 registers, or one AVX2 register).
typedef float Floats __attribute__((vector_size(4 * kStretch)));
typedef int32_t Integers __attribute__((vector_size(4 * kStretch)));

// (fFirst, v[0], ..., v[kStretch - 2]): each lane gets the value of the frame before it.
// UNDULO_ROTATE(v, s): lane k gets lane (k + s) mod kStretch of an Integers v.
#if defined(__clang__)
#define UNDULO_SHIFT_IN(fFirst, v)                                                                 \
    __builtin_shufflevector(Floats{} + (fFirst), (v), 0, 8, 9, 10, 11, 12, 13, 14)
#define UNDULO_ROTATE(v, s)                                                                        \
    __builtin_shufflevector((v), (v), (s) % 8, (1 + (s)) % 8, (2 + (s)) % 8, (3 + (s)) % 8,        \
                            (4 + (s)) % 8, (5 + (s)) % 8, (6 + (s)) % 8, (7 + (s)) % 8)
#else
#define UNDULO_SHIFT_IN(fFirst, v)                                                                 \
    __builtin_shuffle(Floats{} + (fFirst), (v), Integers{0, 8, 9, 10, 11, 12, 13, 14})
#define UNDULO_ROTATE(v, s) __builtin_shuffle((v), (Integers{0, 1, 2, 3, 4, 5, 6, 7} + (s)) & 7)
#endif

// What a stretch of frames needs to know, as bits.
constexpr int32_t kReachesInside = 1; // a read sees a write of the stretch: frame by frame
constexpr int32_t kSweptApart = 2;    // the swept reads do not move on by one per frame
constexpr int32_t kBlendApart = 4;    // nor do the blend reads

// The bits above for nStretches stretches from frame n on, checked together against the writes
// from frame n on. The swept delay writes before it reads, so no frame may read a position
// written by itself or an earlier frame; the blend delay reads first, so only earlier frames
// count. Mostly the reads move on by one position per frame: then they are plain loads.
UNDULO_KERNEL_BODY int32_t stretchFlags(const FeedbackLoop& l, int32_t n, int32_t nStretches)
{
    Integers flags = {};
    for (int32_t nStretch = 0; nStretch < nStretches; ++nStretch)
    {
        const int32_t nFirst = n + nStretch * kStretch;
        const Integers frames = Integers{0, 1, 2, 3, 4, 5, 6, 7} + nStretch * kStretch;
        const Integers steps = {0, 1, 2, 3, 4, 5, 6, 7};
        Integers lower, upper, blend;
        std::memcpy(&lower, l.pLower + nFirst, sizeof(lower));
        std::memcpy(&upper, l.pUpper + nFirst, sizeof(upper));
        std::memcpy(&blend, l.pBlendRead + nFirst, sizeof(blend));
        const Integers apart =
            (lower != l.pLower[nFirst] + steps) | (upper != l.pLower[nFirst] + 1 + steps);
        const Integers blendApart = blend != l.pBlendRead[nFirst] + steps;
        // Each becomes the number of frames after frame n at which that position is written.
        lower -= l.nWrite;
        upper -= l.nWrite;
        blend -= l.nBlendWrite;
        lower += (lower < 0) & l.nBuffer;
        upper += (upper < 0) & l.nBuffer;
        blend += (blend < 0) & l.nBlendRing;
        const Integers inside = (lower <= frames) | (upper <= frames) | (blend < frames);
        flags |= (inside & kReachesInside) | (apart & kSweptApart) | (blendApart & kBlendApart);
    }
    flags |= UNDULO_ROTATE(flags, 4);
    flags |= UNDULO_ROTATE(flags, 2);
    flags |= UNDULO_ROTATE(flags, 1);
    return flags[0];
}

// The frames from nFrom to nTo - 1 that read a ring position soonest after its write: how many
// frames lie between, at least. Only for a stretch no longer than either ring, which the write
// positions pass at most once.
UNDULO_KERNEL_BODY int32_t nearestReach(const FeedbackLoop& l, int32_t nFrom, int32_t nTo)
{
    int32_t nNearest = l.nBuffer;
    for (int32_t n = nFrom; n < nTo; ++n)
    {
        int32_t nWrite = l.nWrite + (n - nFrom);
        nWrite -= nWrite >= l.nBuffer ? l.nBuffer : 0;
        int32_t nBlendWrite = l.nBlendWrite + (n - nFrom);
        nBlendWrite -= nBlendWrite >= l.nBlendRing ? l.nBlendRing : 0;
        // The swept delay writes first, so a read at its own write position reaches 0 back; the
        // blend delay reads first, so its own write position holds what the ring's length ago
        // wrote.
        int32_t nLower = nWrite - l.pLower[n];
        int32_t nUpper = nWrite - l.pUpper[n];
        int32_t nBlend = nBlendWrite - l.pBlendRead[n];
        nLower += nLower < 0 ? l.nBuffer : 0;
        nUpper += nUpper < 0 ? l.nBuffer : 0;
        nBlend += nBlend <= 0 ? l.nBlendRing : 0;
        nNearest = std::min(nNearest, std::min(std::min(nLower, nUpper), nBlend));
    }
    return nNearest;
}

// Whether the reads of frames n to n + kStretch - 1 move on by one position per frame.
UNDULO_KERNEL_BODY int32_t stepFlags(const FeedbackLoop& l, int32_t n)
{
    const Integers steps = {0, 1, 2, 3, 4, 5, 6, 7};
    Integers lower, blend;
    std::memcpy(&lower, l.pLower + n, sizeof(lower));
    std::memcpy(&blend, l.pBlendRead + n, sizeof(blend));
    Integers flags = ((lower != l.pLower[n] + steps) & kSweptApart) |
                     ((blend != l.pBlendRead[n] + steps) & kBlendApart);
    flags |= UNDULO_ROTATE(flags, 4);
    flags |= UNDULO_ROTATE(flags, 2);
    flags |= UNDULO_ROTATE(flags, 1);
    // The upper read follows the lower one unless it wraps.
    return flags[0] | (l.pLower[n] + kStretch < l.nBuffer ? 0 : kSweptApart);
}

// Ring positions nPosition onwards (wrapping at nLength) get the kStretch values of v.
UNDULO_KERNEL_BODY void writeStretch(float* pRing, int32_t& nPosition, int32_t nLength,
                                     const Floats& v)
{
    if (nPosition + kStretch < nLength)
    {
        std::memcpy(pRing + nPosition, &v, sizeof(v));
        nPosition += kStretch;
        return;
    }
    for (int32_t k = 0; k < kStretch; ++k)
    {
        pRing[nPosition] = v[k];
        nPosition = nPosition + 1 == nLength ? 0 : nPosition + 1;
    }
}

// kStretch frames at once, with the operations of feedbackFrame in the same order for each:
// all reads first (none of them sees this stretch's writes), then the inputs, then the writes.
UNDULO_KERNEL_BODY void feedbackStretch(FeedbackLoop& l, const float* pIn, int32_t n,
                                        int32_t nFlags)
{
    const int32_t* pLower = l.pLower + n;
    const int32_t* pUpper = l.pUpper + n;
    const int32_t* pBlendRead = l.pBlendRead + n;
    const float* pRing = l.pRing;
    const float* pBlendRing = l.pBlendRing;
    Floats a, b, blendOut;
    if (!(nFlags & kSweptApart))
    {
        std::memcpy(&a, pRing + pLower[0], sizeof(a));
        std::memcpy(&b, pRing + pLower[0] + 1, sizeof(b));
    }
    else
    {
        a = Floats{pRing[pLower[0]], pRing[pLower[1]], pRing[pLower[2]], pRing[pLower[3]],
                   pRing[pLower[4]], pRing[pLower[5]], pRing[pLower[6]], pRing[pLower[7]]};
        b = Floats{pRing[pUpper[0]], pRing[pUpper[1]], pRing[pUpper[2]], pRing[pUpper[3]],
                   pRing[pUpper[4]], pRing[pUpper[5]], pRing[pUpper[6]], pRing[pUpper[7]]};
    }
    if (!(nFlags & kBlendApart))
        std::memcpy(&blendOut, pBlendRing + pBlendRead[0], sizeof(blendOut));
    else
        blendOut =
            Floats{pBlendRing[pBlendRead[0]], pBlendRing[pBlendRead[1]], pBlendRing[pBlendRead[2]],
                   pBlendRing[pBlendRead[3]], pBlendRing[pBlendRead[4]], pBlendRing[pBlendRead[5]],
                   pBlendRing[pBlendRead[6]], pBlendRing[pBlendRead[7]]};
    Floats weight, x;
    std::memcpy(&weight, l.pWeight + n, sizeof(weight));
    std::memcpy(&x, pIn + n, sizeof(x));
    const Floats y = (b - a) * weight + a;
    std::memcpy(l.pSwept + n, &y, sizeof(y));
    const Floats postGainStates = (l.fDelayGain * y) * l.fPostGainFeedback;
    const Floats blendStates = l.fBlendFeedback * blendOut;
    const Floats sweptStates = l.fFeedback * y;
    const Floats u = x - UNDULO_SHIFT_IN(l.fBlendState, blendStates) +
                     UNDULO_SHIFT_IN(l.fSweptState, sweptStates) +
                     UNDULO_SHIFT_IN(l.fPostGainState, postGainStates);
    writeStretch(l.pBlendRing, l.nBlendWrite, l.nBlendRing, u);
    writeStretch(l.pRing, l.nWrite, l.nBuffer, u);
    l.fBlendState = blendStates[kStretch - 1];
    l.fSweptState = sweptStates[kStretch - 1];
    l.fPostGainState = postGainStates[kStretch - 1];
}

// Frames nFrom to nTo - 1: stretches of kStretch frames together wherever the delays reach far
// enough back, frame by frame elsewhere.
UNDULO_KERNEL_BODY void runFeedbackBody(FeedbackLoop& loop, const float* pIn, int32_t nFrom,
                                        int32_t nTo)
{
    FeedbackLoop l = loop;
    int32_t n = nFrom;
    if (nTo - nFrom <= std::min(l.nBuffer, l.nBlendRing) &&
        nearestReach(l, nFrom, nTo) > 2 * kStretch)
    {
        // Every read of the segment lies further back than a stretch: no check of the reach.
        for (; n + kStretch <= nTo; n += kStretch)
            feedbackStretch(l, pIn, n, stepFlags(l, n));
    }
    while (n < nTo)
    {
        // Two stretches checked at once where they fit, else one.
        if (n + 2 * kStretch <= nTo)
        {
            const int32_t nFlags = stretchFlags(l, n, 2);
            if (!(nFlags & kReachesInside))
            {
                feedbackStretch(l, pIn, n, nFlags);
                feedbackStretch(l, pIn, n + kStretch, nFlags);
                n += 2 * kStretch;
                continue;
            }
        }
        if (n + kStretch <= nTo)
        {
            const int32_t nFlags = stretchFlags(l, n, 1);
            if (!(nFlags & kReachesInside))
            {
                feedbackStretch(l, pIn, n, nFlags);
                n += kStretch;
                continue;
            }
        }
        const int32_t nEnd = std::min(n + kStretch, nTo);
        for (; n < nEnd; ++n)
            feedbackFrame(l, pIn[n], n);
    }
    loop = l;
}
UNDULO_VECTOR_KERNEL(runFeedback,
                     (FeedbackLoop & loop, const float* pIn, int32_t nFrom, int32_t nTo),
                     (loop, pIn, nFrom, nTo))
} // namespace

void runFeedbackIn(FeedbackLoop& loop, const float* pIn, int32_t nFrom, int32_t nTo)
{
    runFeedback(loop, pIn, nFrom, nTo);
}
