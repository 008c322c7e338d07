#include "host/CAudioChunk.h"

CAudioChunk::CAudioChunk(int channels, int32_t blockSize, int32_t blocksPerChunk)
    : m_nBlockSize(blockSize), m_nCapacity(blocksPerChunk),
      // A cache line between planes keeps the planes of one frame out of one cache set.
      m_nPlaneSize(static_cast<size_t>(blockSize) * static_cast<size_t>(blocksPerChunk) + 16),
      m_samples(m_nPlaneSize * static_cast<size_t>(channels)),
      m_frames(static_cast<size_t>(blocksPerChunk)), m_skips(static_cast<size_t>(blocksPerChunk))
{
}

float* CAudioChunk::getBlock(int channel, int32_t block)
{
    return m_samples.data() + static_cast<size_t>(channel) * m_nPlaneSize +
           static_cast<size_t>(block) * static_cast<size_t>(m_nBlockSize);
}

void CAudioChunk::addBlock(int32_t frames, int32_t skip)
{
    m_frames[static_cast<size_t>(m_nBlocks)] = frames;
    m_skips[static_cast<size_t>(m_nBlocks)] = skip;
    ++m_nBlocks;
}
