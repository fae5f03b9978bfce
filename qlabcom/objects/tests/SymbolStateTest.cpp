/*
 * Tests for the symbol object: the answers QueryState gives, including a normalized rectangle
 * written through its out pointer; the placeholder it draws when m_bChanged is set; the way
 * Measure moves the glyph's start back by its left bearing, so the ink meets the rectangle's edge
 * when upright and when turned; and whether MeasureInk finds ink for a glyph.
 */
#include "gdi/ImageDC.h"
#include "objects/PicturePlaceholder.h"
#include "objects/SymbolObj.h"
#include "objects/tests/InkBox.h"

#include <gtest/gtest.h>

TEST(SymbolObject, AnswersItsStatesAndPutsItsRectangleOut)
{
    CSymbolObj symbol;
    // The corners are given reversed, and QueryState(5) must write them out as left, top, right,
    // bottom.
    symbol.m_rect = CRect(120, 80, 20, 10); // drawn from the far corner
    RECT out{};
    EXPECT_EQ(symbol.QueryState(5, 0, &out), 1);
    EXPECT_EQ(CRect(out), CRect(20, 10, 120, 80));
    const struct
    {
        int code;
        int answer;
    } cases[] = {{17, 1}, {26, 1}, {22, 85}, {31, 1025}};
    for (const auto& c : cases)
        EXPECT_EQ(symbol.QueryState(c.code), c.answer) << c.code;
    // Code 23 answers 2 while m_bChanged is set and returns to its earlier answer once it is
    // cleared.
    const int unchanged = symbol.QueryState(23);
    symbol.m_bChanged = 1;
    EXPECT_EQ(symbol.QueryState(23), 2);
    symbol.m_bChanged = 0;
    EXPECT_EQ(symbol.QueryState(23), unchanged);
}

// A symbol whose data was replaced shows the placeholder every picture
// object shows, pixel for pixel.
TEST(SymbolObject, ReplacedDataShowsThePicturePlaceholder)
{
    CSymbolObj symbol;
    symbol.m_rect = CRect(20, 10, 120, 90);
    symbol.m_dwCode = 'A';
    symbol.m_bChanged = 1;
    CImageDC drawn(140, 100, RGB(255, 255, 255));
    drawn.SetTextColor(RGB(0, 0, 0));
    symbol.Draw(&drawn, 0);
    drawn.Flush();
    CImageDC expected(140, 100, RGB(255, 255, 255));
    DrawPicturePlaceholder(&expected, symbol.m_rect);
    expected.Flush();
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 140; ++x)
            differing += drawn.GetDevicePixel(x, y) != expected.GetDevicePixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(drawn.GetDevicePixel(70, 20), RGB(232, 232, 232));
}

TEST(SymbolObject, TheGlyphsInkStartsAtTheRectanglesEdgeInEveryRotation)
{
    // A full stop has a wide left bearing: without it the ink would start
    // well inside the rectangle (or, turned, below its top).
    const struct
    {
        int rotation;
        bool vertical; // the bearing runs down the page
    } cases[] = {{0, false}, {90, true}};
    for (const auto& c : cases)
    {
        CSymbolObj symbol;
        symbol.m_rect = CRect(40, 20, 140, 180);
        symbol.m_dwCode = '.';
        symbol.m_nRotation = c.rotation;
        symbol.m_logbrush.lbColor = RGB(0, 0, 0);
        CImageDC dc(240, 240, RGB(255, 255, 255));
        const CSymbolObj::Layout layout = symbol.Measure(&dc);
        EXPECT_GT(layout.bearing, 20) << c.rotation;
        if (c.vertical)
            EXPECT_EQ(layout.start.y, 20 - layout.bearing);
        else
            EXPECT_EQ(layout.start.x, 40 - layout.bearing);
        symbol.Draw(&dc, 0);
        dc.Flush();
        const CRect ink = InkBox(dc);
        // A tolerance of 5 allows for antialiasing and glyph rounding while still failing if the
        // bearing of over 20 units were ignored.
        EXPECT_NEAR(c.vertical ? ink.top : ink.left, c.vertical ? 20 : 40, 5) << c.rotation;
    }
}

TEST(SymbolObject, GlyphsWithoutInkHaveNoBlackBox)
{
    LOGFONT font{};
    font.lfHeight = -100;
    EXPECT_FALSE(CSymbolObj::MeasureInk(font, ' ').found);
    EXPECT_TRUE(CSymbolObj::MeasureInk(font, 'A').found);
}
