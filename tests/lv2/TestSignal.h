// The tests' input: two tones and a little noise, the same on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<float> testSignal(size_t frames)
{
    std::vector<float> signal(frames);
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / 44100.0;
        signal[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * t) +
                                       0.2 * std::sin(2.0 * M_PI * 97.0 * t) +
                                       0.05 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5));
    }
    return signal;
}
