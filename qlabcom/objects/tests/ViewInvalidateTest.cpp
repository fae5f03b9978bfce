// What an object marks for drawing again in a view: its rectangle in the
// view's pixels with a border of one pixel, or five for drawings that reach
// past it; a polyline's arrow heads widen it first.
#include "objects/tests/RecordingDocument.h"

#include "gdi/GdiConstants.h"
#include "objects/BitmapObj.h"
#include "objects/LabelView.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One pixel for ten label units, the label's corner at pixel (20, 30).
class RecordingView : public ILabelView
{
public:
    CRect LabelToDevice(const CRect& label) const override
    {
        return CRect(20 + label.left / 10, 30 + label.top / 10, 20 + label.right / 10,
                     30 + label.bottom / 10);
    }
    bool IsEnlargedInvalidation() const override { return m_bEnlarged; }
    void InvalidateDevice(const CRect& device) override { m_invalidated.push_back(device); }

    bool m_bEnlarged = false;
    std::vector<CRect> m_invalidated;
};
} // namespace

TEST(ViewInvalidate, TheRectangleInPixelsWithItsBorder)
{
    CRectObj plain;
    plain.m_rect = CRect(900, 500, 100, 200); // drawn from its far corner
    CTextObj prompt;
    prompt.m_rect = CRect(100, 200, 900, 500);
    prompt.m_bPrompt = 1; // a prompt text reaches past its frame
    // A picture's frame is drawn across its edge: half the pen outside
    // (and a picture reaches past its rectangle: five pixels).
    CBitmapObj framed;
    framed.m_rect = CRect(100, 200, 900, 500);
    framed.m_logpen.lopnWidth = {40, 40};

    struct Case
    {
        const char* what;
        CTlObj* object;
        bool enlarged;
        CRect expected;
    };
    const Case cases[] = {
        {"plain", &plain, false, CRect(29, 49, 111, 81)},
        {"view enlarges", &plain, true, CRect(25, 45, 115, 85)},
        {"object reaches past", &prompt, false, CRect(25, 45, 115, 85)},
        {"picture frame", &framed, false, CRect(23, 43, 117, 87)},
    };
    for (const Case& c : cases)
    {
        RecordingDocument document;
        c.object->SetDocument(&document);
        RecordingView view;
        view.m_bEnlarged = c.enlarged;
        c.object->Invalidate(&view);
        ASSERT_EQ(view.m_invalidated.size(), 1u) << c.what;
        EXPECT_EQ(view.m_invalidated[0], c.expected)
            << c.what << ": " << view.m_invalidated[0].left << "," << view.m_invalidated[0].top
            << " " << view.m_invalidated[0].right << "," << view.m_invalidated[0].bottom;
        // The view form leaves the document's other views alone.
        EXPECT_TRUE(document.m_updated.empty()) << c.what;
        c.object->SetDocument(nullptr);
    }

    // Without a view the document's views are told, with hint 1.
    RecordingDocument document;
    plain.SetDocument(&document);
    plain.Invalidate();
    ASSERT_EQ(document.m_updated.size(), 1u);
    EXPECT_EQ(document.m_hints[0], ILabelDocument::kHintObject);
    plain.SetDocument(nullptr);
}

TEST(ViewInvalidate, APointAddedInAViewRedrawsTheShapeWithItsHeads)
{
    RecordingDocument document;
    CPolyObj line;
    line.m_nPolyType = 2;
    line.m_logpen = {PS_SOLID, {8, 8}, RGB(0, 0, 0)};
    line.m_nArrowEnd = 19; // reaches 8 / 4 * 7 + 50 = 64 units past the line
    line.m_rect = CRect(1000, 1000, 2000, 1500);
    line.SetDocument(&document);
    RecordingView view;
    line.AddPoint({1000, 1000}, &view, false);
    // A point added changes the document.
    EXPECT_TRUE(document.m_modified);
    document.m_modified = false;
    line.AddPoint({2000, 1500}, &view, false);
    EXPECT_TRUE(document.m_modified);
    ASSERT_EQ(view.m_invalidated.size(), 2u);
    const CRect r = line.GetNormalRect();
    const CRect grown(r.left - 64, r.top - 64, r.right + 64, r.bottom + 64);
    CRect expected = view.LabelToDevice(grown);
    expected.InflateRect(1, 1);
    EXPECT_EQ(view.m_invalidated.back(), expected);
    EXPECT_TRUE(document.m_updated.empty());

    // Without a view the document's views draw it; a point equal to the
    // last one changes nothing.
    line.AddPoint({1000, 1500}, nullptr, false);
    EXPECT_EQ(view.m_invalidated.size(), 2u);
    EXPECT_EQ(document.m_updated.size(), 1u);
    document.m_modified = false;
    line.AddPoint({1000, 1500}, nullptr, false);
    EXPECT_FALSE(document.m_modified);
    line.SetDocument(nullptr);
}

TEST(ViewInvalidate, ATableInAViewIsNotLaidOutInEveryView)
{
    RecordingDocument document;
    CTableObj table;
    table.m_rect = CRect(0, 0, 1000, 1000);
    table.SetDocument(&document);
    RecordingView view;
    table.Invalidate(&view);
    EXPECT_EQ(view.m_invalidated.size(), 1u);
    EXPECT_TRUE(document.m_hints.empty());
    table.Invalidate();
    EXPECT_EQ(document.m_hints,
              (std::vector<int>{ILabelDocument::kHintObject, ILabelDocument::kHintLayout}));
    table.SetDocument(nullptr);
}
