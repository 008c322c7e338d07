/*
 * Reads a file on a thread of its own and passes a fixed set of chunks round two queues. The
 * thread takes an empty chunk from m_free, fills it and pushes it to m_filled; next() takes it
 * from there and release() returns it to m_free. The reader can therefore be ahead by no more than
 * the chunks it owns, and it stalls if the caller keeps them. After the last read the thread stays
 * on only to free the chunks as they come back.
 */
#include "host/CFileReader.h"

#include "host/CAudioChunk.h"
#include "host/CSoundFile.h"
#include "host/Interleaving.h"

#include <algorithm>

CFileReader::CFileReader(CSoundFile& file, int32_t blockSize, int32_t blocksPerChunk, size_t chunks)
    : m_file(file), m_nChannels(file.getInfo().channels), m_nBlockSize(blockSize),
      m_nCapacityFrames(static_cast<sf_count_t>(blockSize) * blocksPerChunk),
      m_nCallFrames(static_cast<sf_count_t>(blockSize) *
                    blocksPerCall(m_nChannels, blockSize, blocksPerChunk)),
      m_interleaved(makeSampleBuffer(m_nChannels > 1 ? static_cast<size_t>(m_nCallFrames) *
                                                           static_cast<size_t>(m_nChannels)
                                                     : 0)),
      m_free(chunks), m_filled(chunks)
{
    for (size_t i = 0; i < chunks; ++i)
    {
        m_chunks.push_back(std::make_unique<CAudioChunk>(m_nChannels, blockSize, blocksPerChunk));
        m_free.push(m_chunks.back().get());
    }
    // Started last, because run() uses the chunks and queues set up above; from here on only the
    // thread changes m_chunks until it is joined.
    m_thread = std::thread(&CFileReader::run, this);
}

CFileReader::~CFileReader()
{
    // The thread waits nowhere but on m_free, so this wakes it; a read under way is finished
    // first.
    m_free.cancel();
    m_filled.cancel();
    if (m_thread.joinable())
        m_thread.join();
}

CAudioChunk* CFileReader::next()
{
    return m_filled.pop();
}

void CFileReader::release(CAudioChunk* chunk)
{
    m_free.push(chunk);
}

void CFileReader::throwIfFailed() const
{
    // m_error has no lock of its own: it is set before m_filled closes, so it is read only after
    // next() has answered nullptr.
    if (m_error)
        std::rethrow_exception(m_error);
}

void CFileReader::run()
{
    while (CAudioChunk* pChunk = m_free.pop())
    {
        pChunk->clear();
        bool bEnd = false;
        try
        {
            bEnd = readPlanes(*pChunk);
        }
        catch (...)
        {
            m_error = std::current_exception();
            bEnd = true;
        }
        // A read that threw may have added blocks before it failed, and those are still handed
        // over. An empty chunk is kept back, so next() does not return one without blocks.
        const bool bHandedOver = pChunk->getBlockCount() > 0;
        if (bHandedOver)
            m_filled.push(pChunk);
        if (bEnd)
        {
            m_filled.close();
            if (!bHandedOver)
                freeChunk(pChunk);
            // Beside the processing and writing of the file's last chunks, rather than all
            // at the end.
            while (std::any_of(m_chunks.begin(), m_chunks.end(),
                               [](const auto& pOwned) { return pOwned != nullptr; }))
            {
                CAudioChunk* pReleased = m_free.pop();
                // Cancelled by the destructor; the chunks still left are freed along with
                // m_chunks.
                if (!pReleased)
                    return;
                freeChunk(pReleased);
            }
            return;
        }
    }
}

void CFileReader::freeChunk(CAudioChunk* chunk)
{
    for (auto& pOwned : m_chunks)
        if (pOwned.get() == chunk)
            pOwned.reset();
}

bool CFileReader::readPlanes(CAudioChunk& chunk)
{
    // A mono file's plane holds its blocks one after the other: the whole chunk is read in
    // place in one call.
    if (m_nChannels == 1)
    {
        const sf_count_t nCount = m_file.readFrames(chunk.getBlock(0, 0), m_nCapacityFrames);
        for (sf_count_t nStart = 0; nStart < nCount; nStart += m_nBlockSize)
            chunk.addBlock(
                static_cast<int32_t>(std::min<sf_count_t>(m_nBlockSize, nCount - nStart)));
        // With room for 2048 frames, a read of 1200 makes blocks of 512, 512 and 176 and ends the
        // file. A file of exactly 2048 frames ends one chunk later, with a read of 0.
        return nCount < m_nCapacityFrames;
    }
    // Other files in calls of a few whole blocks, each call's frames de-interleaved at once:
    // the blocks lie one after the other in each plane.
    while (!chunk.isFull())
    {
        const sf_count_t nRoom = static_cast<sf_count_t>(m_nCapacityFrames) -
                                 static_cast<sf_count_t>(chunk.getBlockCount()) * m_nBlockSize;
        // For 8 channels and blocks of 512 a call takes 65536 / 4096 = 16 blocks, so a chunk of 40
        // blocks is read as 16, 16 and 8. Both limits are whole blocks, so only the file's end
        // leaves a short one.
        const sf_count_t nWanted = std::min(m_nCallFrames, nRoom);
        const sf_count_t nCount = m_file.readFrames(m_interleaved.get(), nWanted);
        float* pPlanes[kMaxPlanes];
        for (int c = 0; c < m_nChannels; ++c)
            pPlanes[c] = chunk.getBlock(c, chunk.getBlockCount());
        if (nCount > 0)
            deinterleaveFrames(m_interleaved.get(), m_nChannels, static_cast<size_t>(nCount),
                               pPlanes);
        for (sf_count_t nStart = 0; nStart < nCount; nStart += m_nBlockSize)
            chunk.addBlock(
                static_cast<int32_t>(std::min<sf_count_t>(m_nBlockSize, nCount - nStart)));
        if (nCount < nWanted)
            return true;
    }
    return false;
}
