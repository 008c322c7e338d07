// Straight-alpha "source over destination" blending of one RGBA pixel, in integers.
#pragma once

#include <cstdint>

namespace toolkit
{

inline std::uint8_t mul255(unsigned a, unsigned b)
{
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Blends source colour (r, g, b) with coverage `a` (0 to 255) over the pixel at `dst`.
inline void blendPixel(std::uint8_t* dst, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       unsigned a)
{
    if (a == 0)
        return;
    if (a >= 255)
    {
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = 255;
        return;
    }
    const unsigned rest = 255 - a;
    dst[0] = static_cast<std::uint8_t>((r * a + dst[0] * rest + 127) / 255);
    dst[1] = static_cast<std::uint8_t>((g * a + dst[1] * rest + 127) / 255);
    dst[2] = static_cast<std::uint8_t>((b * a + dst[2] * rest + 127) / 255);
    dst[3] = static_cast<std::uint8_t>(a + mul255(dst[3], rest));
}

} // namespace toolkit
