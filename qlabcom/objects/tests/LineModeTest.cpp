/*
 * Tests how CShapePainter::s_nLineMode changes a painter's exact-line, direct and exact-frame
 * answers, across print state and drawing flags. A second test draws a 2-unit dashed polyline and
 * measures its ink height, once in each mode.
 */
#include "objects/tests/InkBox.h"
#include "gdi/Brush.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "objects/PolyObj.h"
#include "objects/ShapePainter.h"

#include <gtest/gtest.h>

namespace
{
// Sets the static mode for one scope and puts 0 back on destruction, so a failing case never
// leaves the mode set for later tests.
struct LineMode
{
    explicit LineMode(int mode) { CShapePainter::s_nLineMode = mode; }
    ~LineMode() { CShapePainter::s_nLineMode = 0; }
};
} // namespace

TEST(LineMode, ExactLinesFollowTheApplicationAndDirectPrintingLeavesDirectMode)
{
    // In every row HasExactLines matches mode 1; IsDirect is false only in the row with mode 1,
    // printing and flag 0x200.
    const struct
    {
        int mode;
        bool printing;
        UINT flags;
        bool exact;
        bool direct;
    } cases[] = {
        {0, false, 0, false, true},    {1, false, 0, true, true},     {1, true, 0, true, true},
        {1, true, 0x200, true, false}, {0, true, 0x200, false, true}, {1, false, 0x200, true, true},
    };
    for (const auto& c : cases)
    {
        LineMode mode(c.mode);
        CImageDC dc(10, 10, RGB(255, 255, 255));
        dc.m_bPrinting = c.printing;
        const CShapePainter painter = CShapePainter::ForDrawing(&dc, c.flags, 0, 0);
        EXPECT_EQ(painter.HasExactLines(), c.exact) << c.mode << c.printing << c.flags;
        EXPECT_EQ(painter.IsDirect(), c.direct) << c.mode << c.printing << c.flags;
        EXPECT_FALSE(painter.IsExactFrame());
    }
    LineMode exact(1);
    CImageDC dc(10, 10, RGB(255, 255, 255));
    // Passing kFrameBand makes IsExactFrame true in mode 1, while plain drawing gave false in
    // every row above.
    EXPECT_TRUE(CShapePainter::ForDrawing(&dc, 0, 0, 0, CShapePainter::kFrameBand).IsExactFrame());
}

TEST(LineMode, AThinDashedPolylineOfAnObjectDrawsOnePixelWideInExactLineMode)
{
    const auto thickness = [](int mode)
    {
        LineMode lineMode(mode);
        CImageDC dc(300, 100, RGB(255, 255, 255));
        CPolyObj line;
        line.m_nPolyType = 1;
        // The line is horizontal at y 50, so its rectangles have zero height and the ink box
        // height is the stroke's thickness.
        line.m_points = {{20, 50}, {150, 50}, {280, 50}};
        line.m_rcPoints = CRect(20, 50, 280, 50);
        line.m_rect = CRect(20, 50, 280, 50);
        line.m_logpen = {PS_DASH, {2, 2}, RGB(0, 0, 0)};
        line.Draw(&dc, 0);
        dc.Flush();
        return InkBox(dc).Height();
    };
    EXPECT_EQ(thickness(1), 1);
    EXPECT_GE(thickness(0), 2);
}
