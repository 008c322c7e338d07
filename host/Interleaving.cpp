#include "host/Interleaving.h"

#include <algorithm>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
// AVX variants where the compiler can build them beside the baseline and ask the processor
// (the compiler runtime's survey, which also asks whether the system saves the AVX registers).
#if defined(__GNUC__) && defined(__x86_64__)
#define UNDULO_INTERLEAVING_AVX 1
#define UNDULO_AVX_TARGET __attribute__((target("avx")))
#include <immintrin.h>
#endif

namespace
{
void deinterleaveScalar(const float* frames, size_t channels, size_t count, float* const* planes)
{
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < channels; ++c)
            planes[c][i] = frames[i * channels + c];
}

void interleaveScalar(const float* const* planes, size_t channels, size_t count, float* frames)
{
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < channels; ++c)
            frames[i * channels + c] = planes[c][i];
}

#if defined(__SSE2__)
// Frames per tile: two whole cache lines of each plane, and the tile's interleaved frames (a few
// kilobytes for dozens of channels) stay in L1 while every channel of them is moved.
constexpr size_t kTileFrames = 32;

// Calls move(channel, frame) for side x side squares that cover channels [0, channels) and
// frames [0, count) tile by tile (both at least side). The last square of a row or column
// overlaps the one before it rather than running past the end: it moves some samples twice,
// the same bits.
template <size_t side, typename Move>
__attribute__((always_inline)) inline void forEachSquare(size_t channels, size_t count, Move move)
{
    for (size_t t = 0; t < count; t += kTileFrames)
    {
        const size_t nEnd = std::min(count, t + kTileFrames);
        for (size_t c = 0; c < channels; c += side)
        {
            const size_t c0 = std::min(c, channels - side);
            for (size_t i = t; i < nEnd; i += side)
                move(c0, std::min(i, nEnd - side));
        }
    }
}

// Shuffles only: the bits of every sample are kept.
void deinterleaveSquares(const float* frames, size_t channels, size_t count, float* const* planes)
{
    forEachSquare<4>(channels, count,
                     [&](size_t c, size_t i)
                     {
                         const float* pSource = frames + i * channels + c;
                         __m128 r0 = _mm_loadu_ps(pSource);
                         __m128 r1 = _mm_loadu_ps(pSource + channels);
                         __m128 r2 = _mm_loadu_ps(pSource + 2 * channels);
                         __m128 r3 = _mm_loadu_ps(pSource + 3 * channels);
                         _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                         _mm_storeu_ps(planes[c] + i, r0);
                         _mm_storeu_ps(planes[c + 1] + i, r1);
                         _mm_storeu_ps(planes[c + 2] + i, r2);
                         _mm_storeu_ps(planes[c + 3] + i, r3);
                     });
}

void interleaveSquares(const float* const* planes, size_t channels, size_t count, float* frames)
{
    forEachSquare<4>(channels, count,
                     [&](size_t c, size_t i)
                     {
                         __m128 r0 = _mm_loadu_ps(planes[c] + i);
                         __m128 r1 = _mm_loadu_ps(planes[c + 1] + i);
                         __m128 r2 = _mm_loadu_ps(planes[c + 2] + i);
                         __m128 r3 = _mm_loadu_ps(planes[c + 3] + i);
                         _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                         float* pTarget = frames + i * channels + c;
                         _mm_storeu_ps(pTarget, r0);
                         _mm_storeu_ps(pTarget + channels, r1);
                         _mm_storeu_ps(pTarget + 2 * channels, r2);
                         _mm_storeu_ps(pTarget + 3 * channels, r3);
                     });
}

#ifdef UNDULO_INTERLEAVING_AVX
// 8 x 8 squares in AVX registers, where the processor has them: shuffles only, as above.
bool avxUsable(InterleavingWidth width)
{
    return width == InterleavingWidth::Widest && __builtin_cpu_supports("avx");
}

// Rows r[0..7] of an 8 x 8 square into its columns.
UNDULO_AVX_TARGET __attribute__((always_inline)) inline void transposeEight(__m256 (&r)[8])
{
    __m256 t[8];
    for (size_t k = 0; k < 8; k += 2)
    {
        t[k] = _mm256_unpacklo_ps(r[k], r[k + 1]);
        t[k + 1] = _mm256_unpackhi_ps(r[k], r[k + 1]);
    }
    __m256 u[8];
    for (size_t k = 0; k < 8; k += 4)
        for (size_t h = 0; h < 2; ++h)
        {
            u[k + 2 * h] = _mm256_shuffle_ps(t[k + h], t[k + h + 2], _MM_SHUFFLE(1, 0, 1, 0));
            u[k + 2 * h + 1] = _mm256_shuffle_ps(t[k + h], t[k + h + 2], _MM_SHUFFLE(3, 2, 3, 2));
        }
    for (size_t k = 0; k < 4; ++k)
    {
        r[k] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x20);
        r[k + 4] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x31);
    }
}

struct SplitEight
{
    const float* frames;
    size_t channels;
    float* const* planes;
    UNDULO_AVX_TARGET void operator()(size_t c, size_t i) const
    {
        const float* pSource = frames + i * channels + c;
        __m256 r[8];
        for (size_t k = 0; k < 8; ++k)
            r[k] = _mm256_loadu_ps(pSource + k * channels);
        transposeEight(r);
        for (size_t k = 0; k < 8; ++k)
            _mm256_storeu_ps(planes[c + k] + i, r[k]);
    }
};

struct JoinEight
{
    const float* const* planes;
    size_t channels;
    float* frames;
    UNDULO_AVX_TARGET void operator()(size_t c, size_t i) const
    {
        __m256 r[8];
        for (size_t k = 0; k < 8; ++k)
            r[k] = _mm256_loadu_ps(planes[c + k] + i);
        transposeEight(r);
        float* pTarget = frames + i * channels + c;
        for (size_t k = 0; k < 8; ++k)
            _mm256_storeu_ps(pTarget + k * channels, r[k]);
    }
};

// Flattened: the squares are moved in line, not called one by one.
UNDULO_AVX_TARGET __attribute__((flatten)) void
deinterleaveEights(const float* frames, size_t channels, size_t count, float* const* planes)
{
    forEachSquare<8>(channels, count, SplitEight{frames, channels, planes});
}

UNDULO_AVX_TARGET __attribute__((flatten)) void
interleaveEights(const float* const* planes, size_t channels, size_t count, float* frames)
{
    forEachSquare<8>(channels, count, JoinEight{planes, channels, frames});
}
#endif

// Stereo in 4 frames at a time (two registers of frames, one of each channel); the last 4
// overlap the ones before them.
void deinterleaveStereo(const float* frames, size_t count, float* left, float* right)
{
    for (size_t n = 0; n < count; n += 4)
    {
        const size_t i = std::min(n, count - 4);
        const __m128 a = _mm_loadu_ps(frames + 2 * i);
        const __m128 b = _mm_loadu_ps(frames + 2 * i + 4);
        _mm_storeu_ps(left + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}

void interleaveStereo(const float* left, const float* right, size_t count, float* frames)
{
    for (size_t n = 0; n < count; n += 4)
    {
        const size_t i = std::min(n, count - 4);
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        _mm_storeu_ps(frames + 2 * i, _mm_unpacklo_ps(l, r));
        _mm_storeu_ps(frames + 2 * i + 4, _mm_unpackhi_ps(l, r));
    }
}
#endif
} // namespace

void deinterleaveFrames(const float* frames, int channels, size_t count, float* const* planes,
                        [[maybe_unused]] InterleavingWidth width)
{
    const size_t nChannels = static_cast<size_t>(channels);
    if (nChannels == 1)
    {
        std::copy_n(frames, count, planes[0]);
        return;
    }
#if defined(__SSE2__)
    if (count >= 4 && nChannels == 2)
        return deinterleaveStereo(frames, count, planes[0], planes[1]);
#ifdef UNDULO_INTERLEAVING_AVX
    if (count >= 8 && nChannels >= 8 && avxUsable(width))
        return deinterleaveEights(frames, nChannels, count, planes);
#endif
    if (count >= 4 && nChannels >= 4)
        return deinterleaveSquares(frames, nChannels, count, planes);
#endif
    deinterleaveScalar(frames, nChannels, count, planes);
}

void interleaveFrames(const float* const* planes, int channels, size_t count, float* frames,
                      [[maybe_unused]] InterleavingWidth width)
{
    const size_t nChannels = static_cast<size_t>(channels);
    if (nChannels == 1)
    {
        std::copy_n(planes[0], count, frames);
        return;
    }
#if defined(__SSE2__)
    if (count >= 4 && nChannels == 2)
        return interleaveStereo(planes[0], planes[1], count, frames);
#ifdef UNDULO_INTERLEAVING_AVX
    if (count >= 8 && nChannels >= 8 && avxUsable(width))
        return interleaveEights(planes, nChannels, count, frames);
#endif
    if (count >= 4 && nChannels >= 4)
        return interleaveSquares(planes, nChannels, count, frames);
#endif
    interleaveScalar(planes, nChannels, count, frames);
}
