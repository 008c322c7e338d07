// A point in pixels.
#pragma once

#include "toolkit/ToolkitTypes.h"

// Declared only, because CRect.h includes this header and needs CPoint complete; a reference in
// isInside needs no more.
struct CRect;

struct CPoint
{
    CCoord x = 0;
    CCoord y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(CCoord px, CCoord py) : x(px), y(py) {}

    // Changes this point and returns it for chaining, while operator+ leaves it alone and gives a
    // new one.
    CPoint& offset(CCoord dx, CCoord dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    CPoint& offset(const CPoint& by) { return offset(by.x, by.y); }
    bool isInside(const CRect& rect) const;

    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
};
