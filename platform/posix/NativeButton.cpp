#include "platform/NativeButton.h"

namespace platform
{

// X11 has no native child buttons; the toolkit draws its own (toolkit/CNativeButtonView.h).
std::unique_ptr<INativeButton> createNativeButton(const NativeButtonProperties& /*properties*/)
{
    return nullptr;
}

} // namespace platform
