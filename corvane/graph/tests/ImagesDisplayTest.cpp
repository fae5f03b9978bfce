#include "graph/testing/GraphTestSupport.h"

#include "graph/GraphPainter.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

using namespace graphtest;

namespace
{

constexpr COLORREF kRed = RGB(200, 60, 60);
constexpr COLORREF kBlue = RGB(60, 60, 200);

class ImagesDisplay : public ::testing::Test
{
protected:
    GraphFixture m_fixture;
    CGraphPainter m_painter;
    void SetUp() override { m_painter.SetDocument(&m_fixture.Doc()); }
};

} // namespace

TEST_F(ImagesDisplay, WidePicturesFillTheCellAndTallOnesAreCentred)
{
    // 800 x 600: four cells of 200 a row, two rows of 300 (fewer than 12
    // pictures), 2 pixels of margin around each cell.
    m_fixture.AddMeasurement(400, 100, kRed, "wide");
    m_fixture.AddMeasurement(100, 400, kBlue, "tall");
    CImageDC dc(800, 600, RGB(0, 0, 0));
    m_painter.DrawImageGrid(&dc, 0, 0, 800, 600);
    SavePicture(dc, "images-display");
    // Wide: 196 wide from x = 2, 49 high from y = 2.
    EXPECT_TRUE(Near(dc.GetDevicePixel(4, 4), kRed));
    EXPECT_TRUE(Near(dc.GetDevicePixel(195, 48), kRed));
    EXPECT_FALSE(Near(dc.GetDevicePixel(100, 60), kRed));
    // Tall: at most 2/3 of 296 = 197 high, 49 wide, centred in 202..398.
    EXPECT_TRUE(Near(dc.GetDevicePixel(300, 100), kBlue));
    EXPECT_FALSE(Near(dc.GetDevicePixel(210, 100), kBlue));
    EXPECT_FALSE(Near(dc.GetDevicePixel(390, 100), kBlue));
    // The caption in white under each picture.
    bool caption = false;
    for (int y = 52; y < 70 && !caption; ++y)
        for (int x = 2; x < 100 && !caption; ++x)
            caption = Near(dc.GetDevicePixel(x, y), RGB(255, 255, 255), 80);
    EXPECT_TRUE(caption);
}

TEST_F(ImagesDisplay, EmptyListDrawsNothingAndADamagedPictureSaysSoInItsPlace)
{
    CImageDC dc(400, 300, RGB(0, 0, 0));
    m_painter.DrawImageGrid(&dc, 0, 0, 400, 300);
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 7)
            ASSERT_EQ(dc.GetDevicePixel(x, y), RGB(0, 0, 0));

    auto damaged = std::make_unique<CQDMeasurement>();
    damaged->SetPicture(std::vector<BYTE>{0xFF, 0xD8, 0xFF, 0x00, 0x12});
    m_fixture.Doc().m_QDMeasurementList1.AddMeasurement(std::move(damaged));
    m_fixture.AddMeasurement(100, 100, kRed, "second");
    m_painter.DrawImageGrid(&dc, 0, 0, 400, 300);
    SavePicture(dc, "images-damaged");
    // The damaged one keeps its place as a grey picture that says why (never
    // an empty cell that hides the measurement): the second picture is in
    // cell 1. Cells are 100 wide: a 4:3 panel 96 x 72 from (2, 2).
    const COLORREF grey = RGB(191, 191, 191);
    EXPECT_TRUE(Near(dc.GetDevicePixel(4, 70), grey));
    EXPECT_TRUE(Near(dc.GetDevicePixel(95, 70), grey));
    EXPECT_FALSE(Near(dc.GetDevicePixel(50, 90), grey));
    EXPECT_TRUE(Near(dc.GetDevicePixel(150, 50), kRed));
    // Its caption (depth, condition...) shows under it as under any picture.
    bool caption = false;
    for (int y = 76; y < 95 && !caption; ++y)
        for (int x = 2; x < 98 && !caption; ++x)
            caption = Near(dc.GetDevicePixel(x, y), RGB(255, 255, 255), 80);
    EXPECT_TRUE(caption);
}

TEST_F(ImagesDisplay, PaperTurnsTheGridSideways)
{
    m_fixture.AddMeasurement(400, 100, kRed, "wide");
    CImageDC page(600, 800, RGB(255, 255, 255));
    page.m_bPrinting = TRUE;
    m_painter.DrawImageGrid(&page, 0, 0, 600, 800);
    SavePicture(page, "images-paper");
    // Along the page's height the cell is 200; the first cell is at the
    // bottom: picture 196 along (upwards from y = 798) and 49 across.
    EXPECT_TRUE(Near(page.GetDevicePixel(20, 700), kRed));
    EXPECT_TRUE(Near(page.GetDevicePixel(20, 610), kRed));
    EXPECT_FALSE(Near(page.GetDevicePixel(20, 560), kRed));
    EXPECT_FALSE(Near(page.GetDevicePixel(70, 700), kRed));
}

TEST_F(ImagesDisplay, TwelvePicturesMakeRowsOfAThirdOfTheHeight)
{
    // 4:3 pictures in 200-wide cells: with fewer than 12 the row is half of
    // 600 and a picture 196 x 147; from 12 on a third, and 173 x 130.
    for (int i = 0; i < 11; ++i)
        m_fixture.AddMeasurement(400, 300, kRed, "pit");
    CImageDC eleven(800, 600, RGB(0, 0, 0));
    m_painter.DrawImageGrid(&eleven, 0, 0, 800, 600);
    EXPECT_TRUE(Near(eleven.GetDevicePixel(190, 140), kRed));

    m_fixture.AddMeasurement(400, 300, kRed, "pit");
    CImageDC twelve(800, 600, RGB(0, 0, 0));
    m_painter.DrawImageGrid(&twelve, 0, 0, 800, 600);
    SavePicture(twelve, "images-twelve");
    EXPECT_FALSE(Near(twelve.GetDevicePixel(190, 140), kRed));
    EXPECT_TRUE(Near(twelve.GetDevicePixel(170, 125), kRed));
}
