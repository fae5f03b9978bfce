#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArtObj.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

std::unique_ptr<CArtObj> MakeArt(int shape, const char* text, CRect rect, int orientation = 0)
{
    auto art = std::make_unique<CArtObj>();
    art->m_rect = rect;
    std::memset(art->m_font.lf.lfFaceName, 0, LF_FACESIZE);
    std::strcpy(art->m_font.lf.lfFaceName, "Arial");
    art->m_font.lf.lfWeight = 700;
    art->m_font.textColor = RGB(0, 0, 128);
    art->m_nArtShape = static_cast<BYTE>(shape);
    art->m_nOrientation = orientation;
    art->SetShapeDefaults();
    art->SetText(text, 0);
    return art;
}

CRect Grown(CRect r, int by)
{
    r.InflateRect(by, by);
    return r;
}

// 300 dots per inch, label units of 1/720 inch.
struct Page
{
    CImageDC dc;
    explicit Page(int width = 1200, int height = 900) : dc(width, height, RGB(255, 255, 255), 300)
    {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(720, 720);
        dc.SetViewportExt(300, 300);
    }
    // Ink inside and outside a rectangle given in label units.
    std::pair<int, int> Ink(CRect labelRect)
    {
        dc.Flush();
        dc.LPtoDP(&labelRect);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255))
                    (labelRect.PtInRect(CPoint(x, y)) ? inside : outside) += 1;
        return {inside, outside};
    }
};

TEST(ArtTextTest, EveryShapeAndOrientationPlacesEachCharacterInsideItsFrame)
{
    const CRect frame(200, 200, 2200, 1400);
    for (int shape = 0; shape <= 5; ++shape)
        for (int orientation = 0; orientation <= 5; ++orientation)
            for (int fit : {0, 1})
            {
                // Without fitting to the path the characters take the band's
                // height and may run past the guide's ends.
                auto art = MakeArt(shape, fit ? "CORVANE" : "OK", frame, orientation);
                art->m_bFitToPath = fit;
                ASSERT_TRUE(art->LayOut()) << shape << "/" << orientation;
                ASSERT_EQ(art->GetChars().size(), fit ? 7u : 2u);
                for (const CArtObj::ArtChar& c : art->GetChars())
                {
                    EXPECT_TRUE(Grown(frame, 40).PtInRect(CPoint(c.x, c.y)))
                        << "shape " << shape << " orientation " << orientation << " fit " << fit
                        << " at " << c.x << "," << c.y;
                    EXPECT_GT(c.height, 0);
                    EXPECT_GT(c.width, 0);
                    EXPECT_GE(c.run->m_font.Size, 10);
                }
            }
}

TEST(ArtTextTest, AStraightBandCentresOrFillsItsGuide)
{
    // Shape 0: the lower guide runs from 5 % to 95 % of the width at 20 %
    // of the height, the upper one at 80 %.
    const CRect frame(0, 0, 2000, 1000);
    auto centred = MakeArt(0, "ABC", frame);
    ASSERT_TRUE(centred->LayOut());
    const auto& a = centred->GetChars();
    const int left = a.front().x - 100;
    const int right = 1900 - a.back().x;
    EXPECT_NEAR(left, right, 40);
    EXPECT_GT(left, 300); // three letters at the band's height leave room
    // Every character stands upright at 15 % across the band.
    for (const CArtObj::ArtChar& c : a)
    {
        EXPECT_EQ(c.angle, 0);
        EXPECT_NEAR(c.y, 800 - 600 * 0.15, 2);
        EXPECT_EQ(c.height, 600);
    }

    auto filled = MakeArt(0, "ABC", frame);
    filled->m_bFitToPath = 1;
    ASSERT_TRUE(filled->LayOut());
    const auto& f = filled->GetChars();
    // The advances share the whole guide: the first character's middle lies
    // half its advance from the start, the last one's as far from the end.
    const int firstHalf = f[0].x - 100;
    const int lastHalf = 1900 - f[2].x;
    EXPECT_GT(firstHalf, 150);
    EXPECT_LT(firstHalf, 450);
    EXPECT_GT(lastHalf, 150);
    EXPECT_LT(lastHalf, 450);
    EXPECT_GT(f[0].width, a[0].width);

    // One character with no spacing stands in the middle.
    auto one = MakeArt(0, "W", frame);
    ASSERT_TRUE(one->LayOut());
    EXPECT_NEAR(one->GetChars()[0].x, 1000, 2);
}

TEST(ArtTextTest, TextIsCutToAHundredCharactersAndReversedOnRequest)
{
    auto art = MakeArt(1, std::string(130, 'x').c_str(), CRect(0, 0, 8000, 600));
    art->m_bFitToPath = 1;
    ASSERT_TRUE(art->LayOut());
    EXPECT_EQ(art->GetChars().size(), 100u);

    auto reversed = MakeArt(0, "AB", CRect(0, 0, 2000, 1000));
    reversed->m_bReverse = 1;
    ASSERT_TRUE(reversed->LayOut());
    EXPECT_EQ(reversed->GetChars()[0].code, 'B');
    EXPECT_EQ(reversed->GetChars()[1].code, 'A');
}

TEST(ArtTextTest, AGuideOfNoLengthDrawsNothing)
{
    auto art = MakeArt(0, "ABC", CRect(500, 500, 500, 900));
    EXPECT_FALSE(art->LayOut());
    Page page;
    art->Draw(&page.dc, 0);
    EXPECT_EQ(page.Ink(CRect(0, 0, 2880, 2160)).first, 0);
}

TEST(ArtTextTest, RingCharactersStandOnTheInnerGuideFacingOutwards)
{
    // A square ring: handle 10 at half the half-size, so the inner guide is
    // the circle of half the half-size.
    const CRect frame(0, 0, 2000, 2000);
    auto art = MakeArt(2, "ABCDEFGHIJKL", frame);
    ASSERT_TRUE(art->LayOut());
    const double inner = 500;
    for (const CArtObj::ArtChar& c : art->GetChars())
        EXPECT_NEAR(std::hypot(c.x - 1000.0, c.y - 1000.0), inner, 3) << char(c.code);
    // Centred over the top: the middle characters stand nearly upright,
    // those before lean left (counter-clockwise), those after right.
    const auto& chars = art->GetChars();
    EXPECT_LT(std::abs(chars[5].angle) + std::abs(chars[6].angle), 400);
    EXPECT_GT(chars[0].angle, 0);
    EXPECT_LT(chars[11].angle, 0);
    EXPECT_LT(chars[0].x, 1000);
    EXPECT_GT(chars[11].x, 1000);
}

TEST(ArtTextTest, FrameCharactersBeyondTheLastSideAreStillPlaced)
{
    // Far more text than the frame's path holds: places run past 2 (g + l)
    // and go on around the frame instead of falling on no side.
    const CRect frame(0, 0, 2000, 1200);
    auto art = MakeArt(3, std::string(60, 'M').c_str(), frame);
    art->m_nSpacing = 1;
    ASSERT_TRUE(art->LayOut());
    ASSERT_EQ(art->GetChars().size(), 60u);
    // The inner rectangle (handle 10 and its mirror) and the outer one.
    const CRect inner(500, 300, 1500, 900);
    for (const CArtObj::ArtChar& c : art->GetChars())
    {
        const CPoint p(c.x, c.y);
        EXPECT_TRUE(Grown(frame, 2).PtInRect(p)) << p.x << "," << p.y;
        EXPECT_FALSE(Grown(inner, -2).PtInRect(p)) << p.x << "," << p.y;
    }
    // On each side the turn follows the frame: upright on top, upside down
    // below, a quarter turn on the sides.
    int top = 0, bottom = 0, sides = 0;
    for (const CArtObj::ArtChar& c : art->GetChars())
    {
        if (c.y < inner.top)
            top += c.angle == 0;
        else if (c.y > inner.bottom)
            bottom += std::abs(c.angle) == 1800;
        else
            sides += std::abs(c.angle) == 900;
    }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_GT(sides, 0);
    EXPECT_EQ(top + bottom + sides, 60);
}

TEST(ArtTextTest, ArchAndWaveCharactersFollowTheSlopeOfTheirGuide)
{
    const CRect frame(0, 0, 3000, 1200);
    for (int shape : {4, 5})
    {
        auto art = MakeArt(shape, "ABCDEFGHIJ", frame);
        art->m_bFitToPath = 1;
        ASSERT_TRUE(art->LayOut()) << shape;
        const auto& chars = art->GetChars();
        // The arch rises to the middle: the first characters turn
        // counter-clockwise, the last clockwise; the wave rises first too.
        EXPECT_GT(chars.front().angle, 50) << shape;
        if (shape == 4)
        {
            EXPECT_LT(chars.back().angle, -50);
        }
        for (size_t i = 1; i < chars.size(); ++i)
            EXPECT_GT(chars[i].x, chars[i - 1].x) << shape;
    }
}

TEST(ArtTextTest, DrawingInksOnlyInsideTheObjectAtAnyRotation)
{
    for (int rotation : {0, 90, 180, 270})
        for (int shape : {0, 2, 3, 4})
        {
            Page page;
            CRect frame(300, 300, 2300, 1300);
            auto art = MakeArt(shape, "Hydro OK", frame);
            art->SetRotation(rotation);
            art->Draw(&page.dc, 0);
            const auto [inside, outside] = page.Ink(Grown(art->GetNormalRect(), 1));
            EXPECT_GT(inside, 2000) << shape << " at " << rotation;
            EXPECT_EQ(outside, 0) << shape << " at " << rotation;
        }
}

} // namespace
