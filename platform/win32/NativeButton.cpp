#include "platform/NativeButton.h"

namespace platform
{

// The BUTTON windows arrive with the Win32 editor window; until then the toolkit draws its own
// stand-in (toolkit/CNativeButtonView.h), as on Linux.
std::unique_ptr<INativeButton> createNativeButton(const NativeButtonSpec& /*spec*/)
{
    return nullptr;
}

} // namespace platform
