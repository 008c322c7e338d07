// One pool chunk of a 64-channel file (16384 frames, 4 MB of samples each way) split from its
// interleaved frames into planes and joined back, on one thread, side by side:
// - BM_SplitTiled / BM_JoinTiled: deinterleaveFrames / interleaveFrames (host/Interleaving),
//   the tiled kernels that the chunks, the reader and the writer use: /widest with AVX's 8 x 8
//   squares where the processor has AVX (as undulo-host runs them), /sse2 with SSE2's 4 x 4 ones;
// - BM_SplitFrameByFrame / BM_JoinFrameByFrame: the plain loop they replaced, every frame's
//   samples stored into (or loaded from) 64 planes before the next frame.
// The planes lie as a chunk's do, a plane's frames and a cache line apart. The target is the
// ratios of the medians (tiled / frame by frame, AVX / SSE2); run it pinned to one core
// (taskset -c N).
#include "host/Interleaving.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace
{
constexpr int kChannels = 64;
constexpr size_t kFrames = 16384;
constexpr size_t kPlaneSize = kFrames + 16;

struct ChunkSamples
{
    ChunkSamples() : frames(kFrames * kChannels), samples(kPlaneSize * kChannels)
    {
        for (size_t s = 0; s < frames.size(); ++s)
            frames[s] = static_cast<float>(s % 1000) * 0.001f;
        for (size_t c = 0; c < kChannels; ++c)
            planes.push_back(samples.data() + c * kPlaneSize);
        sources.assign(planes.begin(), planes.end());
    }
    std::vector<float> frames;
    std::vector<float> samples;
    std::vector<float*> planes;
    std::vector<const float*> sources;
};

void deinterleaveFrameByFrame(const float* frames, size_t channels, size_t count,
                              float* const* planes)
{
    for (size_t i = 0; i < count; ++i)
    {
        const float* pFrame = frames + i * channels;
        for (size_t c = 0; c < channels; ++c)
            planes[c][i] = pFrame[c];
    }
}

void interleaveFrameByFrame(const float* const* planes, size_t channels, size_t count,
                            float* frames)
{
    for (size_t i = 0; i < count; ++i)
    {
        float* pFrame = frames + i * channels;
        for (size_t c = 0; c < channels; ++c)
            pFrame[c] = planes[c][i];
    }
}

// Times move(chunk) on one chunk's samples, again and again.
template <typename Move> void timeMoves(benchmark::State& state, Move move)
{
    ChunkSamples chunk;
    for (auto _ : state)
    {
        move(chunk);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFrames * kChannels) *
                            static_cast<int64_t>(sizeof(float)));
}

void BM_SplitTiled(benchmark::State& state, InterleavingWidth width)
{
    timeMoves(state,
              [&](ChunkSamples& chunk) {
                  deinterleaveFrames(chunk.frames.data(), kChannels, kFrames, chunk.planes.data(),
                                     width);
              });
}

void BM_SplitFrameByFrame(benchmark::State& state)
{
    timeMoves(state,
              [](ChunkSamples& chunk) {
                  deinterleaveFrameByFrame(chunk.frames.data(), kChannels, kFrames,
                                           chunk.planes.data());
              });
}

void BM_JoinTiled(benchmark::State& state, InterleavingWidth width)
{
    timeMoves(state,
              [&](ChunkSamples& chunk) {
                  interleaveFrames(chunk.sources.data(), kChannels, kFrames, chunk.frames.data(),
                                   width);
              });
}

void BM_JoinFrameByFrame(benchmark::State& state)
{
    timeMoves(
        state, [](ChunkSamples& chunk)
        { interleaveFrameByFrame(chunk.sources.data(), kChannels, kFrames, chunk.frames.data()); });
}
} // namespace

BENCHMARK_CAPTURE(BM_SplitTiled, widest, InterleavingWidth::Widest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SplitTiled, sse2, InterleavingWidth::Sse2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitFrameByFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JoinTiled, widest, InterleavingWidth::Widest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JoinTiled, sse2, InterleavingWidth::Sse2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoinFrameByFrame)->Unit(benchmark::kMicrosecond);
