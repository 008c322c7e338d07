#include "platform/SystemColors.h"

namespace platform
{

// There is no desktop theme to ask on Linux; this is the common light grey of dialog faces.
SystemColor getButtonFaceColor()
{
    return SystemColor{240, 240, 240};
}

} // namespace platform
