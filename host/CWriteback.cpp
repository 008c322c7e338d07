/*
 * Passes writeback requests for one file to a background thread, so that request() only sets a
 * flag and wakes it; without a valid handle there is no thread and requests do nothing.
 */
#include "host/CWriteback.h"

#include "host/HostSystem.h"

CWriteback::CWriteback(const std::string& path) : m_nHandle(hostSystem::openWriteback(path))
{
    if (m_nHandle >= 0)
        m_thread = std::thread(&CWriteback::run, this);
}

CWriteback::~CWriteback()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_changed.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    hostSystem::closeWriteback(m_nHandle);
}

void CWriteback::request()
{
    if (m_nHandle < 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bRequested = true;
    }
    m_changed.notify_one();
}

void CWriteback::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_bStopping || m_bRequested; });
        if (m_bStopping)
            return;
        // Cleared before unlocking, so a request made during startWriteback() brings another pass;
        // several made meanwhile merge into one.
        m_bRequested = false;
        lock.unlock();
        hostSystem::startWriteback(m_nHandle);
        lock.lock();
    }
}
