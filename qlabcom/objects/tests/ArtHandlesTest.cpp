#include "gdi/ImageDC.h"
#include "objects/ArtObj.h"
#include "objects/tests/LabelBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>

namespace arthandles
{
namespace
{
constexpr COLORREF kPaper = RGB(255, 255, 255);

// Ink outside every handle square of the object, and ink outside `inside`.
struct Ink
{
    int outsideHandles = 0;
    int outsideRect = 0;
};

Ink InkOf(const CArtObj& art, CImageDC& dc, const CRect& inside)
{
    dc.Flush();
    Ink ink;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
        {
            if (dc.GetDevicePixel(x, y) == kPaper)
                continue;
            bool onHandle = false;
            for (int handle = 1; handle <= art.GetHandleCount(1) && !onHandle; ++handle)
            {
                const POINT p = art.GetHandlePoint(handle, 1);
                onHandle = std::abs(x - p.x) <= 4 && std::abs(y - p.y) <= 4;
            }
            ink.outsideHandles += onHandle ? 0 : 1;
            ink.outsideRect += inside.PtInRect(CPoint(x, y)) ? 0 : 1;
        }
    return ink;
}
} // namespace

TEST(ArtHandles, TheGuidesAreDrawnUnderTheHandlesOnlyWhenShown)
{
    for (int rotation : {0, 90})
        for (BYTE shape : {BYTE{0}, BYTE{2}, BYTE{4}})
            for (int shown : {0, 1})
            {
                CArtObj art;
                art.m_rect = CRect(40, 60, 240, 160);
                art.m_nArtShape = shape;
                art.SetRotation(rotation);
                art.m_bShowGuides = shown;
                CImageDC dc(300, 300, kPaper);
                art.DrawHandles(&dc, 1);
                CRect frame = art.GetNormalRect();
                frame.InflateRect(5, 5);
                const Ink ink = InkOf(art, dc, frame);
                if (shown)
                    EXPECT_GT(ink.outsideHandles, 50) << rotation << "/" << int(shape);
                else
                    EXPECT_EQ(ink.outsideHandles, 0) << rotation << "/" << int(shape);
                // The guides turn with the object and stay in its frame.
                EXPECT_EQ(ink.outsideRect, 0) << rotation << "/" << int(shape);
            }
}
} // namespace arthandles

namespace arthandles
{
// A label file may hold any percentages; read, they lie within the
// handles' bounds, so that a handle's lower bound never passes its upper.
TEST(ArtHandles, StoredPercentagesAreReadWithinTheHandlesBounds)
{
    struct Case
    {
        BYTE shape;
        std::array<int, 6> stored;
        std::array<int, 6> read;
    } cases[] = {
        // Upper at least 5 above its lower partner and at most 95; lower
        // from 5 to 90.
        {0, {3, 200, 99, -40, 7, 7}, {95, 95, 90, 5, 7, 7}},
        {1, {20, 50, 96, 30, 49, 2}, {35, 54, 95, 30, 49, 5}},
        {4, {INT_MIN, INT_MAX, 60, INT_MAX, INT_MIN, 60}, {95, 95, 65, 90, 5, 60}},
        {2, {0, 100, -5, 96, 1, 2}, {10, 95, 10, 95, 1, 2}},
        {3, {50, 60, 70, 80, 0, 0}, {50, 60, 70, 80, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CArtObj art;
        art.m_nArtShape = c.shape;
        art.m_rect = CRect(0, 0, 1000, 400);
        art.m_anControl = c.stored;
        const Bytes bytes = ObjectBytes(art);
        const auto read = ReadObjectBytes(bytes);
        auto* loaded = dynamic_cast<CArtObj*>(read.get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_anControl, c.read) << int(c.shape);
        // Every handle can then be dragged anywhere and keeps its bounds.
        for (int handle = 9; handle <= loaded->GetHandleCount(1); ++handle)
            for (const CPoint to : {CPoint(-500, -500), CPoint(500, 200), CPoint(2000, 2000)})
            {
                loaded->MoveHandleTo(handle, to.x, to.y);
                loaded->ConstrainHandlePoint(handle, to, 1, loaded->m_rect);
            }
        for (int k = 0; k < (c.shape == 2 || c.shape == 3 ? 4 : 6); ++k)
            EXPECT_TRUE(loaded->m_anControl[k] >= 5 && loaded->m_anControl[k] <= 95)
                << int(c.shape) << " " << k;
    }
}
} // namespace arthandles
