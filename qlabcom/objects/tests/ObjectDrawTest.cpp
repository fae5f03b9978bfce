#include "gdi/ImageDC.h"
#include "objects/BkgrObj.h"
#include "objects/FrameObj.h"
#include "objects/FrameTiles.h"
#include "objects/GrpObj.h"
#include "objects/PatternStrip.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/ShapeData.h"
#include "objects/SineObj.h"
#include "objects/SymbolObj.h"
#include "objects/TlPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Objects are drawn at one label unit per pixel.
struct Canvas
{
    CImageDC dc;
    explicit Canvas(int w = 200, int h = 200) : dc(w, h, kWhite) {}
    COLORREF At(int x, int y)
    {
        dc.Flush();
        return dc.GetDevicePixel(x, y);
    }
    int Count(COLORREF colour)
    {
        dc.Flush();
        int n = 0;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                n += dc.GetDevicePixel(x, y) == colour;
        return n;
    }
};

template <class T> void Style(T& object, const RECT& rect, COLORREF pen, int width)
{
    object.m_rect = rect;
    object.m_logpen = {PS_SOLID, {width, width}, pen};
}
} // namespace

TEST(ObjectDrawing, RectangleFillsWithItsBrushInsideItsPen)
{
    const struct
    {
        int shape;
        POINT corner; // inside the box, outside a round shape
    } cases[] = {{0, {12, 12}}, {1, {11, 11}}, {2, {14, 14}}};
    for (const auto& c : cases)
    {
        Canvas canvas;
        CRectObj rect;
        Style(rect, {10, 10, 110, 90}, kBlue, 4);
        rect.m_nShape = c.shape;
        rect.m_nCornerX = rect.m_nCornerY = 40;
        rect.m_logbrush = {BS_SOLID, kRed, 0};
        rect.Draw(&canvas.dc, 0);
        EXPECT_EQ(canvas.At(60, 50), kRed) << c.shape;
        EXPECT_EQ(canvas.At(60, 11), kBlue) << c.shape;
        EXPECT_EQ(canvas.At(5, 5), kWhite) << c.shape;
        EXPECT_EQ(canvas.At(c.corner.x, c.corner.y) == kWhite, c.shape != 0) << c.shape;
    }
}

TEST(ObjectDrawing, PatternCellsFillInTheObjectsColours)
{
    // Cell 1 is all ink, cell 0 all background (a shape without a pen is a
    // pixel smaller); a multi-pattern paints its cell inside the shape only:
    // one row in eight of the 60 for the thin horizontal lines.
    const struct
    {
        int hatch;
        int inkMin, inkMax;
    } cases[] = {{1, 79 * 59, 79 * 59}, {0, 0, 0}, {10, 7 * 80, 8 * 80}};
    for (const auto& c : cases)
    {
        Canvas canvas;
        CRectObj rect;
        Style(rect, {20, 20, 100, 80}, kBlue, 0);
        rect.m_logpen.lopnStyle = PS_NULL;
        rect.m_logbrush = {3, kRed, static_cast<ULONG_PTR>(c.hatch)};
        rect.m_crBack = RGB(0, 255, 0);
        rect.Draw(&canvas.dc, 0);
        const int ink = canvas.Count(kRed);
        EXPECT_GE(ink, c.inkMin) << c.hatch;
        EXPECT_LE(ink, c.inkMax) << c.hatch;
        EXPECT_EQ(canvas.At(10, 10), kWhite) << c.hatch;
    }
    // Horizontal-line cells: ink rows and background rows alternate.
    EXPECT_TRUE(CPatternStrip::Ink(10, 5, 0, false));
    EXPECT_FALSE(CPatternStrip::Ink(10, 5, 4, false));
    EXPECT_EQ(CPatternStrip::Ink(10, 10, 0, true), CPatternStrip::Ink(10, 5, 0, false));
}

TEST(ObjectDrawing, WavePointsFollowTheLevelsAndRotation)
{
    CSineObj wave;
    wave.m_rect = CRect(0, 0, 990, 200);
    wave.m_nLevel1 = 50;
    wave.m_nLevel2 = 0;
    std::vector<POINT> p = wave.WavePoints(wave.m_rect);
    ASSERT_EQ(p.size(), 100u);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[99].x, 990);
    EXPECT_NEAR(p[0].y, 100, 1);
    // A quarter period in, the crest: level 2 at the top.
    EXPECT_NEAR(p[25].y, 0, 1);
    EXPECT_NEAR(p[75].y, 200, 1);

    wave.m_nLevel2 = 50; // equal levels: a straight line on the base line
    for (const POINT& point : wave.WavePoints(wave.m_rect))
        EXPECT_EQ(point.y, 100);

    wave.m_nRotation = 90;
    wave.m_rect = CRect(0, 0, 200, 990);
    wave.m_nLevel2 = 0;
    p = wave.WavePoints(wave.m_rect);
    EXPECT_EQ(p[99].y, 990);
    EXPECT_NEAR(p[25].x, 200, 1); // measured from the right edge

    // An arc: both ends on the base line, the crest in the middle.
    wave.m_nRotation = 0;
    wave.m_nStyle = 1;
    wave.m_rect = CRect(0, 0, 1000, 200);
    wave.m_nLevel1 = 100;
    wave.m_nLevel2 = 20;
    p = wave.WavePoints(wave.m_rect);
    EXPECT_NEAR(p[0].y, 200, 1);
    EXPECT_NEAR(p[50].y, 40, 1);
    EXPECT_EQ(p[50].x, 500);
    EXPECT_LT(p[25].y, 200);
}

TEST(ObjectDrawing, PolygonsMapTheirPointsIntoTheRectangleAndGroupsDrawTheirMembers)
{
    Canvas canvas;
    auto* poly = new CPolyObj;
    poly->m_nPolyType = 0;
    poly->m_points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    poly->m_rcPoints = CRect(0, 0, 100, 100);
    Style(*poly, {10, 10, 60, 60}, kBlue, 0);
    poly->m_logbrush = {BS_SOLID, kRed, 0};
    auto* line = new CPolyObj;
    line->m_nPolyType = 2;
    line->m_points = {{0, 0}, {10, 0}};
    line->m_rcPoints = CRect(0, 0, 10, 0);
    Style(*line, {100, 150, 190, 150}, kBlue, 0);

    CGrpObj group;
    group.AddMember(poly);
    group.AddMember(line);
    group.Draw(&canvas.dc, 0);
    EXPECT_EQ(canvas.At(35, 35), kRed);   // scaled to half its points' size
    EXPECT_EQ(canvas.At(80, 80), kWhite); // nothing beyond the rectangle
    EXPECT_EQ(canvas.At(150, 150), kBlue);
    // The straight line's rectangle has no height: as an empty rectangle it
    // adds nothing to the group's.
    EXPECT_EQ(group.GetNormalRect(), CRect(10, 10, 60, 60));
}

TEST(ObjectDrawing, TheBaseFrameAndMergeMarkFollowTheFlags)
{
    for (const UINT flags : {0u, 1u})
    {
        Canvas canvas;
        CRectObj rect;
        Style(rect, {20, 20, 100, 80}, kBlue, 0);
        rect.m_logpen.lopnStyle = PS_NULL;
        rect.m_nMergeField = 1;
        canvas.dc.SetTextColor(RGB(0, 0, 0));
        rect.Draw(&canvas.dc, flags | 8);
        EXPECT_EQ(canvas.Count(RGB(0, 0, 0)) > 40, flags == 1) << flags;
        EXPECT_EQ(canvas.At(96, 23), RGB(255, 255, 0)) << flags; // the mark
    }
}

TEST(FrameDrawing, TileSizeFollowsTheResolutionAndTheBitmap)
{
    EXPECT_EQ(CFrameObj::LabelTileSize(false, false), 96);
    EXPECT_EQ(CFrameObj::LabelTileSize(false, true), 48); // half at fine resolution
    EXPECT_EQ(CFrameObj::LabelTileSize(true, true), 24);
    EXPECT_EQ(CFrameTiles::BitmapFor(0, false), 517);
    EXPECT_EQ(CFrameTiles::BitmapFor(0, true), 516);
    EXPECT_EQ(CFrameTiles::BitmapFor(1, false), 514);
    EXPECT_EQ(CFrameTiles::BitmapFor(3, true), 518);
    EXPECT_EQ(CFrameTiles::BitmapFor(2, false), 0);
}

TEST(FrameDrawing, CornersSitAtTheCornersAndEdgesStretchBetweenThem)
{
    // Tile 24: parts of 8; 100 x 70 snaps to 96 x 64.
    const auto pieces = CFrameObj::TilePieces(CRect(0, 0, 100, 70), 24);
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_EQ(pieces[0].target, CRect(0, 0, 8, 8));
    EXPECT_EQ(pieces[3].target, CRect(88, 56, 96, 64));
    EXPECT_EQ(pieces[4].target, CRect(8, 0, 88, 8)); // top edge
    EXPECT_EQ(pieces[6].target, CRect(0, 8, 8, 56)); // left edge
    EXPECT_EQ(pieces[4].column, 1);
    EXPECT_EQ(pieces[4].row, 0);
    // Narrower than a tile: corners only; smaller than a part: nothing.
    EXPECT_EQ(CFrameObj::TilePieces(CRect(0, 0, 20, 20), 24).size(), 4u);
    EXPECT_TRUE(CFrameObj::TilePieces(CRect(0, 0, 7, 50), 24).empty());

    Canvas canvas;
    CFrameObj frame;
    frame.m_rect = CRect(10, 10, 106, 74);
    frame.m_nCategory = 0;
    frame.m_nStyle = 0;
    frame.m_logpen.lopnColor = kBlue;
    frame.Draw(&canvas.dc, 0x8000);
    EXPECT_EQ(canvas.At(11, 11), kBlue);  // the line one pixel in
    EXPECT_EQ(canvas.At(60, 11), kBlue);  // stretched along the top
    EXPECT_EQ(canvas.At(104, 40), kBlue); // and down the right side
    EXPECT_EQ(canvas.At(60, 40), kWhite); // the inside stays
}

TEST(FrameDrawing, InsideOfTheFrameDoesNotHit)
{
    CFrameObj frame;
    frame.m_rect = CRect(0, 0, 1000, 600);
    frame.m_nCategory = 0;
    // Border 32 plus half of what is left over a multiple of 32.
    EXPECT_EQ(frame.GetInnerRect(), CRect(36, 44, 964, 556));
    EXPECT_FALSE(frame.Intersects(CRect(500, 300, 501, 301)));
    EXPECT_TRUE(frame.Intersects(CRect(5, 300, 6, 301)));
    frame.m_rect = CRect(0, 0, 40, 40); // no inside left
    EXPECT_TRUE(frame.GetInnerRect().IsRectEmpty());
    EXPECT_TRUE(frame.Intersects(CRect(20, 20, 21, 21)));
}

TEST(FrameDrawing, PatternFramesKeepTheirCornersInProportion)
{
    // The left band is as wide as the top band is high only when the
    // corners keep the outline's proportion.
    for (const int centre : {0, 1})
    {
        Canvas canvas(420, 60);
        CFrameObj frame;
        frame.m_rect = CRect(0, 0, 401, 41);
        frame.m_nCategory = 2;
        frame.m_nStyle = 0;
        frame.m_bCenter = centre;
        frame.m_logpen.lopnColor = kBlue;
        frame.Draw(&canvas.dc, 0);
        int top = 0;
        while (top < 40 && canvas.At(200, 1 + top) == kBlue)
            ++top;
        int left = 0;
        while (left < 200 && canvas.At(1 + left, 20) == kBlue)
            ++left;
        EXPECT_GT(top, 0);
        if (centre)
            EXPECT_NEAR(left, top, 1);
        else
            EXPECT_GT(left, 5 * top);
    }
}

// The outline is loaded into a square whose side is the frame's height
// upright and its width turned a quarter, not simply its shorter side: the
// kept corners of a tall upright frame are those of its height.
TEST(FrameDrawing, APatternFramesSquareFollowsItsTurn)
{
    for (const int rotation : {0, 90})
    {
        Canvas canvas(60, 420);
        CFrameObj frame;
        frame.m_rect = CRect(0, 0, 41, 401);
        frame.m_nCategory = 2;
        frame.m_nStyle = 0;
        frame.m_bCenter = 1;
        frame.m_nRotation = rotation;
        frame.m_logpen.lopnColor = kBlue;
        frame.Draw(&canvas.dc, 0);
        int top = 0;
        while (top < 400 && canvas.At(20, 1 + top) == kBlue)
            ++top;
        int left = 0;
        while (left < 40 && canvas.At(1 + left, 200) == kBlue)
            ++left;
        if (rotation == 0)
            EXPECT_GT(top, 4 * left);
        else
            EXPECT_NEAR(top, left, 1);
    }
}

TEST(ShapeOutlines, EmptyRectanglesDisableTheShapeAndBackgroundsOfSizeZeroDrawNothing)
{
    CShapeData shape;
    EXPECT_FALSE(shape.Load(3, CRect(10, 10, 10, 50), 0));
    EXPECT_FALSE(shape.IsEnabled());
    EXPECT_EQ(shape.GetPolygonSet(0), nullptr);
    EXPECT_TRUE(shape.Load(3, CRect(0, 0, 100, 100), 0));
    EXPECT_NE(shape.GetPolygonSet(0), nullptr);
    EXPECT_EQ(shape.GetPolygonSet(-1), nullptr);

    Canvas canvas;
    CBkgrObj background;
    background.m_rect = CRect(0, 0, 200, 200);
    background.m_logpen.lopnColor = kBlue;
    background.Draw(&canvas.dc, 0);
    EXPECT_EQ(canvas.Count(kWhite), 200 * 200);
    background.m_nSize = 2;
    background.m_crColor = kRed;
    background.Draw(&canvas.dc, 0);
    EXPECT_EQ(canvas.At(2, 100), kRed);    // the border
    EXPECT_EQ(canvas.At(100, 100), kBlue); // the star in the middle

    // The document's theme turns a switched-off theme on with its number
    // and colour; the design drawn stays the page's own.
    background.m_bThemeEnabled = 0;
    background.SetTheme({3, kBlue});
    EXPECT_EQ(background.m_bThemeEnabled, 1);
    EXPECT_EQ(background.m_nThemeId, 3);
    EXPECT_EQ(background.m_crColor, kBlue);
    EXPECT_EQ(background.m_nSize, 2);
}

TEST(SymbolDrawing, ReplacedDataDrawsThePlaceholderAndNarrowGlyphsDoNotDivideByZero)
{
    Canvas canvas;
    CSymbolObj symbol;
    symbol.m_rect = CRect(20, 20, 120, 120);
    symbol.m_bChanged = 1;
    canvas.dc.SetTextColor(RGB(0, 0, 0));
    symbol.Draw(&canvas.dc, 0);
    // The pictures' placeholder: a light box with a grey cross.
    EXPECT_EQ(canvas.At(70, 70), RGB(150, 150, 150));
    EXPECT_EQ(canvas.At(40, 70), RGB(232, 232, 232));

    symbol.m_bChanged = 0;
    symbol.m_dwCode = 0; // no glyph at all
    const CSymbolObj::Layout layout = symbol.Measure(&canvas.dc);
    EXPECT_EQ(layout.start.x, 20);
    symbol.Draw(&canvas.dc, 0);

    symbol.m_dwCode = 'A';
    symbol.m_logbrush.lbColor = kRed;
    Canvas letter;
    symbol.Draw(&letter.dc, 0);
    EXPECT_GT(letter.Count(kRed), 0);
    symbol.m_nRotation = 90;
    EXPECT_EQ(symbol.Measure(&letter.dc).start.x, 120);
}

// A symbol's data can be replaced: it then reports the change and draws
// the placeholder; it is fitted in proportion and answers its rectangle.
TEST(SymbolDrawing, ReplacingTheDataMarksTheSymbolChanged)
{
    CSymbolObj symbol;
    symbol.m_rect = CRect(120, 20, 20, 90);
    symbol.m_dwCode = 'A';
    EXPECT_EQ(symbol.QueryState(23), 0);
    EXPECT_TRUE(symbol.ReplaceData(nullptr, 0, nullptr));
    EXPECT_EQ(symbol.m_bChanged, 1);
    EXPECT_EQ(symbol.QueryState(23), 2);
    RECT rect{};
    EXPECT_EQ(symbol.QueryState(5, 0, &rect), 1);
    EXPECT_EQ(CRect(rect), CRect(20, 20, 120, 90));
    for (const int code : {17, 26})
        EXPECT_EQ(symbol.QueryState(code), 1) << code;
    EXPECT_EQ(symbol.QueryState(31), 1025);
}

TEST(ObjectHitTests, RoundShapesHitInsideAndWavesWithinTheirBand)
{
    CRectObj ellipse;
    ellipse.m_rect = CRect(0, 0, 1000, 1000);
    ellipse.m_nShape = 2;
    EXPECT_TRUE(ellipse.Intersects(CRect(500, 500, 501, 501)));
    EXPECT_FALSE(ellipse.Intersects(CRect(20, 20, 21, 21))); // a corner outside the ellipse
    ellipse.m_nShape = 0;
    EXPECT_TRUE(ellipse.Intersects(CRect(20, 20, 21, 21)));

    // Levels 50 and 40 on a height of 1000: the band runs from 400 to 600;
    // the pen (at least 30) widens only the rectangle along the wave.
    CSineObj wave;
    wave.m_rect = CRect(0, 0, 2000, 1000);
    wave.m_nLevel1 = 50;
    wave.m_nLevel2 = 40;
    const struct
    {
        RECT probe;
        bool hit;
    } cases[] = {
        {{1000, 500, 1000, 500}, true}, // a point on the base line
        {{1000, 380, 1001, 381}, false}, {{1000, 100, 1001, 101}, false},
        {{1000, 400, 1001, 401}, true},  {{1000, 900, 1001, 901}, false},
        {{2020, 500, 2021, 501}, true}, // within the pen's margin
        {{2100, 500, 2101, 501}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wave.Intersects(c.probe) != FALSE, c.hit) << c.probe.left << "," << c.probe.top;
    wave.m_nRotation = 90;
    wave.m_rect = CRect(0, 0, 1000, 2000);
    EXPECT_TRUE(wave.Intersects(CRect(500, 1000, 501, 1001)));
    EXPECT_FALSE(wave.Intersects(CRect(100, 1000, 101, 1001)));
}
