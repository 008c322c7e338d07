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

void CWorkerPool::runRound(const std::function<void(int worker)>& task)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pTask = &task;
        m_nBusy = static_cast<int>(m_threads.size());
        m_error = nullptr;
        ++m_nRound;
    }
    m_start.notify_all();
    std::exception_ptr error;
    try
    {
        task(0);
    }
    catch (...)
    {
        error = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_nBusy == 0; });
    m_pTask = nullptr;
    if (!error)
        error = m_error;
    if (error)
        std::rethrow_exception(error);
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
        nSeen = m_nRound;
        const std::function<void(int)>* pTask = m_pTask;
        lock.unlock();
        std::exception_ptr error;
        try
        {
            (*pTask)(worker);
        }
        catch (...)
        {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !m_error)
            m_error = error;
        if (--m_nBusy == 0)
            m_done.notify_one();
    }
}
