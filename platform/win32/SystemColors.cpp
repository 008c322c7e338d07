/*
 * Reads the button face colour from Windows on each call, so theme changes show.
 */
#include "platform/SystemColors.h"

#include <windows.h>

namespace platform
{

SystemColor getButtonFaceColor()
{
    const COLORREF color = ::GetSysColor(COLOR_BTNFACE);
    return SystemColor{GetRValue(color), GetGValue(color), GetBValue(color)};
}

} // namespace platform
