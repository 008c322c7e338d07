// A first-in first-out hand-over of chunks between two threads. Its capacity is the number
// of chunks in circulation, so a push never waits; a pop waits for a chunk, the close or
// the cancel.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

class CAudioChunk;

class CChunkQueue
{
public:
    explicit CChunkQueue(size_t capacity);

    void push(CAudioChunk* chunk);
    // The oldest chunk; nullptr once closed and empty, or at once when cancelled.
    CAudioChunk* pop();
    // No more pushes: pops drain what is queued, then answer nullptr.
    void close();
    // Stops the hand-over: every pop answers nullptr from now on, queued chunks or not.
    void cancel();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CAudioChunk*> m_ring;
    size_t m_nHead = 0;
    size_t m_nCount = 0;
    bool m_bClosed = false;
    bool m_bCancelled = false;
};
