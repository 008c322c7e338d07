// A fixed set of workers that run one task each per round: task w always runs on worker w
// (worker 0 is the thread that calls runRound, the others threads of their own), so that work
// pinned to a worker keeps to one thread and to its order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool
{
public:
    explicit CWorkerPool(int workers);
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;
    ~CWorkerPool();

    int getWorkerCount() const { return static_cast<int>(m_threads.size()) + 1; }
    // The processors this process may run on (its affinity: taskset, a job object, ...), at
    // least 1: workers beyond them would only take turns.
    static int usableProcessorCount();
    // Runs task(w) on every worker w and waits for all; rethrows the first failure.
    void runRound(const std::function<void(int worker)>& task);

private:
    void work(int worker);

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    const std::function<void(int)>* m_pTask = nullptr;
    uint64_t m_nRound = 0;
    int m_nBusy = 0;
    bool m_bStopping = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};
