// Starts the disk writes of a file as it is being written, on a thread of its own, so that
// neither the writer nor the processing does the work of handing the pages to the disk (see
// hostSystem::startWriteback). Does nothing where the system cannot.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CWriteback
{
public:
    explicit CWriteback(const std::string& path);
    CWriteback(const CWriteback&) = delete;
    CWriteback& operator=(const CWriteback&) = delete;
    // Stops the thread (after the writeback it is starting, if any) and joins it.
    ~CWriteback();

    // Starts what has been written so far on its way; never waits for the disk.
    void request();

private:
    void run();

    int m_nHandle;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bRequested = false;
    bool m_bStopping = false;
    std::thread m_thread;
};
