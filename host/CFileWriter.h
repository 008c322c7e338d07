// Writes an audio file behind the processing on a thread of its own: chunks of processed
// blocks are queued, interleaved and written: a mono chunk in one write, other files a few
// whole blocks (thousands of frames) per write. Interleaved chunks come interleaved from the
// processing's threads.
#pragma once

#include "host/CAudioChunk.h"
#include "host/CChunkQueue.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

class CAudioChunk;
class CSoundFile;
class CWriteback;

class CFileWriter
{
public:
    // The file is written only by the writer's thread from now until finish() or the end.
    // With interleaved, the chunks of a file of several channels can hold interleaved frames.
    // A writeback, if any, is asked to start the written data on its way to the disk every
    // few megabytes.
    CFileWriter(CSoundFile& file, int32_t blockSize, int32_t blocksPerChunk, size_t chunks,
                bool interleaved = false, CWriteback* writeback = nullptr);
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;
    // Stops the thread (with chunks still queued too) and joins it.
    ~CFileWriter();

    // An empty chunk to fill; throws the write error once writing has failed.
    CAudioChunk* acquire();
    // Queues a chunk from acquire() for writing.
    void submit(CAudioChunk* chunk);
    // Writes everything submitted and stops the thread; throws the write error if any.
    void finish();

private:
    void run();
    // The frames of a block past its skip, interleaved into frames.
    void interleave(CAudioChunk& chunk, int32_t block, float* frames) const;
    void sendWritten(const CAudioChunk& chunk);

    CSoundFile& m_file;
    int m_nChannels;
    int32_t m_nBlockSize;
    size_t m_nCallFrames; // per write of a file of several channels
    CWriteback* m_pWriteback;
    size_t m_nUnsentSamples = 0; // written since the last writeback
    SampleBuffer m_interleaved;
    std::vector<std::unique_ptr<CAudioChunk>> m_chunks;
    CChunkQueue m_free;
    CChunkQueue m_filled;
    std::exception_ptr m_error; // written by the thread before it cancels m_free
    std::thread m_thread;
};
