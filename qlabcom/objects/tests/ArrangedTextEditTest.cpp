#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArrangeObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/ThaiText.h"
#include "objects/TlString.h"
#include "objects/tests/ArrangedTextFixtures.h"
#include "objects/tests/InkBox.h"
#include "objects/tests/JapaneseCodePage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A namespace of its own: the test sources are built as one unit.
namespace arrangededit
{
namespace
{

using arrangedtext::MakeArranged;
using arrangedtext::SetFace;

// A Thai arrangement: the font goes through SetFont so that the object
// knows the face needs its marks shaped.
std::unique_ptr<CArrangeObj> MakeThai(int kind, const std::string& text, CRect rect)
{
    auto object = MakeArranged(kind, "", rect);
    FontRecord font = object->m_font;
    SetFace(font, "Angsana New", 200, thaitext::kThaiCharSet);
    object->SetFont(font);
    object->SetText(CString(text.c_str(), static_cast<int>(text.size())));
    return object;
}

std::string Codes(const CArrangeObj& object)
{
    std::string out;
    for (INT_PTR i = 0; i < object.m_text.GetSize(); ++i)
        out += (i ? " " : "") + std::to_string(object.m_text.GetAt(i));
    return out;
}

// Label units (1/720 inch) onto 300 dpi, the x axis stretched when asked.
std::unique_ptr<CImageDC> MakeCanvas(int width, int height, int viewportX = 300,
                                     int viewportY = 300)
{
    auto dc = std::make_unique<CImageDC>(width, height, RGB(255, 255, 255), 300);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(720, 720);
    dc->SetViewportExt(viewportX, viewportY);
    return dc;
}

TEST(ArrangedTextEditTest, QueryStateAnswersItsOwnCodesAndAsksTheBaseShapeFor33)
{
    auto line = MakeArranged(1, "ABC", CRect(0, 0, 2000, 600));
    struct Case
    {
        int code;
        int answer;
    } cases[] = {{14, 0x40AFF}, {17, 0}, {22, 197}, {4, 1}, {19, 1}, {34, 1}, {1, 1}, {36, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(line->QueryState(c.code), c.answer) << c.code;

    // 33: the base shape answers; without one the kind and the
    // application's mode decide.
    struct ModeCase
    {
        int kind;
        int applicationMode;
        int answer;
    } modes[] = {{1, 1, 0}, {4, 1, 0}, {5, 1, 0}, {0, 1, 1}, {2, 1, 1}, {1, 0, 1}};
    for (const ModeCase& c : modes)
    {
        CArrangeObj bare;
        bare.m_nKind = c.kind;
        CTlPanel::s_nApplicationMode = c.applicationMode;
        EXPECT_EQ(bare.QueryState(33), c.answer) << c.kind << "/" << c.applicationMode;
    }
    CTlPanel::s_nApplicationMode = 1;
    // The polyline base shape's answer: only a straight line stays
    // editable in that mode.
    EXPECT_EQ(line->QueryState(33), 0);
    CTlPanel::s_nApplicationMode = 0;
}

TEST(ArrangedTextEditTest, SetFontKeepsTheSizeAndRefusesASingleByteFontForDoubleByteText)
{
    auto object = MakeArranged(0, "ABC", CRect(0, 0, 2000, 600), 240);
    FontRecord other;
    SetFace(other, "Liberation Serif", 500);
    object->SetFont(other);
    EXPECT_STREQ(object->m_font.lf.lfFaceName, "Liberation Serif");
    EXPECT_EQ(object->m_font.Size, 240);
    EXPECT_EQ(object->m_font.lf.lfHeight, -240);
    EXPECT_EQ(object->m_font.flags & 0x80, 0u);

    // A double-byte character (lead 0x82) needs a multi-byte font.
    const JapaneseCodePage japanese;
    FontRecord gothic;
    SetFace(gothic, "MS Gothic", 200, 128);
    object->SetFont(gothic);
    object->SetText("\x82\xa0"
                    "A");
    ASSERT_EQ(object->m_text.GetAt(0), 0x82A0);
    object->SetFont(other);
    EXPECT_STREQ(object->m_font.lf.lfFaceName, "MS Gothic");
    FontRecord mincho;
    SetFace(mincho, "MS Mincho", 200, 128);
    object->SetFont(mincho);
    EXPECT_STREQ(object->m_font.lf.lfFaceName, "MS Mincho");

    FontRecord thai;
    SetFace(thai, "Angsana New", 200, thaitext::kThaiCharSet);
    object->SetText("A");
    object->SetFont(thai);
    EXPECT_EQ(object->m_font.flags & 0x80, 0x80u);
}

TEST(ArrangedTextEditTest, RestoringTheFontBringsBackTheArrangementFontAndTheWantedSpacing)
{
    auto crowded = MakeArranged(0, "Calibration due December 2027", CRect(0, 0, 2000, 400));
    crowded->m_nSpacing = crowded->m_nWantedSpacing = 40;
    crowded->m_arrangeFont = crowded->m_font;
    crowded->LayOut();
    ASSERT_EQ(crowded->m_nSpacing, 0);
    {
        // A copy, an undo step's too, still wants the spacing asked for.
        std::unique_ptr<CTlObj> copy(crowded->Clone());
        auto* arranged = dynamic_cast<CArrangeObj*>(copy.get());
        ASSERT_NE(arranged, nullptr);
        EXPECT_EQ(arranged->m_nSpacing, 0);
        EXPECT_EQ(arranged->m_nWantedSpacing, 40);
    }
    crowded->m_font.SetSize(999);
    CFontObj* base = crowded.get();
    base->RestoreSavedFont();
    EXPECT_EQ(crowded->m_nSpacing, 40);
    EXPECT_EQ(crowded->m_font.Size, crowded->m_arrangeFont.Size);

    // A copy keeps the arrangement font, not the current one.
    crowded->m_arrangeFont.SetSize(321);
    std::unique_ptr<CTlObj> copy(crowded->Clone());
    auto* arranged = dynamic_cast<CArrangeObj*>(copy.get());
    ASSERT_NE(arranged, nullptr);
    EXPECT_EQ(arranged->m_arrangeFont.Size, 321);
    EXPECT_EQ(std::string(arranged->GetText()), "Calibration due December 2027");
    EXPECT_NE(arranged->m_pBaseShape.get(), crowded->m_pBaseShape.get());
}

TEST(ArrangedTextEditTest, TheShapeEditingModeHasTheShapesHandles)
{
    struct Case
    {
        int kind;
        int handles; // with a top shape
    } cases[] = {{0, 4}, {1, 6}, {2, 2}, {3, 2}, {4, 4}, {5, 4}};
    for (const Case& c : cases)
    {
        auto object = MakeArranged(c.kind, "ABC", CRect(0, 0, 2000, 1000));
        EXPECT_EQ(object->GetHandleCount(2), c.handles) << c.kind;
        EXPECT_EQ(object->GetHandleCount(1), 8) << c.kind;
        object->m_pTopShape.reset();
        EXPECT_EQ(object->GetHandleCount(2), c.handles / 2) << c.kind;
    }
    // A line's handles are its ends; an ellipse's the corners of its two
    // rectangles.
    auto line = MakeArranged(0, "ABC", CRect(0, 0, 2000, 1000));
    const CRect base = line->m_pBaseShape->GetNormalRect();
    EXPECT_EQ(CPoint(line->GetHandlePoint(1, 2)), CPoint(base.left, base.bottom));
    EXPECT_EQ(CPoint(line->GetHandlePoint(2, 2)), CPoint(base.right, base.bottom));
    auto ring = MakeArranged(2, "ABC", CRect(0, 0, 2000, 1000));
    EXPECT_EQ(CPoint(ring->GetHandlePoint(1, 2)), ring->m_pBaseShape->GetNormalRect().TopLeft());
    EXPECT_EQ(CPoint(ring->GetHandlePoint(2, 2)), ring->m_pTopShape->GetNormalRect().TopLeft());
    // Outside the shape-editing mode the handles are the rectangle's.
    EXPECT_EQ(CPoint(ring->GetHandlePoint(8, 1)), CPoint(2000, 1000));
}

TEST(ArrangedTextEditTest, DraggingAShapeHandleMovesThatShapeAndTheTextFollows)
{
    // The line's right end raised: the text climbs with it and the frame
    // keeps the new slope when the object is placed again.
    auto line = MakeArranged(0, "ABCDEFGH", CRect(0, 0, 2000, 1000));
    const auto flat = line->LayOut();
    line->SetStateByte(2);
    ASSERT_TRUE(line->MoveHandleTo(2, 2000, 500));
    EXPECT_FALSE(line->MoveHandleTo(2, 2000, 500)); // unchanged
    const auto sloped = line->LayOut();
    ASSERT_EQ(sloped.size(), flat.size());
    EXPECT_LT(sloped.back().y, flat.back().y - 200);
    EXPECT_GT(sloped.front().angle, 50);
    EXPECT_LT(sloped.front().angle, 900);
    line->SetRect(CRect(0, 0, 2000, 1000));
    const CPoint end(line->GetHandlePoint(2, 2));
    EXPECT_NEAR(end.x, 2000, 20);
    EXPECT_NEAR(end.y, 500, 20);

    // The arch's apex (handle 2) lowered; the top arch (handles 4-6) is
    // left alone.
    auto arch = MakeArranged(1, "ABC", CRect(0, 0, 2000, 1000));
    arch->SetStateByte(2);
    const CRect topBefore = arch->m_pTopShape->GetNormalRect();
    ASSERT_TRUE(arch->MoveHandleTo(2, 1000, 800));
    EXPECT_EQ(CPoint(arch->GetHandlePoint(2, 2)), CPoint(1000, 800));
    EXPECT_EQ(arch->m_pTopShape->GetNormalRect(), topBefore);

    // Wave levels are per cent of the wave's height, an arc's crest kept
    // ten apart from its ends.
    struct WaveCase
    {
        int kind;
        int handle;
        int yPercent;
        int level1;
        int level2;
    } waves[] = {{5, 1, 30, 30, 0},
                 {5, 2, 80, 50, 80},
                 {5, 1, 150, 100, 0},
                 {4, 2, 80, 50, 40},
                 {4, 1, 5, 10, 0}};
    for (const WaveCase& c : waves)
    {
        auto wave = MakeArranged(c.kind, "ABC", CRect(0, 0, 2000, 1000));
        wave->SetStateByte(2);
        auto* sine = dynamic_cast<CSineObj*>(wave->m_pBaseShape.get());
        ASSERT_NE(sine, nullptr);
        const CRect r = sine->GetNormalRect();
        wave->MoveHandleTo(c.handle, r.left + 10, r.top + r.Height() * c.yPercent / 100);
        EXPECT_EQ(sine->m_nLevel1, c.level1) << c.kind << "/" << c.handle << "/" << c.yPercent;
        EXPECT_EQ(sine->m_nLevel2, c.level2) << c.kind << "/" << c.handle << "/" << c.yPercent;
    }

    // An ellipse's corner resizes it.
    auto ring = MakeArranged(2, "ABC", CRect(0, 0, 2000, 1000));
    ring->SetStateByte(2);
    ASSERT_TRUE(ring->MoveHandleTo(1, 300, 150));
    EXPECT_EQ(ring->m_pBaseShape->GetNormalRect().TopLeft(), CPoint(300, 150));
    EXPECT_EQ(ring->m_baseFrame.TopLeft(), CPoint(15, 15));

    // Without the shape-editing mark a handle resizes the object.
    auto plain = MakeArranged(0, "ABC", CRect(0, 0, 2000, 1000));
    ASSERT_TRUE(plain->MoveHandleTo(8, 3000, 1000));
    EXPECT_EQ(plain->GetNormalRect(), CRect(0, 0, 3000, 1000));
    EXPECT_EQ(plain->m_pBaseShape->GetNormalRect().right, 3000);
}

TEST(ArrangedTextEditTest, AnObjectIsHitWithinItsBasePathAndAtItsShapeHandles)
{
    const SIZE half{20, 20};
    // Around the upper half of an ellipse only the arc's bounds count.
    auto ring = MakeArranged(2, "ABC", CRect(0, 0, 2000, 2000));
    const CRect base = ring->m_pBaseShape->GetNormalRect();
    const CRect arc = ring->GetPathBounds();
    EXPECT_NEAR(arc.left, base.left, 2);
    EXPECT_NEAR(arc.right, base.right, 2);
    EXPECT_NEAR(arc.top, base.top, 2);
    EXPECT_NEAR(arc.bottom, base.CenterPoint().y, 2);
    struct Case
    {
        CRect spot;
        bool hit;
    } spots[] = {
        {{990, 590, 1010, 610}, true},    // inside the arc's bounds
        {{990, 1790, 1010, 1810}, false}, // in the rectangle, below the arc
        {{1495, 990, 1505, 1010}, true},  // the arc's right end
    };
    for (const Case& c : spots)
        EXPECT_EQ(ring->Intersects(c.spot) != FALSE, c.hit) << c.spot.left << "," << c.spot.top;
    // A straight line is hit on it.
    auto line = MakeArranged(0, "ABC", CRect(0, 0, 2000, 1000));
    EXPECT_TRUE(line->Intersects(CRect(990, 995, 1010, 1005)));
    EXPECT_FALSE(line->Intersects(CRect(990, 100, 1010, 120)));

    // The shapes' handles are found in the shape-editing mode.
    struct HandleCase
    {
        POINT point;
        int mode;
        int answer;
    } handles[] = {
        {{1990, 1990}, 1, 8},                  // the rectangle's corner handle
        {{base.left + 5, base.top + 5}, 2, 1}, // the base ellipse's corner
        {{5, 5}, 2, 2},                        // the top ellipse's corner
    };
    for (const HandleCase& c : handles)
        EXPECT_EQ(ring->HitTest(c.point, half, c.mode), c.answer)
            << c.point.x << "," << c.point.y << " mode " << c.mode;
}

TEST(ArrangedTextEditTest, ShapeHandlesAreDrawnAsYellowSquares)
{
    auto canvas = MakeCanvas(600, 300);
    CImageDC& dc = *canvas;
    auto line = MakeArranged(0, "ABC", CRect(100, 100, 1300, 600));
    line->DrawHandles(&dc, 0);
    EXPECT_EQ(InkBox(dc).right, -1); // nothing outside modes 1 and 2
    line->DrawHandles(&dc, 2);
    dc.Flush();
    for (int handle = 1; handle <= line->GetHandleCount(2); ++handle)
    {
        POINT p = line->GetHandlePoint(handle, 2);
        dc.LPtoDP(&p);
        EXPECT_EQ(dc.GetDevicePixel(p.x, p.y), RGB(255, 255, 0)) << handle;
        EXPECT_EQ(dc.GetDevicePixel(p.x + 6, p.y), RGB(255, 255, 255)) << handle;
    }
}

TEST(ArrangedTextEditTest, TheFramedEffectFramesTheWholeObjectInTheTextColour)
{
    const CRect rect(120, 120, 1320, 600);
    struct Case
    {
        int effect;
        UINT flags;
        COLORREF frame; // expected on the object's edges; white for none
    } cases[] = {
        {14615, 0, RGB(128, 0, 0)},
        {14615, 0x40, RGB(0, 0, 255)}, // single-colour output: the DC's colour
        {14610, 0, RGB(255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        auto canvas = MakeCanvas(600, 300);
        CImageDC& dc = *canvas;
        dc.SetTextColor(RGB(0, 0, 255));
        auto object = MakeArranged(0, "FRAMED", rect, 120);
        object->m_font.Effect = c.effect;
        object->Draw(&dc, c.flags);
        dc.Flush();
        CRect device = rect;
        dc.LPtoDP(&device);
        const int midX = device.CenterPoint().x;
        const int midY = device.CenterPoint().y;
        EXPECT_EQ(dc.GetDevicePixel(midX, device.top), c.frame) << c.effect << "/" << c.flags;
        EXPECT_EQ(dc.GetDevicePixel(device.left, midY), c.frame) << c.effect << "/" << c.flags;
        const CRect ink = InkBox(dc);
        EXPECT_GE(ink.left, device.left);
        EXPECT_LE(ink.right, device.right + 1);
    }
}

// Characters set along a path are their outlines: an underline or a
// strike-out of the font draws no line under or through each of them.
TEST(ArrangedTextEditTest, CharactersAreDrawnWithoutUnderlineOrStrikeOut)
{
    const auto pixels = [](int underline, int strikeout)
    {
        auto canvas = MakeCanvas(600, 300);
        auto object = MakeArranged(1, "ARCHED", CRect(60, 60, 1380, 660), 300);
        object->m_font.Underline = underline;
        object->m_font.Strikeout = strikeout;
        object->Draw(canvas.get(), 0);
        canvas->Flush();
        return DevicePixels(*canvas);
    };
    const std::vector<COLORREF> plain = pixels(0, 0);
    ASSERT_NE(std::count(plain.begin(), plain.end(), RGB(255, 255, 255)),
              static_cast<std::ptrdiff_t>(plain.size()));
    EXPECT_TRUE(pixels(1, 0) == plain);
    EXPECT_TRUE(pixels(0, 1) == plain);
    EXPECT_TRUE(pixels(2, 2) == plain);
}

// An outlined character is filled with the object's background colour, or
// the DC's for single-colour output.
TEST(ArrangedTextEditTest, OutlinedCharactersTakeTheObjectsBackgroundColour)
{
    struct Case
    {
        UINT flags;
        COLORREF fill;
    } cases[] = {{0, RGB(0, 160, 0)}, {0x40, RGB(0, 0, 200)}};
    for (const Case& c : cases)
    {
        auto canvas = MakeCanvas(600, 300);
        CImageDC& dc = *canvas;
        dc.SetBkColor(RGB(0, 0, 200));
        auto object = MakeArranged(0, "OUTLINE", CRect(60, 60, 1380, 660), 300);
        object->m_font.Effect = 14614;
        object->m_crBack = RGB(0, 160, 0);
        object->Draw(&dc, c.flags);
        dc.Flush();
        int filled = 0;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                filled += dc.GetDevicePixel(x, y) == c.fill ? 1 : 0;
        EXPECT_GT(filled, 500) << c.flags;
    }
}

// TIS-620: consonants 161-207, upper vowels 209 and 212-215, sara am 211,
// lower vowels 216-218, tone marks 232-235.
TEST(ArrangedTextEditTest, ThaiMarksTypedOutOfOrderAreStoredInShapingOrder)
{
    struct Case
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"\xA1\xE8\xD5", "161 213 232"}, // consonant, tone, upper vowel
        {"\xA1\xD5\xE8", "161 213 232"}, // already in order
        {"\xA1\xE8\xD8", "161 216 232"}, // tone then lower vowel
        {"\xA1\xD1\xD8", "161 216 209"}, // upper then lower vowel
        {"\xA1\xE9\xD3", "161 211 233"}, // tone then sara am
        {"\xA1\xE8\xD2", "161 232 210"}, // sara aa is not a mark
        {"\xE8\xD5", "232 213"},         // nothing to go before
        {"\xA1\xE8\xD5\r\n\xA2", "161 213 232 32 162"},
    };
    for (const Case& c : cases)
    {
        auto object = MakeThai(0, c.typed, CRect(0, 0, 2000, 600));
        EXPECT_EQ(Codes(*object), c.stored) << c.stored;
    }
    // A font that is not Thai keeps the bytes as typed.
    auto latin = MakeArranged(0, "\xA1\xE8\xD5", CRect(0, 0, 2000, 600));
    EXPECT_EQ(Codes(*latin), "161 232 213");
}

TEST(ArrangedTextEditTest, ThaiClustersStayTogetherOnThePathAndWhenReversed)
{
    struct Case
    {
        const char* text;
        std::vector<int> firsts; // the clusters' first characters, in order
    } cases[] = {
        {"\xA1\xD5\xE8\xA2\xD2", {0, 3, 4}}, // k-ii-ek, kh, aa
        {"\xA1\xD3\xA2", {0, 2}},            // sara am joins its consonant
        {"\xA1\xD4\xE9\xA4\xD8", {0, 3}},    // two marks; a lower vowel
        {"ABC", {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        auto object = MakeThai(0, c.text, CRect(0, 0, 3000, 800));
        auto placed = object->LayOut();
        std::vector<int> firsts;
        for (const auto& p : placed)
            firsts.push_back(p.first);
        EXPECT_EQ(firsts, c.firsts) << c.text;
        for (size_t i = 1; i < placed.size(); ++i)
            EXPECT_GT(placed[i].x, placed[i - 1].x) << c.text;

        object->m_bReverse = 1;
        placed = object->LayOut();
        std::vector<int> reversed;
        for (const auto& p : placed)
            reversed.push_back(p.first);
        EXPECT_EQ(reversed, std::vector<int>(c.firsts.rbegin(), c.firsts.rend())) << c.text;
    }

    // Drawn, the Thai text inks inside its object.
    auto canvas = MakeCanvas(600, 300);
    CImageDC& dc = *canvas;
    auto object = MakeThai(1, "\xA1\xD5\xE8\xA2\xD2\xA4\xD8\xB3", CRect(60, 60, 1380, 660));
    object->Draw(&dc, 0);
    dc.Flush();
    CRect device(60, 60, 1380, 660);
    dc.LPtoDP(&device);
    const CRect ink = InkBox(dc);
    EXPECT_GT(ink.Width(), device.Width() / 4);
    EXPECT_GE(ink.left, device.left);
    EXPECT_LE(ink.bottom, device.bottom + 1);
}

// A device that shows logical units twice as wide as high: the characters
// are narrowed to keep their shape, unless the caller asks for none.
TEST(ArrangedTextEditTest, ANonSquareDeviceNarrowsTheCharacters)
{
    auto inkRatio = [](int viewportX, UINT flags)
    {
        auto canvas = MakeCanvas(1200, 300, viewportX, 300);
        CImageDC& dc = *canvas;
        auto object = MakeArranged(0, "H", CRect(60, 60, 660, 660), 400);
        object->Draw(&dc, flags);
        dc.Flush();
        const CRect ink = InkBox(dc);
        return double(ink.Width()) / ink.Height();
    };
    const double square = inkRatio(300, 0);
    EXPECT_NEAR(inkRatio(600, 0), square, 0.1 * square);
    EXPECT_NEAR(inkRatio(600, 0x200), 2 * square, 0.2 * square);
}

// A character far too wide for any device (a damaged label) draws what it
// can and leaves the face usable for every later drawing.
TEST(ArrangedTextEditTest, AnImpossiblyWideCharacterLeavesTheFaceUsable)
{
    {
        auto canvas = MakeCanvas(300, 300);
        FontRecord font;
        SetFace(font, "Arial", 9999);
        font.lf.lfWidth = 2000000000;
        CTlString run(font);
        run.Add('W');
        run.Measure();
        run.Draw(canvas.get(), 0);
    }
    auto canvas = MakeCanvas(600, 300);
    CImageDC& dc = *canvas;
    auto object = MakeArranged(0, "AFTER", CRect(60, 60, 1380, 660), 300);
    object->Draw(&dc, 0);
    dc.Flush();
    EXPECT_GT(InkBox(dc).Width(), 100);
}

// With CORVANE_KEEP_LABEL_PNG set, a label of arranged texts of several
// kinds (framed, Thai, edited by its handles) is written there.
TEST(ArrangedTextEditTest, ALabelOfArrangedTextsOfSeveralKinds)
{
    auto canvas = MakeCanvas(1200, 900);
    CImageDC& dc = *canvas;
    std::vector<std::unique_ptr<CArrangeObj>> objects;
    objects.push_back(MakeArranged(0, "Framed along a line", CRect(40, 40, 1400, 400), 160));
    objects.back()->m_font.Effect = 14615;
    objects.push_back(
        MakeArranged(1, "Arch with its apex dragged", CRect(1460, 40, 2840, 700), 150));
    objects.back()->SetStateByte(2);
    objects.back()->MoveHandleTo(2, 1800, 150);
    objects.push_back(MakeThai(2, "\xC3\xD1\xBA\xC3\xCD\xA7\xA1\xD2\xC3\xB5\xC3\xC7\xA8",
                               CRect(40, 460, 1000, 1400)));
    objects.push_back(
        MakeArranged(5, "A wave with a level moved", CRect(1060, 760, 2840, 1400), 140));
    objects.back()->SetStateByte(2);
    objects.back()->MoveHandleTo(2, 1200, 1300);
    objects.push_back(
        MakeArranged(3, "Reversed around a rectangle * ", CRect(40, 1460, 1400, 2140), 110));
    objects.back()->m_bReverse = 1;
    objects.push_back(
        MakeArranged(2, "Ellipse, bottom to top", CRect(1460, 1460, 2840, 2140), 140));
    objects.back()->m_nStart = 90;
    objects.back()->m_nEnd = 270;
    for (auto& object : objects)
    {
        object->m_bGuides = 1;
        object->Draw(&dc, 0);
        object->DrawHandles(&dc, 2);
    }
    dc.Flush();
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
        cairo_surface_write_to_png(dc.GetSurface(),
                                   (std::string(keep) + "/arranged-text-kinds.png").c_str());
    for (auto& object : objects)
    {
        CRect device = object->GetNormalRect();
        dc.LPtoDP(&device);
        int inked = 0;
        for (int y = device.top; y < device.bottom; ++y)
            for (int x = device.left; x < device.right; ++x)
                inked += dc.GetDevicePixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
        EXPECT_GT(inked, 500) << std::string(object->GetText());
    }
}

// Sara am stored before a tone mark typed after it (the typing order
// above) draws as the Unicode order does: the tone mark above the
// consonant's nikhahit, not on the vowel's tail.
TEST(ArrangedTextEditTest, SaraAmBeforeAToneMarkDrawsAsInTheUnicodeOrder)
{
    auto draw = [](std::vector<WORD> codes)
    {
        auto canvas = MakeCanvas(400, 300);
        FontRecord font;
        SetFace(font, "Angsana New", 400, thaitext::kThaiCharSet);
        CTlString run(font);
        for (WORD c : codes)
            run.Add(c);
        run.Measure();
        run.PlaceBaselineCentre(480, 600);
        run.Draw(canvas.get(), 0);
        canvas->Flush();
        return std::make_pair(InkBox(*canvas), run.ContinuesCluster(1) + run.ContinuesCluster(2));
    };
    const auto stored = draw({0xB9, 0xD3, 0xE9});  // no, sara am, mai tho
    const auto unicode = draw({0xB9, 0xE9, 0xD3}); // no, mai tho, sara am
    EXPECT_EQ(stored.first, unicode.first);
    EXPECT_EQ(stored.second, 2); // one cluster
}

} // namespace
} // namespace arrangededit

namespace arrangedtext
{
// In code page 932 a double-byte character is one code, and in a
// single-byte font it makes the object take the stored multi-byte font; a
// label read with such text in a single-byte font draws it in that font.
TEST(ArrangedTextEditTest, DoubleByteTextTakesAMultiByteFont)
{
    const JapaneseCodePage japanese;
    // "Japan": two double-byte characters.
    auto object = MakeArranged(2, "\x93\xFA\x96\x7B", CRect(0, 0, 2000, 1200), 240);
    ASSERT_EQ(object->m_text.GetSize(), 2);
    EXPECT_EQ(object->m_text.GetAt(0), 0x93FA);
    EXPECT_EQ(object->m_text.GetAt(1), 0x967B);
    EXPECT_TRUE(object->m_font.IsMultiByte());
    EXPECT_STREQ(object->m_font.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(object->m_font.Size, 240);

    // A face that cannot show them is taken all the same; drawing then
    // takes the stored multi-byte font.
    FontRecord arial;
    SetFace(arial, "Arial", 240);
    EXPECT_TRUE(object->ChangeFont(tlattr::kFont, 0x01, arial));
    EXPECT_STREQ(object->m_font.lf.lfFaceName, "Arial");
    CImageDC dc(400, 400, RGB(255, 255, 255));
    object->Draw(&dc, 0);
    EXPECT_STREQ(object->m_font.lf.lfFaceName, "MS Gothic");

    // Single-byte text keeps its font.
    auto latin = MakeArranged(2, "Japan", CRect(0, 0, 2000, 1200), 240);
    EXPECT_STREQ(latin->m_font.lf.lfFaceName, "Arial");
    EXPECT_EQ(latin->m_text.GetSize(), 5);
}

// The default arch: the base arches up, the top is bent the other way.
TEST(ArrangedTextEditTest, TheDefaultArchsTopShapeIsBentTheOtherWay)
{
    auto object = MakeArranged(1, "ARCH", CRect(0, 0, 3000, 1200));
    const auto* base = dynamic_cast<const CPolyObj*>(object->m_pBaseShape.get());
    const auto* top = dynamic_cast<const CPolyObj*>(object->m_pTopShape.get());
    ASSERT_TRUE(base && top);
    ASSERT_EQ(base->m_points.size(), 3u);
    ASSERT_EQ(top->m_points.size(), 3u);
    // y grows downwards: the base's apex lies above its ends, the top's below.
    EXPECT_LT(base->m_points[1].y, base->m_points[0].y);
    EXPECT_GT(top->m_points[1].y, top->m_points[0].y);
    // The top stays above the base all along.
    EXPECT_LT(top->GetNormalRect().bottom, base->GetNormalRect().top + 1);
}
} // namespace arrangedtext
