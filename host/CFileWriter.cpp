#include "host/CFileWriter.h"

#include "host/CAudioChunk.h"
#include "host/CSoundFile.h"

#include <stdexcept>

CFileWriter::CFileWriter(CSoundFile& file, int32_t blockSize, int32_t blocksPerChunk, size_t chunks)
    : m_file(file), m_nChannels(file.getInfo().channels),
      m_interleaved(static_cast<size_t>(blockSize) * static_cast<size_t>(blocksPerChunk) *
                    static_cast<size_t>(m_nChannels)),
      m_free(chunks), m_filled(chunks)
{
    for (size_t i = 0; i < chunks; ++i)
    {
        m_chunks.push_back(std::make_unique<CAudioChunk>(m_nChannels, blockSize, blocksPerChunk));
        m_free.push(m_chunks.back().get());
    }
    m_thread = std::thread(&CFileWriter::run, this);
}

CFileWriter::~CFileWriter()
{
    m_filled.cancel();
    m_free.cancel();
    if (m_thread.joinable())
        m_thread.join();
}

CAudioChunk* CFileWriter::acquire()
{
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
    m_filled.close();
    if (m_thread.joinable())
        m_thread.join();
    m_free.cancel();
    if (m_error)
        std::rethrow_exception(m_error);
}

void CFileWriter::run()
{
    const size_t nChannels = static_cast<size_t>(m_nChannels);
    while (CAudioChunk* pChunk = m_filled.pop())
    {
        try
        {
            // Every block's frames after its skip, interleaved, then one write for the chunk.
            size_t nFrames = 0;
            for (int32_t b = 0; b < pChunk->getBlockCount(); ++b)
            {
                const int32_t nSkip = pChunk->getSkip(b);
                const int32_t nCount = pChunk->getFrames(b) - nSkip;
                for (int c = 0; c < m_nChannels; ++c)
                {
                    const float* pPlane = pChunk->getBlock(c, b) + nSkip;
                    float* pTarget = m_interleaved.data() + nFrames * nChannels + c;
                    for (int32_t i = 0; i < nCount; ++i)
                        pTarget[static_cast<size_t>(i) * nChannels] = pPlane[i];
                }
                nFrames += static_cast<size_t>(nCount);
            }
            if (nFrames > 0)
                m_file.writeFrames(m_interleaved.data(), static_cast<sf_count_t>(nFrames));
        }
        catch (...)
        {
            m_error = std::current_exception();
            m_free.cancel();
            return;
        }
        m_free.push(pChunk);
    }
}
