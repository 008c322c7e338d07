#pragma once

#include <cstdint>

namespace platform
{

struct SystemColor
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The system's button-face colour (the face of dialogs and buttons); a fixed light grey
// (240, 240, 240) on Linux.
SystemColor getButtonFaceColor();

} // namespace platform
