#include "host/CAudioChunk.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

CAudioChunk::CAudioChunk(int channels, int32_t blockSize, int32_t blocksPerChunk)
    : m_nBlockSize(blockSize), m_nCapacity(blocksPerChunk), m_nChannels(channels),
      // A cache line between planes keeps the planes of one frame out of one cache set.
      m_nPlaneSize(static_cast<size_t>(blockSize) * static_cast<size_t>(blocksPerChunk) + 16),
      m_samples(makeSampleBuffer(m_nPlaneSize * static_cast<size_t>(channels))),
      m_frames(static_cast<size_t>(blocksPerChunk)), m_skips(static_cast<size_t>(blocksPerChunk))
{
}

float* CAudioChunk::getBlock(int channel, int32_t block)
{
    return m_samples.get() + static_cast<size_t>(channel) * m_nPlaneSize +
           static_cast<size_t>(block) * static_cast<size_t>(m_nBlockSize);
}

void CAudioChunk::addBlock(int32_t frames, int32_t skip)
{
    m_frames[static_cast<size_t>(m_nBlocks)] = frames;
    m_skips[static_cast<size_t>(m_nBlocks)] = skip;
    ++m_nBlocks;
}

void CAudioChunk::zeroSamples()
{
    std::fill_n(m_samples.get(), m_nPlaneSize * static_cast<size_t>(m_nChannels), 0.0f);
}

void CAudioChunk::swap(CAudioChunk& other)
{
    if (other.m_nChannels != m_nChannels || other.m_nPlaneSize != m_nPlaneSize ||
        other.m_nBlockSize != m_nBlockSize || other.m_nCapacity != m_nCapacity)
        throw std::logic_error("chunks of different shapes swapped");
    std::swap(m_samples, other.m_samples);
    std::swap(m_frames, other.m_frames);
    std::swap(m_skips, other.m_skips);
    std::swap(m_nBlocks, other.m_nBlocks);
}
