/*
 * Tests points through CRect::pointInside, so both share its edge rules.
 */
#include "toolkit/CPoint.h"

#include "toolkit/CRect.h"

bool CPoint::isInside(const CRect& rect) const
{
    return rect.pointInside(*this);
}
