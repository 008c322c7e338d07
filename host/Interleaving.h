// Samples moved between interleaved frames and one plane per channel, in cache-sized tiles.
#pragma once

#include <cstddef>

// Frames [0, count) of `channels` channels, all channels of a frame together, into
// planes[c][0, count). The samples are copied bit for bit (NaN payloads too).
void deinterleaveFrames(const float* frames, int channels, size_t count, float* const* planes);
// The reverse: planes[c][0, count) into interleaved frames.
void interleaveFrames(const float* const* planes, int channels, size_t count, float* frames);
