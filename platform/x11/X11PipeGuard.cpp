/*
 * Blocks SIGPIPE for the guard's lifetime and restores the saved thread mask afterwards. A signal
 * raised meanwhile must be consumed before the mask returns, since unblocking would deliver it at
 * once.
 */
#include "platform/x11/X11PipeGuard.h"

#include <pthread.h>
#include <time.h>

namespace platform::x11
{

namespace
{
bool pipeSignalPending()
{
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}
} // namespace

CPipeGuard::CPipeGuard()
{
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    // A SIGPIPE already waiting belongs to someone else and stays.
    m_bWasPending = pipeSignalPending();
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &m_previousMask);
}

CPipeGuard::~CPipeGuard()
{
    if (!m_bWasPending && pipeSignalPending())
    {
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        // A zero timeout only collects the pending signal and cannot wait.
        const timespec noWait{0, 0};
        sigtimedwait(&pipeOnly, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

} // namespace platform::x11
