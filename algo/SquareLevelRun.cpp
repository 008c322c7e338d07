/*
 * Produces the values of the recurrence x -> 0.99965 x + take by three routes that must agree bit
 * for bit: a serial loop, spans restarted from stored checkpoints, and a plain fill once the value
 * has stopped changing. run() finds the caller's position in the one remembered run, or starts a
 * new run, then switches between the routes until the block is full. The serial loop records the
 * checkpoints that replay() reads, so replay() must not go past m_nKnown. Callers of one object
 * share that run; only the previous value and the cursor are their own.
 */
#include "algo/SquareLevelRun.h"

#include "algo/VectorClones.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef UNDULO_VECTOR_VARIANTS
#define UNDULO_SQUARE_RUN_AVX2 1
#include <immintrin.h>
#endif

namespace
{
constexpr float kKeep = 0.99965f;
constexpr int32_t kSpacing = CSquareLevelRun::kSpacing;
constexpr int32_t kLanes = 8;        // spans side by side in one vector
constexpr int32_t kSpansAtOnce = 32; // spans computed in one pass
constexpr uint32_t kSignBit = 0x80000000u;

// Spans of kSpacing values side by side, nSpans of them rounded up to whole kLanes (the
// checkpoints have room for the extra ones): pTo[i x kSpacing + j] is value j + 1 after
// pFrom[i].
void spansPortable(float* pTo, const float* pFrom, int32_t nSpans, float fTake)
{
    // 9 spans are computed as 16, so up to 7 floats past the last wanted start are read and their
    // spans written; pTo needs room for them too.
    for (int32_t i = 0; i < nSpans; i += kLanes)
    {
        float v[kLanes];
        for (int32_t l = 0; l < kLanes; ++l)
            v[l] = pFrom[i + l];
        // Only the steps j depend on each other; the lanes are independent, which lets the inner
        // loop become one vector operation.
        for (int32_t j = 0; j < kSpacing; ++j)
            for (int32_t l = 0; l < kLanes; ++l)
            {
                v[l] = kKeep * v[l] + fTake;
                pTo[(i + l) * kSpacing + j] = v[l];
            }
    }
}

#ifdef UNDULO_SQUARE_RUN_AVX2
// Rows of eight lanes' values become rows of eight values of one lane.
UNDULO_AVX2_TARGET __attribute__((always_inline)) inline void transpose8(__m256* r)
{
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]);
    const __m256 t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]);
    const __m256 t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]);
    const __m256 t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]);
    const __m256 t7 = _mm256_unpackhi_ps(r[6], r[7]);
    // s0 now holds lane 0 of steps 0 to 3 in its low half and lane 4 of the same steps in its high
    // half; s4 has steps 4 to 7.
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, 0x44);
    const __m256 s1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, 0x44);
    const __m256 s3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, 0x44);
    const __m256 s5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, 0x44);
    const __m256 s7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    // Joining low halves (0x20) completes lanes 0 to 3, joining high halves (0x31) lanes 4 to 7.
    r[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
    r[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
    r[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
    r[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
    r[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
    r[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
    r[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
    r[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// spansPortable for V x kLanes spans: the same multiplication and addition per value, eight
// lanes per instruction, eight steps at a time turned into rows of the output.
template <int32_t V> UNDULO_AVX2_TARGET void spansAvx2(float* pTo, const float* pFrom, float fTake)
{
    const __m256 keep = _mm256_set1_ps(kKeep);
    const __m256 take = _mm256_set1_ps(fTake);
    __m256 v[V];
    for (int32_t u = 0; u < V; ++u)
        v[u] = _mm256_loadu_ps(pFrom + u * kLanes);
    for (int32_t j0 = 0; j0 < kSpacing; j0 += 8)
    {
        __m256 r[V][8];
        for (int32_t j = 0; j < 8; ++j)
            for (int32_t u = 0; u < V; ++u)
            {
                // Multiplication and addition stay separate: a fused one would round once instead
                // of twice and could change the bits.
                v[u] = _mm256_add_ps(_mm256_mul_ps(keep, v[u]), take);
                r[u][j] = v[u];
            }
        for (int32_t u = 0; u < V; ++u)
        {
            transpose8(r[u]);
            // Row i of vector u belongs to span u x 8 + i: u = 1, i = 2, j0 = 8 is stored from pTo
            // + 10 x 16 + 8 = 168.
            for (int32_t i = 0; i < 8; ++i)
                _mm256_storeu_ps(pTo + (u * kLanes + i) * kSpacing + j0, r[u][i]);
        }
    }
}
static_assert(kSpacing % 8 == 0 && kSpansAtOnce == 4 * kLanes);
#endif

void computeSpans(float* pTo, const float* pFrom, int32_t nSpans, float fTake)
{
#ifdef UNDULO_SQUARE_RUN_AVX2
    if (vectorLevelUsable(VectorLevel::Avx2))
    {
        // Rounds up to whole vectors: 9 spans take 2. The default serves 25 to 32 spans, so nSpans
        // must lie between 1 and kSpansAtOnce.
        switch ((nSpans + kLanes - 1) / kLanes)
        {
        case 1:
            return spansAvx2<1>(pTo, pFrom, fTake);
        case 2:
            return spansAvx2<2>(pTo, pFrom, fTake);
        case 3:
            return spansAvx2<3>(pTo, pFrom, fTake);
        default:
            return spansAvx2<4>(pTo, pFrom, fTake);
        }
    }
#endif
    spansPortable(pTo, pFrom, nSpans, fTake);
}
} // namespace

// At least one checkpoint exists because run() stores a start value in slot 0 unconditionally. The
// extra kSpansAtOnce slots keep the rounded-up reads of computeSpans inside the array.
CSquareLevelRun::CSquareLevelRun(int32_t nCheckpoints)
    : m_nCheckpoints(std::max(nCheckpoints, 1)),
      m_pCheckpoints(standardLib::makeZeroedArray<float>(static_cast<size_t>(m_nCheckpoints) +
                                                         static_cast<size_t>(kSpansAtOnce)))
{
}

// Returns the frame index of the previous value in the remembered run, or -1 if it is not
// recognised. Values are compared as bits, so +0 and -0 count as different starts.
int64_t CSquareLevelRun::findIndex(uint32_t nPreviousBits, uint32_t nTakeBits,
                                   const SquareRunCursor& cursor)
{
    if (m_nGeneration == 0 || nTakeBits != m_nTakeBits)
        return -1;
    // The bits are checked as well as the generation, so a cursor is ignored if the caller's
    // previous value has changed since it was written.
    if (cursor.nGeneration == m_nGeneration && cursor.nBits == nPreviousBits)
        return cursor.nIndex;
    if (nPreviousBits == m_nStartBits)
        return 0;
    if (m_nSettled >= 0 && nPreviousBits == std::bit_cast<uint32_t>(m_fSettled))
        return m_nSettled;
    return -1;
}

void CSquareLevelRun::run(float* pOut, int32_t nFrames, float& fPrevious, float fTake,
                          SquareRunCursor& cursor)
{
    const uint32_t nTakeBits = std::bit_cast<uint32_t>(fTake);
    int64_t nIndex = findIndex(std::bit_cast<uint32_t>(fPrevious), nTakeBits, cursor);
    if (nIndex < 0)
    {
        // A run this memory does not know: it becomes the remembered one.
        ++m_nGeneration;
        // The new generation invalidates the cursors of other channels, and resetting m_nKnown
        // puts the old checkpoints out of reach without clearing them.
        m_nStartBits = std::bit_cast<uint32_t>(fPrevious);
        m_nTakeBits = nTakeBits;
        m_pCheckpoints[0] = fPrevious;
        m_nKnown = 0;
        m_nSettled = -1;
        nIndex = 0;
    }
    for (int32_t nDone = 0; nDone < nFrames;)
    {
        const int32_t nLeft = nFrames - nDone;
        // Tested first, because computeOneByOne may return without filling the block once it finds
        // the settled value; this branch then completes it. Pinning the index to m_nSettled keeps
        // it from growing.
        if (m_nSettled >= 0 && nIndex >= m_nSettled)
        {
            std::fill(pOut + nDone, pOut + nFrames, m_fSettled);
            fPrevious = m_fSettled;
            nIndex = m_nSettled;
            break;
        }
        if (nIndex < m_nKnown)
        {
            // Stops at the last covered value; the next turn of the loop continues serially from
            // there and can extend the run.
            const int64_t nTo = std::min(nIndex + nLeft, m_nKnown);
            replay(pOut + nDone, nIndex, nTo, fTake);
            nDone += static_cast<int32_t>(nTo - nIndex);
            nIndex = nTo;
            fPrevious = pOut[nDone - 1];
            continue;
        }
        const int64_t nBefore = nIndex;
        computeOneByOne(pOut + nDone, nLeft, fPrevious, fTake, nIndex);
        nDone += static_cast<int32_t>(nIndex - nBefore);
    }
    cursor = SquareRunCursor{m_nGeneration, nIndex, std::bit_cast<uint32_t>(fPrevious)};
}

void CSquareLevelRun::computeOneByOne(float* pOut, int32_t nFrames, float& fPrevious, float fTake,
                                      int64_t& nIndex)
{
    // At the end of the remembered run it grows with these values, while there is room.
    bool bRecord = nIndex == m_nKnown && nIndex / kSpacing < m_nCheckpoints;
    // A take of +0 on a value without a sign bit leaves 0.99965 x value as it is: the chain is
    // then a multiplication alone.
    const bool bDecay =
        std::bit_cast<uint32_t>(fTake) == 0 && (std::bit_cast<uint32_t>(fPrevious) & kSignBit) == 0;
    float f = fPrevious;
    for (int32_t n = 0; n < nFrames; ++n)
    {
        // The choice made before the loop holds throughout it: multiplying by a positive constant
        // does not set the sign bit.
        const float v = bDecay ? kKeep * f : kKeep * f + fTake;
        // Rounding ends the chain: once a step changes the value by too little to reach another
        // float, the result repeats. Nothing is written for this step, and m_nSettled is the index
        // of f itself.
        if (std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(f))
        {
            // Settled: every later value is this one.
            m_nSettled = nIndex;
            m_fSettled = f;
            break;
        }
        pOut[n] = v;
        f = v;
        ++nIndex;
        if (bRecord)
        {
            // With 2 checkpoints, at frames 0 and 16, values up to 32 are covered. Value 32 still
            // counts as known, but it has no slot, so recording ends there.
            m_nKnown = nIndex;
            if (nIndex % kSpacing == 0)
            {
                if (nIndex / kSpacing < m_nCheckpoints)
                    m_pCheckpoints[nIndex / kSpacing] = v;
                else
                    bRecord = false;
            }
        }
    }
    fPrevious = f;
}

// Writes values nFrom + 1 to nTo, with nTo at most m_nKnown, so that each span needed has a
// recorded start.
void CSquareLevelRun::replay(float* pOut, int64_t nFrom, int64_t nTo, float fTake) const
{
    alignas(32) float spans[kSpansAtOnce * kSpacing];
    for (int64_t nSpan = nFrom / kSpacing; nFrom < nTo;)
    {
        const int64_t nSpanEnd = (nTo - 1) / kSpacing + 1;
        const auto nSpans = static_cast<int32_t>(std::min<int64_t>(nSpanEnd - nSpan, kSpansAtOnce));
        computeSpans(spans, m_pCheckpoints.get() + nSpan, nSpans, fTake);
        // spans[0] is value nSpan x kSpacing + 1.
        const int64_t nFirst = nSpan * kSpacing + 1;
        // For nFrom = 20 and nTo = 50, nSpan is 1 and nSpans 3, nFirst is 17 and nLast 50: 30
        // values are copied from spans[4], which is value 21.
        const int64_t nLast = std::min(nTo, nFirst + int64_t{nSpans} * kSpacing - 1);
        const int64_t nCount = nLast - nFrom;
        std::memcpy(pOut, spans + (nFrom + 1 - nFirst),
                    sizeof(float) * static_cast<size_t>(nCount));
        pOut += nCount;
        // If more remains, nLast is a multiple of kSpacing, so the next pass begins exactly at a
        // checkpoint.
        nFrom = nLast;
        nSpan += nSpans;
    }
}
