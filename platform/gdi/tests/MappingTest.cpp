/*
 * Tests CMapping, which turns logical points into device pixels from a mapping mode, the device
 * resolution, the window and viewport origins and extents, and the CDC methods that wrap it. The
 * fixed modes take their scale from the resolution with y pointing up; the anisotropic mode keeps
 * the extents it is given, and the isotropic mode trims the viewport extent so that units stay
 * square.
 */
#include "gdi/Mapping.h"
#include "gdi/DC.h"

#include <gtest/gtest.h>

namespace
{

// One mode at one resolution used for both axes, with a logical point and the device point it
// should map to.
struct ModeCase
{
    int mode;
    int dpi;
    POINT logical;
    POINT device;
};

} // namespace

TEST(Mapping, FixedModesMapByResolutionWithTheYAxisUp)
{
    // One inch in each mode's units lands dpi pixels right and up.
    const ModeCase cases[] = {
        {MM_TEXT, 96, {100, 50}, {100, 50}},
        {MM_LOMETRIC, 96, {254, 254}, {96, -96}},
        {MM_HIMETRIC, 600, {2540, -2540}, {600, 600}},
        {MM_LOENGLISH, 600, {100, 100}, {600, -600}},
        {MM_HIENGLISH, 300, {1000, 500}, {300, -150}},
        {MM_TWIPS, 96, {1440, 720}, {96, -48}},
        // Fractions round to the nearest pixel.
        {MM_LOMETRIC, 96, {10, 0}, {4, 0}},
    };
    for (const ModeCase& c : cases)
    {
        CMapping mapping;
        mapping.SetMode(c.mode, c.dpi, c.dpi);
        const POINT d = mapping.LPtoDP(c.logical);
        EXPECT_EQ(d.x, c.device.x) << "mode " << c.mode;
        EXPECT_EQ(d.y, c.device.y) << "mode " << c.mode;
        const POINT back = mapping.DPtoLP(c.device);
        // LOMETRIC is skipped: mapping 4 pixels back gives 10.58 units, which rounds to 11, not
        // 10.
        if (c.logical.x % 10 == 0 && c.mode != MM_LOMETRIC)
        {
            EXPECT_EQ(back.x, c.logical.x) << "mode " << c.mode;
        }
    }
}

TEST(Mapping, OriginsShiftBothWays)
{
    CMapping mapping;
    mapping.SetMode(MM_ANISOTROPIC, 96, 96);
    mapping.SetWindowOrg(100, 200);
    mapping.SetViewportOrg(10, 20);
    mapping.SetWindowExt(1000, 1000, 96, 96);
    mapping.SetViewportExt(500, -250, 96, 96);
    // x is (300 - 100) * 500 / 1000 + 10 = 110 and y is (400 - 200) * -250 / 1000 + 20 = -30.
    const POINT d = mapping.LPtoDP({300, 400});
    EXPECT_EQ(d.x, 10 + 100);
    EXPECT_EQ(d.y, 20 - 50);
    const POINT l = mapping.DPtoLP(d);
    EXPECT_EQ(l.x, 300);
    EXPECT_EQ(l.y, 400);
}

TEST(Mapping, FixedModesIgnoreNewExtents)
{
    CMapping mapping;
    mapping.SetMode(MM_LOMETRIC, 96, 96);
    // The call succeeds, but LOMETRIC keeps its window extent of 254 to 96 pixels.
    EXPECT_TRUE(mapping.SetWindowExt(1, 1, 96, 96));
    EXPECT_EQ(mapping.GetWindowExt().cx, 254);
    // A zero extent is refused.
    EXPECT_FALSE(mapping.SetWindowExt(0, 5, 96, 96));
}

TEST(Mapping, AnisotropicKeepsTheExtentsItFinds)
{
    // The grid printing sets anisotropic mode and reads the extents to see
    // whether someone scaled the context before.
    CMapping mapping;
    mapping.SetMode(MM_ANISOTROPIC, 600, 600);
    // A fresh anisotropic mapping starts at one to one.
    EXPECT_EQ(mapping.GetWindowExt().cx, 1);
    EXPECT_EQ(mapping.GetViewportExt().cy, 1);
    mapping.SetViewportExt(6, 6, 600, 600);
    // A viewport extent of 6 against a window of 1 makes 10 logical units 60 pixels.
    EXPECT_EQ(mapping.LPtoDP({10, 10}).x, 60);
    CMapping fromMetric;
    fromMetric.SetMode(MM_LOMETRIC, 96, 96);
    // Switching from a fixed mode keeps that mode's extents and its upward y.
    fromMetric.SetMode(MM_ANISOTROPIC, 96, 96);
    EXPECT_EQ(fromMetric.GetWindowExt().cx, 254);
    EXPECT_EQ(fromMetric.GetViewportExt().cy, -96);
}

TEST(Mapping, IsotropicShrinksTheAxisWithTheLargerScale)
{
    struct Case
    {
        SIZE window, viewport, expected;
    } cases[] = {
        // A wide viewport: x would be 2 pixels a unit, y 1; x shrinks.
        {{100, 100}, {200, 100}, {100, 100}},
        // A tall one: y shrinks, its sign kept.
        {{100, 100}, {100, -300}, {100, -100}},
        // Unequal window extents keep the units square.
        {{200, 100}, {400, 400}, {400, 200}},
    };
    for (const Case& c : cases)
    {
        CMapping mapping;
        mapping.SetMode(MM_ISOTROPIC, 96, 96);
        mapping.SetWindowExt(c.window.cx, c.window.cy, 96, 96);
        mapping.SetViewportExt(c.viewport.cx, c.viewport.cy, 96, 96);
        EXPECT_EQ(mapping.GetViewportExt().cx, c.expected.cx);
        EXPECT_EQ(mapping.GetViewportExt().cy, c.expected.cy);
        EXPECT_DOUBLE_EQ(std::abs(mapping.ScaleX()), std::abs(mapping.ScaleY()));
    }
    // A device with oblong pixels keeps units of equal physical length.
    CMapping oblong;
    // At 200 by 100 dpi, 2 pixels a unit is 0.01 inch across but 0.02 inch down, so y is cut to 1
    // pixel a unit.
    oblong.SetMode(MM_ISOTROPIC, 200, 100);
    oblong.SetWindowExt(100, 100, 200, 100);
    oblong.SetViewportExt(200, 200, 200, 100);
    EXPECT_EQ(oblong.GetViewportExt().cx, 200);
    EXPECT_EQ(oblong.GetViewportExt().cy, 100);
}

TEST(Mapping, ContextConvertsPointsRectsAndSizes)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.SetMapMode(MM_LOENGLISH), MM_TEXT);
    POINT p{100, -200};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 96);
    // 100 hundredths of an inch are 96 pixels at 96 dpi, and -200 turns into 192 as y points down
    // on the device.
    EXPECT_EQ(p.y, 192);
    dc.DPtoLP(&p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, -200);
    SIZE s{100, 100};
    dc.LPtoDP(&s);
    EXPECT_EQ(s.cx, 96);
    EXPECT_EQ(s.cy, 96); // sizes stay positive
    // Returns the previous origin.
    EXPECT_EQ(dc.OffsetViewportOrg(5, 6), CPoint(0, 0));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(5, 6));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 30);
    // Returns the old extent; x becomes 20 * 1 / 2 = 10 and y becomes 30 * 2 / 1 = 60.
    EXPECT_EQ(dc.ScaleViewportExt(1, 2, 2, 1), CSize(20, 30));
    EXPECT_EQ(dc.GetViewportExt(), CSize(10, 60));
}
