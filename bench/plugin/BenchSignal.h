// The signal both plug-in editions process in the benchmarks: 60 s of mono noise at 44.1 kHz.
#pragma once

#include <cstdint>
#include <vector>

constexpr int64_t kStreamedFrames = 60 * 44100;

// Uniform noise at -6 dBFS peak, the same samples on every call.
std::vector<float> benchNoise(int64_t nFrames);
