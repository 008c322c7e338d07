// The benchmarks' noise signal.
#include "bench/plugin/BenchSignal.h"

#include <random>

std::vector<float> benchNoise(int64_t nFrames)
{
    std::vector<float> samples(static_cast<size_t>(nFrames));
    // A new engine with a constant seed on each call makes a shorter request the exact beginning
    // of a longer one.
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (float& sample : samples)
        sample = uniform(random);
    return samples;
}
