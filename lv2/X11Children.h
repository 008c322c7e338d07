// Finds the window that the editor made inside the host's window, for hosts that need its id.
#pragma once

#include <cstdint>

namespace lv2x11
{
// The topmost child of parent on the display named by DISPLAY, or 0 when there is none or no
// display (libxcb is opened by SONAME, only when a UI asks).
uint32_t topmostChild(uint32_t parent);
} // namespace lv2x11
