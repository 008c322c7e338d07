/*
 * Writes chunks to a file on a thread of its own, with a fixed set of chunks going round two
 * queues. The caller gets an empty chunk from acquire(), fills it and passes it to submit(); run()
 * writes it and returns it to m_free. finish() must be called to get everything written and to
 * learn of a late error, since the destructor drops what is still queued. A failed write is kept
 * in m_error and rethrown on the caller's thread by acquire() or finish().
 */
#include "host/CFileWriter.h"

#include "host/CAudioChunk.h"
#include "host/CSoundFile.h"
#include "host/Interleaving.h"
#include "host/CWriteback.h"

#include <algorithm>

#include <stdexcept>

CFileWriter::CFileWriter(CSoundFile& file, int32_t blockSize, int32_t blocksPerChunk, size_t chunks,
                         bool interleaved, CWriteback* writeback)
    : m_file(file), m_nChannels(file.getInfo().channels), m_nBlockSize(blockSize),
      m_nCallFrames(static_cast<size_t>(blockSize) *
                    static_cast<size_t>(blocksPerCall(m_nChannels, blockSize, blocksPerChunk))),
      m_pWriteback(writeback),
      m_interleaved(makeSampleBuffer(m_nCallFrames * static_cast<size_t>(m_nChannels))),
      m_free(chunks), m_filled(chunks)
{
    for (size_t i = 0; i < chunks; ++i)
    {
        m_chunks.push_back(std::make_unique<CAudioChunk>(m_nChannels, blockSize, blocksPerChunk,
                                                         interleaved && m_nChannels > 1));
        m_free.push(m_chunks.back().get());
    }
    m_thread = std::thread(&CFileWriter::run, this);
}

CFileWriter::~CFileWriter()
{
    // Cancelling, unlike the close in finish(), makes the thread stop after the chunk in hand and
    // leave the queued ones unwritten.
    m_filled.cancel();
    m_free.cancel();
    if (m_thread.joinable())
        m_thread.join();
}

CAudioChunk* CFileWriter::acquire()
{
    // Waits while all chunks are filled or being written, which holds the processing back to the
    // speed of the writer.
    CAudioChunk* pChunk = m_free.pop();
    if (!pChunk)
    {
        // Only a failed write (or a finished writer) stops the free chunks.
        if (m_error)
            std::rethrow_exception(m_error);
        throw std::logic_error("no chunk to write into after the writer stopped");
    }
    pChunk->clear();
    return pChunk;
}

void CFileWriter::submit(CAudioChunk* chunk)
{
    m_filled.push(chunk);
}

void CFileWriter::finish()
{
    // Closing lets run() drain the queue first, so nothing may be submitted after this.
    m_filled.close();
    // The chunks are freed here as they come back written, beside the writing of the others;
    // the thread closes the free chunks once it has written the last one.
    while (CAudioChunk* pChunk = m_free.pop())
        for (auto& pOwned : m_chunks)
            if (pOwned.get() == pChunk)
                pOwned.reset();
    // Joined before m_error is looked at, so that the thread can no longer be writing it.
    if (m_thread.joinable())
        m_thread.join();
    m_free.cancel();
    if (m_error)
        std::rethrow_exception(m_error);
}

void CFileWriter::interleave(CAudioChunk& chunk, int32_t block, float* frames) const
{
    const int32_t nSkip = chunk.getSkip(block);
    const int32_t nCount = chunk.getFrames(block) - nSkip;
    if (nCount <= 0)
        return;
    const float* pPlanes[kMaxPlanes];
    for (int c = 0; c < m_nChannels; ++c)
        pPlanes[c] = chunk.getBlock(c, block) + nSkip;
    interleaveFrames(pPlanes, m_nChannels, static_cast<size_t>(nCount), frames);
}

void CFileWriter::sendWritten(const CAudioChunk& chunk)
{
    constexpr size_t kWritebackSamples = 1 << 20;
    m_nUnsentSamples += static_cast<size_t>(chunk.getTotalFrames() - chunk.getTotalSkip()) *
                        static_cast<size_t>(m_nChannels);
    // 1 << 20 is 1048576 samples, or 524288 stereo frames. A remainder below that at the end of
    // the file causes no request here.
    if (!m_pWriteback || m_nUnsentSamples < kWritebackSamples)
        return;
    m_pWriteback->request();
    m_nUnsentSamples = 0;
}

void CFileWriter::run()
{
    const size_t nChannels = static_cast<size_t>(m_nChannels);
    while (CAudioChunk* pChunk = m_filled.pop())
    {
        try
        {
            // A mono chunk of whole blocks with nothing to skip is written from its plane.
            const int32_t nBlocks = pChunk->getBlockCount();
            // One write needs the frames to lie without gaps. Blocks of 512, 512 and 176 go out as
            // 1200 frames at once; a block of 176 in the middle would leave 336 stale samples
            // before the next, so such a chunk takes the path below.
            bool bInPlace = m_nChannels == 1;
            for (int32_t b = 0; b < nBlocks && bInPlace; ++b)
                bInPlace = pChunk->getSkip(b) == 0 &&
                           (b == nBlocks - 1 || pChunk->getFrames(b) == m_nBlockSize);
            if (bInPlace)
            {
                sf_count_t nFrames = 0;
                for (int32_t b = 0; b < nBlocks; ++b)
                    nFrames += pChunk->getFrames(b);
                if (nFrames > 0)
                    m_file.writeFrames(pChunk->getBlock(0, 0), nFrames);
                sendWritten(*pChunk);
                m_free.push(pChunk);
                continue;
            }
            // Every block's frames after its skip, a few blocks per write: interleaved here,
            // or already by the processing (past the skips).
            const bool bInterleaved = pChunk->isInterleaved();
            const float* pSource = bInterleaved ? pChunk->getInterleaved() : m_interleaved.get();
            size_t nFrames = 0;
            for (int32_t b = 0; b < nBlocks; ++b)
            {
                const int32_t nSkip = pChunk->getSkip(b);
                const int32_t nCount = pChunk->getFrames(b) - nSkip;
                // Writes out what has gathered when the next block would not fit. With 8 channels
                // and blocks of 512 the limit is 8192 frames: if the first block skips 100,
                // sixteen blocks make 8092, and the seventeenth would bring that to 8604. The
                // limit is at least one block, so a block fits into the emptied buffer.
                if (nFrames + static_cast<size_t>(nCount) > m_nCallFrames)
                {
                    m_file.writeFrames(pSource, static_cast<sf_count_t>(nFrames));
                    // Frames joined by the processing lie on in the chunk's own buffer, so the
                    // source moves past those written; m_interleaved is filled again from its
                    // start.
                    pSource += bInterleaved ? nFrames * nChannels : 0;
                    nFrames = 0;
                }
                if (!bInterleaved)
                    interleave(*pChunk, b, m_interleaved.get() + nFrames * nChannels);
                nFrames += static_cast<size_t>(nCount);
            }
            // The loop writes only when a further block does not fit, so the last frames are still
            // waiting here.
            if (nFrames > 0)
                m_file.writeFrames(pSource, static_cast<sf_count_t>(nFrames));
            sendWritten(*pChunk);
        }
        catch (...)
        {
            m_error = std::current_exception();
            // Comes after m_error is set, so that an acquire() woken by the cancel finds the
            // error. The chunk in hand is not returned, but m_chunks still owns it.
            m_free.cancel();
            return;
        }
        // Returned only after its write is done, because the next acquire() may clear and refill
        // it at once.
        m_free.push(pChunk);
    }
    // A close, not a cancel: finish() still receives the written chunks that are queued and frees
    // them before its loop ends.
    m_free.close();
}
