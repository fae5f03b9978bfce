/*
 * Checks the rectangle, point and size value types. A rectangle covers its left and top edges but
 * not its right and bottom ones, and the tests trace how inflating, deflating, offsetting,
 * intersecting and joining move those four edges.
 */
#include "base/Point.h"
#include "base/Rect.h"
#include "base/Size.h"

#include <gtest/gtest.h>

TEST(Geometry, RectLeavesOutItsRightAndBottomEdges)
{
    // Width is right minus left (30 - 10 = 20) and height is bottom minus top (60 - 20 = 40). The
    // centre is the midpoint of each pair: (10 + 30) / 2 = 20 and (20 + 60) / 2 = 40.
    const CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.Size(), CSize(20, 40));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(30, 60));
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // (29, 59) is the last point inside. A point with x = 30 or y = 60 lies on an excluded edge,
    // so the next two points are outside.
    EXPECT_TRUE(r.PtInRect(CPoint(29, 59)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 40)));
    EXPECT_FALSE(r.PtInRect(CPoint(20, 60)));
    EXPECT_FALSE(r.IsRectEmpty());
    // Zero or negative width or height makes a rectangle empty. A null rectangle has all four
    // coordinates zero, which the default constructor gives.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 9, 6, 5).IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
}

TEST(Geometry, RectArithmetic)
{
    CRect r(0, 0, 10, 10);
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, -3, 12, 13));
    // Each edge moves inward by its own amount: -2 + 2, -3 + 3, 12 - 4 and 13 - 5 give 0, 0, 8, 8.
    r.DeflateRect(2, 3, 4, 5);
    EXPECT_EQ(r, CRect(0, 0, 8, 8));
    r.OffsetRect(5, -1);
    EXPECT_EQ(r, CRect(5, -1, 13, 7));
    // MoveToXY keeps the 8 by 8 size and puts the top-left corner at the given point.
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 8, 8));
    CRect flipped(10, 20, 0, 5);
    // Left and right are swapped, and so are top and bottom, wherever they are reversed.
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 5, 10, 20));
    EXPECT_EQ(CRect(0, 0, 10, 10) + CPoint(1, 2), CRect(1, 2, 11, 12));
    EXPECT_EQ(CRect(0, 0, 10, 10) - CSize(1, 2), CRect(-1, -2, 9, 8));
}

TEST(Geometry, IntersectionAndUnion)
{
    CRect out;
    const CRect a(0, 0, 10, 10), b(5, 5, 20, 8), far(50, 50, 60, 60);
    // The overlap takes the larger left and top and the smaller right and bottom: max(0, 5),
    // max(0, 5), min(10, 20), min(10, 8).
    EXPECT_TRUE(out.IntersectRect(&a, &b));
    EXPECT_EQ(out, CRect(5, 5, 10, 8));
    // No overlap: empty and all zero.
    EXPECT_FALSE(out.IntersectRect(&a, &far));
    EXPECT_TRUE(out.IsRectNull());
    // Touching edges do not overlap.
    const CRect touching(10, 0, 20, 10);
    EXPECT_FALSE(out.IntersectRect(&a, &touching));
    EXPECT_TRUE(out.UnionRect(&a, &far));
    EXPECT_EQ(out, CRect(0, 0, 60, 60));
    // An empty rectangle does not widen a union.
    const CRect empty(100, 100, 100, 100);
    EXPECT_TRUE(out.UnionRect(&a, &empty));
    EXPECT_EQ(out, a);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 8));
    // The union spans from the smallest left and top to the largest right and bottom of the two:
    // 0, 0, 20, 10.
    EXPECT_EQ(a | b, CRect(0, 0, 20, 10));
}

TEST(Geometry, PointsAndSizes)
{
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    // Subtracting two points gives the size between them, 10 - 4 by 10 - 3.
    EXPECT_EQ(CPoint(10, 10) - CPoint(4, 3), CSize(6, 7));
    EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
    // A packed mouse position: low word x, high word y, both signed.
    EXPECT_EQ(CPoint(DWORD(0xFFFE0005)), CPoint(5, -2));
    EXPECT_EQ(CSize(2, 3) + CSize(4, 5), CSize(6, 8));
    const POINT raw{7, 8};
    EXPECT_TRUE(CPoint(7, 8) == raw);
}
