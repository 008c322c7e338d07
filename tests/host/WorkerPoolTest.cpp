// The pool's default size: the processors the process may run on, not all the machine has.
#include "host/CWorkerPool.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace
{
// In a child process limited to the first `count` processors this one may use, whether
// usableProcessorCount() answers count (the child's exit status).
bool countsUnderAffinity(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return false;
    cpu_set_t limited;
    CPU_ZERO(&limited);
    int nTaken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && nTaken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
        {
            CPU_SET(cpu, &limited);
            ++nTaken;
        }
    const pid_t child = fork();
    if (child == 0)
    {
        const bool bLimited = sched_setaffinity(0, sizeof(limited), &limited) == 0;
        _exit(bLimited && CWorkerPool::usableProcessorCount() == nTaken ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
} // namespace

TEST(WorkerPool, TakesAsManyWorkersAsTheProcessMayUseProcessors)
{
    for (int count : {1, 2, 5})
        EXPECT_TRUE(countsUnderAffinity(count)) << count << " processors";
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(CWorkerPool::usableProcessorCount(), CPU_COUNT(&allowed));
}

TEST(WorkerPool, RunsEveryItemOnceARoundAndRethrowsAFailure)
{
    CWorkerPool pool(4);
    ASSERT_EQ(pool.getWorkerCount(), 4);
    // More items than workers, and fewer.
    for (const int nItems : {101, 3})
    {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(nItems));
        for (int round = 0; round < 3; ++round)
            pool.runRound(nItems, [&](int item) { ++runs[static_cast<size_t>(item)]; });
        for (const auto& count : runs)
            EXPECT_EQ(count.load(), 3);
    }
    // A failing item fails its round once every item has run; the next round runs as usual.
    std::vector<std::atomic<int>> runs(50);
    EXPECT_THROW(pool.runRound(50,
                               [&](int item)
                               {
                                   ++runs[static_cast<size_t>(item)];
                                   if (item == 37)
                                       throw std::runtime_error("item 37 failed");
                               }),
                 std::runtime_error);
    pool.runRound(50, [&](int item) { ++runs[static_cast<size_t>(item)]; });
    for (const auto& count : runs)
        EXPECT_EQ(count.load(), 2);
}
