// The montage drawn with face fonts: each part's character inside its
// region of the face, turned with the object; without a face font, only
// the frame.
#include "objects/tests/InkBox.h"

#include "gdi/ImageDC.h"
#include "objects/MontageObj.h"
#include "text/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace montagedraw
{
namespace
{
void InstallFaceFonts(int count)
{
    for (int n = 1; n <= count; ++n)
    {
        char path[512];
        std::snprintf(path, sizeof path, "%s/hnfacej%d.ttf", QLABCOM_TEST_FACE_FONTS, n);
        ASSERT_TRUE(CFontLibrary::Get().AddApplicationFont(path)) << path;
    }
}

// A montage showing only `part`, in the region given in the face's frame.
std::unique_ptr<CMontageObj> OnePart(int part, const CRect& region, int rotation = 0)
{
    auto montage = std::make_unique<CMontageObj>();
    montage->m_rect = CRect(0, 0, 400, 400);
    montage->m_settings.partNumbers.fill(0);
    montage->m_settings.partNumbers[static_cast<size_t>(part)] = 1;
    montage->m_settings.regions[static_cast<size_t>(part)] = region;
    montage->m_logpen.lopnColor = RGB(0, 0, 0);
    montage->m_logpen.lopnStyle = 5;
    if (rotation != 0)
        montage->SetRotation(rotation);
    return montage;
}

CRect Ink(CMontageObj& montage)
{
    CImageDC dc(400, 400);
    montage.Draw(&dc, 0);
    dc.Flush();
    return InkBox(dc);
}
} // namespace

// Without the face fonts the montage draws no parts and no empty picture:
// only its frame, on paper nothing at all.
TEST(MontageDraw, WithoutFaceFontsOnlyTheFrameIsDrawn)
{
    EXPECT_FALSE(CMontageObj::AreFaceFontsInstalled());
    auto montage = OnePart(3, CRect(100, 100, 300, 300));
    EXPECT_EQ(montage->QueryState(1), 0);
    EXPECT_TRUE(Ink(*montage).IsRectEmpty());
    // The editing frame, and nothing inside it.
    CImageDC dc(400, 400);
    montage->Draw(&dc, 1);
    dc.Flush();
    EXPECT_EQ(InkBox(dc), CRect(0, 0, 400, 400));
    EXPECT_EQ(dc.GetDevicePixel(200, 200), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetDevicePixel(100, 100), RGB(255, 255, 255));
}

// With them, a part's glyph fills its region: its advance the region's
// width and its ascent the region's height, from the region's top; the
// rest of the object stays blank.
TEST(MontageDraw, EachPartFillsItsRegionAndTurnsWithTheObject)
{
    InstallFaceFonts(4);
    ASSERT_TRUE(CMontageObj::AreFaceFontsInstalled());
    // The test faces' glyph: a box from 50 to 550 of a 600 advance, 700 of
    // an 800 ascent high, with a notch in its top.
    const CRect region(100, 80, 300, 240);
    for (int part : {3, 8, 12})
    {
        auto montage = OnePart(part, region);
        EXPECT_EQ(montage->QueryState(1), 1);
        const CRect ink = Ink(*montage);
        const int inset = region.Width() * 50 / 600;
        EXPECT_NEAR(ink.left, region.left + inset, 3) << part;
        EXPECT_NEAR(ink.right, region.right - inset, 3) << part;
        EXPECT_NEAR(ink.top, region.top + region.Height() / 8, 3) << part;
        EXPECT_NEAR(ink.bottom, region.bottom, 3) << part;
    }
    // Turned a quarter, the region turns about the face's centre and the
    // character with it.
    auto turned = OnePart(12, region, 90);
    const CRect ink = Ink(*turned);
    const CRect expected(400 - region.bottom, region.left, 400 - region.top, region.right);
    EXPECT_NEAR(ink.left, expected.left, 3);
    EXPECT_NEAR(ink.right, expected.right - expected.Width() / 8, 3);
    EXPECT_NEAR(ink.top, expected.top + region.Width() * 50 / 600, 3);
    EXPECT_NEAR(ink.bottom, expected.bottom - region.Width() * 50 / 600, 3);
}

// Parts are drawn in their order, and a part number of 0 hides its part;
// an emptied montage shows the empty picture again.
TEST(MontageDraw, HiddenPartsAndAnEmptiedMontage)
{
    InstallFaceFonts(4);
    auto montage = OnePart(3, CRect(100, 100, 300, 300));
    montage->m_settings.partNumbers[3] = 0;
    EXPECT_TRUE(Ink(*montage).IsRectEmpty());
    montage->m_settings.partNumbers[3] = 1;
    EXPECT_FALSE(Ink(*montage).IsRectEmpty());
    montage->m_bChanged = 1;
    EXPECT_EQ(Ink(*montage), CRect(0, 0, 400, 400));
}
// An underlaid part's background character may reach past the object's
// rectangle; only the part's own character is cut at it.
TEST(MontageDraw, OnlyThePartsOwnCharacterIsCutAtTheRectangle)
{
    InstallFaceFonts(4);
    // The montage's part 6 is underlaid; its region reaches past the
    // right of the face.
    auto montage = OnePart(6, CRect(300, 100, 500, 200));
    montage->m_rect = CRect(100, 100, 300, 300);
    montage->m_crBack = RGB(255, 0, 0);
    CImageDC dc(400, 400);
    montage->Draw(&dc, 0);
    dc.Flush();
    EXPECT_EQ(dc.GetDevicePixel(280, 180), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetDevicePixel(320, 180), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetDevicePixel(360, 180), RGB(255, 255, 255));
}

// A copy (an undo step, a pasted montage) holds the settings as they
// stand, also those the label record would cut: an effect above a byte, a
// style above 16 bits, a format read unchecked from an older shape file.
TEST(MontageObject, ACopyKeepsItsSettingsAsTheyStand)
{
    auto montage = OnePart(4, CRect(10, 20, 390, 380), 90);
    montage->m_settings.format = 9;
    montage->m_settings.style = 70000;
    montage->m_settings.effects = {1, 2, 300, 4};
    montage->m_bChanged = 1;
    std::unique_ptr<CTlObj> copied(montage->Clone());
    auto* copy = dynamic_cast<CMontageObj*>(copied.get());
    ASSERT_NE(copy, nullptr);
    const MontageSettings& s = copy->m_settings;
    EXPECT_EQ(s.format, 9);
    EXPECT_EQ(s.style, 70000);
    EXPECT_EQ(s.effects, (std::array<int, 4>{1, 2, 300, 4}));
    EXPECT_EQ(s.partNumbers, montage->m_settings.partNumbers);
    EXPECT_EQ(s.regions, montage->m_settings.regions);
    EXPECT_EQ(copy->m_rect, montage->m_rect);
    EXPECT_EQ(copy->m_nRotation, 90);
    EXPECT_EQ(copy->m_bChanged, 1);
}
} // namespace montagedraw
