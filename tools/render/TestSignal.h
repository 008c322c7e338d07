#pragma once

#include <cstdint>
#include <vector>

// A generated musical test signal: plucked-string chords (Karplus-Strong), mono, the same
// samples on every run and build.
namespace testSignal
{

constexpr float kDefaultSeconds = 6.0f;

// nSampleRate frames per second for fSeconds, scaled to a peak of 0.7; empty for a
// sample rate or a length that is not positive.
std::vector<float> generate(int32_t nSampleRate, float fSeconds = kDefaultSeconds);

} // namespace testSignal
