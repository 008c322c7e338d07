// A rectangle in pixels: left and top inside, right and bottom just outside.
#pragma once

#include "toolkit/CPoint.h"
#include "toolkit/ToolkitTypes.h"

struct CRect
{
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b)
    {
    }
    // From an origin and a size.
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
    {
    }

    constexpr CCoord width() const { return right - left; }
    constexpr CCoord height() const { return bottom - top; }
    constexpr CCoord getWidth() const { return width(); }
    constexpr CCoord getHeight() const { return height(); }
    CRect& setWidth(CCoord w);
    CRect& setHeight(CCoord h);
    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr CPoint getBottomRight() const { return {right, bottom}; }
    constexpr CPoint getSize() const { return {width(), height()}; }
    // True when the rectangle covers no pixel (also when it is not normalised).
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    CRect& offset(CCoord dx, CCoord dy);
    CRect& offset(const CPoint& by) { return offset(by.x, by.y); }
    // Moves the top-left corner to (x, y), keeping the size.
    CRect& moveTo(CCoord x, CCoord y);
    CRect& moveTo(const CPoint& where) { return moveTo(where.x, where.y); }
    // Shrinks by dx on the left and right and dy on the top and bottom (negative grows).
    CRect& inset(CCoord dx, CCoord dy);
    bool pointInside(const CPoint& where) const;
    // True when the two rectangles share at least one pixel.
    bool rectOverlap(const CRect& other) const;
    // Limits this rectangle to the part inside `bounds` (empty when they do not overlap).
    CRect& bound(const CRect& bounds);
    // The part shared with `other` (empty, at this rectangle's top-left, when none).
    CRect intersect(const CRect& other) const;
    // Grows to hold `other` as well; an empty rectangle takes `other`.
    CRect& unite(const CRect& other);
    // Swaps edges so that left <= right and top <= bottom.
    CRect& normalize();
    CRect& normalise() { return normalize(); }

    constexpr bool operator==(const CRect&) const = default;
};
