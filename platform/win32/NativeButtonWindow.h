#pragma once

#include <cstdint>

namespace platform
{

// Hands a native button's command to its command sink; false when the window is no native
// button of ours or the button has no sink (the frame's hook then takes it).
bool deliverToNativeButton(void* button, std::int32_t id, std::int32_t notification);

} // namespace platform
