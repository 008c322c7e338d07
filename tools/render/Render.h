#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Offline renders of the effect algorithm for the demo and the build comparison.
namespace render
{

constexpr int32_t kSampleRate = 44100;

// The signal through the algorithm with the "basic" program's values, in host blocks of 512,
// with the algorithm's latency removed so that the result lines up with the input.
std::vector<float> renderBasic(const std::vector<float>& signal, int32_t nSampleRate);

// 64-bit FNV-1a of the output bits of a fixed render: the test signal in host blocks of
// changing sizes, parameter changes at fixed stream positions, all three shapes.
uint64_t renderChecksum();

// Writes a mono file of the type that path's extension names (float WAV without one): float
// samples where the type takes them, else 24, then 16 bits, else its codec; returns false
// with a reason in error, also for an extension that names no type this build writes.
bool writeSound(const std::string& path, const std::vector<float>& samples, int32_t nSampleRate,
                std::string& error);

} // namespace render
