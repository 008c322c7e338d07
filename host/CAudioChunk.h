// A run of consecutive processing blocks of every channel, one plane per channel, handed
// between the reading, processing and writing threads. Allocated once; reused for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The most channels a file may have (libsndfile's own limit is lower still).
constexpr int kMaxPlanes = 1024;

// The whole blocks of a many-channel file that are read or written per libsndfile call: about
// this many samples, so that the interleaved frames are still in the cache while they are
// (de-)interleaved; at least one block.
constexpr size_t kInterleavedSamples = 65536;
inline int32_t blocksPerCall(int channels, int32_t blockSize, int32_t blocksPerChunk)
{
    const size_t nBlocks =
        kInterleavedSamples / (static_cast<size_t>(channels) * static_cast<size_t>(blockSize));
    return static_cast<int32_t>(
        nBlocks < 1 ? 1 : (nBlocks > size_t(blocksPerChunk) ? size_t(blocksPerChunk) : nBlocks));
}

// Samples that are written before they are read: left unset when allocated, so that a chunk
// costs nothing until its pages are first filled (on the thread that fills them).
using SampleBuffer = std::unique_ptr<float[]>;
inline SampleBuffer makeSampleBuffer(size_t samples)
{
    return SampleBuffer(new float[samples]);
}

class CAudioChunk
{
public:
    // With interleaved, the chunk also holds its frames interleaved, as they are written
    // (see isInterleaved).
    CAudioChunk(int channels, int32_t blockSize, int32_t blocksPerChunk, bool interleaved = false);

    int getChannels() const { return m_nChannels; }

    // Block b of channel c starts at getBlock(c, b); it holds getFrames(b) frames.
    float* getBlock(int channel, int32_t block);
    int32_t getBlockCount() const { return m_nBlocks; }
    bool isFull() const { return m_nBlocks == m_nCapacity; }
    int32_t getFrames(int32_t block) const { return m_frames[static_cast<size_t>(block)]; }
    // Frames at the start of the block that are not written out (the trimmed latency).
    int32_t getSkip(int32_t block) const { return m_skips[static_cast<size_t>(block)]; }

    // Appends a block of frames (its samples are then written through getBlock).
    void addBlock(int32_t frames, int32_t skip = 0);
    void clear()
    {
        m_nBlocks = 0;
        m_bInterleaved = false;
    }
    // The frames of every block one after the other, all channels of a frame together.
    // nullptr unless the chunk was made with them.
    float* getInterleaved() { return m_interleaved.get(); }
    // Whether the processed frames are in getInterleaved() (past the skipped ones), ready to
    // be written.
    bool isInterleaved() const { return m_bInterleaved; }
    void setInterleaved(bool interleaved) { m_bInterleaved = interleaved; }
    // The frames of all blocks, and those skipped at their starts.
    int64_t getTotalFrames() const;
    int64_t getTotalSkip() const;
    // Frames [first, end) of all blocks from the planes into getInterleaved(), each at its
    // place past the skipped frames (first at least getTotalSkip()).
    void joinInterleaved(int64_t first, int64_t end);
    // Every sample 0 (a chunk of silence).
    void zeroSamples();
    // Trades samples and blocks with a chunk of the same shape (a copy without copying).
    void swap(CAudioChunk& other);

private:
    int32_t m_nBlockSize;
    int32_t m_nCapacity;
    int32_t m_nBlocks = 0;
    int m_nChannels;
    size_t m_nPlaneSize;
    SampleBuffer m_samples;
    SampleBuffer m_interleaved;
    bool m_bInterleaved = false;
    std::vector<int32_t> m_frames;
    std::vector<int32_t> m_skips;
};
