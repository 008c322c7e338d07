#pragma once
// A canvas as packed RGB bytes, row by row: what a window's picture read back from the system is
// compared with.
#include "toolkit/CCanvas.h"

#include <cstdint>
#include <vector>

namespace testhost
{
inline std::vector<std::uint8_t> canvasRgb(const CCanvas& canvas)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(canvas.getWidth()) * canvas.getHeight() * 3);
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
        {
            const CColor c = canvas.getPixel(x, y);
            rgb.insert(rgb.end(), {c.red, c.green, c.blue});
        }
    return rgb;
}
} // namespace testhost
