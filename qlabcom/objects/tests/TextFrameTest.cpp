// The text object's frame: the whole-object presets, the switch to automatic
// size, and dragging its handles.

#include "objects/BitmapObj.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{

FontRecord Arial(int size)
{
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, "Arial");
    font.lf.lfWeight = 400;
    font.SetSize(size);
    return font;
}

std::unique_ptr<CTextObj> MakeFramed(const char* text, CRect rect, int mode, int size = 200)
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = rect;
    object->m_logpen.lopnStyle = 5;
    object->m_logbrush.lbStyle = 1;
    object->m_font = Arial(size);
    object->SetTextControlMode(mode);
    EXPECT_TRUE(object->SetPlainText(text));
    return object;
}

bool InsideOf(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Two runs of one font side by side, as a font change typed and taken back
// leaves them.
void SplitIntoTwoEqualRuns(CTextObj& object)
{
    object.SetSelection(object.m_nCharCount, object.m_nCharCount);
    const FontRecord font = object.m_font;
    object.m_font = Arial(font.Size + 100);
    ASSERT_TRUE(object.InsertChar('!'));
    object.GetRuns().back()->m_font = font;
    object.m_font = font;
    ASSERT_EQ(object.GetRuns().size(), 2u);
}

struct Fields
{
    int fitKind, fit, wrap, proportional, clip;
    bool operator==(const Fields&) const = default;
};

Fields FieldsOf(const CTextObj& object)
{
    return {object.m_nFitKind, object.m_bFit, object.m_bWrap, object.m_bProportional,
            object.m_bClip};
}

} // namespace

TEST(TextFrameTest, PresetsSetTheFieldsTakeTheBaseSizeAndJoinRuns)
{
    for (int preset = 0; preset < 2; ++preset)
    {
        SCOPED_TRACE(preset == 0 ? "fixed frame" : "free");
        auto text = MakeFramed("Hydro", {0, 0, 2000, 400}, 5, 240);
        text->m_nBaseSize = 0;
        text->m_bClip = 1;
        SplitIntoTwoEqualRuns(*text);
        if (preset == 0)
        {
            text->m_nLayoutState = 0;
            text->SetFixedFrame();
            EXPECT_EQ(FieldsOf(*text), (Fields{3, 0, 0, 0, 0}));
            EXPECT_EQ(text->GetTextControlMode(), 0);
            EXPECT_EQ(text->m_nLayoutState, 1);
        }
        else
        {
            text->m_nLayoutState = 1;
            text->SetFreeSize();
            EXPECT_EQ(FieldsOf(*text), (Fields{0, 1, 1, 1, 0}));
            EXPECT_EQ(text->GetTextControlMode(), 6);
            EXPECT_EQ(text->m_nLayoutState, 0);
        }
        EXPECT_EQ(text->m_nBaseSize, 240);
        EXPECT_EQ(text->GetRuns().size(), 1u);
    }

    // A base size already set stays.
    auto text = MakeFramed("Hydro", {0, 0, 2000, 400}, 5, 240);
    text->m_nBaseSize = 180;
    text->SetFreeSize();
    EXPECT_EQ(text->m_nBaseSize, 180);
}

TEST(TextFrameTest, TheSwitchToAutomaticSizeIsOnlyForFixedAndScaledFrames)
{
    struct Case
    {
        int mode;
        int proportional;
        BOOL allowed;
        int modeAfter;
    } cases[] = {
        {0, 1, TRUE, 2},  // fixed frame: fitted, proportional
        {0, 0, TRUE, 4},  // fixed frame without proportion: the width only
        {5, 1, TRUE, 2},  // scaled frame
        {3, 1, TRUE, 6},  // wrapping frame: wrapped and fitted
        {2, 1, FALSE, 2}, // already automatic
        {6, 1, FALSE, 6}, {7, 1, FALSE, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        auto text = MakeFramed("Calibration", {0, 0, 2000, 400}, c.mode);
        text->m_bProportional = c.proportional;
        text->m_bFlowAround = 1;
        text->m_nHeightScale = 5000;
        text->m_nLayoutState = 1;
        const Fields before = FieldsOf(*text);
        EXPECT_EQ(text->SwitchToAutoSize(), c.allowed);
        EXPECT_EQ(text->GetTextControlMode(), c.modeAfter);
        if (c.allowed)
        {
            EXPECT_EQ(text->m_bFlowAround, 0);
            EXPECT_EQ(text->m_nHeightScale, 10000);
            EXPECT_EQ(text->m_nLayoutState, 0);
            EXPECT_EQ(text->m_bClip, 0);
        }
        else
        {
            EXPECT_EQ(FieldsOf(*text), before);
            EXPECT_EQ(text->m_bFlowAround, 1);
            EXPECT_EQ(text->m_nLayoutState, 1);
        }
    }

    // Once automatic, a text too long for its frame is fitted into it.
    auto text = MakeFramed("Calibration due 12/2027, unit 4711", {0, 0, 1000, 400}, 0, 240);
    text->m_nBaseSize = 0;
    ASSERT_TRUE(text->SwitchToAutoSize());
    text->LayOut();
    EXPECT_LT(text->GetRuns().front()->m_font.Size, 240);
    EXPECT_TRUE(InsideOf(text->GetTextBounds(), text->GetTextArea()));
}

TEST(TextFrameTest, AFixedFrameScalesItsTextIntoANewRectangle)
{
    // The layout state of a fixed frame asks for scaling even when the fit
    // kind alone would only lay the text out.
    auto text = MakeFramed("Serial 4711", {0, 0, 1200, 300}, 2);
    text->SetFixedFrame();
    text->SetRect(CRect(0, 0, 1200, 300));
    const int before = text->GetRuns().front()->m_font.Size;
    ASSERT_TRUE(text->SetRect(CRect(0, 0, 2400, 600)));
    const int after = text->GetRuns().front()->m_font.Size;
    EXPECT_GT(after, before * 3 / 2);
    EXPECT_TRUE(InsideOf(text->GetTextBounds(), text->GetTextArea()));
    EXPECT_EQ(text->m_font.Size, after); // the current font follows the first run

    // A free text lays itself out in the new frame and keeps its size.
    auto free = MakeFramed("Serial 4711", {0, 0, 1200, 300}, 6);
    const int freeBefore = free->GetRuns().front()->m_font.Size;
    free->SetRect(CRect(0, 0, 1300, 300));
    EXPECT_EQ(free->GetRuns().front()->m_font.Size, freeBefore);
}

// A frame too small for the text even at the smallest size still takes its
// rectangle: the stepping ends once every run is at size 10, whether the
// rectangle comes from a resize or from an undo putting one back.
TEST(TextFrameTest, AFrameTooSmallForTheSmallestSizeStillTakesItsRectangle)
{
    for (const bool fixed : {true, false})
    {
        SCOPED_TRACE(fixed ? "fixed frame" : "scaled frame");
        auto text = MakeFramed("Calibration due 12/2027, unit 4711", {0, 0, 4000, 400}, 5);
        if (fixed)
            text->SetFixedFrame();
        const CRect tiny(0, 0, 4000, 5);
        ASSERT_TRUE(text->SetRect(tiny));
        EXPECT_EQ(text->GetNormalRect(), tiny);
        for (const auto& run : text->GetRuns())
            EXPECT_EQ(run->m_font.Size, 10);
    }
}

TEST(TextFrameTest, ASideHandleAlongTheLinesStretchesTheCharacters)
{
    // A scaled frame (fit kind 2): a new rectangle scales by the smaller
    // ratio, so twice the width alone leaves the characters as they are;
    // the side handle along the lines scales them by the length along, and
    // the height then steps back down into the frame: wider characters.
    for (const int rotation : {0, 90})
    {
        SCOPED_TRACE(rotation);
        const bool turned = rotation == 90;
        const CRect start = turned ? CRect(0, 0, 400, 2000) : CRect(0, 0, 2000, 400);
        auto byRect = MakeFramed("Hydro 5000", start, 5);
        byRect->SetRotation(rotation);
        byRect->m_rect = start;
        byRect->SetRect(start);
        auto byHandle = std::unique_ptr<CTextObj>(static_cast<CTextObj*>(byRect->Clone()));
        byHandle->m_nLayoutState = byRect->m_nLayoutState;

        // Handle 5 (right) is along the lines at 0 degrees, handle 7
        // (bottom) at 90.
        const int handle = turned ? 7 : 5;
        const CRect wide = turned ? CRect(0, 0, 400, 4000) : CRect(0, 0, 4000, 400);
        ASSERT_TRUE(byHandle->MoveHandleTo(handle, wide.right, wide.bottom));
        ASSERT_TRUE(byRect->SetRect(wide));
        EXPECT_EQ(byHandle->GetNormalRect(), wide);
        const int stretched = byHandle->GetRuns().front()->m_font.lf.lfWidth;
        const int plain = byRect->GetRuns().front()->m_font.lf.lfWidth;
        EXPECT_GT(stretched, plain * 3 / 2);
        EXPECT_TRUE(InsideOf(byHandle->GetTextBounds(), byHandle->GetTextArea()));
        EXPECT_TRUE(InsideOf(byRect->GetTextBounds(), byRect->GetTextArea()));

        // Any other handle scales by the length across: a corner drag that
        // doubles both lengths doubles the size too.
        auto corner = MakeFramed("Hydro 5000", start, 5);
        corner->SetRotation(rotation);
        corner->m_rect = start;
        corner->SetRect(start);
        const int size = corner->GetRuns().front()->m_font.Size;
        ASSERT_TRUE(corner->MoveHandleTo(8, start.right * 2, start.bottom * 2));
        EXPECT_GT(corner->GetRuns().front()->m_font.Size, size * 3 / 2);
    }
}

TEST(TextFrameTest, WithoutScalingTheCurrentFontFollowsTheFirstRunUnlessProportional)
{
    for (const int mode : {2, 4})
    {
        SCOPED_TRACE(mode);
        auto text = MakeFramed("Calibration due 12/2027", {0, 0, 3000, 400}, mode);
        const FontRecord before = text->m_font;
        ASSERT_TRUE(text->MoveHandleTo(5, 900, 400));
        ASSERT_NE(text->GetRuns().front()->m_font, before); // the fit changed the run
        if (mode == 4)
            EXPECT_EQ(text->m_font, text->GetRuns().front()->m_font);
        else
            EXPECT_EQ(text->m_font, before);
    }
}

TEST(TextFrameTest, TrackingAHandleShowsWhereTheDropPutsTheText)
{
    struct Case
    {
        const char* name;
        const char* text;
        int mode;
        int handle;
        CPoint point;
    } cases[] = {
        {"fixed, scaled", "Serial 4711", 0, 8, {2400, 700}},
        {"scaled frame, side", "Hydro 5000", 5, 5, {3000, 400}},
        {"fitted, frame grows to the text", "A rather long calibration text", 2, 5, {150, 400}},
        {"width only", "Calibration due", 4, 4, {600, 0}},
        {"wrapped, a word wider than the frame",
         "Unbreakablecalibrationword and more",
         6,
         5,
         {300, 400}},
        {"wrapped, taller", "Two words", 3, 7, {2000, 900}},
        {"handle past the opposite edge", "Hydro", 2, 5, {-500, 400}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto text = MakeFramed(c.text, {0, 0, 2000, 400}, c.mode);
        const CRect rect = text->GetNormalRect();
        const FontRecord font = text->GetRuns().front()->m_font;
        const auto runs = text->GetRuns().size();
        RECT tracked{};
        text->TrackHandle(nullptr, c.handle, c.point.x, c.point.y, 1, &tracked);
        // Feedback leaves the text as it was.
        EXPECT_EQ(text->GetNormalRect(), rect);
        EXPECT_EQ(text->GetRuns().front()->m_font, font);
        EXPECT_EQ(text->GetRuns().size(), runs);

        text->MoveHandleTo(c.handle, c.point.x, c.point.y);
        EXPECT_EQ(CRect(tracked), text->GetNormalRect());
    }
}

TEST(TextFrameTest, ChildObjectsKeepTheirPlaceFromWhereTheLinesStart)
{
    struct Case
    {
        int rotation;
        int handle;
        CPoint point;
        CSize moved; // how far the child goes
    } cases[] = {
        {0, 1, {100, 50}, {100, 50}}, // the top-left corner is where lines start
        {0, 8, {2500, 1400}, {0, 0}},
        {90, 5, {2300, 500}, {300, 0}}, // at 90 degrees they start top right
        {90, 4, {200, 500}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation * 10 + c.handle);
        auto text = MakeFramed("Hydro", {0, 0, 2000, 1000}, 3);
        text->m_nRotation = c.rotation;
        text->LayOut();
        auto* child = new CRectObj(CRect(500, 100, 700, 300));
        child->m_rect = CRect(500, 100, 700, 300);
        text->GetMembers()->AddTail(child);
        ASSERT_TRUE(text->MoveHandleTo(c.handle, c.point.x, c.point.y));
        EXPECT_EQ(child->GetNormalRect(),
                  CRect(500, 100, 700, 300) + CPoint(c.moved.cx, c.moved.cy));
    }
}

TEST(TextFrameTest, AnAnchoredPictureSitsInACornerOfItsTextAndIsFlowedAround)
{
    struct Case
    {
        int rotation;
        DWORD option;
        CRect placed;
    } cases[] = {
        {0, 0, {1000, 1000, 1400, 1300}}, // not anchored: stays
        {0, 1, {0, 0, 400, 300}},           {0, 2, {2600, 0, 3000, 300}},
        {90, 1, {2600, 0, 3000, 300}},      {90, 2, {2600, 1700, 3000, 2000}},
        {180, 1, {2600, 1700, 3000, 2000}}, {180, 2, {0, 1700, 400, 2000}},
        {270, 1, {0, 1700, 400, 2000}},     {270, 2, {0, 0, 400, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation + static_cast<int>(c.option));
        auto text = MakeFramed("", {0, 0, 3000, 2000}, 3);
        text->m_nRotation = c.rotation;
        auto* picture = new CBitmapObj();
        picture->m_rect = CRect(1000, 1000, 1400, 1300);
        picture->m_dwImageOption = c.option;
        text->GetMembers()->AddTail(picture);
        text->GetMembers()->SetOwner(text.get());
        text->m_bFlowAround = 1;
        ASSERT_TRUE(text->SetPlainText("Cylinder inspected and passed, stamped and released."));
        EXPECT_EQ(picture->GetNormalRect(), c.placed);
        ASSERT_EQ(text->GetObstacles().size(), 1u);
        CRect expected = c.placed;
        expected.InflateRect(10, 10);
        EXPECT_EQ(text->GetObstacles().front(), expected);
    }
}
