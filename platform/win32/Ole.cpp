#include "platform/Ole.h"

#include <ole2.h>
#include <windows.h>

namespace platform
{
namespace
{
// OLE is initialised per thread, and only a start that succeeded on a thread may be undone
// there: counting per thread keeps a stop from tearing down the OLE of a host thread that
// never saw a start of ours.
thread_local int t_started = 0;
} // namespace

// A host thread already in a multithreaded apartment makes OleInitialize answer
// RPC_E_CHANGED_MODE: OLE stays as the host set it up and nothing is counted.
void oleStart()
{
    if (SUCCEEDED(::OleInitialize(nullptr)))
        ++t_started;
}

void oleStop()
{
    if (t_started == 0)
        return;
    --t_started;
    ::OleUninitialize();
}

} // namespace platform
