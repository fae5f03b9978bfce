/*
 * Tests for arranged text: objects built from tags or from a source shape, the margins and
 * attributes they take, and how text is laid out along line, arch, ellipse, rectangle and wave
 * paths. It also covers crowded text losing spacing and then width, and the spacing read and set
 * as a text setting. Several tests draw onto a 300 dpi image canvas whose logical unit is 1/720
 * inch, then count device pixels to check where ink falls. Some tests repeat checks from the edit
 * tests through the same fixture, which builds each object with its default shapes before setting
 * its text.
 */
#include "objects/tests/ArrangedTextFixtures.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/TlObjList.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using arrangedtext::MakeArranged;

// Fills the face name, weight 400, character set 0, text colour RGB(128, 0, 0) and size through
// the fixture's SetFace.
void SetArial(FontRecord& font, int size)
{
    arrangedtext::SetFace(font, "Arial", size);
}

// Shape code 2 makes this source an ellipse; objects made from it get kind 2, running from 270 to
// 90 degrees.
std::unique_ptr<CRectObj> Ellipse(CRect rect)
{
    auto ellipse = std::make_unique<CRectObj>(rect);
    ellipse->m_nShape = 2;
    ellipse->m_rect = rect;
    return ellipse;
}

// In these cases a tag yields an object only when its first field equals the index; with no match,
// one object comes from the default with empty text. Quoted fields undo doubled quotes, and a
// field written " 2 " still matches.
TEST(ArrangedTextTest, TagsMakeOneObjectPerMatchingFieldOrOneFromTheDefault)
{
    const auto source = Ellipse(CRect(0, 0, 1000, 1000));
    struct Case
    {
        const char* text;
        int index;
        int objects;
        const char* firstText;
    } cases[] = {
        {"<Arrange>=2,0,0,100,0,,,,\"A, \"\"B\"\"\"", 2, 1, "A, \"B\""},
        {"<Arrange>=2,0,0,100,0,,,,\"A, \"\"B\"\"\"", 1, 1, ""},
        {"<Arrange>=2,0,,,,,,,one,\n<Arrange>= 2 ,0,,,,,,,two", 2, 2, "one"},
        {"no tags at all", 0, 1, ""},
    };
    for (const Case& c : cases)
    {
        CTlObjList list;
        // The return value is the number of objects added, and it must agree with the list's own
        // count.
        EXPECT_EQ(CArrangeObj::ScanArrangeTags(list, c.index, c.text, source.get()), c.objects)
            << c.text;
        ASSERT_EQ(list.GetCount(), c.objects) << c.text;
        // Every case yields at least one object, so element 0 is always present.
        auto* first = dynamic_cast<CArrangeObj*>(list.GetAt(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(std::string(first->GetText()), c.firstText) << c.text;
        // An ellipse source arranges around itself from 270 to 90 degrees.
        EXPECT_EQ(first->m_nKind, 2);
        EXPECT_EQ(first->m_nStart, 270);
        EXPECT_EQ(first->m_nEnd, 90);
    }
}

// A text made from a shape takes all the shape's attributes it has, its
// drawing mode too, and the shapes it draws take all of the object's: the
// top shape as they are, the base shape hollow.
TEST(ArrangedTextTest, TheShapesAndTheObjectShareAllTheirAttributes)
{
    auto source = Ellipse(CRect(0, 0, 1000, 1000));
    // Drawing mode, pen colour and background are set to values a default object would not have,
    // so InitFrom must copy them.
    source->m_nROP = 9;
    source->m_logpen.lopnColor = RGB(0, 0, 255);
    source->m_crBack = RGB(1, 2, 3);
    CArrangeObj object;
    object.InitFrom(source.get());
    EXPECT_EQ(object.m_nROP, 9);
    EXPECT_EQ(object.m_logpen.lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(object.m_crBack, RGB(1, 2, 3));
    // A spec applied gives the base shape all of the object's attributes.
    object.m_nROP = 6;
    object.ApplyArrangeSpec("0,0,,,,,,,,,,200");
    EXPECT_EQ(object.m_pBaseShape->m_nROP, 6);
    // Pen style 5 is the GDI null pen, so the base outline takes the object's pen colour but is
    // not stroked.
    EXPECT_EQ(object.m_pBaseShape->m_logpen.lopnStyle, 5);
    EXPECT_EQ(object.m_pBaseShape->m_logpen.lopnColor, RGB(0, 0, 255));

    auto line = MakeArranged(3, "ABC", CRect(0, 0, 2000, 1000));
    line->m_nROP = 7;
    line->m_crBack = RGB(4, 5, 6);
    // Brush style 0 is solid; these values are checked only after Draw, which hands the object's
    // attributes to both shapes.
    line->m_logbrush.lbStyle = 0;
    CImageDC dc(400, 200, RGB(255, 255, 255));
    line->Draw(&dc, 0);
    ASSERT_TRUE(line->m_pTopShape && line->m_pBaseShape);
    for (const CTlObj* shape : {line->m_pTopShape.get(), line->m_pBaseShape.get()})
    {
        EXPECT_EQ(shape->m_nROP, 7);
        EXPECT_EQ(shape->m_crBack, RGB(4, 5, 6));
    }
    EXPECT_EQ(line->m_pTopShape->m_logbrush.lbStyle, 0);
    // The base shape gets brush style 1, the GDI hollow brush, while the top shape keeps the
    // object's solid brush.
    EXPECT_EQ(line->m_pBaseShape->m_logbrush.lbStyle, 1);
}

// Twelfth spec field 200 is the size; margin follows mode and offset. Mode 0, offset 50: 200 + 50%
// of 200 = 300. Mode 1, offset 25: 25% of 200 = 50. Mode 3, offset 10 becomes mode 1 with a margin
// of -(200 + 10% of 200) = -220. Mode 2 becomes mode 0, keeps its offset and has no margin.
TEST(ArrangedTextTest, TheModeAndOffsetSetTheBandMargin)
{
    const auto source = Ellipse(CRect(0, 0, 1000, 1000));
    struct Case
    {
        const char* spec;
        int mode;
        int offset;
        int margin; // the base shape's inset on every side
    } cases[] = {
        // Mode 3, offset 10: mode 1, grown by 110 % of the size.
        {"3,10,,,,,,,,,,200", 1, 0, -220}, {"0,0,,,,,,,,,,200", 0, 0, 200},
        {"0,50,,,,,,,,,,200", 0, 0, 300},  {"1,25,,,,,,,,,,200", 1, 0, 50},
        {"2,30,,,,,,,,,,200", 0, 30, 0},
    };
    for (const Case& c : cases)
    {
        CArrangeObj object;
        object.InitFrom(source.get());
        object.ApplyArrangeSpec(c.spec);
        EXPECT_EQ(object.m_nMode, c.mode) << c.spec;
        EXPECT_EQ(object.m_nOffset, c.offset) << c.spec;
        EXPECT_EQ(object.m_font.Size, 200);
        // Only the base shape is inset or grown; the object itself keeps the source's rectangle.
        EXPECT_EQ(object.GetNormalRect(), CRect(0, 0, 1000, 1000)) << c.spec;
        EXPECT_EQ(object.m_pBaseShape->GetNormalRect(),
                  CRect(c.margin, c.margin, 1000 - c.margin, 1000 - c.margin))
            << c.spec;
        // Whatever the mode, the spec leaves the object's own pen as the null pen.
        EXPECT_EQ(object.m_logpen.lopnStyle, 5);
    }
}

TEST(ArrangedTextTest, ATextTooLongForItsPathLosesSpacingFirstThenWidth)
{
    // A 3000 by 3000 rectangle gives three characters more than enough room, so the wanted spacing
    // and the full width of 100 survive layout.
    auto roomy = MakeArranged(3, "ABC", CRect(0, 0, 3000, 3000));
    roomy->m_nSpacing = roomy->m_nWantedSpacing = 40;
    roomy->LayOut();
    EXPECT_EQ(roomy->m_nSpacing, 40);
    EXPECT_EQ(roomy->m_nWidth, 100);

    // This text is too long for a 2000-unit line: layout first drops the spacing to 0 and then
    // lowers the width, which stays at least 1.
    auto crowded = MakeArranged(0, "Calibration due December 2027", CRect(0, 0, 2000, 400));
    crowded->m_nSpacing = crowded->m_nWantedSpacing = 40;
    crowded->LayOut();
    EXPECT_EQ(crowded->m_nSpacing, 0);
    EXPECT_LT(crowded->m_nWidth, 100);
    EXPECT_GE(crowded->m_nWidth, 1);
    // Restoring the font gives the spacing asked for back.
    crowded->RestoreSavedFont();
}

TEST(ArrangedTextTest, ClustersStandOnTheBaseOutlineFacingAlongIt)
{
    // A line across the bottom: every character on it, upright, in order;
    // reversed they come from the last.
    auto line = MakeArranged(0, "ABCDE", CRect(0, 0, 2000, 600));
    // With the default line along the rectangle's bottom, each character stands at y 600 with
    // angle 0, and x increases from one to the next.
    const auto placed = line->LayOut();
    ASSERT_EQ(placed.size(), 5u);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        EXPECT_NEAR(placed[i].y, 600, 1);
        EXPECT_EQ(placed[i].angle, 0);
        if (i > 0)
        {
            EXPECT_GT(placed[i].x, placed[i - 1].x);
        }
    }
    // Centred in the room it may take.
    EXPECT_NEAR(placed.front().x - 0, 2000 - placed.back().x, 40);

    // Around an ellipse from 270 (left) over the top to 90 (right): every
    // point on the base ellipse, upright at the top, left half leaning
    // counter-clockwise.
    auto ring = MakeArranged(2, "ABCDEFGHIJKLM", CRect(0, 0, 2000, 1200));
    const CRect base = ring->m_pBaseShape->GetNormalRect();
    const auto around = ring->LayOut();
    ASSERT_EQ(around.size(), 13u);
    for (const auto& p : around)
    {
        // Dividing by the half-axes maps the base ellipse onto the unit circle, so a point on the
        // outline gives u squared plus v squared close to 1.
        const double u = (p.x - base.CenterPoint().x) / (base.Width() / 2.0);
        const double v = (p.y - base.CenterPoint().y) / (base.Height() / 2.0);
        EXPECT_NEAR(u * u + v * v, 1.0, 0.02);
    }
    // Angles are compared modulo 3600, so the distance from upright is the smaller of a and 3600
    // minus a; the middle character of 13 sits at the top.
    EXPECT_LT(std::min(around[6].angle, 3600 - around[6].angle), 100);
    // The first character, on the left side of the ellipse, must lean by between 200 and 1800 in
    // these angle units, not stand upright.
    EXPECT_GT(around[0].angle, 200);
    EXPECT_LT(around[0].angle, 1800);
    EXPECT_LT(around[0].x, around[12].x);

    // Along a rectangle, clockwise from the middle of its top.
    auto frame = MakeArranged(3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", CRect(0, 0, 2000, 2000));
    const CRect r = frame->m_pBaseShape->GetNormalRect();
    for (const auto& p : frame->LayOut())
    {
        // On a rectangle path each placed point must lie within 2 units of one of the base
        // rectangle's four sides.
        const bool onSide = std::abs(p.x - r.left) < 2 || std::abs(p.x - r.right) < 2 ||
                            std::abs(p.y - r.top) < 2 || std::abs(p.y - r.bottom) < 2;
        EXPECT_TRUE(onSide) << p.x << "," << p.y;
    }

    line->m_bReverse = 1;
    const auto reversed = line->LayOut();
    // Reversed layout keeps the positions and takes the characters from the last, so the first
    // position stays where it was.
    EXPECT_NEAR(reversed[0].x, placed[0].x, 1);
}

TEST(ArrangedTextTest, SetTextTurnsLineBreaksIntoSpacesAndALockedObjectKeepsItsText)
{
    // "\r\n", "\n\r", a lone "\r" and a lone "\n" each become one space, giving "A B C D E".
    auto object = MakeArranged(0, "A\r\nB\n\rC\rD\nE", CRect(0, 0, 2000, 600));
    EXPECT_EQ(std::string(object->GetText()), "A B C D E");
    // Flag bit 1 locks the object: SetText then leaves the stored text as it was.
    object->m_nFlags |= 1;
    object->SetText("new");
    EXPECT_EQ(std::string(object->GetText()), "A B C D E");
}

// Both kinds of decorated text on one label, each inking only inside its
// own rectangle. With CORVANE_KEEP_LABEL_PNG set the picture is written
// there to be looked at.
TEST(ArrangedTextTest, ALabelOfArtAndArrangedTextInksEachInItsFrame)
{
    // 300 dpi with window 720 to viewport 300 makes one logical unit 1/720 inch; 1200 by 900
    // pixels covers 2880 by 2160 units.
    CImageDC dc(1200, 900, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    std::vector<std::unique_ptr<CTlObj>> objects;
    std::vector<CRect> rects;
    // Builds a bold navy art text; the shape and orientation are set before SetShapeDefaults, and
    // a rotation is applied only when it is not zero.
    auto art = [&](int shape, const char* text, CRect rect, int orientation, int fit, int rotation)
    {
        auto object = std::make_unique<CArtObj>();
        object->m_rect = rect;
        SetArial(object->m_font, 200);
        object->m_font.lf.lfWeight = 700;
        object->m_font.textColor = RGB(0, 0, 128);
        object->m_nArtShape = static_cast<BYTE>(shape);
        object->m_nOrientation = orientation;
        object->m_bFitToPath = fit;
        object->SetShapeDefaults();
        object->SetText(text, 0);
        if (rotation != 0)
            object->SetRotation(rotation);
        objects.push_back(std::move(object));
    };
    auto arranged = [&](int kind, const char* text, CRect rect, int size)
    {
        auto object = MakeArranged(kind, text, rect, size);
        object->m_bGuides = 1;
        objects.push_back(std::move(object));
    };
    art(0, "STRAIGHT", {40, 40, 900, 400}, 0, 1, 0);
    art(1, "BENT BAND", {960, 40, 1900, 500}, 0, 1, 0);
    art(2, "HYDROSTATIC TEST", {1960, 40, 2840, 920}, 0, 1, 0);
    art(3, "CALIBRATED * CALIBRATED *", {40, 460, 900, 1100}, 0, 1, 0);
    art(4, "ARCHED TEXT", {960, 560, 1900, 1100}, 0, 1, 0);
    art(5, "WAVE", {40, 1160, 900, 1600}, 0, 0, 0);
    art(0, "TURNED", {960, 1160, 1300, 2100}, 0, 1, 90);
    arranged(0, "Along a line", {1360, 1160, 2200, 1450}, 160);
    arranged(1, "Over an arch", {1360, 1500, 2200, 2100}, 160);
    arranged(2, "Around an ellipse, top half", {2240, 1000, 2840, 1600}, 110);
    arranged(3, "On a rectangle all around it", {2240, 1640, 2840, 2140}, 90);
    arranged(5, "On a wave", {40, 1660, 900, 2140}, 140);
    for (auto& object : objects)
    {
        object->Draw(&dc, 0);
        rects.push_back(object->GetNormalRect());
    }
    dc.Flush();
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
        cairo_surface_write_to_png(dc.GetSurface(),
                                   (std::string(keep) + "/art-and-arranged-text.png").c_str());
    // Each frame is taken to device pixels and grown by one so that pixels touching the edge still
    // count as inside.
    std::vector<CRect> device;
    for (CRect r : rects)
    {
        dc.LPtoDP(&r);
        r.InflateRect(1, 1);
        device.push_back(r);
    }
    std::vector<int> inked(device.size(), 0);
    int stray = 0;
    // Every non-white pixel must fall in at least one frame, and each object must ink more than
    // 1000 pixels of its own.
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
        {
            if (dc.GetDevicePixel(x, y) == RGB(255, 255, 255))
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

namespace
{

// Values a damaged label file can hold: drawing keeps within the object and
// fails quietly instead of overflowing.
TEST(ArrangedTextTest, DamagedValuesDrawWithoutHarm)
{
    CImageDC dc(300, 300, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    // The extreme int values, as a damaged file could hold them, are used for every numeric field
    // below.
    constexpr int kMax = 2147483647;
    constexpr int kMin = -kMax - 1;
    // Each art shape from 0 to 6 is drawn twice: once with the largest spacing, then with the
    // smallest spacing and fitted to the path.
    for (int shape = 0; shape <= 6; ++shape)
    {
        CArtObj art;
        art.m_rect = CRect(0, 0, 600, 400);
        SetArial(art.m_font, 200);
        art.m_nArtShape = static_cast<BYTE>(shape);
        art.m_anControl = {kMax, kMin, kMax, kMin, kMax, kMin};
        art.m_nSpacing = kMax;
        art.m_nOrientation = kMin;
        art.SetText("damaged", 0);
        art.Draw(&dc, 0);
        art.m_nSpacing = kMin;
        art.m_bFitToPath = 1;
        art.SetText("damaged", 0);
        art.Draw(&dc, 0);
    }
    for (int kind = 0; kind <= 6; ++kind)
    {
        auto object = MakeArranged(kind, "damaged", CRect(0, 0, 600, 400));
        object->m_nWidth = kMax;
        object->m_nSpacing = kMax;
        object->m_nOffset = kMin;
        object->m_nStart = kMin;
        object->m_nEnd = kMax;
        object->m_nMode = kMax;
        object->m_baseFrame = CRect(kMin, kMin, kMax, kMax);
        // SetRect makes the object place itself again, with the damaged frame and settings in
        // effect, before it is drawn.
        object->SetRect(CRect(0, 0, 600, 400));
        object->Draw(&dc, 0);
    }
    dc.Flush();
    // All ink from every damaged object must stay inside the shared 600 by 400 rectangle, one
    // pixel of slack allowed; the first stray pixel stops the test.
    CRect inside(0, 0, 600, 400);
    dc.LPtoDP(&inside);
    inside.InflateRect(1, 1);
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
        {
            if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255))
            {
                ASSERT_TRUE(inside.PtInRect(CPoint(x, y))) << x << "," << y;
            }
        }
}

} // namespace

// The width a crowded text ends on is the widest that fits, as lowering it
// one step at a time finds: one more does not fit, and that one does.
TEST(ArrangedTextTest, ACrowdedTextEndsOnTheWidestWidthThatFits)
{
    const struct
    {
        int kind;
        const char* text;
        CRect rect;
        int spacing;
    } cases[] = {
        {0, "Calibration due December 2027", CRect(0, 0, 2000, 400), 0},
        {0, "WWWWWWWWWWWWWWWW", CRect(0, 0, 1500, 500), 0},
        {2, "Hydrostatic test passed 2026", CRect(0, 0, 900, 900), 0},
        {3, "Cylinder CY-4471-B neck thread", CRect(0, 0, 1200, 1200), 0},
        // Tight spacing is kept, and its part of the length does not shrink
        // with the width.
        {0, "Calibration due December 2027", CRect(0, 0, 2000, 400), -30},
        {3, "Cylinder CY-4471-B neck thread", CRect(0, 0, 1200, 1200), -20},
    };
    for (const auto& c : cases)
    {
        auto object = MakeArranged(c.kind, c.text, c.rect);
        object->m_nSpacing = object->m_nWantedSpacing = c.spacing;
        object->LayOut();
        const int width = object->m_nWidth;
        // The width must lie strictly between 1 and 100, so the next width up is still a legal
        // width to start from.
        ASSERT_LT(width, 100) << c.text;
        ASSERT_GT(width, 1) << c.text;
        // Starting from the found width must keep it, showing it fits; starting one higher must
        // end elsewhere, showing that width does not fit.
        for (const auto& [start, kept] : {std::pair<int, bool>{width, true}, {width + 1, false}})
        {
            auto again = MakeArranged(c.kind, c.text, c.rect);
            again->m_nSpacing = again->m_nWantedSpacing = c.spacing;
            again->m_nWidth = start;
            again->LayOut();
            EXPECT_EQ(again->m_nWidth == start, kept) << c.text << " from " << start;
        }
    }
}

// The spacing is a text setting like a text's character interval: asked
// with flag 8 and set with code 512.
TEST(ArrangedTextTest, TheSpacingIsReadAndSetAsATextSetting)
{
    auto object = MakeArranged(0, "ABC", CRect(0, 0, 3000, 600));
    object->m_nSpacing = 25;
    CFontObj* font = object.get();
    // Flag 8 reads the spacing; flag 0x10 answers 0 for this object.
    EXPECT_EQ(font->GetTextSetting(8), 25);
    EXPECT_EQ(font->GetTextSetting(0x10), 0);
    EXPECT_TRUE(font->ApplyTextSetting(512, 8, 60));
    EXPECT_EQ(object->m_nSpacing, 60);
    EXPECT_EQ(font->GetTextSetting(8), 60);
    // A wrong flag or a code other than 512 is refused and leaves the spacing at 60.
    EXPECT_FALSE(font->ApplyTextSetting(512, 0x10, 1));
    EXPECT_FALSE(font->ApplyTextSetting(256, 8, 1));
    EXPECT_EQ(object->m_nSpacing, 60);
}
