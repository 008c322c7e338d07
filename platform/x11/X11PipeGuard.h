// Keeps a display connection that the server closed from ending the process: writing to a
// closed socket raises SIGPIPE, whose default action would terminate the host. While a guard
// lives, SIGPIPE is blocked on this thread; one raised meanwhile is taken off again, and the
// write then fails as an error of the connection instead.
#pragma once

#include <csignal>

namespace platform::x11
{

class CPipeGuard
{
public:
    CPipeGuard();
    ~CPipeGuard();
    CPipeGuard(const CPipeGuard&) = delete;
    CPipeGuard& operator=(const CPipeGuard&) = delete;

private:
    sigset_t m_previousMask;
    bool m_bWasPending = false;
};

} // namespace platform::x11
