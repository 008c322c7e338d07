#include "host/Interleaving.h"

#include <algorithm>

#if defined(__SSE2__)
#include <xmmintrin.h>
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

// Calls move(channel, frame) for 4 x 4 squares that cover channels [0, channels) and frames
// [0, count) tile by tile (both at least 4). The last square of a row or column overlaps the
// one before it rather than running past the end: it moves some samples twice, the same bits.
template <typename Move> inline void forEachSquare(size_t channels, size_t count, Move move)
{
    for (size_t t = 0; t < count; t += kTileFrames)
    {
        const size_t nEnd = std::min(count, t + kTileFrames);
        for (size_t c = 0; c < channels; c += 4)
        {
            const size_t c0 = std::min(c, channels - 4);
            for (size_t i = t; i < nEnd; i += 4)
                move(c0, std::min(i, nEnd - 4));
        }
    }
}

// Shuffles only: the bits of every sample are kept.
void deinterleaveSquares(const float* frames, size_t channels, size_t count, float* const* planes)
{
    forEachSquare(channels, count,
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
    forEachSquare(channels, count,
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

void deinterleaveFrames(const float* frames, int channels, size_t count, float* const* planes)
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
    if (count >= 4 && nChannels >= 4)
        return deinterleaveSquares(frames, nChannels, count, planes);
#endif
    deinterleaveScalar(frames, nChannels, count, planes);
}

void interleaveFrames(const float* const* planes, int channels, size_t count, float* frames)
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
    if (count >= 4 && nChannels >= 4)
        return interleaveSquares(planes, nChannels, count, frames);
#endif
    interleaveScalar(planes, nChannels, count, frames);
}
