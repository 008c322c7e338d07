/*
 * Keeps planar samples for several channels in one allocation, and for each block how many frames
 * it holds and how many of them are skipped. addBlock records only the counts; the samples go in
 * through getBlock, and the totals and joinInterleaved work from what was recorded. Nothing here
 * locks, so a chunk belongs to one thread at a time unless its users touch separate ranges.
 */
#include "host/CAudioChunk.h"

#include "host/Interleaving.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

CAudioChunk::CAudioChunk(int channels, int32_t blockSize, int32_t blocksPerChunk, bool interleaved)
    : m_nBlockSize(blockSize), m_nCapacity(blocksPerChunk), m_nChannels(channels),
      // A cache line between planes keeps the planes of one frame out of one cache set.
      m_nPlaneSize(static_cast<size_t>(blockSize) * static_cast<size_t>(blocksPerChunk) + 16),
      m_samples(makeSampleBuffer(m_nPlaneSize * static_cast<size_t>(channels))),
      m_frames(static_cast<size_t>(blocksPerChunk)), m_skips(static_cast<size_t>(blocksPerChunk))
{
    if (interleaved)
        m_interleaved =
            makeSampleBuffer(static_cast<size_t>(blockSize) * static_cast<size_t>(blocksPerChunk) *
                             static_cast<size_t>(channels));
}

int64_t CAudioChunk::getTotalFrames() const
{
    int64_t nFrames = 0;
    for (int32_t b = 0; b < m_nBlocks; ++b)
        nFrames += getFrames(b);
    return nFrames;
}

int64_t CAudioChunk::getTotalSkip() const
{
    int64_t nSkip = 0;
    for (int32_t b = 0; b < m_nBlocks; ++b)
        nSkip += getSkip(b);
    return nSkip;
}

float* CAudioChunk::getBlock(int channel, int32_t block)
{
    // With blocks of 512 and 4 per chunk a plane is 2064 samples, so block 1 of channel 2 starts
    // at 2 * 2064 + 512 = 4640.
    return m_samples.get() + static_cast<size_t>(channel) * m_nPlaneSize +
           static_cast<size_t>(block) * static_cast<size_t>(m_nBlockSize);
}

void CAudioChunk::addBlock(int32_t frames, int32_t skip)
{
    // The index is not checked: the caller adds a block only while isFull() is false.
    m_frames[static_cast<size_t>(m_nBlocks)] = frames;
    m_skips[static_cast<size_t>(m_nBlocks)] = skip;
    ++m_nBlocks;
}

// The blocks lie one after the other in each plane (all but the last are whole), so that
// frame i of the chunk is sample i of its plane.
void CAudioChunk::joinInterleaved(int64_t first, int64_t end)
{
    if (end <= first)
        return;
    const float* pPlanes[kMaxPlanes];
    for (int c = 0; c < m_nChannels; ++c)
        pPlanes[c] = getBlock(c, 0) + first;
    // The target index leaves out the skipped frames: with 100 skipped, first = 612 lands at
    // interleaved frame 512.
    interleaveFrames(pPlanes, m_nChannels, static_cast<size_t>(end - first),
                     m_interleaved.get() + static_cast<size_t>(first - getTotalSkip()) *
                                               static_cast<size_t>(m_nChannels));
}

void CAudioChunk::zeroSamples()
{
    std::fill_n(m_samples.get(), m_nPlaneSize * static_cast<size_t>(m_nChannels), 0.0f);
}

void CAudioChunk::swap(CAudioChunk& other)
{
    // Equal plane sizes are not enough: 512 x 4 and 1024 x 2 both give 2064 samples, but their
    // blocks start at different places.
    if (other.m_nChannels != m_nChannels || other.m_nPlaneSize != m_nPlaneSize ||
        other.m_nBlockSize != m_nBlockSize || other.m_nCapacity != m_nCapacity ||
        !other.m_interleaved != !m_interleaved)
        throw std::logic_error("chunks of different shapes swapped");
    std::swap(m_samples, other.m_samples);
    std::swap(m_interleaved, other.m_interleaved);
    std::swap(m_bInterleaved, other.m_bInterleaved);
    std::swap(m_frames, other.m_frames);
    std::swap(m_skips, other.m_skips);
    std::swap(m_nBlocks, other.m_nBlocks);
}
