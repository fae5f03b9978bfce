/*
 * Tests for the dash arithmetic, the dash walker, the shape painter's choice between device dashes
 * and its own, arrow heads, ellipse Béziers and frame bands. Drawing tests paint black ink on a
 * white CImageDC and read one pixel row back through Row as a string of '#' and '.', then compare
 * it with strings such as those built by Runs. PenDC selects the pen and a null brush for the test
 * and puts the old pen back when it goes out of scope.
 */
#include "objects/ShapePainter.h"
#include "gdi/Brush.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "objects/ArrowPainter.h"
#include "objects/DashWalker.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Row compares pixels with kInk only, so any colour other than pure black, including grey edge
// pixels, reads as paper.
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

// One row of pixels as '#' for ink and '.' for paper.
std::string Row(CImageDC& dc, int y, int from, int to)
{
    // The context is flushed before any pixel is read, so the row includes everything drawn so
    // far.
    dc.Flush();
    std::string row;
    for (int x = from; x < to; ++x)
        row += dc.GetDevicePixel(x, y) == kInk ? '#' : '.';
    return row;
}

// Gives the expected row for a pattern that starts with a dash at x = 0; for example, Runs(18, 6,
// 30) is '#' at x 0–17, '.' at 18–23 and '#' at 24–29.
std::string Runs(int dash, int gap, int length)
{
    std::string row;
    for (int x = 0; x < length; ++x)
        row += (x % (dash + gap)) < dash ? '#' : '.';
    return row;
}

// A context with a pen of the style and width selected.
struct PenDC
{
    CImageDC dc;
    CPen pen;
    CPen* old;
    // The width and height default to 120 by 40. The null brush means a closed shape is only
    // stroked, so a blank interior shows that nothing was filled.
    PenDC(int style, int width, int w = 120, int h = 40) : dc(w, h, kPaper), pen(style, width, kInk)
    {
        old = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
    }
    // The destructor body runs before the members are destroyed, so the old pen is back in the
    // context before the pen member goes.
    ~PenDC() { dc.SelectObject(old); }
};
} // namespace

// With width 3 and flat caps, a dash is 18 and a dot or gap is 6. With round caps every gap
// becomes 12 and the marks shrink, 18 to 12 and 6 to 2. Styles 0, 5 and 6 (the GDI solid, null and
// inside-frame styles) give no pattern.
TEST(DashPatterns, FollowTheStyleWidthAndCaps)
{
    using P = std::vector<DWORD>;
    const struct
    {
        int style;
        bool round;
        P want;
    } cases[] = {
        {1, false, {18, 6}},
        {1, true, {12, 12}},
        {2, false, {6, 6}},
        {2, true, {2, 12}},
        {3, false, {18, 6, 6, 6}},
        {3, true, {12, 12, 2, 12}},
        {4, false, {18, 6, 6, 6, 6, 6}},
        {4, true, {12, 12, 2, 12, 2, 12}},
        {0, false, {}},
        {5, false, {}},
        {6, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDashWalker::PatternFor(c.style, 3, c.round), c.want) << c.style << c.round;
}

// The second case adds a zero-length segment and a break at x = 50, yet it must match the single
// segment. The third case restarts the pattern with a dash at x = 50, after 40 blank pixels.
TEST(DashWalker, DashesKeepTheirLengthsAcrossSegmentsAndRestartAtMoveTo)
{
    const struct
    {
        const char* what;
        std::vector<std::vector<POINT>> runs; // each run starts with a MoveTo
        std::string want;
    } cases[] = {
        {"one segment", {{{0, 10}, {100, 10}}}, Runs(18, 6, 100)},
        {"continued over segment ends",
         {{{0, 10}, {10, 10}, {10, 10}, {50, 10}, {100, 10}}},
         Runs(18, 6, 100)},
        {"restarted by a move",
         {{{0, 10}, {10, 10}}, {{50, 10}, {100, 10}}},
         Runs(18, 6, 10) + std::string(40, '.') + Runs(18, 6, 50)},
    };
    for (const auto& c : cases)
    {
        CImageDC dc(120, 20, kPaper);
        CPen pen(PS_SOLID, 1, kInk);
        CPen* old = dc.SelectObject(&pen);
        CDashWalker walker(&dc, {18, 6});
        for (const auto& run : c.runs)
        {
            walker.MoveTo(run[0]);
            for (size_t i = 1; i < run.size(); ++i)
                walker.LineTo(run[i]);
        }
        dc.SelectObject(old);
        // Away from the ends of dashes (where a pixel may go either way),
        // every pixel is ink exactly inside a dash.
        const std::string row = Row(dc, 10, 0, 100);
        // Only pixels whose two neighbours expect the same value are checked, so x runs from 1 to
        // 98 and the pixels at each dash end are skipped.
        for (size_t x = 1; x + 1 < row.size(); ++x)
        {
            if (c.want[x - 1] == c.want[x] && c.want[x] == c.want[x + 1])
            {
                EXPECT_EQ(row[x], c.want[x]) << c.what << " at " << x << "\n"
                                             << row << "\n"
                                             << c.want;
            }
        }
    }
}

TEST(DashWalker, CurvesAreMeasuredAndSplitExactly)
{
    // The control points are evenly spaced on a line, so the length is 90 and parameter 0.25 falls
    // at x = 22.5, where the first half ends and the second begins.
    const CDashWalker::Bezier straight{{{0, 0}, {30, 0}, {60, 0}, {90, 0}}};
    EXPECT_NEAR(CDashWalker::ArcLength(straight), 90, 0.01);
    // A quarter of a circle of radius 100.
    const double k = 55.228474983;
    const CDashWalker::Bezier quarter{{{100, 0}, {100, k}, {k, 100}, {0, 100}}};
    EXPECT_NEAR(CDashWalker::ArcLength(quarter), 157.08, 0.5);
    const auto [first, second] = CDashWalker::Split(straight, 0.25);
    EXPECT_DOUBLE_EQ(first[3].first, 22.5);
    EXPECT_DOUBLE_EQ(second[0].first, 22.5);
    EXPECT_DOUBLE_EQ(second[3].first, 90);

    // A straight curve dashes like the straight line it is.
    auto draw = [](bool curve)
    {
        CImageDC dc(120, 20, kPaper);
        CPen pen(PS_SOLID, 1, kInk);
        CPen* old = dc.SelectObject(&pen);
        CDashWalker walker(&dc, {18, 6});
        walker.MoveTo({0, 10});
        if (curve)
        {
            const POINT controls[3] = {{30, 10}, {60, 10}, {90, 10}};
            walker.PolyBezierTo(controls, 3);
        }
        else
        {
            walker.LineTo({90, 10});
        }
        dc.SelectObject(old);
        return Row(dc, 10, 0, 100);
    };
    const std::string line = draw(false);
    const std::string curve = draw(true);
    int differences = 0;
    for (size_t x = 0; x < line.size(); ++x)
        differences += line[x] != curve[x];
    EXPECT_LE(differences, 4) << line << "\n" << curve; // a pixel at each dash end
}

// Widths 1 and 2 leave the dashing to the device, while width 3 takes the painter's pattern {18,
// 6}. The checks skip two pixels at each dash end: the dash 0–17 is checked at 2–15, the gap 18–23
// at 19–22 and the dash 24–41 at 26–39.
TEST(ShapePainter, WidePensDashByPatternThinOnesByTheDevice)
{
    for (int width : {1, 2})
    {
        PenDC thin(PS_DASH, width);
        EXPECT_FALSE(CShapePainter(&thin.dc).UsesCustomDashes()) << width;
    }
    PenDC wide(PS_DASH, 3);
    CShapePainter painter(&wide.dc);
    EXPECT_TRUE(painter.UsesCustomDashes());
    painter.Line({0, 20}, {96, 20});
    const std::string row = Row(wide.dc, 20, 0, 96);
    EXPECT_EQ(row.substr(2, 14), std::string(14, '#')) << row;
    EXPECT_EQ(row.substr(19, 4), std::string(4, '.')) << row;
    EXPECT_EQ(row.substr(26, 14), std::string(14, '#')) << row;
    // Row 17 is three rows above the line, and no ink there shows the stroke is no thicker than
    // the pen.
    EXPECT_EQ(Row(wide.dc, 17, 0, 96).find('#'), std::string::npos);

    PenDC nullPen(PS_NULL, 5);
    CShapePainter(&nullPen.dc).Line({0, 20}, {96, 20});
    EXPECT_EQ(Row(nullPen.dc, 20, 0, 96).find('#'), std::string::npos);
}

TEST(ArrowHeads, HaveTheirLengthsTriangleAndShortenTheLine)
{
    const struct
    {
        int style;
        int width;
        double length;
    } lengths[] = {{16, 8, 39}, {18, 8, 51}, {19, 8, 64}, {16, 3, 30},
                   {0, 8, 0},   {1, 8, 0},   {17, 8, 0}};
    for (const auto& c : lengths)
        EXPECT_DOUBLE_EQ(CArrowPainter::HeadLength(c.style, c.width), c.length) << c.style;

    // The pen is 8 wide. The head's base lies 39 back from the tip at x = 200, which gives 161.
    // The line is shortened by 0.9 · 39 = 35.1, to 164.9, and is kept as 164, so the fraction is
    // dropped.
    const LOGPEN pen{PS_SOLID, {8, 8}, kInk};
    CArrowPainter arrows(0, 16, pen);
    std::vector<POINT> points{{0, 50}, {200, 50}};
    arrows.Prepare(points);
    EXPECT_FALSE(arrows.HasBeginHead());
    ASSERT_TRUE(arrows.HasEndHead());
    const auto& head = arrows.GetEndHead();
    EXPECT_EQ(head[0].x, 200);
    EXPECT_EQ(head[1].x, 161);
    EXPECT_EQ(std::abs(head[1].y - head[2].y), 39); // as wide as long
    EXPECT_EQ(points.back().x, 164);                // 0.9 of the head
    EXPECT_EQ(points.front().x, 0);

    // With three points each end looks at the average of the next two.
    CArrowPainter both(16, 16, pen);
    std::vector<POINT> bent{{0, 0}, {100, 0}, {100, 100}};
    both.Prepare(bent);
    ASSERT_TRUE(both.HasBeginHead());
    // The first head points away from (100, 50): its base lies below the
    // first segment; the last end is pulled back toward (50, 0).
    EXPECT_GT(both.GetBeginHead()[1].y + both.GetBeginHead()[2].y, 30);
    EXPECT_EQ(bent.back().x, 84);
    EXPECT_EQ(bent.back().y, 68);

    CArrowPainter none(1, 1, pen);
    std::vector<POINT> dot{{5, 5}, {5, 5}};
    none.Prepare(dot);
    EXPECT_FALSE(none.HasBeginHead());
    PenDC round(PS_SOLID, 4);
    // Within CShapePainter's arguments, a second argument of 1 gives round caps and 16 does not,
    // as CArrowPainter's lines above show for the same argument order.
    EXPECT_TRUE(CShapePainter(&round.dc, 1, 0).HasRoundCaps());
    EXPECT_FALSE(CShapePainter(&round.dc, 16, 0).HasRoundCaps());
}

TEST(ArrowHeads, AreFilledWithThePenColour)
{
    // At x = 190, ten units in from the tip of a head that is 39 long and 39 wide, the half width
    // is 10/39 · 19.5 = 5, so y = 52 is inside the head and y = 58 is outside. The line itself
    // stops at 164, so only the head is there.
    PenDC dc(PS_SOLID, 8, 240, 100);
    CShapePainter(&dc.dc, 0, 16).Line({0, 50}, {200, 50});
    EXPECT_EQ(Row(dc.dc, 50, 195, 196), "#");  // inside the tip
    EXPECT_EQ(Row(dc.dc, 52, 190, 191), "#");  // within the head's half width
    EXPECT_EQ(Row(dc.dc, 58, 190, 191), ".");  // beyond it
    EXPECT_EQ(Row(dc.dc, 50, 201, 203), ".."); // nothing past the apex
}

TEST(ShapePainter, EllipsesBecomeFourBezierQuarters)
{
    // There are 13 points: the start at the right middle (100, 30), the top (50, 0) at index 3,
    // the left (0, 30) at 6, the bottom at 9, and index 12 back at the start. The control offsets
    // are 0.2761 of the size, 0.2761 · 60 = 16.6 kept as 16 and 0.2761 · 100 = 27.6 kept as 27.
    const auto p = CShapePainter::EllipseBeziers({0, 0, 100, 60});
    EXPECT_EQ(p[0].x, 100);
    EXPECT_EQ(p[0].y, 30);
    EXPECT_EQ(p[1].y, 30 - 16); // 0.2761 of the height
    EXPECT_EQ(p[2].x, 50 + 27); // 0.2761 of the width
    EXPECT_EQ(p[3].x, 50);
    EXPECT_EQ(p[3].y, 0);
    EXPECT_EQ(p[6].x, 0);
    EXPECT_EQ(p[9].y, 60);
    EXPECT_EQ(p[12].x, p[0].x);
    EXPECT_EQ(p[12].y, p[0].y);

    // A dashed ellipse strokes only its outline, in dashes.
    PenDC dc(PS_DOT, 4, 120, 120);
    CShapePainter(&dc.dc).Ellipse(CRect(10, 10, 110, 110));
    const std::string top = Row(dc.dc, 12, 10, 110);
    EXPECT_NE(top.find('#'), std::string::npos) << top;
    // Row 60 between x 30 and 90 is the middle of the circle, and no ink there shows the null
    // brush left it unfilled.
    EXPECT_EQ(Row(dc.dc, 60, 30, 90).find('#'), std::string::npos);
    const std::string side = Row(dc.dc, 60, 0, 20);
    EXPECT_NE(side.find('#'), std::string::npos) << side;
}

TEST(ShapePainter, FramesAreBandsOfThePenWidthInsideTheRectangle)
{
    const struct
    {
        const char* what;
        CShapePainter::FrameKind frame;
        int width;
    } cases[] = {
        {"band of solid fills", CShapePainter::kFrameBand, 10},
        {"stroked inset outline", CShapePainter::kFrameBand, 6},
        {"double frame", CShapePainter::kDoubleFrame, 10},
    };
    for (const auto& c : cases)
    {
        PenDC dc(PS_SOLID, c.width, 120, 120);
        // On row 50, x 0–9 is paper, the band lies between x = 10 and about 10 + width, and the
        // next 50 pixels and x 91–99 are paper. For width 10, ink is checked at x 11–18 and paper
        // at x 21–70.
        CShapePainter(&dc.dc, 0, 0, c.frame).Rectangle(CRect(10, 10, 90, 90));
        const std::string row = Row(dc.dc, 50, 0, 100);
        EXPECT_EQ(row.substr(0, 10), std::string(10, '.')) << c.what << "\n" << row;
        EXPECT_EQ(row.substr(11, c.width - 2), std::string(static_cast<size_t>(c.width - 2), '#'))
            << c.what << "\n"
            << row;
        EXPECT_EQ(row.substr(10 + c.width + 1, 50), std::string(50, '.')) << c.what << "\n" << row;
        // (A double frame's upright lines are one unit wider.)
        EXPECT_EQ(row.substr(91, 9), std::string(9, '.')) << c.what << "\n" << row;
    }
}
