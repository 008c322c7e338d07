/*
 * Hands rounds of numbered items to threads that sleep between rounds. runRound publishes the task
 * and its counters under m_mutex, wakes the threads and joins in as worker 0, through the same
 * takeItems that work calls. Items are claimed by atomic flags without the lock, while the tallies
 * and the first error go through the mutex. The round's state exists once, so calls to runRound
 * must not overlap or nest.
 */
#include "host/CWorkerPool.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

int CWorkerPool::usableProcessorCount()
{
    int nCount = 0;
#ifdef _WIN32
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    // Each pass clears the lowest set bit, so mask 1011 takes three passes and counts 3.
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &processMask, &systemMask))
        for (; processMask != 0; processMask &= processMask - 1)
            ++nCount;
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        nCount = CPU_COUNT(&set);
#endif
    if (nCount <= 0)
        nCount = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(nCount, 1);
}

CWorkerPool::CWorkerPool(int workers)
{
    // Starts at 1 because the caller of runRound is worker 0; with workers at 1 or less no thread
    // is made.
    for (int w = 1; w < workers; ++w)
        m_threads.emplace_back(&CWorkerPool::work, this, w);
}

CWorkerPool::~CWorkerPool()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_start.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void CWorkerPool::runRound(int items, const std::function<void(int item)>& task)
{
    if (items <= 0)
        return;
    {
        // No worker is active between rounds, so the flags are this thread's to reset.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (items > m_nTakenSize)
        {
            m_taken = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(items));
            m_nTakenSize = items;
        }
        for (int i = 0; i < items; ++i)
            m_taken[static_cast<size_t>(i)].store(false, std::memory_order_relaxed);
        m_pTask = &task;
        m_nItems = items;
        m_nItemsDone = 0;
        // The caller counts as active from the start.
        m_nActive = 1;
        m_error = nullptr;
        ++m_nRound;
    }
    m_start.notify_all();
    const int nDone = takeItems(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_nItemsDone += nDone;
    --m_nActive;
    // Waiting for the items alone is not enough: a worker still scanning m_taken would race with
    // the next round's reset.
    m_done.wait(lock, [this] { return m_nItemsDone == m_nItems && m_nActive == 0; });
    // A worker that wakes from now on finds no task and waits for the next round.
    m_pTask = nullptr;
    if (m_error)
        std::rethrow_exception(m_error);
}

int CWorkerPool::takeItems(int worker)
{
    const int nWorkers = getWorkerCount();
    const int nItems = m_nItems;
    int nDone = 0;
    const auto runIfFree = [&](int item)
    {
        // The exchange lets one worker win each item; relaxed order suffices because the mutex
        // orders the data between rounds.
        if (m_taken[static_cast<size_t>(item)].exchange(true, std::memory_order_relaxed))
            return;
        try
        {
            (*m_pTask)(item);
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
        }
        // A failed item counts too, or runRound would wait forever.
        ++nDone;
    };
    // Its own items in order, then the others' from the last back, the ones their workers
    // would come to last.
    for (int item = worker; item < nItems; item += nWorkers)
        runIfFree(item);
    for (int item = nItems - 1; item >= 0; --item)
        if (item % nWorkers != worker)
            runIfFree(item);
    return nDone;
}

void CWorkerPool::work(int worker)
{
    uint64_t nSeen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_start.wait(lock, [&] { return m_bStopping || m_nRound != nSeen; });
        if (m_bStopping)
            return;
        // Remembered before the task check, so a worker that woke too late sleeps again instead of
        // spinning.
        nSeen = m_nRound;
        if (!m_pTask)
            continue;
        ++m_nActive;
        lock.unlock();
        const int nDone = takeItems(worker);
        lock.lock();
        m_nItemsDone += nDone;
        if (--m_nActive == 0 && m_nItemsDone == m_nItems)
            m_done.notify_one();
    }
}
