// Interleaved frames to planes and back at both widths, against a plain loop, bit for
// bit; and a chunk's split and join in stretches, past a skip.
#include "host/Interleaving.h"
#include "host/CAudioChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
uint32_t bitsOf(float sample)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &sample, sizeof(bits));
    return bits;
}

float fromBits(uint32_t bits)
{
    float sample = 0.0f;
    std::memcpy(&sample, &bits, sizeof(sample));
    return sample;
}

// A different bit pattern for every sample (most of them denormals), among them some that
// arithmetic or a float register would change: signalling NaNs (their payloads), quiet NaNs
// with a sign, and -0.
uint32_t sampleBits(size_t channel, size_t frame)
{
    const uint32_t nIndex = static_cast<uint32_t>(channel * 16384 + frame);
    if (frame % 7 == 3)
        return 0x7f800000u | (1 + nIndex % 0x3fffffu);
    if (frame % 13 == 6)
        return 0xffc00000u | nIndex % 0x3fffffu;
    if (frame % 29 == 5 && channel % 3 == 0)
        return 0x80000000u;
    return static_cast<uint32_t>(channel * 65536 + frame);
}

constexpr uint32_t kUntouched = 0x5a5a5a5au;

// Planes spaced irregularly in one buffer, each starting off a 16-byte boundary for odd
// misalignments, with untouched samples before and after each.
struct Planes
{
    Planes(size_t channels, size_t frames, size_t misalignment)
        : samples(channels * (frames + 8) + 8, fromBits(kUntouched))
    {
        for (size_t c = 0; c < channels; ++c)
            starts.push_back(samples.data() + c * (frames + 8) + 4 + (c * misalignment) % 4);
    }
    std::vector<float> samples;
    std::vector<float*> starts;
};

struct Shape
{
    int channels;
    size_t frames;
    size_t misalignment; // in samples, of the frames' start and of the planes' starts
    InterleavingWidth width;
};

std::vector<Shape> shapes()
{
    std::vector<Shape> table;
    for (InterleavingWidth width : {InterleavingWidth::Widest, InterleavingWidth::Sse2})
        for (int channels : {1, 2, 3, 4, 5, 7, 8, 16, 63, 64, 65, 1024})
            for (size_t frames : {0, 1, 3, 4, 17, 512, 16384})
                // 16 M samples of 1024 channels show nothing that 512 frames of them do not.
                if (channels * frames <= 65 * 16384)
                    for (size_t misalignment : {0, 1, 3})
                        table.push_back({channels, frames, misalignment, width});
    return table;
}

std::string describe(const Shape& shape)
{
    return std::to_string(shape.channels) + " channels, " + std::to_string(shape.frames) +
           " frames, misaligned by " + std::to_string(shape.misalignment) +
           (shape.width == InterleavingWidth::Sse2 ? ", SSE2 only" : "");
}
} // namespace

TEST(Interleaving, SplitsFramesIntoPlanesAsThePlainLoopDoes)
{
    for (const Shape& shape : shapes())
    {
        const size_t nChannels = static_cast<size_t>(shape.channels);
        std::vector<float> frames(shape.misalignment + shape.frames * nChannels);
        float* pFrames = frames.data() + shape.misalignment;
        for (size_t i = 0; i < shape.frames; ++i)
            for (size_t c = 0; c < nChannels; ++c)
                pFrames[i * nChannels + c] = fromBits(sampleBits(c, i));
        Planes planes(nChannels, shape.frames, shape.misalignment);
        Planes expected(nChannels, shape.frames, shape.misalignment);
        for (size_t i = 0; i < shape.frames; ++i)
            for (size_t c = 0; c < nChannels; ++c)
                expected.starts[c][i] = pFrames[i * nChannels + c];

        deinterleaveFrames(pFrames, shape.channels, shape.frames, planes.starts.data(),
                           shape.width);

        // Every sample, and the untouched ones around the planes.
        size_t nWrong = 0;
        for (size_t s = 0; s < planes.samples.size(); ++s)
            nWrong += bitsOf(planes.samples[s]) != bitsOf(expected.samples[s]);
        EXPECT_EQ(nWrong, 0u) << describe(shape);
    }
}

TEST(Interleaving, JoinsPlanesIntoFramesAsThePlainLoopDoes)
{
    for (const Shape& shape : shapes())
    {
        const size_t nChannels = static_cast<size_t>(shape.channels);
        Planes planes(nChannels, shape.frames, shape.misalignment);
        for (size_t c = 0; c < nChannels; ++c)
            for (size_t i = 0; i < shape.frames; ++i)
                planes.starts[c][i] = fromBits(sampleBits(c, i));
        // Untouched samples before and after the frames too.
        const size_t nSize = shape.misalignment + shape.frames * nChannels + 4;
        std::vector<float> frames(nSize, fromBits(kUntouched));
        std::vector<float> expected(nSize, fromBits(kUntouched));
        for (size_t i = 0; i < shape.frames; ++i)
            for (size_t c = 0; c < nChannels; ++c)
                expected[shape.misalignment + i * nChannels + c] = planes.starts[c][i];
        std::vector<const float*> sources(planes.starts.begin(), planes.starts.end());

        interleaveFrames(sources.data(), shape.channels, shape.frames,
                         frames.data() + shape.misalignment, shape.width);

        size_t nWrong = 0;
        for (size_t s = 0; s < nSize; ++s)
            nWrong += bitsOf(frames[s]) != bitsOf(expected[s]);
        EXPECT_EQ(nWrong, 0u) << describe(shape);
    }
}

// As the pool's workers do it: each a stretch of the chunk's frames, past the latency skipped
// at the start of the first block.
TEST(Interleaving, ChunkJoinsInStretchesPastItsSkip)
{
    constexpr int kChannels = 7;
    constexpr int32_t kBlockSize = 512;
    CAudioChunk chunk(kChannels, kBlockSize, 4, true);
    chunk.addBlock(kBlockSize, 37);
    chunk.addBlock(kBlockSize);
    chunk.addBlock(301);
    const size_t nTotal = static_cast<size_t>(chunk.getTotalFrames());
    const size_t nSkip = static_cast<size_t>(chunk.getTotalSkip());
    ASSERT_EQ(nTotal, 2 * 512 + 301u);
    float* pInterleaved = chunk.getInterleaved();

    // The planes as processed, then joined over the interleaved frames.
    for (int c = 0; c < kChannels; ++c)
        for (size_t i = 0; i < nTotal; ++i)
            chunk.getBlock(c, 0)[i] = fromBits(sampleBits(static_cast<size_t>(c) + 100, i));
    const size_t nBufferSize = 4 * kBlockSize * kChannels;
    std::fill_n(pInterleaved, nBufferSize, fromBits(kUntouched));
    chunk.joinInterleaved(static_cast<int64_t>(nSkip), 600);
    chunk.joinInterleaved(600, static_cast<int64_t>(nTotal));
    size_t nWrong = 0;
    for (size_t s = 0; s < nBufferSize; ++s)
    {
        const size_t i = s / kChannels + nSkip;
        const uint32_t expected = i < nTotal ? sampleBits(s % kChannels + 100, i) : kUntouched;
        nWrong += bitsOf(pInterleaved[s]) != expected;
    }
    EXPECT_EQ(nWrong, 0u) << "join";
}
