#pragma once

#include <cstdint>

namespace platform
{

// Milliseconds of a monotonic clock (not the time of day); only differences are meaningful.
std::uint64_t tickCount();

} // namespace platform
