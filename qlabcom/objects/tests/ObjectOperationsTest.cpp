/*
 * Tests behaviour shared by label objects through the CTlObj base and a few subclasses. It covers
 * handle drawing, proportional fitting, marking replaced data, merge-field binding, invalidation
 * reaching a recording document, copies and run-time values. Handle drawing is checked pixel by
 * pixel on an in-memory image DC. Small local subclasses override one virtual each (handle count
 * and points, state query, text setter) so the base's paths can be watched. PixelAt flushes before
 * every read, so each pixel check sees all drawing done so far.
 */
#include "gdi/ImageDC.h"
#include "objects/BcdObj.h"
#include "objects/GrpObj.h"
#include "objects/PolyObj.h"
#include "objects/TableObj.h"
#include "objects/TlObj.h"
#include "objects/TlOleObj.h"

#include "objects/tests/LabelBytes.h"
#include "objects/tests/RecordingDocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// White background every image DC here starts with; a pixel still this colour was left undrawn.
constexpr COLORREF kOpsPaper = RGB(255, 255, 255);
// Black of the pen that outlines each handle.
constexpr COLORREF kPenInk = RGB(0, 0, 0);
// Fill that mode 1 gives to handles beyond the eighth.
constexpr COLORREF kHandleYellow = RGB(255, 255, 0);

// An object with two handles beyond the eight of its rectangle, and data of
// the replaceable kind when asked.
class TenHandles : public CTlObj
{
public:
    // Passes the rectangle on, so handles 1 to 8 are the base's points on it.
    explicit TenHandles(const RECT& rect) : CTlObj(rect) {}
    int GetHandleCount(int mode) const override { return 10; }
    POINT GetHandlePoint(int handle, int mode) const override
    {
        // Handles 9 and 10 lie at y 180, below the rectangle's bottom of 140, so their squares
        // overlap none of the first eight.
        if (handle == 9)
            return {20, 180};
        if (handle == 10)
            return {180, 180};
        return CTlObj::GetHandlePoint(handle, mode);
    }
};

// Answers 85 to state code 22, which makes ReplaceData report replaceable data, and keeps every
// SetText call in order so merge-field filling can be read back.
class ReplaceableObject : public CTlObj
{
public:
    int QueryState(int code, int arg, void* out) override
    {
        return code == 22 ? 85 : CTlObj::QueryState(code, arg, out);
    }
    void SetText(const CString& text, int) override { m_texts.push_back(text); }
    std::vector<CString> m_texts;
};

// Flushes pending drawing first; the point is in device pixels, so under a zoomed mapping the
// caller works out the pixel position itself.
COLORREF PixelAt(CImageDC& dc, POINT p)
{
    dc.Flush();
    return dc.GetDevicePixel(p.x, p.y);
}
} // namespace

// Modes 0 and 3 leave every handle centre paper. Mode 1 draws each handle as a square whose inked
// edge is 4 pixels from the centre with paper at 6, filled with paper for handles 1 to 8 and
// yellow for 9 and 10. Mode 2 outlines handle 10 without the yellow fill.
TEST(ObjectOperations, HandlesAreEightPixelSquaresAndExtraHandlesYellowInModeOneOnly)
{
    TenHandles object(CRect(40, 40, 160, 140));
    {
        // Scoped so the later checks start on a fresh, unmarked image.
        CImageDC dc(200, 200, kOpsPaper);
        object.DrawHandles(&dc, 0);
        object.DrawHandles(&dc, 3);
        for (int handle = 1; handle <= 10; ++handle)
            EXPECT_EQ(PixelAt(dc, object.GetHandlePoint(handle, 1)), kOpsPaper) << handle;
    }
    CImageDC dc(200, 200, kOpsPaper);
    object.DrawHandles(&dc, 1);
    for (int handle = 1; handle <= 10; ++handle)
    {
        const POINT p = object.GetHandlePoint(handle, 1);
        const COLORREF inside = handle > 8 ? kHandleYellow : kOpsPaper;
        EXPECT_EQ(PixelAt(dc, p), inside) << handle;
        EXPECT_EQ(PixelAt(dc, {p.x - 4, p.y}), kPenInk) << handle;   // the pen's edge
        EXPECT_EQ(PixelAt(dc, {p.x - 6, p.y}), kOpsPaper) << handle; // nothing beyond it
    }
    CImageDC all(200, 200, kOpsPaper);
    object.DrawHandles(&all, 2);
    // At its mode-2 point handle 10's centre stays paper, while x 176, that is 180 minus 4, is its
    // inked left edge.
    EXPECT_EQ(PixelAt(all, object.GetHandlePoint(10, 2)), kOpsPaper);
    EXPECT_EQ(PixelAt(all, {176, 180}), kPenInk);
}

TEST(ObjectOperations, HandlesKeepTheirPixelSizeWhenTheLabelIsZoomed)
{
    CTlObj object(CRect(100, 100, 300, 300));
    CImageDC dc(200, 200, kOpsPaper);
    // Window extent 2 over viewport 1 halves every logical coordinate.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    object.DrawHandles(&dc, 1);
    // Handle 8 at (300, 300) lies at pixel (150, 150).
    EXPECT_EQ(PixelAt(dc, {146, 150}), kPenInk);
    EXPECT_EQ(PixelAt(dc, {150, 146}), kPenInk);
    EXPECT_EQ(PixelAt(dc, {150, 150}), kOpsPaper);
    EXPECT_EQ(PixelAt(dc, {144, 150}), kOpsPaper);
}

TEST(ObjectOperations, ProportionalFitPlacesTheShapeAtTheAnchorHandle)
{
    // The target is given inverted, 400,400 to 0,0. In mode 1 it becomes the 400 square and the
    // object's proportions are kept: 100 by 50 gives 400 by 200, at the top for anchors 0 and 1,
    // centred at 100 to 300 for 9, at the bottom for 8 and 7; 50 by 100 gives 200 wide, at the
    // right for 5, centred for 2, at the left for 4.
    struct Case
    {
        RECT own;
        int mode;
        int anchor;
        RECT want;
    } cases[] = {
        {{0, 0, 100, 50}, 1, 0, {0, 0, 400, 200}},   {{0, 0, 100, 50}, 1, 1, {0, 0, 400, 200}},
        {{0, 0, 100, 50}, 1, 9, {0, 100, 400, 300}}, {{0, 0, 100, 50}, 1, 8, {0, 200, 400, 400}},
        {{0, 0, 100, 50}, 1, 7, {0, 200, 400, 400}}, {{0, 0, 50, 100}, 1, 5, {200, 0, 400, 400}},
        {{0, 0, 50, 100}, 1, 2, {100, 0, 300, 400}}, {{0, 0, 50, 100}, 1, 4, {0, 0, 200, 400}},
        {{0, 0, 100, 50}, 0, 9, {400, 400, 0, 0}}, // other modes take the rectangle as given
        {{0, 0, 0, 50}, 1, 9, {0, 0, 400, 400}},   // no proportions to keep
    };
    for (const Case& c : cases)
    {
        CTlObj object(c.own);
        // Mode 0 copies the inverted rectangle as is, and a zero-width object, having no ratio,
        // fills the whole square.
        object.FitToRect(CRect(400, 400, 0, 0), c.mode, c.anchor);
        EXPECT_EQ(object.m_rect, CRect(c.want)) << "anchor " << c.anchor << " mode " << c.mode;
    }
}

// With null arguments, a plain object's ReplaceData returns false and leaves m_bChanged at 0; one
// answering state code 22 with 85 returns true and sets it to 1.
TEST(ObjectOperations, OnlyReplaceableDataIsMarkedChangedAndOnlyWithoutAFile)
{
    CTlObj plain;
    EXPECT_FALSE(plain.ReplaceData(nullptr, 0, nullptr));
    EXPECT_EQ(plain.m_bChanged, 0);
    ReplaceableObject replaceable;
    EXPECT_TRUE(replaceable.ReplaceData(nullptr, 0, nullptr));
    EXPECT_EQ(replaceable.m_bChanged, 1);
}

TEST(ObjectOperations, ABoundObjectTakesItsFieldsNameOrData)
{
    RecordingDocument document;
    ReplaceableObject object;
    object.FillFromMergeField(document, TRUE);
    EXPECT_TRUE(object.m_texts.empty()); // unbound
    // Binding to field 3 succeeds; after it, TRUE fills with the field's name and FALSE with its
    // data, as the recording document supplies them.
    EXPECT_TRUE(object.SetMergeField(3));
    object.FillFromMergeField(document, TRUE);
    object.FillFromMergeField(document, FALSE);
    ASSERT_EQ(object.m_texts.size(), 2u);
    EXPECT_EQ(object.m_texts[0], CString("name2"));
    EXPECT_EQ(object.m_texts[1], CString("data2"));
    // Field 0 unbinds the object.
    object.SetMergeField(0);
    EXPECT_FALSE(object.IsBound());
}

// Only two reports reach the document: the call before SetDocument tells no one, and the Clone
// keeps the document, so its Invalidate reports the copy's own address.
TEST(ObjectOperations, InvalidatingReachesTheDocumentACopyBelongsTo)
{
    CTlObj object(CRect(0, 0, 10, 10));
    object.Invalidate(); // no document: nothing to tell
    RecordingDocument document;
    object.SetDocument(&document);
    object.Invalidate();
    std::unique_ptr<CTlObj> copy(object.Clone());
    copy->Invalidate();
    ASSERT_EQ(document.m_updated.size(), 2u);
    EXPECT_EQ(document.m_updated[0], &object);
    EXPECT_EQ(document.m_updated[1], copy.get());
}

TEST(ObjectOperations, ACopyIsWholeWithTheOlderDrawingModesItsObjectHolds)
{
    // An imported polyline keeps operation 9 (masked single-colour
    // drawing) and its first pattern cell; undo snapshots are copies, so a
    // copy must keep them as the file reader would not.
    struct Case
    {
        int rop;
        UINT brushStyle;
        ULONG_PTR hatch;
    } cases[] = {{9, 3, 0}, {8, 3, 0}, {9, 2, 0}, {13, 3, 0}};
    for (const Case& c : cases)
    {
        CPolyObj line;
        line.m_nPolyType = 1;
        line.m_points = {{0, 0}, {100, 50}};
        line.m_rect = CRect(10, 10, 400, 300);
        line.m_nROP = c.rop;
        line.m_logbrush.lbStyle = c.brushStyle;
        line.m_logbrush.lbHatch = c.hatch;
        line.m_nFlags = 0x0A;
        line.m_strName = "Outline";
        std::unique_ptr<CTlObj> copy(line.Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_nROP, c.rop) << c.rop;
        EXPECT_EQ(copy->m_logbrush.lbStyle, c.brushStyle) << c.rop;
        EXPECT_EQ(copy->m_logbrush.lbHatch, c.hatch) << c.rop;
        EXPECT_EQ(copy->m_nFlags, 0x0A);
        EXPECT_EQ(copy->m_strName, CString("Outline"));
        EXPECT_EQ(CRect(copy->m_rect), line.m_rect);
        // Comparing the stored records byte for byte covers every stored field, not only those
        // checked above.
        EXPECT_EQ(ObjectBytes(*copy), ObjectBytes(line)) << c.rop;
    }
}

TEST(ObjectOperations, ARunTimeValueIsCopiedButNeverStored)
{
    CBcdObj barcode(CRect(0, 0, 2000, 600));
    barcode.SetText("12345678");
    // Storing again after m_varValue gets a value yields the same bytes, so the value is not part
    // of the record.
    const Bytes before = StoreLabel([&](CArchive& ar) { barcode.Serialize(ar); });
    barcode.m_varValue = COleVariant(CString("run-time"));
    EXPECT_EQ(StoreLabel([&](CArchive& ar) { barcode.Serialize(ar); }), before);

    // Clone and CopyFrom both carry the run-time value; Reset(FALSE) empties it.
    std::unique_ptr<CTlObj> copy(barcode.Clone());
    EXPECT_EQ(copy->m_varValue, barcode.m_varValue);
    CTlObj other;
    other.CopyFrom(barcode);
    EXPECT_EQ(other.m_varValue, barcode.m_varValue);
    other.Reset(FALSE);
    EXPECT_EQ(other.m_varValue.vt, VT_EMPTY);
}

TEST(ObjectOperations, ClearingValuesReachesMembersAndContentsAndKeepsStoredData)
{
    // A barcode in a group, a barcode in a table cell, and the two holders.
    auto group = std::make_unique<CGrpObj>();
    // Not deleted here; AddMember hands it to the group.
    auto* member = new CBcdObj(CRect(0, 0, 2000, 600));
    member->SetText("4711");
    group->AddMember(member);
    CTableObj table;
    table.m_rect = CRect(0, 0, 3000, 1000);
    // Splitting and rebuilding give the table its cells, so cell 1,1 exists to hold the content.
    table.SplitEvenly();
    table.RebuildCells();
    auto* content = new CBcdObj(CRect(100, 100, 2000, 600));
    content->SetText("0815");
    content->m_pOwner = &table;
    // The cell's pointer takes ownership of the content.
    table.GetCell(1, 1)->m_pContent.reset(content);
    const std::vector<CTlObj*> all{group.get(), member, &table, content};
    for (CTlObj* object : all)
        object->m_varValue = COleVariant(LONG{7});
    // Saved to show that clearing leaves the member where it was.
    const CRect memberRect = member->m_rect;

    // One call on each holder clears its own value and that of its member or cell content, while
    // the stored data strings stay.
    group->ClearValue();
    table.ClearValue();
    for (CTlObj* object : all)
        EXPECT_EQ(object->m_varValue.vt, VT_EMPTY);
    EXPECT_EQ(member->m_strData, CString("4711"));
    EXPECT_EQ(content->m_strData, CString("0815"));
    EXPECT_EQ(member->m_rect, memberRect);
}

TEST(ObjectOperations, OnlyAnEmbeddedItemWouldHaveAnActionOfItsOwn)
{
    // The base answers through OnGetExtraState; the embedded item has no
    // embedding service to open and answers 0 as well.
    class Opens : public CTlObj
    {
    public:
        int OnGetExtraState() override { return 5; }
    };
    Opens opens;
    // GetExtraState answers with what the OnGetExtraState override returns.
    EXPECT_EQ(opens.GetExtraState(), 5);
    CTlObj plain;
    EXPECT_EQ(plain.GetExtraState(), 0);
    CTlOleObj item;
    // The embedded item answers 0 both through the base and directly.
    EXPECT_EQ(item.GetExtraState(), 0);
    EXPECT_EQ(item.OnGetExtraState(), 0);
}

// A plain object's Invalidate sends only the object hint; a table sends the object hint and then
// the layout hint, in that order.
TEST(ObjectOperations, ATableAlsoTellsTheViewsThatItsLayoutChanged)
{
    RecordingDocument document;
    CTlObj plain(CRect(0, 0, 10, 10));
    plain.SetDocument(&document);
    plain.Invalidate();
    EXPECT_EQ(document.m_hints, std::vector<int>{ILabelDocument::kHintObject});

    document.m_hints.clear();
    CTableObj table;
    table.m_rect = CRect(0, 0, 1000, 500);
    table.SetDocument(&document);
    table.Invalidate();
    EXPECT_EQ(document.m_hints,
              (std::vector<int>{ILabelDocument::kHintObject, ILabelDocument::kHintLayout}));
}
