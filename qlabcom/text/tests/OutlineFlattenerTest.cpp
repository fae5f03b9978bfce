#include "text/OutlineFlattener.h"

#include <gtest/gtest.h>

#include <cairo.h>

TEST(OutlineFlattening, SplineStepsFollowTheBendAgainstTheTolerance)
{
    // g = 2 max(d, e) + min(d, e); one more step while g > 2 x unit, g / 4
    // each time, at most 8.
    const struct
    {
        POINT p0, p1, p2;
        int unit;
        int steps;
    } cases[] = {
        {{0, 0}, {64, 0}, {128, 0}, 64, 1},       // straight: no bend
        {{0, 0}, {64, 64}, {128, 0}, 64, 2},      // d 0, e 128: g 256 > 128, then 64
        {{0, 0}, {64, 64}, {128, 0}, 1, 5},       // 256 / 4^4 = 1 <= 2
        {{0, 0}, {6400, 6400}, {12800, 0}, 1, 8}, // capped at 8 steps (256 points)
        {{0, 0}, {640, 640}, {1280, 0}, 64, 4},   // 2560, 640, 160, 40
    };
    for (const auto& c : cases)
        EXPECT_EQ(COutlineFlattener::SplineSteps(c.p0, c.p1, c.p2, c.unit), c.steps)
            << c.p1.x << " " << c.unit;
}

TEST(OutlineFlattening, ContoursCloseOnTheirStartAndSplinesGiveTwoToTheStepsPoints)
{
    COutlineFlattener flattener(64);
    COutlineFlattener::Contour contour;
    contour.start = {0, 0};
    contour.segments.push_back({{640, 0}});                 // a line
    contour.segments.push_back({{1280, 640}, {640, 1280}}); // one spline, bend 2560 -> 4 steps
    contour.segments.push_back({{0, 1280}, {-640, 640}, {0, 0}}); // two splines (implied midpoint)
    ASSERT_TRUE(flattener.Add(contour));
    ASSERT_EQ(flattener.Counts().size(), 1u);
    const auto& points = flattener.Points();
    EXPECT_EQ(points.front().x, points.back().x);
    EXPECT_EQ(points.front().y, points.back().y);
    const int first = 1 << COutlineFlattener::SplineSteps({640, 0}, {1280, 640}, {640, 1280}, 64);
    const int second = 1 << COutlineFlattener::SplineSteps({640, 1280}, {0, 1280}, {-320, 960}, 64);
    const int third = 1 << COutlineFlattener::SplineSteps({-320, 960}, {-640, 640}, {0, 0}, 64);
    EXPECT_EQ(flattener.Counts()[0], 1 + 1 + first + second + third + 1);
    // Every spline ends on its end point.
    EXPECT_EQ(points[static_cast<size_t>(1 + 1 + first - 1)].x, 640);
    EXPECT_EQ(points[static_cast<size_t>(1 + 1 + first - 1)].y, 1280);
}

TEST(OutlineFlattening, AFullBufferStopsPolygonsInsteadOfOverrunningIt)
{
    // Each contour of 40 sharp splines wants 40 x 256 points: the buffer of
    // 10000 takes part of the first, and no polygon starts once fewer than
    // 260 points are free.
    COutlineFlattener flattener(1);
    COutlineFlattener::Contour contour;
    contour.start = {0, 0};
    for (int i = 0; i < 40; ++i)
        contour.segments.push_back({{100000 * i + 50000, 200000}, {100000 * (i + 1), 0}});
    int added = 0;
    for (int k = 0; k < 5; ++k)
        added += flattener.Add(contour) ? 1 : 0;
    EXPECT_LE(static_cast<int>(flattener.Points().size()), COutlineFlattener::kBufferPoints);
    EXPECT_GE(added, 1);
    EXPECT_LT(added, 5);
    int total = 0;
    for (const int count : flattener.Counts())
        total += count;
    EXPECT_EQ(total, static_cast<int>(flattener.Points().size()));
}

TEST(OutlineFlattening, ACairoPathBecomesClosedPolygonsInTheSameUnits)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_move_to(cr, 10, 10);
    cairo_line_to(cr, 40, 10);
    cairo_curve_to(cr, 40, 30, 30, 40, 10, 40); // a quarter-round corner
    cairo_close_path(cr);
    COutlineFlattener::FlattenPath(cr, 8);
    cairo_path_t* path = cairo_copy_path(cr);
    int moves = 0;
    int lines = 0;
    int curves = 0;
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
    {
        moves += path->data[i].header.type == CAIRO_PATH_MOVE_TO;
        lines += path->data[i].header.type == CAIRO_PATH_LINE_TO;
        curves += path->data[i].header.type == CAIRO_PATH_CURVE_TO;
    }
    cairo_path_destroy(path);
    EXPECT_EQ(curves, 0);
    EXPECT_GE(moves, 1);
    EXPECT_GT(lines, 8); // the corner in many small steps
    EXPECT_NEAR(x1, 10, 0.1);
    EXPECT_NEAR(y1, 10, 0.1);
    EXPECT_NEAR(x2, 40, 0.1);
    EXPECT_NEAR(y2, 40, 0.1);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
