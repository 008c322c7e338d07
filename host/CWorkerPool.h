// A fixed set of workers that share out the items of one round at a time: each item runs once,
// on the worker that takes it, and the round ends when every item has run. A worker takes its
// own items first (those that come round to it: item % workers), then any left over, so that
// a worker the system has not yet given a processor holds up nobody.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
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

    // The calling thread (worker 0) and the pool's own threads.
    int getWorkerCount() const { return static_cast<int>(m_threads.size()) + 1; }
    // The processors this process may run on (its affinity: taskset, a job object, ...), at
    // least 1: workers beyond them would only take turns.
    static int usableProcessorCount();
    // Runs task(i) for every i in [0, items), each once, side by side on the workers and this
    // thread, and waits for all; rethrows the first failure. Whatever one round's items wrote
    // is seen by the next round's.
    void runRound(int items, const std::function<void(int item)>& task);

private:
    void work(int worker);
    // Takes and runs items of the current round until none is left; answers how many it ran.
    int takeItems(int worker);

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    const std::function<void(int)>* m_pTask = nullptr;
    int m_nItems = 0;
    int m_nItemsDone = 0;
    int m_nActive = 0; // workers between taking the round's task and reporting back
    uint64_t m_nRound = 0;
    bool m_bStopping = false;
    std::exception_ptr m_error;
    // One flag per item of the round, raised by the worker that takes it.
    std::unique_ptr<std::atomic<bool>[]> m_taken;
    int m_nTakenSize = 0;
    std::vector<std::thread> m_threads;
};
