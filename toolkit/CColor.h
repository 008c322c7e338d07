// An 8-bit RGBA colour with straight (not premultiplied) alpha.
#pragma once

#include <cstdint>

// Holds a colour as four plain channel bytes that start as opaque black, with a constexpr helper
// and named constants, so that colours can be built and compared at compile time.
struct CColor
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    constexpr bool operator==(const CColor&) const = default;
};

constexpr CColor MakeCColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t alpha = 255)
{
    return CColor{red, green, blue, alpha};
}

// The colour channels are white, but the zero alpha makes it differ from kWhiteCColor, since ==
// compares alpha too.
constexpr CColor kTransparentCColor{255, 255, 255, 0};
constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};
constexpr CColor kRedCColor{255, 0, 0, 255};
constexpr CColor kGreenCColor{0, 255, 0, 255};
constexpr CColor kBlueCColor{0, 0, 255, 255};
constexpr CColor kYellowCColor{255, 255, 0, 255};
constexpr CColor kCyanCColor{0, 255, 255, 255};
constexpr CColor kMagentaCColor{255, 0, 255, 255};
// The key colour that CBitmap::drawTransparent leaves out.
constexpr CColor kTransparentKeyCColor = kMagentaCColor;
