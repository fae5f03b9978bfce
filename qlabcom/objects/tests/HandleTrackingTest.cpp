// Dragging a handle shows the shape as the object's own handle move makes
// it (a polygon's point, a wave's level, a rounded corner, an art text's
// control, an arranged text's path), and leaves the object as it was.
#include "base/Archive.h"
#include "base/MemFile.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/tests/InkBox.h"
#include "objects/tests/ObjectRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace handletracking
{
namespace
{
// Flushes first so that drawing still pending reaches the pixels, then reads them row by row, so
// two 300 x 300 contexts compare whole.
std::vector<COLORREF> Pixels(CImageDC& dc)
{
    dc.Flush();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            pixels.push_back(dc.GetDevicePixel(x, y));
    return pixels;
}

// Three points, (50,50) to (150,50) to (150,150), with a two-wide black pen; the edge case below
// builds from this one and sets m_bState to 0.
std::unique_ptr<CTlObj> Polyline()
{
    auto poly = std::make_unique<CPolyObj>();
    poly->m_nPolyType = 1;
    poly->m_logpen = {PS_SOLID, {2, 2}, RGB(0, 0, 0)};
    for (POINT p : {POINT{50, 50}, POINT{150, 50}, POINT{150, 150}})
        poly->AddPointAndRecalc(p);
    poly->m_bState = 2;
    return poly;
}

std::unique_ptr<CTlObj> Wave()
{
    auto wave = std::make_unique<CSineObj>();
    wave->m_rect = CRect(20, 20, 220, 220);
    wave->m_bState = 2;
    return wave;
}

std::unique_ptr<CTlObj> RoundedRect()
{
    auto rect = std::make_unique<CRectObj>();
    rect->m_nShape = 1;
    rect->m_rect = CRect(20, 20, 220, 220);
    rect->m_nCornerX = rect->m_nCornerY = 40;
    return rect;
}

std::unique_ptr<CTlObj> ArtText()
{
    auto art = std::make_unique<CArtObj>();
    art->m_nArtShape = 1;
    art->m_rect = CRect(20, 40, 260, 200);
    return art;
}

std::unique_ptr<CTlObj> ArrangedText()
{
    auto arranged = std::make_unique<CArrangeObj>();
    arranged->m_rect = CRect(40, 40, 240, 240);
    arranged->m_nKind = 2;
    arranged->MakeDefaultShapes();
    arranged->m_bState = 2;
    return arranged;
}

// One drag: the maker builds a fresh object each time, and handle, target point and mode go to
// TrackHandle unchanged.
struct Case
{
    const char* name;
    std::function<std::unique_ptr<CTlObj>()> make;
    int handle;
    POINT to;
    int mode;
};
} // namespace

TEST(HandleTracking, TheFeedbackIsTheObjectsOwnHandleMoveAndTheObjectStays)
{
    const Case cases[] = {
        {"polyline point", Polyline, 3, {250, 260}, 2},
        {"wave crest", Wave, 2, {60, 80}, 2},
        {"wave base line", Wave, 1, {20, 180}, 2},
        {"rounded corner", RoundedRect, 9, {120, 120}, 1},
        {"art control", ArtText, 9, {30, 60}, 1},
        {"arranged path", ArrangedText, 1, {10, 10}, 2},
        {"polyline edge",
         []
         {
             std::unique_ptr<CTlObj> poly = Polyline();
             poly->m_bState = 0;
             return poly;
         },
         8,
         {280, 270},
         1},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CTlObj> object = c.make();
        // The stored record taken before tracking proves byte for byte that TrackHandle changes
        // nothing in the object.
        const std::vector<BYTE> before = RecordOf(*object);
        const CRect rect = object->m_rect;

        CImageDC tracked(300, 300);
        CRect out;
        // Tracking draws its feedback into this context and reports the rectangle it shows through
        // out.
        object->TrackHandle(&tracked, c.handle, c.to.x, c.to.y, c.mode, &out);

        // What the drop would make, drawn the same way.
        std::unique_ptr<CTlObj> moved = c.make();
        moved->MoveHandleTo(c.handle, c.to.x, c.to.y);
        CImageDC expected(300, 300);
        moved->DrawShape(&expected, moved->GetNormalRect());
        EXPECT_EQ(out, moved->GetNormalRect()) << c.name;
        const std::vector<COLORREF> shown = Pixels(tracked);
        EXPECT_TRUE(shown == Pixels(expected)) << c.name;

        // The move showed something other than the shape as it stands.
        std::unique_ptr<CTlObj> still = c.make();
        CImageDC unmoved(300, 300);
        still->DrawShape(&unmoved, still->GetNormalRect());
        // Without this check a drag that changed nothing would still pass, since both drawings
        // would match the unmoved shape.
        EXPECT_FALSE(shown == Pixels(unmoved)) << c.name;

        EXPECT_EQ(object->m_rect, rect) << c.name;
        EXPECT_TRUE(RecordOf(*object) == before) << c.name;
    }
}

// A flat wave hits only along its line, whatever its pen; a wave's hit band
// runs from its crest to the crest's mirror.
TEST(HandleTracking, AWaveHitsInTheBandOfItsLevelsNotAPenWiderOne)
{
    CSineObj wave;
    wave.m_rect = CRect(0, 0, 400, 200);
    wave.m_logpen.lopnWidth = {40, 40};
    wave.m_nLevel1 = wave.m_nLevel2 = 50;
    // The rectangle is 200 high, so with both levels at 50 the band collapses to the line at y
    // 100. The probe across it hits, while probes 20 to 30 away miss even with a 40-wide pen.
    EXPECT_TRUE(wave.Intersects(CRect(100, 95, 110, 105)));
    EXPECT_FALSE(wave.Intersects(CRect(100, 70, 110, 80)));
    EXPECT_FALSE(wave.Intersects(CRect(100, 120, 110, 130)));

    // With the second level at 30, the probes at 62 to 68 and 132 to 138 both hit, and they lie
    // mirrored about y 100. The probe at 30 to 50, further out, misses.
    wave.m_nLevel2 = 30;
    EXPECT_TRUE(wave.Intersects(CRect(100, 62, 110, 68)));
    EXPECT_TRUE(wave.Intersects(CRect(100, 132, 110, 138)));
    EXPECT_FALSE(wave.Intersects(CRect(100, 30, 110, 50)));

    // Turned a quarter with both levels at 50, the line runs upright through x 200. A probe across
    // x 200 hits, and one 30 to 40 to its left misses.
    wave.m_nRotation = 90;
    wave.m_nLevel2 = 50;
    EXPECT_TRUE(wave.Intersects(CRect(195, 10, 205, 20)));
    EXPECT_FALSE(wave.Intersects(CRect(160, 10, 170, 20)));
}
} // namespace handletracking
