// Polygons, polylines and lines edited point by point, turned and hit.
#include "objects/tests/InkBox.h"

#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArrangeObj.h"
#include "objects/PolyObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace polyshape
{
namespace
{
// A shape whose points were added as a user draws them, pen `pen` wide.
std::unique_ptr<CPolyObj> Shape(int type, const std::vector<POINT>& points, int pen = 10)
{
    auto poly = std::make_unique<CPolyObj>();
    poly->m_nPolyType = type;
    poly->m_logpen = {PS_SOLID, {pen, pen}, RGB(0, 0, 0)};
    for (const POINT& p : points)
        poly->AddPointAndRecalc(p);
    return poly;
}

CRect Ink(CPolyObj& poly)
{
    CImageDC dc(300, 300);
    poly.Draw(&dc, 0);
    dc.Flush();
    return InkBox(dc);
}
} // namespace

// A point's cursor follows the direction its handle lies in on the label:
// a shallow line stretched ten times as high is a diagonal there.
TEST(PolyShape, HandleCursorsFollowThePointsAsMapped)
{
    auto line = Shape(2, {{0, 0}, {100, 10}}, 0);
    EXPECT_EQ(line->GetHandleCursor(1), HandleCursor::SizeWe);
    line->m_rect = CRect(0, 0, 100, 100);
    EXPECT_EQ(line->GetHandleCursor(1), HandleCursor::SizeNwse);
    EXPECT_EQ(line->GetHandleCursor(2), HandleCursor::SizeNwse);
}

// Turning a shape turns its points: a line lying across turned a quarter
// stands upright at full length, and a polyline's corners follow. Shapes
// turn clockwise as seen on the label, as texts and pictures do: a line
// drawn from left to right turned by 90 runs from the top down, as a text
// turned by 90 reads.
TEST(PolyShape, TurningTurnsThePointsNotTheirScale)
{
    auto line = Shape(2, {{50, 150}, {250, 150}}, 4);
    ASSERT_TRUE(line->SetRotation(90));
    EXPECT_EQ(line->GetNormalRect(), CRect(148, 48, 152, 252));
    const CRect ink = Ink(*line);
    EXPECT_NEAR(ink.Height(), 200, 6);
    EXPECT_LE(ink.Width(), 6);
    EXPECT_EQ(line->GetHandlePoint(1, 2), CPoint(150, 50));
    EXPECT_EQ(line->GetHandlePoint(2, 2), CPoint(150, 250));

    // A polyline turned each way: its start goes where a text's first
    // character goes.
    const struct
    {
        int rotation;
        POINT first, second;
    } turns[] = {
        {90, {150, 50}, {150, 150}},
        {180, {200, 100}, {100, 100}},
        {270, {150, 150}, {150, 50}},
    };
    for (const auto& t : turns)
    {
        auto across = Shape(1, {{100, 100}, {200, 100}}, 0);
        ASSERT_TRUE(across->SetRotation(t.rotation)) << t.rotation;
        EXPECT_EQ(CPoint(across->m_points.front()), CPoint(t.first)) << t.rotation;
        EXPECT_EQ(CPoint(across->m_points.back()), CPoint(t.second)) << t.rotation;
    }

    // An L: across, then down; a quarter turn clockwise on the label makes
    // it down, then back across to the left.
    auto ell = Shape(1, {{100, 100}, {200, 100}, {200, 160}}, 2);
    ASSERT_TRUE(ell->SetRotation(90));
    const CRect r = ell->GetNormalRect();
    EXPECT_EQ(r.Width(), 62);
    EXPECT_EQ(r.Height(), 102);
    EXPECT_EQ(ell->GetHandlePoint(1, 2), CPoint(r.right - 1, r.top + 1));
    EXPECT_EQ(ell->GetHandlePoint(2, 2), CPoint(r.right - 1, r.bottom - 1));
    EXPECT_EQ(ell->GetHandlePoint(3, 2), CPoint(r.left + 1, r.bottom - 1));

    // Turned back, the shape is where it was.
    ASSERT_TRUE(ell->SetRotation(0));
    EXPECT_EQ(ell->GetNormalRect(), CRect(99, 99, 201, 161));
    EXPECT_EQ(ell->GetHandlePoint(3, 2), CPoint(200, 160));
}

// Adding points: collinear points in one direction merge, a repeated point
// is not added, a turn back or a corner is kept.
TEST(PolyShape, AddingPointsMergesStraightStretches)
{
    struct Case
    {
        std::vector<POINT> points;
        size_t kept;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 10}, {20, 20}}, 2}, {{{0, 0}, {10, 10}, {20, 20}, {30, 30}}, 2},
        {{{0, 0}, {10, 10}, {10, 10}}, 2}, {{{0, 0}, {10, 10}, {5, 5}}, 3},
        {{{0, 0}, {10, 10}, {20, 10}}, 3},
    };
    for (const Case& c : cases)
    {
        CPolyObj poly;
        poly.m_nPolyType = 1;
        poly.m_logpen = {PS_SOLID, {0, 0}, 0};
        for (const POINT& p : c.points)
            poly.AddPoint(p, nullptr, true);
        EXPECT_EQ(poly.m_points.size(), c.kept) << c.points.size();
        EXPECT_EQ(poly.m_points.back().x, c.points.back().x);
        EXPECT_EQ(poly.GetNormalRect(), poly.m_rcPoints);
        EXPECT_GE(poly.m_nCapacity, static_cast<int>(poly.m_points.size()));
    }
    CPolyObj plain;
    plain.m_nPolyType = 1;
    for (const POINT p : {POINT{0, 0}, POINT{10, 10}, POINT{20, 20}})
        plain.AddPoint(p, nullptr, false);
    EXPECT_EQ(plain.m_points.size(), 3u);
}

// Point handles: one per point of a line, or of any shape in point
// editing; eight otherwise. Moving one moves the point and the frame.
TEST(PolyShape, PointHandlesMoveTheirPoints)
{
    auto poly = Shape(0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0);
    EXPECT_EQ(poly->GetHandleCount(1), 8);
    EXPECT_EQ(poly->GetHandleCount(2), 4);
    EXPECT_EQ(poly->GetHandlePoint(3, 2), CPoint(100, 100));
    // Scaled to half: the handles follow the rectangle.
    poly->m_rect = CRect(0, 0, 50, 50);
    EXPECT_EQ(poly->GetHandlePoint(3, 2), CPoint(50, 50));

    auto line = Shape(2, {{0, 0}, {100, 50}}, 0);
    EXPECT_EQ(line->GetHandleCount(1), 2);
    EXPECT_TRUE(line->MoveHandleTo(2, 200, 50));
    EXPECT_FALSE(line->MoveHandleTo(2, 200, 50));
    EXPECT_EQ(line->GetNormalRect(), CRect(0, 0, 200, 50));
    EXPECT_EQ(line->GetHandlePoint(2, 1), CPoint(200, 50));

    // Cursors by the direction from the neighbours' middle.
    auto zig = Shape(1, {{0, 0}, {100, 0}, {100, 100}, {200, 200}, {150, 250}}, 0);
    zig->m_bState = 2;
    EXPECT_EQ(zig->GetHandleCursor(1), HandleCursor::SizeWe);
    EXPECT_EQ(zig->GetHandleCursor(2), HandleCursor::SizeNesw);
    EXPECT_EQ(zig->GetHandleCursor(4), HandleCursor::SizeNwse);
    EXPECT_EQ(zig->GetHandleCursor(5), HandleCursor::SizeNesw);
    auto upright = Shape(2, {{0, 0}, {1, 100}}, 0);
    EXPECT_EQ(upright->GetHandleCursor(2), HandleCursor::SizeNs);
}

// A line's end keeps the line's slope in proportional moves; an upright
// or flat line (once the pen's room is taken off) stays so.
TEST(PolyShape, ConstrainedLineEndsKeepTheSlope)
{
    auto line = Shape(2, {{0, 0}, {100, 50}}, 9);
    const CRect start = line->GetNormalRect();
    EXPECT_EQ(line->ConstrainHandlePoint(2, {200, 60}, 1, start), CPoint(200, 100));
    EXPECT_EQ(line->ConstrainHandlePoint(2, {200, 60}, 0, start), CPoint(200, 60));

    auto upright = Shape(2, {{50, 0}, {50, 100}}, 10);
    EXPECT_EQ(upright->ConstrainHandlePoint(2, {80, 300}, 1, upright->GetNormalRect()),
              CPoint(50, 300));
    auto flat = Shape(2, {{0, 40}, {100, 40}}, 10);
    EXPECT_EQ(flat->ConstrainHandlePoint(1, {-50, 10}, 1, flat->GetNormalRect()), CPoint(-50, 40));
}

// Resizing a two-point line keeps frame and rectangle in step, and the
// points at the ends.
TEST(PolyShape, ResizingALineKeepsItsFrameInStep)
{
    auto line = Shape(2, {{0, 0}, {100, 100}}, 10);
    line->SetRect(CRect(-5, -5, 205, 105));
    EXPECT_EQ(line->m_rcPoints, line->GetNormalRect());
    EXPECT_EQ(line->GetHandlePoint(2, 1), CPoint(200, 100));
    EXPECT_EQ(line->QueryState(6), 1);
    EXPECT_EQ(line->m_rcPoints, CRect(-5, -5, 205, 105));
}

// Hits: the band along each segment, widened by the pen or the arrow
// heads; a two-point polygon always hits; the inside of a polygon hits.
TEST(PolyShape, HitsFollowTheSegmentsNotTheRectangle)
{
    auto diagonal = Shape(1, {{0, 0}, {1000, 1000}}, 10);
    EXPECT_TRUE(diagonal->Intersects(CRect(495, 495, 505, 505)));
    EXPECT_TRUE(diagonal->Intersects(CRect(520, 500, 521, 501)));  // within 30
    EXPECT_FALSE(diagonal->Intersects(CRect(800, 100, 810, 110))); // inside the box
    EXPECT_FALSE(diagonal->Intersects(CRect(2000, 2000, 2010, 2010)));
    EXPECT_FALSE(diagonal->Intersects(CRect(600, 500, 601, 501)));
    diagonal->m_nArrowEnd = 19; // reaches 2 * 7 + 50
    EXPECT_TRUE(diagonal->Intersects(CRect(600, 500, 601, 501)));

    auto single = Shape(1, {{0, 0}}, 10);
    EXPECT_FALSE(single->Intersects(CRect(0, 0, 10, 10)));
    auto pair = Shape(0, {{0, 0}, {1000, 1000}}, 10);
    EXPECT_TRUE(pair->Intersects(CRect(800, 100, 810, 110)));
    auto triangle = Shape(0, {{0, 0}, {1000, 0}, {0, 1000}}, 10);
    EXPECT_TRUE(triangle->Intersects(CRect(100, 100, 110, 110)));
    EXPECT_FALSE(triangle->Intersects(CRect(900, 900, 910, 910)));
}

// Shapes other than lines cannot be edited while the application runs in
// its restricted mode.
TEST(PolyShape, OnlyLinesAreEditableInTheRestrictedMode)
{
    auto polygon = Shape(0, {{0, 0}, {10, 0}, {0, 10}});
    auto line = Shape(2, {{0, 0}, {10, 10}});
    EXPECT_EQ(polygon->QueryState(33), 1);
    CTlPanel::s_nApplicationMode = 1;
    EXPECT_EQ(polygon->QueryState(33), 0);
    EXPECT_EQ(line->QueryState(33), 1);
    CTlPanel::s_nApplicationMode = 0;
}
} // namespace polyshape
