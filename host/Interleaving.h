// Samples moved between interleaved frames and one plane per channel, in cache-sized tiles.
#pragma once

#include <cstddef>

// The vector registers a call may use: the widest that the processor has and the system
// saves (AVX where there is, else SSE2), or SSE2's only (to compare the two).
enum class InterleavingWidth
{
    Widest,
    Sse2,
};

// Frames [0, count) of `channels` channels, all channels of a frame together, into
// planes[c][0, count). The samples are copied bit for bit (NaN payloads too), the same at
// every width.
void deinterleaveFrames(const float* frames, int channels, size_t count, float* const* planes,
                        InterleavingWidth width = InterleavingWidth::Widest);
// The reverse: planes[c][0, count) into interleaved frames.
void interleaveFrames(const float* const* planes, int channels, size_t count, float* frames,
                      InterleavingWidth width = InterleavingWidth::Widest);
