#include "algo/FeedbackLoop.h"

#include "algo/CFracDLinear.h"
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

// The same for nLanes lanes: kStretch, or twice that in the AVX-512 variants of the passes.
template <int32_t nLanes> struct Lanes;
template <> struct Lanes<kStretch>
{
    typedef Floats LaneFloats;
    typedef Integers LaneIntegers;
    typedef uint32_t Unsigned __attribute__((vector_size(4 * kStretch)));
    static constexpr LaneIntegers kSteps = {0, 1, 2, 3, 4, 5, 6, 7};
};
template <> struct Lanes<2 * kStretch>
{
    typedef float LaneFloats __attribute__((vector_size(8 * kStretch)));
    typedef int32_t LaneIntegers __attribute__((vector_size(8 * kStretch)));
    typedef uint32_t Unsigned __attribute__((vector_size(8 * kStretch)));
    static constexpr LaneIntegers kSteps = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

// (fFirst, v[0], ..., v[kStretch - 2]): each lane gets the value of the frame before it.
// UNDULO_ROTATE(v, s): lane k gets lane (k + s) mod kStretch of an Integers v.
#if defined(__clang__)
#define UNDULO_SHIFT_IN(fFirst, v)                                                                 \
    __builtin_shufflevector(Floats{} + (fFirst), (v), 0, 8, 9, 10, 11, 12, 13, 14)
#define UNDULO_ROTATE(v, s)                                                                        \
    __builtin_shufflevector((v), (v), (s) % 8, (1 + (s)) % 8, (2 + (s)) % 8, (3 + (s)) % 8,        \
                            (4 + (s)) % 8, (5 + (s)) % 8, (6 + (s)) % 8, (7 + (s)) % 8)
// Without variable two-register shuffles, the swept reads select among four loads instead.
constexpr bool kCanPick = false;
#define UNDULO_PICK(low, high, pick) (low)
#else
#define UNDULO_SHIFT_IN(fFirst, v)                                                                 \
    __builtin_shuffle(Floats{} + (fFirst), (v), Integers{0, 8, 9, 10, 11, 12, 13, 14})
#define UNDULO_ROTATE(v, s) __builtin_shuffle((v), (Integers{0, 1, 2, 3, 4, 5, 6, 7} + (s)) & 7)
// UNDULO_PICK(low, high, pick): lane k gets lane pick[k] (modulo twice the lane count) of the
// lanes of low followed by those of high.
constexpr bool kCanPick = true;
#define UNDULO_PICK(low, high, pick) __builtin_shuffle((low), (high), (pick))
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

// The swept read of one frame, as the vector loop below does it for eight. Returns false (and
// leaves the frame alone) where the read may reach a position written at or after the run's
// first frame, t frames before this one.
UNDULO_KERNEL_BODY bool readSweptFrame(const SweptReads& r, int32_t n, int32_t t)
{
    const float m = CFracDLinear::limitModulation(r.pLfo[n], r.fDelay);
    const CFracDLinear::Interpolation at =
        CFracDLinear::interpolationAt(r.fBase + static_cast<float>(t + 1), m, r.nBuffer);
    int32_t nAfter = at.nLower - r.nWrite;
    nAfter += nAfter < 0 ? r.nBuffer : 0;
    if (nAfter <= t || nAfter > r.nBuffer - 2)
        return false;
    const float a = r.pRing[at.nLower];
    r.pSwept[n] = (r.pRing[at.nUpper] - a) * at.fWeight + a;
    return true;
}

// The interpolation ends of lanes whose lower indices lie off[k] = -1, 0 or 1 off the run
// nLoad + k: from four plain loads of the ring around the run.
template <typename LaneFloats, typename LaneIntegers>
UNDULO_KERNEL_BODY void loadEnds(const float* pRing, int32_t nLoad, const LaneIntegers& off,
                                 LaneFloats& a, LaneFloats& b)
{
    LaneFloats before, at, next, afterNext;
    std::memcpy(&before, pRing + nLoad - 1, sizeof(before));
    std::memcpy(&at, pRing + nLoad, sizeof(at));
    std::memcpy(&next, pRing + nLoad + 1, sizeof(next));
    std::memcpy(&afterNext, pRing + nLoad + 2, sizeof(afterNext));
    a = off < 0 ? before : (off > 0 ? next : at);
    b = off < 0 ? at : (off > 0 ? afterNext : next);
}

// CFracDLinear::limitModulation on every lane of m (of any lane count).
template <typename LaneFloats> UNDULO_KERNEL_BODY void limitLanes(LaneFloats& m, float fDelay)
{
    m = m < fDelay ? (m > -fDelay ? m : LaneFloats{} + (1.0f - fDelay))
                   : LaneFloats{} + (fDelay - 1.0f);
}

// Whether any lane of a mask is set: the halves OR-ed, then the two 64-bit words.
UNDULO_KERNEL_BODY bool anyLane(const Integers& mask)
{
    typedef int32_t Half __attribute__((vector_size(2 * kStretch)));
    typedef int64_t Words __attribute__((vector_size(2 * kStretch)));
    Half low, high;
    std::memcpy(&low, &mask, sizeof(low));
    std::memcpy(&high, reinterpret_cast<const char*>(&mask) + sizeof(low), sizeof(high));
    const Words words = (Words)(low | high);
    return (words[0] | words[1]) != 0;
}

// The oscillator value limited, added to the base position, split into indices and a weight,
// and the interpolated read: CFracDLinear::limitModulation and interpolationAt on eight frames
// at once. The swept delay writes before it reads, so a frame t frames into the run must read
// positions (the lower one and the one after it) that lie more than t positions after the
// run's first write position, counted around the ring from it; the spare position at the
// ring's end counts as position 0. (Short chains of dependent operations per stretch, so that
// many stretches are under way at once.)
UNDULO_KERNEL_BODY int32_t readSweptChecked(const SweptReads& r, int32_t nFrom, int32_t nTo)
{
    const float fDelay = r.fDelay;
    const int32_t nBuffer = r.nBuffer;
    const int32_t nWrite = r.nWrite;
    const float fBuffer = static_cast<float>(nBuffer);
    const float fBase = r.fBase;
    const float* __restrict pRing = r.pRing;
    const float* __restrict pLfo = r.pLfo;
    float* __restrict pSwept = r.pSwept;
    const Integers steps = {0, 1, 2, 3, 4, 5, 6, 7};
    // Frame t of the run may read positions t + 1 to nBuffer - 2 after the first write.
    Integers firstAllowed = steps + 1;
    Floats offsets = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    int32_t n = nFrom;
    for (; n + kStretch <= nTo; n += kStretch)
    {
        Floats m;
        std::memcpy(&m, pLfo + n, sizeof(m));
        limitLanes(m, fDelay);
        Floats p = m + (fBase + offsets);
        p = p >= fBuffer ? p - fBuffer : p;
        p = p < 0.0f ? p + fBuffer : p;
        const Integers lower = __builtin_convertvector(p, Integers);
        const Floats weight = p - __builtin_convertvector(lower, Floats);
        Integers after = lower - nWrite;
        after += (after < 0) & nBuffer;
        const Integers outside = (after < firstAllowed) | (after > nBuffer - 2);
        // Mostly the lower index moves on by one per frame, with at most one step of 0 or 2
        // within eight frames: each lane then lies -1, 0 or 1 off the first one's run, and
        // four plain loads of the ring serve all of them.
        const int32_t nLower = lower[0];
        const Integers off = lower - (nLower + steps);
        Floats a, b;
        if (!anyLane(outside | (off < -1) | (off > 1)) && nLower >= 1 &&
            nLower + kStretch + 1 < nBuffer)
            loadEnds(pRing, nLower, off, a, b);
        else
        {
            if (anyLane(outside))
                break;
            Integers upper = lower + 1;
            upper = upper >= nBuffer ? upper - nBuffer : upper;
            a = Floats{pRing[lower[0]], pRing[lower[1]], pRing[lower[2]], pRing[lower[3]],
                       pRing[lower[4]], pRing[lower[5]], pRing[lower[6]], pRing[lower[7]]};
            b = Floats{pRing[upper[0]], pRing[upper[1]], pRing[upper[2]], pRing[upper[3]],
                       pRing[upper[4]], pRing[upper[5]], pRing[upper[6]], pRing[upper[7]]};
        }
        const Floats y = (b - a) * weight + a;
        std::memcpy(pSwept + n, &y, sizeof(y));
        firstAllowed += kStretch;
        offsets += static_cast<float>(kStretch);
    }
    if (n + kStretch > nTo)
        for (; n < nTo && readSweptFrame(r, n, n - nFrom); ++n)
        {
        }
    return n - nFrom;
}

// The reads of readSweptChecked for frames nStart to nEnd - 1 (whole stretches of nLanes) of the
// run from nFrom on, without a test per stretch and without the wraps of the read position:
// what the tests need is gathered as lowest and highest values, and only after the run does one
// test say whether every stretch was as assumed. Every read position gets the wrap fWrap (0,
// or -nBuffer or nBuffer where the first frame's read wraps that way). Assumed: each lane's
// lower index lies -1, 0 or 1 off the first lane's run of the stretch, which starts from
// kLowestLoad to nBuffer - nLanes - 2; then plain loads of the ring around the run serve the
// lanes, no upper index wraps, and every read position is one that takes the wrap fWrap (any
// other would be at least nBuffer - nLanes - 2 positions off, or below 0). And the first lane's
// index lies more than (its frame + 1) after the run's first write position (counted around the
// ring) and at most nBuffer - nLanes - 2 after it: then so do the other lanes' indices within 1
// of their frames, which is what readSweptChecked asks. Returns false (with pSwept's frames
// nStart to nEnd - 1 undefined) where an assumption fails.
template <int32_t nLanes>
UNDULO_KERNEL_BODY bool readSweptAtOnce(const SweptReads& r, int32_t nFrom, int32_t nStart,
                                        int32_t nEnd, float fWrap)
{
    typedef typename Lanes<nLanes>::LaneFloats LaneFloats;
    typedef typename Lanes<nLanes>::LaneIntegers LaneIntegers;
    typedef typename Lanes<nLanes>::Unsigned Unsigned;
    const float fDelay = r.fDelay;
    const int32_t nBuffer = r.nBuffer;
    const int32_t nWrite = r.nWrite;
    const int32_t nHighestLoad = nBuffer - nLanes - 2;
    // Sixteen lanes pick their values out of two loads that end where the four loads below
    // would (nLoad + 17), so they start 14 positions before the run.
    constexpr bool bPick = nLanes == 2 * kStretch && kCanPick;
    constexpr int32_t kLowestLoad = bPick ? 14 : 1;
    const float fBase = r.fBase;
    const float* __restrict pRing = r.pRing;
    const float* __restrict pLfo = r.pLfo;
    float* __restrict pSwept = r.pSwept;
    const LaneIntegers steps = Lanes<nLanes>::kSteps;
    // Frame t of the run reads at fBase + (t + 1): exact small integers.
    LaneFloats offsets =
        static_cast<float>(nStart - nFrom + 1) + __builtin_convertvector(steps, LaneFloats);
    // The highest lane offset + 1 (as unsigned: at most 2 where the offsets are -1 to 1).
    Unsigned offsetSpread = {};
    // The first lanes' lowest (position after the first write - frame) and highest position
    // after the first write; whether a first lane's index lay outside 1 to nHighestLoad.
    int32_t nAheadLowest = INT32_MAX;
    int32_t nAfterHighest = 0;
    int32_t nMoved = 0;
    for (int32_t n = nStart; n < nEnd; n += nLanes)
    {
        LaneFloats m;
        std::memcpy(&m, pLfo + n, sizeof(m));
        limitLanes(m, fDelay);
        // (The sum of m and a position from 1 on is never -0, so adding 0 leaves it as it is;
        // x + -nBuffer is x - nBuffer.)
        const LaneFloats p = (m + (fBase + offsets)) + fWrap;
        const LaneIntegers lower = __builtin_convertvector(p, LaneIntegers);
        const LaneFloats weight = p - __builtin_convertvector(lower, LaneFloats);
        const int32_t nLower = lower[0];
        const int32_t nLoad = std::min(std::max(nLower, kLowestLoad), nHighestLoad);
        nMoved |= nLoad ^ nLower;
        int32_t nAfter = nLoad - nWrite;
        nAfter += nAfter < 0 ? nBuffer : 0;
        nAheadLowest = std::min(nAheadLowest, nAfter - (n - nFrom));
        nAfterHighest = std::max(nAfterHighest, nAfter);
        const LaneIntegers off = lower - (nLoad + steps);
        const Unsigned spread = (Unsigned)(off + 1);
        offsetSpread = spread > offsetSpread ? spread : offsetSpread;
        LaneFloats a, b;
        if constexpr (bPick)
        {
            // Lane k of the pair (low, high) holds position nLoad - 14 + k; the indices beyond
            // 31 that a stretch off its run gives wrap around (and fail the test below).
            LaneFloats low, high;
            std::memcpy(&low, pRing + nLoad - 14, sizeof(low));
            std::memcpy(&high, pRing + nLoad + 2, sizeof(high));
            const LaneIntegers pick = off + (steps + 14);
            a = UNDULO_PICK(low, high, pick);
            b = UNDULO_PICK(low, high, pick + 1);
        }
        else
            loadEnds(pRing, nLoad, off, a, b);
        const LaneFloats y = (b - a) * weight + a;
        std::memcpy(pSwept + n, &y, sizeof(y));
        offsets += static_cast<float>(nLanes);
    }
    bool bAsAssumed = nMoved == 0 && nAheadLowest >= 2 && nAfterHighest <= nHighestLoad;
    for (int32_t k = 0; k < nLanes; ++k)
        bAsAssumed = bAsAssumed && offsetSpread[k] <= 2u;
    return bAsAssumed;
}

// Frames read without a test per stretch, at least, so that the set-up pays; the margin kept
// to what the first frame's read suggests (by the time the rest of the run is read the
// oscillator has moved on); and how many frames are read with the tests where no guess is
// made before the next one is.
constexpr int32_t kMinAtOnce = 2 * kStretch;
constexpr int32_t kAtOnceMargin = 2 * kStretch;
constexpr int32_t kCheckedBetweenGuesses = 8 * kStretch;

// The swept reads of a run, nLanes frames at a time where they go without a test per stretch.
template <int32_t nLanes>
UNDULO_KERNEL_BODY void readSweptRunInBody(const SweptReads& r, int32_t nFrom, int32_t nTo,
                                           bool& bGuess, int32_t& nDone)
{
    if (!bGuess || r.nBuffer < 4 * kStretch)
    {
        nDone = readSweptChecked(r, nFrom, nTo);
        return;
    }
    // The first frame's read. A read that keeps as far behind its write reaches the limit after
    // nBuffer - 2 - (its position after the first write position) frames, and one that moves
    // on by a frame per frame the end of the plain loads after nBuffer - nLanes - 2 - its index.
    const float m = CFracDLinear::limitModulation(r.pLfo[nFrom], r.fDelay);
    const CFracDLinear::Interpolation at =
        CFracDLinear::interpolationAt(r.fBase + 1.0f, m, r.nBuffer);
    // The wrap of the first frame's read position, which the others of the run take too.
    const float fBuffer = static_cast<float>(r.nBuffer);
    const float fFirst = m + (r.fBase + 1.0f);
    const float fWrap = fFirst >= fBuffer ? -fBuffer : (fFirst < 0.0f ? fBuffer : 0.0f);
    int32_t nAfter = at.nLower - r.nWrite;
    nAfter += nAfter < 0 ? r.nBuffer : 0;
    const int32_t nRoom = std::min(r.nBuffer - 2 - nAfter, r.nBuffer - nLanes - 2 - at.nLower);
    const int32_t nCount = std::min(nTo - nFrom, nRoom - kAtOnceMargin) & ~(kStretch - 1);
    if (nCount >= kMinAtOnce && at.nLower > kAtOnceMargin)
    {
        // Whole stretches of nLanes, then one of kStretch where that is left.
        const int32_t nWide = nCount & ~(nLanes - 1);
        bool bAsAssumed = readSweptAtOnce<nLanes>(r, nFrom, nFrom, nFrom + nWide, fWrap);
        if (nLanes > kStretch && nWide < nCount)
            bAsAssumed = bAsAssumed &&
                         readSweptAtOnce<kStretch>(r, nFrom, nFrom + nWide, nFrom + nCount, fWrap);
        if (bAsAssumed)
        {
            // The rest of a run that ends with a part of a stretch, frame by frame.
            int32_t n = nFrom + nCount;
            if (nTo - n < kStretch)
                for (; n < nTo && readSweptFrame(r, n, n - nFrom); ++n)
                {
                }
            nDone = n - nFrom;
            return;
        }
        bGuess = false;
    }
    nDone = readSweptChecked(r, nFrom, std::min(nTo, nFrom + kCheckedBetweenGuesses));
}

// One frame of the loop on a swept output found before: the operations of feedbackFrame.
UNDULO_KERNEL_BODY void feedbackPassFrame(FeedbackPass& f, const float* pIn, int32_t n,
                                          float* pWrite, float* pBlendWrite,
                                          const float* pBlendRead)
{
    const float u = pIn[n] - f.fBlendState + f.fSweptState + f.fPostGainState;
    pWrite[n] = u;
    pBlendWrite[n] = u;
    const float y = f.pSwept[n];
    f.fBlendState = f.fBlendFeedback * pBlendRead[n];
    f.fSweptState = f.fFeedback * y;
    f.fPostGainState = (f.fDelayGain * y) * f.fPostGainFeedback;
}

// Frames k to k + nLanes - 1 of a piece, each from the states of the frame before it.
template <int32_t nLanes>
UNDULO_KERNEL_BODY void feedbackPassLanes(const FeedbackPass& f, const float* pIn, int32_t k,
                                          float* pWrite, float* pBlendWrite,
                                          const float* pBlendRead)
{
    typedef typename Lanes<nLanes>::LaneFloats LaneFloats;
    LaneFloats x, y, blendOut;
    std::memcpy(&x, pIn + k, sizeof(x));
    std::memcpy(&y, f.pSwept + k - 1, sizeof(y));
    std::memcpy(&blendOut, pBlendRead + k - 1, sizeof(blendOut));
    const LaneFloats u = x - f.fBlendFeedback * blendOut + f.fFeedback * y +
                         (f.fDelayGain * y) * f.fPostGainFeedback;
    std::memcpy(pWrite + k, &u, sizeof(u));
    std::memcpy(pBlendWrite + k, &u, sizeof(u));
}

// The loop in pieces without a wrap of the swept write, the blend write or the blend read
// position. In a piece, after its first frame, nLanes frames at a time take the states of the
// frame before each of them from offset loads of the swept outputs and the blend ring: the
// blend reads of the nLanes lie at least nLanes - 1 frames back, so all of them were written
// before the nLanes frames write theirs. The blend ring position a frame reads is not the one it
// writes (the delay is shorter than the ring), so its read may follow its write.
template <int32_t nLanes>
UNDULO_KERNEL_BODY void runFeedbackPassLanes(FeedbackPass& pass, const float* pIn, int32_t nFrom,
                                             int32_t nTo)
{
    FeedbackPass f = pass;
    const float fDelayGain = f.fDelayGain;
    const float fBlendFeedback = f.fBlendFeedback;
    const float fPostGainFeedback = f.fPostGainFeedback;
    const float fFeedback = f.fFeedback;
    const float* pSwept = f.pSwept;
    for (int32_t n = nFrom; n < nTo;)
    {
        const int32_t nEnd =
            std::min({nTo, n + (f.nBuffer - f.nWrite), n + (f.nBlendRing - f.nBlendWrite),
                      n + (f.nBlendRing - f.nBlendRead)});
        // Ring pointers indexed by frame.
        float* pWrite = f.pRing + f.nWrite - n;
        float* pBlendWrite = f.pBlendRing + f.nBlendWrite - n;
        const float* pBlendRead = f.pBlendRing + f.nBlendRead - n;
        feedbackPassFrame(f, pIn, n, pWrite, pBlendWrite, pBlendRead);
        int32_t k = n + 1;
        for (; k + nLanes <= nEnd; k += nLanes)
            feedbackPassLanes<nLanes>(f, pIn, k, pWrite, pBlendWrite, pBlendRead);
        if (nLanes > kStretch && k + kStretch <= nEnd)
        {
            feedbackPassLanes<kStretch>(f, pIn, k, pWrite, pBlendWrite, pBlendRead);
            k += kStretch;
        }
        if (k > n + 1)
        {
            // The states of the last frame written.
            const float y = pSwept[k - 1];
            f.fBlendState = fBlendFeedback * pBlendRead[k - 1];
            f.fSweptState = fFeedback * y;
            f.fPostGainState = (fDelayGain * y) * fPostGainFeedback;
        }
        for (; k < nEnd; ++k)
            feedbackPassFrame(f, pIn, k, pWrite, pBlendWrite, pBlendRead);
        const int32_t nCount = nEnd - n;
        f.nWrite = f.nWrite + nCount == f.nBuffer ? 0 : f.nWrite + nCount;
        f.nBlendWrite = f.nBlendWrite + nCount == f.nBlendRing ? 0 : f.nBlendWrite + nCount;
        f.nBlendRead = f.nBlendRead + nCount == f.nBlendRing ? 0 : f.nBlendRead + nCount;
        n = nEnd;
    }
    pass = f;
}

// The pass nLanes frames at a time where the blend delay reaches that far back, else kStretch
// frames at a time (kMinBlendReach suffices for them).
template <int32_t nLanes>
UNDULO_KERNEL_BODY void runFeedbackPassInBody(FeedbackPass& pass, const float* pIn, int32_t nFrom,
                                              int32_t nTo)
{
    int32_t nBlendBack = pass.nBlendWrite - pass.nBlendRead;
    nBlendBack += nBlendBack <= 0 ? pass.nBlendRing : 0;
    if (nLanes > kStretch && nBlendBack < nLanes - 1)
        runFeedbackPassLanes<kStretch>(pass, pIn, nFrom, nTo);
    else
        runFeedbackPassLanes<nLanes>(pass, pIn, nFrom, nTo);
}
UNDULO_WIDE_LANES_KERNEL(runFeedbackPassIn,
                         (FeedbackPass & pass, const float* pIn, int32_t nFrom, int32_t nTo),
                         (pass, pIn, nFrom, nTo))
UNDULO_WIDE_LANES_KERNEL(readSweptRunIn,
                         (const SweptReads& r, int32_t nFrom, int32_t nTo, bool& bGuess,
                          int32_t& nDone),
                         (r, nFrom, nTo, bGuess, nDone))

UNDULO_VECTOR_KERNEL(runFeedback,
                     (FeedbackLoop & loop, const float* pIn, int32_t nFrom, int32_t nTo),
                     (loop, pIn, nFrom, nTo))
} // namespace

void runFeedbackIn(FeedbackLoop& loop, const float* pIn, int32_t nFrom, int32_t nTo)
{
    runFeedback(loop, pIn, nFrom, nTo);
}

int32_t readSweptRun(const SweptReads& reads, int32_t nFrom, int32_t nTo, bool& bGuess)
{
    int32_t nDone = 0;
    readSweptRunIn(reads, nFrom, nTo, bGuess, nDone);
    return nDone;
}

void runFeedbackPass(FeedbackPass& pass, const float* pIn, int32_t nFrom, int32_t nTo)
{
    runFeedbackPassIn(pass, pIn, nFrom, nTo);
}
