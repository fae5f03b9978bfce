/*
 * Tests the common record that CTlObj reads and writes: Head builds its fixed bytes, LoadBase
 * reads them into a bare CTlObj, and the cases cover the optional block after it, older values
 * that are mapped on load, and merge-field checks against a document's field count. Further tests
 * cover handle geometry on flipped rectangles, quarter turns, and the copying of attribute groups
 * between panels and objects. CTlPanel::ResetPanels brackets the test that changes the shared base
 * panel.
 */
#include "objects/tests/LabelBytes.h"

#include "base/Document.h"
#include "objects/RectObj.h"
#include "objects/TablePanel.h"
#include "objects/TlObj.h"
#include "objects/TlPanel.h"

#include <gtest/gtest.h>

namespace
{
// The common record alone, as CTlObj reads and writes it.
std::unique_ptr<CTlObj> LoadBase(const Bytes& bytes)
{
    auto object = std::make_unique<CTlObj>();
    LoadLabel(bytes, [&](CArchive& ar) { object->Serialize(ar); });
    return object;
}

// Writes the rectangle, the kind word, four ints, the brush style, 0, hatch, back colour and
// raster operation, then 90, which is read back as m_nRotation, and a closing 0.
Bytes Head(RECT rect, WORD kind, DWORD brushStyle, DWORD hatch, DWORD back, WORD rop)
{
    return ByteBuilder()
        .ints({rect.left, rect.top, rect.right, rect.bottom})
        .w(kind)
        .ints({6, 5, 5, 0})
        .d(brushStyle)
        .d(0)
        .d(hatch)
        .d(back)
        .w(rop)
        .w(90)
        .d(0);
}
} // namespace

TEST(LabelObjectBase, DefaultRecordIsTheDocumentedBytes)
{
    CTlObj object;
    object.m_rect = CRect(10, 20, 110, 220);
    BaseRecord expected;
    expected.rect = {10, 20, 110, 220};
    EXPECT_EQ(StoreLabel([&](CArchive& ar) { object.Serialize(ar); }), expected.bytes());
}

// Setting the top bit of the back colour, as 0x80123456, announces a block; m_crBack is read as
// 0x123456 either way. The block is a length word and then that many bytes: flags (0xFF reads as
// 7), anchor, and at most four extra bytes, with any further bytes skipped. In these cases, a
// length byte, the name text and one more byte follow it.
TEST(LabelObjectBase, RecordCasesReadAsDocumented)
{
    const RECT r{1, 2, 3, 4};
    struct Case
    {
        const char* what;
        Bytes bytes;
        int flags;
        int anchor;
        DWORD extra;
        CString name;
    } cases[] = {
        {"no block mark: nothing more, unlocked, anchor 1",
         ByteBuilder().append(Head(r, 0, 1, 0, 0x00123456, 13)), 0, 1, 0, ""},
        {"block length 0",
         ByteBuilder().append(Head(r, 0, 1, 0, 0x80123456, 13)).w(0).b(1).text("n").b(0), 0, 1, 0,
         "n"},
        {"block length 1 sets only the flags",
         ByteBuilder().append(Head(r, 0, 1, 0, 0x80123456, 13)).w(1).b(0xFF).b(0).b(0), 7, 1, 0,
         ""},
        {"block length 2 adds the anchor",
         ByteBuilder().append(Head(r, 0, 1, 0, 0x80123456, 13)).w(2).b(1).b(5).b(0).b(0), 1, 5, 0,
         ""},
        {"block length 3 takes only the byte it holds",
         ByteBuilder().append(Head(r, 0, 1, 0, 0x80123456, 13)).w(3).b(1).b(5).b(0x77).b(0).b(0), 1,
         5, 0x77, ""},
        {"block length 6",
         ByteBuilder()
             .append(Head(r, 0, 1, 0, 0x80123456, 13))
             .w(6)
             .b(2)
             .b(3)
             .d(0xAABBCCDD)
             .b(0)
             .b(0),
         2, 3, 0xAABBCCDD, ""},
        {"block length 8 skips the rest",
         ByteBuilder()
             .append(Head(r, 0, 1, 0, 0x80123456, 13))
             .w(8)
             .b(2)
             .b(3)
             .d(9)
             .w(0xEEEE)
             .b(2)
             .text("ab")
             .b(0),
         2, 3, 9, "ab"},
    };
    for (const Case& c : cases)
    {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.what);
        const auto object = LoadBase(c.bytes);
        EXPECT_EQ(object->m_nFlags, c.flags);
        EXPECT_EQ(object->m_nAnchor, c.anchor);
        EXPECT_EQ(object->m_dwExtra, c.extra);
        EXPECT_EQ(object->m_strName, c.name);
        EXPECT_EQ(object->m_crBack, 0x123456u);
        EXPECT_EQ(object->m_nRotation, 90);
    }
}

// In the first row, rop 9 reads as 13, brush style 3 with hatch 0 as 1, and kind 20 as 10. With
// hatch 2 the style stays 3. With kind 25 neither the kind nor style 3 changes.
TEST(LabelObjectBase, OlderRasterOperationsKindsAndBrushesAreMapped)
{
    struct Case
    {
        WORD rop;
        DWORD brushStyle;
        DWORD hatch;
        WORD kind;
        int wantRop;
        DWORD wantStyle;
        WORD wantKind;
    } cases[] = {
        {9, 3, 0, 20, 13, 1, 10},  {8, 3, 0, 22, 4, 1, 12}, {9, 3, 2, 24, 13, 3, 14},
        {13, 3, 0, 25, 13, 3, 25}, {8, 2, 0, 19, 4, 2, 19},
    };
    for (const Case& c : cases)
    {
        const auto object = LoadBase(Head({0, 0, 1, 1}, c.kind, c.brushStyle, c.hatch, 0, c.rop));
        EXPECT_EQ(object->m_nROP, c.wantRop) << c.rop;
        EXPECT_EQ(object->m_logbrush.lbStyle, c.wantStyle) << c.rop;
        EXPECT_EQ(object->m_nKind, c.wantKind) << c.kind;
    }
}

namespace
{
// Reports two merge fields to the reader; the text is never used here.
class FakeDocument : public CDocument, public ILabelMergeFields
{
public:
    int GetMergeFieldCount() const override { return 2; }
    CString GetMergeFieldText(int, BOOL) const override { return CString(); }
};
} // namespace

// Index 2, equal to the document's field count, is kept and bound; index 3 throws
// CArchiveException::badIndex.
TEST(LabelObjectBase, MergeIndexIsKeptAndOneBeyondTheDocumentsFieldsRefused)
{
    BaseRecord record;
    record.merge = 2;
    FakeDocument document;
    LoadLabel(record.bytes(),
              [&](CArchive& ar)
              {
                  ar.m_pDocument = &document;
                  CTlObj object;
                  object.Serialize(ar);
                  EXPECT_EQ(object.m_nMergeField, 2);
                  EXPECT_TRUE(object.IsBound());
              });
    record.merge = 3;
    LoadLabel(record.bytes(),
              [&](CArchive& ar)
              {
                  ar.m_pDocument = &document;
                  CTlObj object;
                  EXPECT_EQ(ArchiveCause([&] { object.Serialize(ar); }),
                            CArchiveException::badIndex);
              });
}

TEST(LabelObjectBase, ABindingToAFieldTheDocumentLacksIsWrittenAsNone)
{
    // The reader refuses a field number beyond the document's fields: such
    // a binding must not make the saved label unreadable.
    FakeDocument document;
    for (const int field : {0, 2, 3})
    {
        CTlObj object;
        object.m_rect = CRect(0, 0, 10, 10);
        object.m_nMergeField = field;
        BaseRecord expected;
        expected.rect = {0, 0, 10, 10};
        // With 2 fields, field 3 is written as 0, the none value, and 0 and 2 are written as they
        // are.
        expected.merge = field > 2 ? 0 : field;
        EXPECT_EQ(StoreLabel(
                      [&](CArchive& ar)
                      {
                          ar.m_pDocument = &document;
                          object.Serialize(ar);
                      }),
                  expected.bytes())
            << field;
    }
}

TEST(LabelObjectBase, ABlockLongerThanTheStreamIsRefused)
{
    // A block length of 60000 with no bytes after it ends in endOfFile rather than a read past the
    // stream.
    const Bytes bytes = ByteBuilder().append(Head({0, 0, 1, 1}, 0, 1, 0, 0x80000000u, 13)).w(60000);
    LoadLabel(bytes,
              [&](CArchive& ar)
              {
                  CTlObj object;
                  EXPECT_EQ(ArchiveCause([&] { object.Serialize(ar); }),
                            CArchiveException::endOfFile);
              });
}

TEST(LabelObjectGeometry, HandlesHitTestsAndMovesWorkOnTheNormalisedRectangle)
{
    CTlObj object;
    object.m_rect = CRect(100, 50, 0, 0); // flipped
    // Normalised, the rectangle is (0, 0, 100, 50): handle 1 sits at x 0, handle 8 at y 50 and
    // handle 9 at the centre x, 50.
    EXPECT_EQ(object.GetHandlePoint(1, 1).x, 0);
    EXPECT_EQ(object.GetHandlePoint(8, 1).y, 50);
    EXPECT_EQ(object.GetHandlePoint(9, 1).x, 50);
    EXPECT_EQ(object.GetHandlePoint(42, 1).y, 0);
    const SIZE half{4, 4};
    EXPECT_EQ(object.HitTest({50, 25}, half, 0), 1);
    EXPECT_EQ(object.HitTest({101, 25}, half, 0), 0);
    // With a third argument of 1, a point by the bottom-right corner reports handle 8.
    EXPECT_EQ(object.HitTest({99, 49}, half, 1), 8);
    EXPECT_EQ(object.HitTest({50, 1}, half, 2), 2);

    // A move or rectangle that changes nothing returns false.
    EXPECT_FALSE(object.MoveBy(0, 0));
    EXPECT_FALSE(object.SetRect(object.m_rect));
    EXPECT_TRUE(object.MoveBy(5, -5));
    // A handle moves the edges of the rectangle as held, flipped or not.
    EXPECT_TRUE(object.MoveHandleTo(6, 0, 200));
    EXPECT_TRUE(object.m_rect == CRect(0, 45, 5, 200));
}

TEST(LabelObjectGeometry, CornerHandlesKeepTheStartProportions)
{
    CTlObj object;
    object.m_rect = CRect(0, 0, 100, 50);
    const RECT start{0, 0, 100, 50};
    // Dragging the bottom-right corner to (40, 50): the width is raised to
    // keep 2:1.
    EXPECT_EQ(object.ConstrainHandlePoint(8, {40, 50}, 1, start).x, 100);
    EXPECT_EQ(object.ConstrainHandlePoint(8, {200, 10}, 1, start).y, 100);
    EXPECT_EQ(object.ConstrainHandlePoint(2, {7, 9}, 1, start).x, 7);
    EXPECT_EQ(object.ConstrainHandlePoint(8, {7, 9}, 2, start).x, 7);
}

TEST(LabelObjectGeometry, QuarterTurnsTurnTheRectangleAboutItsCentre)
{
    CRectObj object(CRect(0, 0, 100, 40));
    object.m_nShape = 1;
    object.m_nCornerX = 20;
    object.m_nCornerY = 8;
    // The centre (50, 20) stays put: 100 by 40 becomes 40 by 100, so (30, -30, 70, 70), and the
    // corner radii swap from 20 to 8. Going from 90 to 270 is a half turn, so they stay 8, and a
    // second 270 changes nothing and returns false.
    EXPECT_TRUE(object.SetRotation(90));
    EXPECT_TRUE(object.m_rect == CRect(30, -30, 70, 70));
    EXPECT_EQ(object.m_nCornerX, 8);
    EXPECT_TRUE(object.SetRotation(270));
    EXPECT_EQ(object.m_nCornerX, 8);
    EXPECT_FALSE(object.SetRotation(270));
}

TEST(LabelObjectAttributes, PanelsAndObjectsExchangeOnlyTheGroupsBothSupport)
{
    CTlPanel panel;
    panel.m_logpen = {2, {9, 9}, RGB(1, 2, 3)};
    panel.m_logbrush = {3, RGB(4, 5, 6), 7};
    panel.m_crBack = 0x123456;
    panel.m_nROP = 7;
    panel.m_nArrowBegin = 16;
    CTlObj object;
    // kAll copies pen width 9, hatch 7 and arrow 16; mask 4 alone changes nothing and returns
    // false.
    EXPECT_TRUE(object.ApplyPanel(tlattr::kAll, 0, &panel));
    EXPECT_EQ(object.m_logpen.lopnWidth.x, 9);
    EXPECT_EQ(object.m_logbrush.lbHatch, 7u);
    EXPECT_EQ(object.m_nArrowBegin, 16);
    EXPECT_FALSE(object.ApplyPanel(4, 0, &panel));

    // A rectangle has no arrows: it takes the defaults for that group.
    CRectObj rect;
    rect.m_nArrowBegin = 3;
    EXPECT_TRUE(rect.CopyAttributes(&object, tlattr::kAll));
    // The rectangle takes the panel's ROP 7 but resets its arrow to the default 0.
    EXPECT_EQ(rect.m_nArrowBegin, 0);
    EXPECT_EQ(rect.m_nROP, 7);
    // A mask without an exchangeable group copies nothing.
    rect.m_nROP = 13;
    EXPECT_FALSE(rect.CopyAttributes(&object, 4 | tlattr::kRotation));
    EXPECT_EQ(rect.m_nROP, 13);

    CTlPanel target;
    object.m_logbrush.lbColor = 0xAA;
    object.m_logpen.lopnColor = 0xBB;
    // With these arguments only the pen colour reaches the target panel; its brush colour stays 0.
    object.StoreToPanel(tlattr::kColors, 2, &target);
    EXPECT_EQ(target.m_logpen.lopnColor, 0xBBu);
    EXPECT_EQ(target.m_logbrush.lbColor, 0u);
}

TEST(LabelObjectAttributes, PanelRecordRoundTripsInItsWidths)
{
    CTlPanel panel;
    panel.m_nArrowEnd = 18;
    const Bytes bytes = StoreLabel([&](CArchive& ar) { panel.Serialize(ar); });
    // Seven ints, the 0xFFFFFF colour, then three words, so arrow end 18 is stored in 16 bits and
    // read back intact.
    EXPECT_EQ(bytes, Bytes(ByteBuilder().ints({6, 5, 5, 0, 1, 0, 0}).d(0xFFFFFF).w(13).w(0).w(18)));
    CTlPanel back;
    LoadLabel(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.m_nArrowEnd, 18);
}

TEST(LabelObjectAttributes, ASecondPanelOfAClassCopiesTheFirstInsteadOfTheProfile)
{
    CTlPanel::ResetPanels();
    CTlPanel* shared = CTlPanel::GetBasePanel();
    shared->m_logpen.lopnWidth = {12, 12};
    shared->m_crBack = 0x010203;
    CTlPanel second;
    // LoadDefaults copies the shared base panel, pen width 12 and back colour 0x010203, and
    // GetBasePanel keeps returning the same pointer; the reset at the end keeps these values from
    // later tests.
    second.LoadDefaults();
    EXPECT_EQ(second.m_logpen.lopnWidth.x, 12);
    EXPECT_EQ(second.m_crBack, 0x010203u);
    EXPECT_EQ(CTlPanel::GetBasePanel(), shared);
    CTlPanel::ResetPanels();
}

TEST(LabelObjectAttributes, TablePanelRecordReadsExactlyWhatItWrites)
{
    CTablePanel panel;
    panel.m_nNumClm = 5;
    panel.m_nKeepSize = 0;
    const Bytes bytes = StoreLabel(
        [&](CArchive& ar)
        {
            panel.Serialize(ar);
            ar << DWORD{0xFEEDF00D}; // what follows the record
        });
    // 16 + 12 + 4 + 6 + 8 bytes of record plus the 4-byte trailer make 50.
    EXPECT_EQ(bytes.size(), 16u + 12u + 4u + 2u * 3u + 2u * 4u + 4u);
    LoadLabel(bytes,
              [](CArchive& ar)
              {
                  CTablePanel back;
                  back.Serialize(ar);
                  EXPECT_EQ(back.m_nNumClm, 5);
                  EXPECT_EQ(back.m_nKeepSize, 0);
                  DWORD next = 0;
                  // Reading 0xFEEDF00D right after the record shows the reader stopped exactly
                  // where the writer did.
                  ar >> next;
                  EXPECT_EQ(next, 0xFEEDF00Du);
              });
}
