/*
 * Passes chunk pointers through a fixed ring guarded by one mutex, without owning the chunks. The
 * closed and cancelled flags are never reset, so a queue serves one run.
 */
#include "host/CChunkQueue.h"

#include <stdexcept>

CChunkQueue::CChunkQueue(size_t capacity) : m_ring(capacity, nullptr) {}

void CChunkQueue::push(CAudioChunk* chunk)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nCount == m_ring.size())
            throw std::logic_error("more chunks pushed than are in circulation");
        // With 4 slots, head 3 and 2 queued, the chunk goes to slot (3 + 2) % 4 = 1.
        m_ring[(m_nHead + m_nCount) % m_ring.size()] = chunk;
        ++m_nCount;
    }
    // Notified after unlocking, so the woken thread does not run into a mutex still held here.
    m_changed.notify_one();
}

CAudioChunk* CChunkQueue::pop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_bCancelled || m_bClosed || m_nCount > 0; });
    if (m_bCancelled || m_nCount == 0)
        return nullptr;
    CAudioChunk* pChunk = m_ring[m_nHead];
    m_nHead = (m_nHead + 1) % m_ring.size();
    --m_nCount;
    return pChunk;
}

void CChunkQueue::close()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
    }
    m_changed.notify_all();
}

void CChunkQueue::cancel()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bCancelled = true;
    }
    m_changed.notify_all();
}
