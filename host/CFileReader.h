// Reads an audio file ahead of the processing on a thread of its own, de-interleaved into
// chunks of blocks that wait in a small queue: a mono chunk in one read, other files a few
// whole blocks per read (thousands of frames).
#pragma once

#include "host/CAudioChunk.h"
#include "host/CChunkQueue.h"

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

class CAudioChunk;
class CSoundFile;

class CFileReader
{
public:
    // The file is read only by the reader's thread from now until the reader is destroyed.
    CFileReader(CSoundFile& file, int32_t blockSize, int32_t blocksPerChunk, size_t chunks);
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;
    // Stops the thread (mid-file too) and joins it.
    ~CFileReader();

    // The next chunk of blocks, each of the block size but the file's last; nullptr at the
    // end of the file or after a read error.
    CAudioChunk* next();
    // Hands a chunk from next() back for reading into (or, past the end, for freeing).
    void release(CAudioChunk* chunk);
    // Once next() has answered nullptr: whether reading failed, and the failure itself.
    bool hasFailed() const { return static_cast<bool>(m_error); }
    void throwIfFailed() const;

private:
    void run();
    // Frees one of m_chunks (once the file is read, as each comes back).
    void freeChunk(CAudioChunk* chunk);
    // Fills a chunk from the file; answers whether the file ended.
    bool readPlanes(CAudioChunk& chunk);

    CSoundFile& m_file;
    int m_nChannels;
    int32_t m_nBlockSize;
    sf_count_t m_nCapacityFrames;
    sf_count_t m_nCallFrames; // per read of a file of several channels
    SampleBuffer m_interleaved;
    std::vector<std::unique_ptr<CAudioChunk>> m_chunks;
    CChunkQueue m_free;
    CChunkQueue m_filled;
    std::exception_ptr m_error; // written by the thread before it closes m_filled
    std::thread m_thread;
};
