#include "base/Archive.h"
#include "base/MemFile.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArtObj.h"
#include "objects/ImportBytes.h"
#include "objects/tests/InkBox.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    // The device box of everything not white, and the darkest channel.
    CRect InkBox(int* darkest = nullptr)
    {
        dc.Flush();
        CRect box(dc.GetWidth(), dc.GetHeight(), -1, -1);
        int dark = 255;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
            {
                const COLORREF c = dc.GetDevicePixel(x, y);
                if (c == RGB(255, 255, 255))
                    continue;
                box = CRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                            std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1));
                dark = std::min({dark, int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))});
            }
        if (darkest)
            *darkest = dark;
        return box;
    }
    CRect ToDevice(CRect labelRect)
    {
        dc.LPtoDP(&labelRect);
        return labelRect;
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

// Older files hold spacings below -3, which stretch a character by a
// negative factor: only a factor of 0 fails, so such a text still draws.
TEST(ArtTextTest, ANegativeSpacingOfAnOlderFileStillDraws)
{
    const CRect frame(200, 200, 2200, 1400);
    for (const int spacing : {-4, -20})
        for (const int fit : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "spacing " << spacing << " fit " << fit);
            auto art = MakeArt(0, "ABC", frame);
            art->m_nSpacing = spacing;
            art->m_bFitToPath = fit;
            EXPECT_TRUE(art->LayOut());
            Page page;
            art->Draw(&page.dc, 0);
            EXPECT_GT(page.Ink(frame).first, 0);
        }
}

// Each character of decorative text is drawn from its outline alone: an
// underline or a strike-out of the font draws no line under or through it.
TEST(ArtTextTest, CharactersAreDrawnWithoutUnderlineOrStrikeOut)
{
    const auto pixels = [](int underline, int strikeout)
    {
        auto art = MakeArt(0, "HYDRO", CRect(100, 100, 2500, 1000));
        art->m_font.Underline = underline;
        art->m_font.Strikeout = strikeout;
        Page page;
        art->Draw(&page.dc, 0);
        page.dc.Flush();
        return DevicePixels(page.dc);
    };
    const std::vector<COLORREF> plain = pixels(0, 0);
    ASSERT_NE(std::count(plain.begin(), plain.end(), RGB(255, 255, 255)),
              static_cast<std::ptrdiff_t>(plain.size()));
    EXPECT_TRUE(pixels(1, 0) == plain);
    EXPECT_TRUE(pixels(0, 1) == plain);
    EXPECT_TRUE(pixels(1, 2) == plain);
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

TEST(ArtTextTest, FrameCharactersFollowTheSidesAndRunOnPastTheCorners)
{
    // Far more text than the frame's path holds, centred on the top side:
    // it runs round the corners onto the sides, and what is left over runs
    // on along the bottom side and the last (left) side past their ends,
    // never round onto another side.
    const CRect frame(0, 0, 2000, 1200);
    auto art = MakeArt(3, std::string(60, 'M').c_str(), frame);
    art->m_nSpacing = 1;
    ASSERT_TRUE(art->LayOut());
    ASSERT_EQ(art->GetChars().size(), 60u);
    // The inner rectangle (handle 10 and its mirror).
    const CRect inner(500, 300, 1500, 900);
    int top = 0, bottom = 0, sides = 0, beyond = 0;
    for (const CArtObj::ArtChar& c : art->GetChars())
    {
        const CPoint p(c.x, c.y);
        EXPECT_FALSE(Grown(inner, -2).PtInRect(p)) << p.x << "," << p.y;
        if (!Grown(frame, 2).PtInRect(p))
        {
            // Past the bottom side's right end, or past the left side's
            // top end.
            const bool alongBottom = p.y > inner.bottom && p.x > frame.right;
            const bool alongLeft = p.x < inner.left && p.y < frame.top;
            EXPECT_TRUE(alongBottom || alongLeft) << p.x << "," << p.y;
            ++beyond;
            continue;
        }
        // On each side the turn follows the frame: upright on top, upside
        // down below, a quarter turn on the sides.
        if (c.y > inner.bottom)
            bottom += std::abs(c.angle) == 1800;
        else if (c.y < inner.top && c.x >= inner.left && c.x <= inner.right)
            top += c.angle == 0;
        else
            sides += std::abs(c.angle) == 900;
    }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_GT(sides, 0);
    EXPECT_GT(beyond, 0);
    EXPECT_EQ(top + bottom + sides + beyond, 60);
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

TEST(ArtTextTest, TheBandIsWhatIsHitAtEveryShapeAndTurn)
{
    // A small probe in the middle of the band hits; one in the corner of
    // the rectangle, outside every shape's band, does not; one away from
    // the object misses on the base test.
    const CRect frame(1000, 1000, 3000, 2000);
    for (int shape = 0; shape <= 5; ++shape)
        for (int rotation : {0, 90, 180})
        {
            auto art = MakeArt(shape, "HIT", frame);
            art->SetRotation(rotation);
            const CRect r = art->GetNormalRect();
            const CPoint c = r.CenterPoint();
            EXPECT_TRUE(art->Intersects(CRect(c.x - 2, c.y - 2, c.x + 2, c.y + 2)))
                << shape << " at " << rotation;
            EXPECT_FALSE(art->Intersects(CRect(r.left + 1, r.top + 1, r.left + 9, r.top + 9)))
                << shape << " at " << rotation;
            EXPECT_FALSE(art->Intersects(CRect(r.right + 10, r.top, r.right + 40, r.bottom)));
            // The whole rectangle meets the band.
            EXPECT_TRUE(art->Intersects(r));
        }
    // Between a straight band's guides, not above its upper one.
    auto band = MakeArt(0, "HIT", frame);
    EXPECT_TRUE(band->Intersects(CRect(1500, 1750, 1510, 1760)));
    EXPECT_FALSE(band->Intersects(CRect(1500, 1100, 1510, 1150)));
}

TEST(ArtTextTest, ControlHandlesArePickedWhereTheyAreDrawn)
{
    const CRect frame(0, 0, 3000, 1500);
    for (int shape : {0, 1, 2, 5})
        for (int rotation : {0, 90})
        {
            auto art = MakeArt(shape, "PICK", frame);
            art->SetRotation(rotation);
            for (int handle = 9; handle <= art->GetHandleCount(1); ++handle)
                EXPECT_EQ(art->HitTest(art->GetHandlePoint(handle, 1), {20, 20}, 1), handle)
                    << shape << " at " << rotation;
        }
}

TEST(ArtTextTest, ConstrainedControlHandlesMoveTheirPartnersOrKeepToTheDiagonal)
{
    const CRect frame(0, 0, 2000, 1000);
    const RECT start = frame;
    // Bent and arched bands: the outer handles of one curve move together,
    // each within its pair's rules; the middle one moves alone.
    struct Case
    {
        int shape;
        int handle;
        int y;
        int moved;
        int other;
        int expected;
    } cases[] = {
        {1, 9, 100, 0, 2, 90},  // upper left to 90 %: upper right follows
        {1, 11, 300, 2, 0, 70}, // upper right to 70 %: upper left follows
        {4, 14, 700, 5, 3, 30}, // lower right to 30 %: lower left follows
        {4, 12, 980, 3, 5, 5},  // held at 5 % from below
        {1, 10, 200, 1, 1, 80}, // the middle moves alone
    };
    for (const Case& c : cases)
    {
        auto art = MakeArt(c.shape, "AB", frame);
        const std::array<int, 6> before = art->m_anControl;
        const POINT x = art->GetHandlePoint(c.handle, 1);
        const POINT got = art->ConstrainHandlePoint(c.handle, {x.x, c.y}, 1, start);
        EXPECT_EQ(art->m_anControl[c.other], c.expected) << c.shape << "/" << c.handle;
        const POINT now = art->GetHandlePoint(c.handle, 1);
        EXPECT_EQ(got.x, now.x);
        EXPECT_EQ(got.y, now.y);
        for (int k = 0; k < 6; ++k)
        {
            if (k != c.moved && k != c.other)
            {
                EXPECT_EQ(art->m_anControl[k], before[k]) << k;
            }
        }
        EXPECT_TRUE(art->LayOut());
    }

    // A ring's handle is put on the diagonal: equal percentages.
    auto ring = MakeArt(2, "RING", CRect(0, 0, 2000, 1000), 0);
    const POINT got = ring->ConstrainHandlePoint(10, {700, 150}, 1, start);
    EXPECT_EQ(ring->m_anControl[2], ring->m_anControl[3]);
    EXPECT_NEAR(double(got.y) / got.x, 0.5, 0.02);
}

TEST(ArtTextTest, QueriesAndCopiedAttributes)
{
    auto art = MakeArt(0, "Q", CRect(0, 0, 1000, 500));
    const std::pair<int, int> answers[] = {{4, 1}, {14, 0x402FF}, {22, 197}, {1, 1}, {16, 0}};
    for (auto [code, answer] : answers)
        EXPECT_EQ(art->QueryState(code), answer) << code;
    art->m_nMergeField = 1;
    EXPECT_EQ(art->QueryState(4), 0);

    // From a bent band: shape, orientation and switches come over, text,
    // spacing and place stay; the new shape starts from its own handles,
    // so the straight band's percentages cannot close it.
    auto source = MakeArt(1, "SOURCE", CRect(0, 0, 3000, 900), 3);
    source->m_bFitToPath = source->m_bFitToFrame = source->m_bReverse = 1;
    source->m_bShowGuides = 1;
    source->m_nSpacing = 4;
    source->m_font.textColor = RGB(200, 0, 0);
    auto target = MakeArt(0, "TARGET", CRect(100, 100, 2100, 1100));
    target->m_anControl = {90, 90, 10, 10, 0, 0};
    ASSERT_TRUE(target->CopyAttributes(source.get(), UINT(-1)));
    EXPECT_EQ(target->m_nArtShape, 1);
    EXPECT_EQ(target->m_nOrientation, 3);
    EXPECT_EQ(target->m_bFitToPath + target->m_bFitToFrame + target->m_bReverse +
                  target->m_bShowGuides,
              4);
    EXPECT_EQ(target->m_nSpacing, 0);
    EXPECT_EQ(target->GetText(), CString("TARGET"));
    EXPECT_EQ(target->m_font.textColor, RGB(200, 0, 0));
    EXPECT_EQ(target->m_anControl, (std::array<int, 6>{80, 95, 80, 20, 35, 20}));
    EXPECT_TRUE(target->LayOut());

    auto back = MakeArt(1, "BACK", CRect(0, 0, 2000, 1000));
    ASSERT_TRUE(back->CopyAttributes(MakeArt(0, "X", CRect(0, 0, 10, 10)).get(), UINT(-1)));
    EXPECT_EQ(back->m_anControl, (std::array<int, 6>{80, 80, 20, 20, 0, 0}));
    EXPECT_TRUE(back->LayOut());
    // The same shape keeps the target's own handles.
    auto same = MakeArt(0, "SAME", CRect(0, 0, 2000, 1000));
    same->m_anControl = {70, 90, 10, 30, 0, 0};
    same->CopyAttributes(MakeArt(0, "X", CRect(0, 0, 10, 10)).get(), UINT(-1));
    EXPECT_EQ(same->m_anControl[0], 70);
}

TEST(ArtTextTest, FittedToTheFrameTheTextFillsItWithoutSpilling)
{
    // Short texts leave most of the band empty and long ones run past the
    // guide's ends; fitted, both fill the frame along one axis and ink
    // nothing outside it. The characters' cells fill it, so capitals
    // without descenders ink somewhat less.
    const CRect frame(300, 300, 2300, 1300);
    for (int shape = 0; shape <= 5; ++shape)
        for (const char* text : {"Hi", "Hydrostatic test passed 2026"})
            for (int rotation : {0, 90})
            {
                Page page(1200, 1200);
                auto art = MakeArt(shape, text, frame);
                art->m_bFitToFrame = 1;
                art->SetRotation(rotation);
                art->Draw(&page.dc, 0);
                const CRect object = page.ToDevice(art->GetNormalRect());
                const auto [inside, outside] = page.Ink(Grown(art->GetNormalRect(), 1));
                EXPECT_EQ(outside, 0) << shape << " " << text << " at " << rotation;
                const CRect ink = page.InkBox();
                const double filled = std::max(double(ink.Width()) / object.Width(),
                                               double(ink.Height()) / object.Height());
                EXPECT_GT(filled, 0.6) << shape << " " << text << " at " << rotation;
                EXPECT_GT(inside, 1000);
            }
}

TEST(ArtTextTest, GreyedSingleColourDrawingTurnsTheTextGrey)
{
    struct Case
    {
        UINT flags;
        int keep;
        bool grey;
    } cases[] = {
        {0x2000 | 0x40, 0, true},
        {0x2000 | 0x40, 1, false},
        {0x40, 0, false},
        {0x2000, 0, false},
    };
    for (const Case& c : cases)
    {
        Page page;
        page.dc.SetTextColor(RGB(0, 0, 0));
        auto art = MakeArt(0, "GREY", CRect(300, 300, 2300, 1300));
        art->m_font.textColor = RGB(0, 0, 0);
        art->m_bKeepTextColour = c.keep;
        art->Draw(&page.dc, c.flags);
        int darkest = 255;
        const CRect ink = page.InkBox(&darkest);
        ASSERT_FALSE(ink.IsRectEmpty()) << c.flags;
        if (c.grey)
        {
            EXPECT_GE(darkest, 120) << c.flags;
            EXPECT_LE(darkest, 136) << c.flags;
        }
        else
        {
            EXPECT_LT(darkest, 40) << c.flags << " keep " << c.keep;
        }
    }
}

// ---- the older shape file's art text record

std::array<BYTE, flatimport::kPageRecordSize> OlderHeader()
{
    std::array<BYTE, flatimport::kPageRecordSize> header{};
    auto put32 = [&header](int at, DWORD v)
    {
        for (int k = 0; k < 4; ++k)
            header[at + k] = static_cast<BYTE>(v >> (8 * k));
    };
    put32(flatimport::kResolutionOffset, 300);
    put32(78, RGB(255, 255, 255));
    put32(82, RGB(0, 0, 0));
    put32(86, RGB(0, 0, 200)); // colour index 1
    return header;
}

struct OlderArt
{
    int style = 0;
    int orientation = 0;
    int spacing = 0;
    int switches = 0;
    int fontStyle = 0;
    int size = 0;
    std::string text = "OLD";
    int rotationBit = 0;

    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> b;
        auto put16 = [&b](int v)
        {
            b.push_back(static_cast<BYTE>(v));
            b.push_back(static_cast<BYTE>(v >> 8));
        };
        put16(257);
        // The common record: flags, colour index 1, rectangle 100,50 - 600,250
        // in 1/300 inch.
        put16(0);
        put16(rotationBit ? 0x10 : 0);
        put16(1);
        put16(0);
        for (int v : {100, 50, 600, 250})
            put16(v);
        while (b.size() < 2 + 24)
            b.push_back(0);
        for (int v : {style, orientation, spacing, switches, fontStyle, size})
            put16(v);
        for (size_t k = 0; k < 32; ++k)
            b.push_back(k < text.size() ? static_cast<BYTE>(text[k]) : 0);
        return b;
    }
};

int Import(CArtObj& art, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    const auto header = OlderHeader();
    return art.ImportRecord(&file, 31, header.data());
}

TEST(ArtTextTest, OlderShapeFileRecordsBecomeTodaysArtText)
{
    struct Case
    {
        OlderArt record;
        int shape;
        int rotation;
        CRect rect;
        std::array<int, 6> control;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, "OLD"}, 0, 0, CRect(240, 120, 1440, 600), {80, 80, 20, 20, 0, 0}},
        {{4, 3, 2, 3, 2, 240, "BENT"}, 1, 0, CRect(240, 120, 1440, 600), {60, 95, 60, 5, 40, 5}},
        // The circle takes the centred square of the rectangle.
        {{6, 1, 0, 0, 1, 0, "RING"}, 2, 0, CRect(600, 120, 1080, 600), {90, 90, 50, 50, 0, 0}},
        {{11, 5, -3, 8, 0, 0, "WAVE"}, 5, 0, CRect(240, 120, 1440, 600), {80, 95, 80, 20, 35, 20}},
        // The upward band adds its turn to the record's.
        {{12, 0, 0, 0, 0, 0, "UP", 1}, 0, 0, CRect(240, 120, 1440, 600), {80, 80, 20, 20, 0, 0}},
        {{8, 2, 0, 0, 0, 0, std::string(32, 'F')},
         3,
         0,
         CRect(240, 120, 1440, 600),
         {90, 90, 60, 60, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CArtObj art;
        ASSERT_EQ(Import(art, c.record.Bytes()), 70) << c.record.style << art.GetImportError();
        EXPECT_TRUE(art.GetImportError().IsEmpty());
        EXPECT_EQ(art.m_nArtShape, c.shape);
        EXPECT_EQ(art.m_anControl, c.control);
        EXPECT_TRUE(art.GetNormalRect() == c.rect) << c.record.style;
        EXPECT_EQ(art.m_nOrientation, c.record.orientation);
        EXPECT_EQ(art.m_nSpacing, c.record.spacing);
        EXPECT_EQ(art.m_bReverse, c.record.switches & 1);
        EXPECT_EQ(art.m_bFitToPath, (c.record.switches >> 1) & 1);
        EXPECT_EQ(art.m_bFitToFrame, (c.record.switches >> 2) & 1);
        EXPECT_EQ(art.m_bShowGuides, (c.record.switches >> 3) & 1);
        EXPECT_EQ(art.GetText(), CString(c.record.text.c_str()));
        EXPECT_EQ(art.m_font.lf.lfItalic != 0, (c.record.fontStyle & 1) != 0);
        EXPECT_EQ(art.m_font.lf.lfWeight >= 700, (c.record.fontStyle & 2) != 0);
        if (c.record.size > 0)
        {
            EXPECT_EQ(art.m_font.Size, c.record.size);
        }
        EXPECT_EQ(art.m_font.textColor, RGB(0, 0, 200));
        EXPECT_TRUE(art.LayOut());
    }
    CArtObj up;
    OlderArt upward;
    upward.style = 12;
    upward.rotationBit = 1;
    ASSERT_EQ(Import(up, upward.Bytes()), 70);
    EXPECT_EQ(up.m_nRotation, 0); // 270 + 90
    upward.rotationBit = 0;
    ASSERT_EQ(Import(up, upward.Bytes()), 70);
    EXPECT_EQ(up.m_nRotation, 90);
}

TEST(ArtTextTest, DamagedOlderRecordsAreRefusedWithAReason)
{
    auto with = [](auto change)
    {
        OlderArt record;
        change(record);
        return record.Bytes();
    };
    const std::vector<BYTE> good = OlderArt().Bytes();
    struct Case
    {
        const char* what;
        std::vector<BYTE> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "tag"},
        {"tag only", {good.begin(), good.begin() + 2}, "common part"},
        {"half the common part", {good.begin(), good.begin() + 14}, "common part"},
        {"one settings byte short", {good.begin(), good.end() - 1}, "settings"},
        {"wrong tag", with([](OlderArt&) {}), nullptr},
        {"unknown style", with([](OlderArt& r) { r.style = 13; }), "style"},
        {"style far out", with([](OlderArt& r) { r.style = 0xFFFF; }), "style"},
        {"orientation 6", with([](OlderArt& r) { r.orientation = 6; }), "orientation"},
        {"spacing 21", with([](OlderArt& r) { r.spacing = 21; }), "spacing"},
        {"spacing -21", with([](OlderArt& r) { r.spacing = -21; }), "spacing"},
    };
    cases[4].bytes[0] = 0x02; // 258
    cases[4].reason = "tag";
    for (const Case& c : cases)
    {
        CArtObj art;
        EXPECT_EQ(Import(art, c.bytes), 0) << c.what;
        EXPECT_NE(std::string(art.GetImportError()).find(c.reason), std::string::npos)
            << c.what << ": " << art.GetImportError();
    }
    // A header without a resolution cannot size the rectangle.
    CArtObj art;
    std::vector<BYTE> bytes = good;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    std::array<BYTE, flatimport::kPageRecordSize> header{};
    EXPECT_EQ(art.ImportRecord(&file, 31, header.data()), 0);
}

TEST(ArtTextTest, ALabelOfFittedGreyedAndImportedArtTextInksEachInItsFrame)
{
    // Looked at as PNG with CORVANE_KEEP_LABEL_PNG set to a folder.
    Page page(1200, 900);
    std::vector<std::unique_ptr<CArtObj>> objects;
    auto add = [&](int shape, const char* text, CRect rect, int fitToFrame, int rotation)
    {
        auto art = MakeArt(shape, text, rect);
        art->m_bFitToFrame = fitToFrame;
        art->SetRotation(rotation);
        objects.push_back(std::move(art));
    };
    add(0, "FITTED", {40, 40, 1400, 700}, 1, 0);
    add(0, "UNFITTED", {1460, 40, 2840, 700}, 0, 0);
    add(2, "ROUND THE RING ROUND", {40, 760, 1000, 1640}, 1, 0);
    add(4, "ARCH", {1060, 760, 2000, 1200}, 1, 0);
    add(5, "A LONG WAVE OF TEXT, FITTED", {1060, 1260, 2000, 1700}, 1, 0);
    add(3, "FRAMED TEXT * FRAMED TEXT *", {2060, 760, 2840, 1700}, 1, 90);
    auto older = std::make_unique<CArtObj>();
    OlderArt record;
    record.style = 9;
    record.text = "IMPORTED";
    ASSERT_EQ(Import(*older, record.Bytes()), 70);
    older->m_rect.OffsetRect(-200, 1540);
    objects.push_back(std::move(older));
    std::vector<CRect> device;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // The second object drawn greyed, as a single-colour document shows
        // it.
        objects[i]->Draw(&page.dc, i == 1 ? 0x2040 : 0);
        device.push_back(Grown(page.ToDevice(objects[i]->GetNormalRect()), 1));
    }
    page.dc.Flush();
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
        cairo_surface_write_to_png(page.dc.GetSurface(),
                                   (std::string(keep) + "/art-text-fitted.png").c_str());
    int stray = 0;
    std::vector<int> inked(device.size(), 0);
    for (int y = 0; y < page.dc.GetHeight(); ++y)
        for (int x = 0; x < page.dc.GetWidth(); ++x)
        {
            if (page.dc.GetDevicePixel(x, y) == RGB(255, 255, 255))
                continue;
            bool any = false;
            for (size_t i = 0; i < device.size(); ++i)
                if (device[i].PtInRect(CPoint(x, y)))
                    ++inked[i], any = true;
            stray += any ? 0 : 1;
        }
    EXPECT_EQ(stray, 0);
    for (size_t i = 0; i < inked.size(); ++i)
        EXPECT_GT(inked[i], 1000) << i;
}

} // namespace

// A quarter-turned character is the upright one turned: its ink box is the
// upright box with width and height exchanged (in proportion), not a glyph
// stretched across the band and squeezed along it.
TEST(ArtTextTest, AQuarterTurnedCharacterKeepsItsProportions)
{
    const CRect frame(100, 100, 1700, 1000);
    const auto aspect = [&](int orientation, const char* text)
    {
        auto art = MakeArt(0, text, frame, orientation);
        Page page;
        art->Draw(&page.dc, 0);
        const CRect box = page.InkBox();
        EXPECT_GT(box.Width(), 4) << orientation << text;
        EXPECT_GT(box.Height(), 4) << orientation << text;
        return static_cast<double>(box.Width()) / std::max<LONG>(1, box.Height());
    };
    for (const char* text : {"I", "W", "L"})
    {
        const double upright = aspect(0, text);
        for (int orientation : {2, 4})
        {
            const double turned = aspect(orientation, text);
            EXPECT_NEAR(turned * upright, 1.0, 0.2)
                << text << " orientation " << orientation << ": upright " << upright << ", turned "
                << turned;
        }
    }
}

// A rectangle given from its far corner is stored normalised; binding the
// text to a merge field marks the object changed and lays it out again.
TEST(ArtTextTest, RectanglesAreStoredNormalisedAndABindingMarksTheChange)
{
    auto art = MakeArt(0, "AB", CRect(0, 0, 2000, 1000));
    ASSERT_TRUE(art->LayOut());
    EXPECT_TRUE(art->SetRect(CRect(2000, 1000, 100, 200)));
    EXPECT_EQ(CRect(art->m_rect), CRect(100, 200, 2000, 1000));
    art->m_bChanged = 0;
    EXPECT_TRUE(art->SetMergeField(2));
    EXPECT_EQ(art->m_nMergeField, 2);
    EXPECT_EQ(art->m_bChanged, 1);
    EXPECT_NE(art->m_nLayoutDirty, 0);
}

// An arch's characters are scaled by the band at its left end over the
// first character's height, turned a quarter or not: two characters of a
// quarter-turned text take twice that band along the arch, centred on it.
TEST(ArtTextTest, AnArchScalesByTheFirstCharactersHeightInEveryOrientation)
{
    for (const int orientation : {2, 4})
    {
        auto art = MakeArt(4, "WW", CRect(0, 0, 4000, 1000), orientation);
        ASSERT_TRUE(art->LayOut()) << orientation;
        const CPoint p9 = art->ControlPoint(9);
        const CPoint p12 = art->ControlPoint(12);
        const CPoint p14 = art->ControlPoint(14);
        const double band = std::hypot(double(p12.x - p9.x), double(p12.y - p9.y));
        const int width = p14.x - p12.x;
        const int start = (width - static_cast<int>(2 * band)) / 2;
        const double along = orientation == 2 ? 0.15f : 0.85f;
        const int advance = static_cast<int>(band + 0.5);
        ASSERT_EQ(art->GetChars().size(), 2u);
        EXPECT_NEAR(art->GetChars()[0].x, static_cast<int>(along * advance) + p9.x + start, 2)
            << orientation;
    }
}
