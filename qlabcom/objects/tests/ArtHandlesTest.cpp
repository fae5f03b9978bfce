#include "gdi/ImageDC.h"
#include "objects/ArtObj.h"

#include <gtest/gtest.h>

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
