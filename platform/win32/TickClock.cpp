#include "platform/TickClock.h"

#include <windows.h>

namespace platform
{

// The system's millisecond tick, 64 bits wide so that it never wraps.
std::uint64_t tickCount()
{
    return static_cast<std::uint64_t>(::GetTickCount64());
}

} // namespace platform
