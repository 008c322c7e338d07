/*
 * Checks the rectangle arithmetic: moving and resizing, hit testing, and combining two rectangles.
 * Throughout, the right and bottom edges lie just outside the area.
 */
#include "toolkit/CRect.h"

#include <gtest/gtest.h>

TEST(CRectTest, SizeMoveAndInset)
{
    CRect r(10, 20, 40, 60);
    EXPECT_EQ(r.width(), 30);
    EXPECT_EQ(r.height(), 40);
    // Each call works on a fresh copy, so r keeps its values for the next line.
    EXPECT_EQ(CRect(r).offset(5, -5), CRect(15, 15, 45, 55));
    EXPECT_EQ(CRect(r).moveTo(0, 0), CRect(0, 0, 30, 40));
    EXPECT_EQ(CRect(r).inset(2, 3), CRect(12, 23, 38, 57));
    // The second point is a size, not a corner: 3 + 10 = 13 and 4 + 20 = 24.
    EXPECT_EQ(CRect(CPoint(3, 4), CPoint(10, 20)), CRect(3, 4, 13, 24));
    EXPECT_EQ(CRect(30, 50, 10, 5).normalize(), CRect(10, 5, 30, 50));
}

TEST(CRectTest, PointInsideIncludesLeftTopExcludesRightBottom)
{
    const CRect r(0, 0, 10, 10);
    struct Case
    {
        CPoint p;
        bool inside;
    } cases[] = {{{0, 0}, true},   {{9, 9}, true},   {{10, 5}, false},
                 {{5, 10}, false}, {{-1, 5}, false}, {{5, -1}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.pointInside(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(CRectTest, BoundIntersectUniteOverlap)
{
    const CRect a(0, 0, 10, 10);
    EXPECT_EQ(a.intersect(CRect(5, 5, 20, 20)), CRect(5, 5, 10, 10));
    EXPECT_TRUE(a.intersect(CRect(20, 20, 30, 30)).isEmpty());
    // bound() cuts the argument to a, which raises its top from -5 to 0.
    EXPECT_EQ(CRect(a).bound(CRect(2, -5, 8, 5)), CRect(2, 0, 8, 5));
    EXPECT_EQ(CRect(a).unite(CRect(5, 5, 20, 12)), CRect(0, 0, 20, 12));
    // An empty rectangle adds nothing to a union; otherwise the result would start at (0, 0).
    EXPECT_EQ(CRect().unite(CRect(1, 2, 3, 4)), CRect(1, 2, 3, 4));
    EXPECT_TRUE(a.rectOverlap(CRect(9, 9, 11, 11)));
    EXPECT_FALSE(a.rectOverlap(CRect(10, 0, 20, 10))); // touching edges share no pixel
}
