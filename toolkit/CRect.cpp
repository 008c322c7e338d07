/*
 * Moves, resizes, tests and combines rectangles whose right and bottom edges lie just outside. The
 * methods that change a rectangle do so in place and return it for chaining, while intersect works
 * on a copy. Edges in the wrong order count as empty until normalize swaps them.
 */
#include "toolkit/CRect.h"

#include <algorithm>
#include <utility>

CRect& CRect::setWidth(CCoord w)
{
    right = left + w;
    return *this;
}

CRect& CRect::setHeight(CCoord h)
{
    bottom = top + h;
    return *this;
}

CRect& CRect::offset(CCoord dx, CCoord dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
}

CRect& CRect::moveTo(CCoord x, CCoord y)
{
    return offset(x - left, y - top);
}

CRect& CRect::inset(CCoord dx, CCoord dy)
{
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
}

bool CRect::pointInside(const CPoint& where) const
{
    // Of two rectangles that meet at x = 10, only the right one holds a point there.
    return where.x >= left && where.x < right && where.y >= top && where.y < bottom;
}

bool CRect::rectOverlap(const CRect& other) const
{
    // Touching is not overlapping: for 0 to 10 and 10 to 20 the test 10 < 10 fails.
    return !isEmpty() && !other.isEmpty() && other.left < right && other.right > left &&
           other.top < bottom && other.bottom > top;
}

CRect& CRect::bound(const CRect& bounds)
{
    left = std::max(left, bounds.left);
    top = std::max(top, bounds.top);
    right = std::min(right, bounds.right);
    bottom = std::min(bottom, bounds.bottom);
    // Without overlap the edges cross: 0 to 10 bound to 20 to 30 gives left 20 and right 10, so
    // right becomes 20 and the width 0.
    if (right < left)
        right = left;
    if (bottom < top)
        bottom = top;
    return *this;
}

CRect CRect::intersect(const CRect& other) const
{
    CRect result = *this;
    return result.bound(other);
}

CRect& CRect::unite(const CRect& other)
{
    // An empty rectangle still has a position, which would stretch the result if it were counted.
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return *this = other;
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
    return *this;
}

CRect& CRect::normalize()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return *this;
}
