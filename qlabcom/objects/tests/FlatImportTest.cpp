/*
 * Checks how CFlatLabelImport reads flat label files that are built here byte by byte with
 * ByteBuilder, FlatCommon, FlatPage and FlatFileWith. Each case builds a file, reads it through
 * Imported and inspects the pages, the objects' fields and the import message. Two kinds of
 * failure are told apart: a header the importer cannot use makes Read return FALSE with a message
 * and no pages, while a damaged page or object record leaves Read TRUE with a message and the
 * records read before it. Some barcode cases switch flags on the shared barcode panel and clear
 * them again, so the later cases see the panel as it was.
 */
#include "objects/testing/FlatFileBytes.h"

#include "barcode/BarcodeEncoder.h"
#include "objects/tests/LabelBytes.h"

#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/FontRecordFaces.h"
#include "objects/FrameObj.h"
#include "objects/GrpObj.h"
#include "objects/MontageObj.h"
#include "objects/PictObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const RECT kBox{10, 20, 110, 70}; // file units at 180 per inch: x4 in label units
// The label-unit counterpart of kBox, each coordinate times four: 10, 20, 110, 70 become 40, 80,
// 440, 280.
const CRect kBoxLabel(40, 80, 440, 280);

// Builds a kind 3 shape record: the common header, then the words shape, zero, 4, pattern and
// fill, closed by a zero dword. That is fourteen bytes after the header, which is why other
// records pad with Bytes(14, 0) in its place.
FlatObject Rect(RECT r = kBox, WORD shape = 0, WORD fill = 1, SHORT pattern = 0)
{
    return {3, ByteBuilder()
                   .append(FlatCommon(3, 0, 1, r))
                   .w(shape)
                   .w(0)
                   .w(4)
                   .w(static_cast<WORD>(pattern))
                   .w(fill)
                   .d(0)};
}

// Reads the given bytes as soon as it is built and keeps Read's result in ok, so each case is one
// line.
struct Imported
{
    CFlatLabelImport import;
    BOOL ok = FALSE;
    explicit Imported(const Bytes& bytes) { ok = import.Read(bytes); }
    // Uses at(), so asking for a page the import did not produce throws instead of reading past
    // the vector.
    CTlObjList& Objects(size_t page = 0) { return import.GetPages().at(page)->objects; }
    // Records a failure but does not stop when the object at index is not a T, and then returns
    // nullptr. Cases that go on to use such a pointer assert on it first.
    template <class T> T* At(int index, size_t page = 0)
    {
        auto* object = dynamic_cast<T*>(Objects(page).GetAt(index));
        EXPECT_NE(object, nullptr) << "object " << index;
        return object;
    }
};
} // namespace

TEST(FlatLabelImport, PageRecordsHaveTheirVersionsSizeAndGiveTheSheetInLabelUnits)
{
    const struct
    {
        int version;
        COLORREF paper;
        COLORREF secondColor; // the colour of index 1 the objects see
    } cases[] = {{31, 0x00FFFFFF, 0}, {40, 0x00C0C0C0, 0}, {49, 0x00C0C0C0, 0x0000FF00}};
    for (const auto& c : cases)
    {
        Imported in(FlatFileWith(c.version, {Rect()}));
        ASSERT_TRUE(in.ok) << c.version;
        EXPECT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
        ASSERT_EQ(in.import.GetPages().size(), 1u);
        const FlatLabelPage& page = *in.import.GetPages()[0];
        // The sheet and margins come out the same for every version, so the page record's sizes do
        // not depend on the version.
        EXPECT_EQ(page.paperLength, 1440) << c.version;
        EXPECT_EQ(page.paperWidth, 2880);
        EXPECT_EQ(page.marginTopBottom, 72);
        EXPECT_EQ(page.marginLeftRight, 144);
        EXPECT_FALSE(page.continuous);
        EXPECT_EQ(page.paperColor, c.paper) << c.version;
        ASSERT_EQ(page.objects.GetCount(), 1) << c.version;
        CTlObj* rect = page.objects.GetAt(0);
        EXPECT_EQ(rect->m_rect, kBoxLabel);
        // The pen takes colour index 1, and the background below takes the paper colour.
        EXPECT_EQ(rect->m_logpen.lopnColor, c.secondColor) << c.version;
        EXPECT_EQ(rect->m_crBack, c.paper);
    }
}

TEST(FlatLabelImport, FilesItCannotUseAreRefusedWithAMessage)
{
    Bytes good = FlatFileWith(49, {Rect()});
    // Byte 4 lies in the file's mark, byte 6 holds the version (50 is beyond the versions read),
    // and bytes 66 and 67 hold the resolution word. A 60-byte copy ends inside the header.
    Bytes wrongMagic = good;
    wrongMagic[4] = 0;
    Bytes compoundVersion = good;
    compoundVersion[6] = 50;
    Bytes noResolution = good;
    noResolution[66] = 0;
    noResolution[67] = 0;
    const Bytes shortHeader(good.begin(), good.begin() + 60);
    // Every one of these is refused before any page is built, so Read returns FALSE, the message
    // is set and the page list stays empty.
    for (const Bytes& bytes : {wrongMagic, compoundVersion, noResolution, shortHeader})
    {
        CFlatLabelImport import;
        EXPECT_FALSE(import.Read(bytes));
        EXPECT_FALSE(import.GetMessage().IsEmpty());
        EXPECT_TRUE(import.GetPages().empty());
    }
    // The same good bytes pass the quick check on a buffer, which the reader's refusals above do
    // not affect.
    EXPECT_TRUE(CFlatLabelImport::IsFlatLabelFile(good.data(), good.size()));
    CFlatLabelImport missing;
    // A path with no file behind it fails the same way, with a message, and produces no pages.
    EXPECT_FALSE(missing.ReadFile("/nonexistent/old.lbl"));
    EXPECT_FALSE(missing.GetMessage().IsEmpty());
}

TEST(FlatLabelImport, DamagedRecordsEndTheImportAndKeepWhatWasRead)
{
    const Bytes page = FlatPage(49, {.objects = FlatObjects({Rect(), Rect()})});
    // The page record starts at file offset 98 and its objects start 122 bytes into it. Each Rect
    // record takes 48 bytes, so the second object starts at 98 + 122 + 48.
    const size_t firstObject = 98 + 122;
    const size_t secondObject = firstObject + 48;
    // Wraps one page record in a file of its own with FlatFile's defaults for everything else.
    auto file = [](Bytes pageBytes) { return FlatFile({.pages = {pageBytes}}); };
    const Bytes whole = file(page);
    const Bytes rectBody = Rect().body;
    // The cut falls 100 bytes into the page, before its objects begin at 122.
    const Bytes cutInsideFixedPart(whole.begin(), whole.begin() + 98 + 100);
    // Takes a file offset and writes the little-endian dword into the page bytes, which start 98
    // bytes earlier. For example, 98 lands on the page's own size field.
    auto patch32 = [](Bytes bytes, size_t at, DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at - 98 + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
        return bytes;
    };
    const struct
    {
        const char* what;
        Bytes bytes;
        int pages;
        int objects;
    } cases[] = {
        {"page size beyond the file", file(patch32(page, 98, 5000)), 0, 0},
        {"page size below its fixed part", file(patch32(page, 98, 50)), 0, 0},
        {"page cut inside its fixed part", cutInsideFixedPart, 0, 0},
        {"second object beyond its page", file(patch32(page, secondObject, 49)), 1, 1},
        {"object record shorter than its header", file(patch32(page, secondObject, 9)), 1, 1},
        {"object record longer than its reader takes",
         file(FlatPage(
             49, {.objects = FlatObjects({{3, ByteBuilder().append(Rect().body).b(0)}, Rect()})})),
         1, 1},
        {"object record shorter than its reader takes",
         file(FlatPage(49, {.objects = FlatObjects(
                                {{3, Bytes(rectBody.begin(), rectBody.end() - 2)}, Rect()})})),
         1, 1},
    };
    // Damaged records never make Read fail: it returns TRUE and leaves a message next to whatever
    // it kept.
    for (const auto& c : cases)
    {
        Imported in(c.bytes);
        EXPECT_TRUE(in.ok) << c.what;
        EXPECT_FALSE(in.import.GetMessage().IsEmpty()) << c.what;
        ASSERT_EQ(static_cast<int>(in.import.GetPages().size()), c.pages) << c.what;
        if (c.pages > 0)
        {
            EXPECT_EQ(in.Objects().GetCount(), c.objects) << c.what;
        }
    }
}

TEST(FlatLabelImport, PagesAreTakenByTypeFilterAndCount)
{
    // Builds a version 49 page record of the given type and number holding the given count of
    // plain rectangles.
    auto page = [](WORD type, WORD number, int rects)
    {
        std::vector<FlatObject> objects(static_cast<size_t>(rects), Rect());
        return FlatPage(49, {.type = type, .number = number, .objects = FlatObjects(objects)});
    };
    // Pages of types 1, 2 and 1, numbered 1 to 3 and holding 1, 2 and 3 objects, so the object
    // counts show which records were taken.
    const std::vector<Bytes> pages = {page(1, 1, 1), page(2, 2, 2), page(1, 3, 3)};
    const struct
    {
        const char* what;
        FlatFileSpec spec;
        std::vector<int> counts;
    } cases[] = {
        {"every page record of type 1", {.pages = pages}, {1, 3}},
        {"only the page asked for", {.wantedPage = 3, .onlyOnePage = 1, .pages = pages}, {3}},
        {"no more records than the header counts", {.pages = pages, .pageCount = 1}, {1}},
    };
    for (const auto& c : cases)
    {
        Imported in(FlatFile(c.spec));
        ASSERT_TRUE(in.ok);
        ASSERT_EQ(in.import.GetPages().size(), c.counts.size()) << c.what;
        for (size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(in.Objects(i).GetCount(), c.counts[i]) << c.what;
    }
}

TEST(FlatLabelImport, GroupsTakeTheirMembersAndKindNineFollowsTheVersion)
{
    // A kind 12 group whose own rectangle is a dummy; its two members follow as records of their
    // own.
    FlatObject group{
        12, FlatCommon(12, 0, 0, {0, 0, 1, 1}), {Rect({10, 10, 20, 20}), Rect({30, 5, 40, 50})}};
    Imported in(FlatFileWith(49, {group, Rect()}));
    ASSERT_EQ(in.Objects().GetCount(), 2);
    auto* grp = in.At<CGrpObj>(0);
    ASSERT_NE(grp, nullptr);
    ASSERT_EQ(grp->m_members.GetCount(), 2);
    // Each member points back to the group that owns it.
    EXPECT_EQ(grp->m_members.GetAt(1)->m_pOwner, grp);
    // The members map to 40, 40, 80, 80 and 120, 20, 160, 200; the smallest left and top and the
    // largest right and bottom give 40, 20, 160, 200.
    EXPECT_EQ(grp->m_rect, CRect(40, 20, 160, 200)); // the members' union

    // Kind 9 was a group up to version 16 and a pattern frame after it.
    Imported sixteen(FlatFileWith(16, {{9, FlatCommon(9, 0, 0, kBox)}}));
    ASSERT_EQ(sixteen.Objects().GetCount(), 1);
    EXPECT_NE(dynamic_cast<CGrpObj*>(sixteen.Objects().GetAt(0)), nullptr);
    // From version 17 the kind 9 record carries 14 more bytes after the common header, which the
    // frame reader takes.
    Imported seventeen(FlatFileWith(
        17, {{9, ByteBuilder().append(FlatCommon(9, 0, 0, kBox)).append(Bytes(14, 0))}}));
    ASSERT_EQ(seventeen.Objects().GetCount(), 1);
    EXPECT_NE(dynamic_cast<CFrameObj*>(seventeen.Objects().GetAt(0)), nullptr);

    // Nesting deeper than any real label is refused, not followed.
    FlatObject deep = Rect();
    deep.kind = 12;
    deep.body = FlatCommon(12, 0, 0, kBox);
    for (int i = 0; i < 40; ++i)
        deep = FlatObject{12, FlatCommon(12, 0, 0, kBox), {deep}};
    Imported nested(FlatFileWith(49, {deep}));
    // The import still succeeds; only the message tells that the nesting went too deep.
    EXPECT_TRUE(nested.ok);
    EXPECT_FALSE(nested.import.GetMessage().IsEmpty());
}

TEST(FlatShapeRecords, TheMergeBindingMarkIsKept)
{
    // Bit 5 of the shape flags marked a binding; the field itself was not
    // stored, so the object is bound to the first until its document looks.
    FlatObject bound = Rect();
    // Flag 0x20 is the binding mark and 0x10 the turn that gives 270 degrees. The 14 zero bytes
    // stand where Rect puts its shape fields.
    bound.body = ByteBuilder().append(FlatCommon(3, 0x20 | 0x10, 1, kBox)).append(Bytes(14, 0));
    Imported in(FlatFileWith(49, {bound, Rect()}));
    ASSERT_EQ(in.Objects().GetCount(), 2);
    EXPECT_EQ(in.Objects().GetAt(0)->QueryState(15), 1);
    EXPECT_EQ(in.Objects().GetAt(0)->m_nRotation, 270);
    // A record without the mark gets state 15 cleared, so the mark stays on the object that
    // carried it.
    EXPECT_EQ(in.Objects().GetAt(1)->QueryState(15), 0);
}

TEST(FlatShapeRecords, RectanglesLinesAndPointListsReadAsStored)
{
    // Six records give seven objects, because the last record's point list splits into two runs.
    Imported in(FlatFileWith(
        49, {Rect(kBox, 3, 0, 2),
             Rect({0, 0, 300, 300}, 1, 0, 99),
             Rect(kBox, 0, 1),
             {4, ByteBuilder().append(FlatCommon(4, 0, 0, kBox)).w(2).w(0).w(8).d(0).d(0)},
             {4, ByteBuilder().append(FlatCommon(3, 0, 0, kBox)).w(1).w(2).w(8).d(0).d(0)},
             {8, ByteBuilder()
                     .append(FlatCommon(8, 0, 0, {0, 0, 100, 100}))
                     .w(0)
                     .w(0)
                     .w(4)
                     .append(Bytes(8, 0))
                     .w(0)
                     .w(0)
                     .w(10)
                     .w(10)
                     .w(0)
                     .w(5)
                     .append(Bytes(4, 0))
                     .w(0)
                     .w(0)
                     .w(10)
                     .w(10)
                     .w(0x7FFF)
                     .w(0x7FFF)
                     .w(10)
                     .w(0)
                     .w(5)
                     .w(5)}}));
    ASSERT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
    ASSERT_EQ(in.Objects().GetCount(), 7);

    auto* rounded = in.At<CRectObj>(0);
    EXPECT_EQ(rounded->m_nShape, 1);
    // kBoxLabel is 400 wide and 200 high, so the corners are 400 / 4 = 100 and 200 / 4 = 50.
    EXPECT_EQ(rounded->m_nCornerX, 100); // a quarter of 400
    EXPECT_EQ(rounded->m_nCornerY, 50);
    EXPECT_EQ(rounded->m_logpen.lopnStyle, 6u);
    EXPECT_EQ(rounded->m_logpen.lopnWidth.x, 10);
    EXPECT_EQ(rounded->m_logbrush.lbStyle, 3u);
    EXPECT_EQ(rounded->m_logbrush.lbHatch, 6u);
    EXPECT_EQ(rounded->m_nROP, 13);
    auto* ellipse = in.At<CRectObj>(1);
    EXPECT_EQ(ellipse->m_nShape, 2);
    EXPECT_EQ(ellipse->m_logbrush.lbHatch, 1u); // pattern numbers beyond 20 count as 21
    // A fill value of 1 gives brush style 1, against style 3 with a hatch for the fill of 0 above.
    EXPECT_EQ(in.At<CRectObj>(2)->m_logbrush.lbStyle, 1u);

    // A kind 4 line record gets two corner points, the second at the box's right edge, 440.
    auto* line = in.At<CPolyObj>(3);
    EXPECT_EQ(line->m_nPolyType, 2);
    EXPECT_EQ(line->m_nROP, 9);
    ASSERT_EQ(line->m_points.size(), 2u);
    EXPECT_EQ(line->m_points[1].x, kBoxLabel.right);
    // Each side moves out by 10 from kBoxLabel: 40, 80, 440, 280 become 30, 70, 450, 290.
    EXPECT_EQ(line->m_rect, CRect(30, 70, 450, 290)); // grown by half the pen
    auto* polyline = in.At<CPolyObj>(4);
    // This record's common header says kind 3 although the record is kind 4, so it reads as a
    // polyline with no points.
    EXPECT_EQ(polyline->m_nPolyType, 1);
    EXPECT_TRUE(polyline->m_points.empty()); // only a line record's kind gives corners
    EXPECT_EQ(polyline->m_logpen.lopnStyle, 2u);

    // The point list: two runs mapped from the stored frame into the record's
    // rectangle (400 x 400 label units over a 10 x 10 frame).
    auto* first = in.At<CPolyObj>(5);
    auto* second = in.At<CPolyObj>(6);
    EXPECT_EQ(first->m_nPolyType, 1);
    ASSERT_EQ(first->m_points.size(), 2u);
    EXPECT_EQ(first->m_points[1].x, 400);
    EXPECT_EQ(first->m_points[1].y, 400);
    ASSERT_EQ(second->m_points.size(), 2u);
    EXPECT_EQ(second->m_points[0].x, 400);
    EXPECT_EQ(second->m_points[1].y, 200);
}

// A point list maps its points from the stored frame as a shape maps its
// own: in proportion, rounded, and to the middle where the frame has no
// width.
TEST(FlatShapeRecords, PointListsMapFromTheirFrameAsShapesDo)
{
    // Builds a kind 8 record whose frame is left, top, right and bottom and whose count word is
    // the number of points given, end marks included.
    auto pointList = [](int left, int top, int right, int bottom,
                        std::vector<std::pair<int, int>> points, WORD flags = 0)
    {
        ByteBuilder bytes;
        bytes.append(FlatCommon(8, flags, 0, {0, 0, 100, 100}))
            .w(0)
            .w(0)
            .w(4)
            .append(Bytes(8, 0))
            .w(left)
            .w(top)
            .w(right)
            .w(bottom)
            .w(0)
            .w(static_cast<int>(points.size()))
            .append(Bytes(4, 0));
        for (const auto& [x, y] : points)
            bytes.w(x).w(y);
        return FlatObject{8, bytes};
    };
    Imported in(FlatFileWith(
        49, {pointList(5, 0, 5, 9, {{5, 0}, {5, 9}}), pointList(0, 0, 3, 3, {{1, 1}, {2, 2}})}));
    ASSERT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
    ASSERT_EQ(in.Objects().GetCount(), 2);
    // Into the record's rectangle, 400 x 400 label units.
    auto* upright = in.At<CPolyObj>(0);
    ASSERT_EQ(upright->m_points.size(), 2u);
    // With no width to scale by, x goes to the middle, 400 / 2 = 200, while y = 9 of 9 gives the
    // full 400.
    EXPECT_EQ(upright->m_points[0].x, 200);
    EXPECT_EQ(upright->m_points[1].x, 200);
    EXPECT_EQ(upright->m_points[1].y, 400);
    auto* thirds = in.At<CPolyObj>(1);
    ASSERT_EQ(thirds->m_points.size(), 2u);
    // 1 * 400 / 3 = 133.3 rounds to 133, and 2 * 400 / 3 = 266.7 rounds to 267.
    EXPECT_EQ(thirds->m_points[0].x, 133);
    EXPECT_EQ(thirds->m_points[1].x, 267);
    EXPECT_EQ(thirds->m_points[1].y, 267);

    // Every list is an object, a single point too; the record's turn (flag
    // 0x10, 270 degrees) is not among the attributes the lists take, so the
    // points stand unturned. The array grows by ten points.
    constexpr int kEnd = 0x7FFF;
    Imported lists(FlatFileWith(
        49, {pointList(0, 0, 10, 10, {{5, 5}, {kEnd, kEnd}, {0, 0}, {10, 10}}, 0x10)}));
    ASSERT_TRUE(lists.import.GetMessage().IsEmpty()) << lists.import.GetMessage().GetString();
    ASSERT_EQ(lists.Objects().GetCount(), 2);
    auto* single = lists.At<CPolyObj>(0);
    auto* diagonal = lists.At<CPolyObj>(1);
    ASSERT_EQ(single->m_points.size(), 1u);
    // The single point 5,5 in a 10-wide frame maps to 200.
    EXPECT_EQ(single->m_points[0].x, 200);
    for (const CPolyObj* poly : {single, diagonal})
    {
        EXPECT_EQ(poly->m_nRotation, 0);
        EXPECT_EQ(poly->m_nROP, 9);
        EXPECT_EQ(poly->m_nCapacity, 10);
    }
    ASSERT_EQ(diagonal->m_points.size(), 2u);
    EXPECT_EQ(diagonal->m_points[0].x, 0);
    EXPECT_EQ(diagonal->m_points[1].y, 400);
}

TEST(FlatShapeRecords, FramesPicturesAndMontagesReadAsStored)
{
    // Builds a frame record of the given kind with one number word followed by 12 zero bytes.
    auto frame = [](WORD kind, WORD flags, SHORT number)
    {
        return FlatObject{kind, ByteBuilder()
                                    .append(FlatCommon(kind, flags, 0, kBox))
                                    .w(static_cast<WORD>(number))
                                    .append(Bytes(12, 0))};
    };
    // Builds a 140-byte montage body; part numbers are words from offset 104, the format is at
    // 130, the style at 132 and an effect byte at 136.
    Bytes montage(140, 0);
    auto put16 = [&](size_t at, int value)
    {
        montage[at] = static_cast<BYTE>(value);
        montage[at + 1] = static_cast<BYTE>(value >> 8);
    };
    put16(0, 5);         // region 0 left
    put16(104, 2);       // part 0: number 2
    put16(106, 500);     // part 1: beyond its table
    put16(104 + 20, 3);  // part 10: 3 becomes 21
    put16(104 + 22, 12); // part 11: 12 becomes 8
    put16(104 + 24, 4);  // part 12: 4 stays 4
    put16(130, 1);       // format
    put16(132, 7);       // style
    montage[136] = 9;
    const FlatObject montageObject{7,
                                   ByteBuilder().append(FlatCommon(7, 0, 0, kBox)).append(montage)};
    Bytes bearded(montage);
    bearded[104 + 22] = 25; // part 11: 25 gives effect 2, beyond its table
    const FlatObject beardedObject{7,
                                   ByteBuilder().append(FlatCommon(7, 0, 0, kBox)).append(bearded)};
    // A picture record whose number word of 99 is beyond the category table, followed by the four
    // words 3 to 6.
    const FlatObject pict{11, ByteBuilder()
                                  .append(FlatCommon(11, 0, 0, kBox))
                                  .w(99)
                                  .w(3)
                                  .w(4)
                                  .w(5)
                                  .w(6)
                                  .append(Bytes(10, 0))};
    // Version 48 is older than the current version, so the montage records here get the older
    // reading: renumbered parts, with the style and effects dropped.
    Imported in(FlatFileWith(48, {frame(6, 0, 25), frame(9, 1, 50), frame(6, 0, -3), pict,
                                  montageObject, beardedObject}));
    ASSERT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
    auto* tiles = in.At<CFrameObj>(0);
    // Kind 6 gives category 1 and kind 9 gives category 2, and both turn the number 25 or 50 into
    // style 5; a negative number gives style 0.
    EXPECT_EQ(tiles->m_nCategory, 1);
    EXPECT_EQ(tiles->m_nStyle, 5);
    auto* pattern = in.At<CFrameObj>(1);
    EXPECT_EQ(pattern->m_nCategory, 2);
    EXPECT_EQ(pattern->m_nStyle, 5);
    // Flag 1 in the common header sets centring on the pattern frame.
    EXPECT_EQ(pattern->m_bCenter, 1);
    EXPECT_EQ(in.At<CFrameObj>(2)->m_nStyle, 0);
    auto* picture = in.At<CPictObj>(3);
    EXPECT_EQ(picture->m_nCategory, 0); // beyond the table
    // The fourth word after the number, 6, lands in values[3].
    EXPECT_EQ(picture->m_values[3], 6);

    auto* older = in.At<CMontageObj>(4);
    EXPECT_EQ(older->m_settings.regions[0].left, 5);
    // In this older file the stored part 2 reads as 3, and 500, being beyond the table, reads as
    // 0.
    EXPECT_EQ(older->m_settings.partNumbers[0], 3);
    EXPECT_EQ(older->m_settings.partNumbers[1], 0);
    EXPECT_EQ(older->m_settings.format, 1);
    // The format survives, but the stored style 7 and the effect byte 9 are not taken in this
    // version.
    EXPECT_EQ(older->m_settings.style, 0);
    EXPECT_EQ(older->m_settings.effects[0], 0);
    EXPECT_EQ(older->m_settings.effects[2], 0); // part 11 below 18
    EXPECT_EQ(older->m_settings.partNumbers[10], 21);
    EXPECT_EQ(older->m_settings.partNumbers[11], 8);
    EXPECT_EQ(older->m_settings.partNumbers[12], 4);
    auto* beard = in.At<CMontageObj>(5);
    // A part 11 value of 25 turns into effect 2 and leaves the part number itself 0.
    EXPECT_EQ(beard->m_settings.effects[2], 2);
    EXPECT_EQ(beard->m_settings.partNumbers[11], 0);
}

TEST(FlatShapeRecords, MontagesOfCurrentFilesKeepTheirNumbersStyleAndEffects)
{
    Bytes montage(140, 0);
    montage[104] = 2;
    montage[132] = 7;
    montage[136] = 9;
    // At version 49 the part number, style and effect are taken as stored, with none of the
    // renumbering above.
    Imported in(
        FlatFileWith(49, {{7, ByteBuilder().append(FlatCommon(7, 0, 0, kBox)).append(montage)}}));
    auto* current = in.At<CMontageObj>(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->m_settings.partNumbers[0], 2);
    EXPECT_EQ(current->m_settings.style, 7);
    EXPECT_EQ(current->m_settings.effects[0], 9);
}

TEST(FlatShapeRecords, BarcodesTakeTheirSettingsDataAndRanges)
{
    // Builds a kind 2 barcode record: the protocol word, then a 54-byte block for the short form
    // (version 1) or a 113-byte one. The data sits at offset 18, and byte 109, which exists only
    // in the long form, carries the marker flag.
    auto barcode = [](int version, WORD protocol, std::string_view data, DWORD markerFlag)
    {
        Bytes block(version == 1 ? 54 : 113, 0);
        auto put16 = [&](size_t at, int value)
        {
            block[at] = static_cast<BYTE>(value);
            block[at + 1] = static_cast<BYTE>(value >> 8);
        };
        put16(0, 1);  // the width less one: index 2
        put16(4, 0);  // length automatic
        put16(8, 1);  // human-readable characters off
        put16(10, 2); // alignment
        put16(16, 1); // (short form) the whole data is one range
        std::copy(data.begin(), data.end(), block.begin() + 18);
        if (version != 1)
            block[109] = static_cast<BYTE>(markerFlag);
        return FlatObject{
            2, ByteBuilder().append(FlatCommon(2, 0, 0, kBox)).w(protocol).append(block)};
    };
    // The first data holds 0xD5 start and 0xD6 end markers. The second carries marker flag 1, so
    // its marker bytes stay data. Protocol 0x1310 needs more than 12 bits.
    Imported in(FlatFileWith(2, {barcode(2, 8,
                                         "A\xD5"
                                         "12\xD6"
                                         "B\xD5"
                                         "3",
                                         0),
                                 barcode(2, 7, "X\xD5Y\xD6", 1), barcode(2, 3, "", 0),
                                 barcode(2, 0x1310, "1", 0)}));
    ASSERT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
    auto* marked = in.At<CBcdObj>(0);
    // The stored protocol 8 renumbers to 6 and 7 to 12, while 3 stays 3. Width is the stored 1
    // plus one.
    EXPECT_EQ(marked->m_settings.Protocol, 6);
    EXPECT_EQ(marked->m_settings.Width, 2);
    EXPECT_EQ(marked->m_settings.LengthAuto, 1);
    EXPECT_EQ(marked->m_settings.Char, 0);
    EXPECT_EQ(marked->m_settings.Align, 2);
    // The markers are taken out of the data, and the closed pair leaves the range 1 to 3, around
    // "12".
    EXPECT_EQ(marked->m_strData, "A12B3");
    ASSERT_EQ(marked->m_nRanges, 1); // an unclosed start marks nothing
    EXPECT_EQ(marked->m_ranges[0], std::make_pair(1, 3));
    auto* unmarked = in.At<CBcdObj>(1);
    EXPECT_EQ(unmarked->m_settings.Protocol, 12);
    EXPECT_EQ(unmarked->m_strData, "X\xD5Y\xD6");
    EXPECT_EQ(unmarked->m_nRanges, 0);
    EXPECT_EQ(in.At<CBcdObj>(2)->m_settings.Protocol, 3);
    // A length of 0 takes the whole data, up to the protocol's longest.
    for (const auto& [at, protocol] : {std::pair{0, 6}, std::pair{2, 3}})
    {
        int shortest = 0;
        int longest = 0;
        // The expected length comes from the protocol's own limits, so the case does not depend on
        // the numbers behind them.
        Bcd_GetProtocolLimit(protocol, &shortest, &longest);
        EXPECT_NE(longest, 48) << protocol; // not the panel's length
        EXPECT_EQ(in.At<CBcdObj>(at)->m_settings.Length, longest) << protocol;
    }
    // A number the record's 12 bits cannot hold names no barcode, and the
    // barcode still writes a record that reads back.
    auto* garbage = in.At<CBcdObj>(3);
    // The import names no barcode for a number wider than 12 bits and gives protocol 255 instead.
    EXPECT_EQ(garbage->m_settings.Protocol, 255);
    garbage->m_settings.Protocol = 0x130E; // 782 in the record's bits
    // Writes the whole object list and reads it back; the read must give the load cause -1 even
    // with the wide protocol number set.
    EXPECT_EQ(ObjectListLoadCause(StoreLabel([&](CArchive& ar) { in.Objects().Serialize(ar); })),
              -1);

    Imported first(FlatFileWith(1, {barcode(1, 8, "4711", 0)}));
    auto* whole = first.At<CBcdObj>(0);
    ASSERT_NE(whole, nullptr);
    // In the short form the protocol number is kept as stored, and with no markers the whole
    // 4-character data becomes the one range 0 to 4.
    EXPECT_EQ(whole->m_settings.Protocol, 8); // no renumbering in the short form
    ASSERT_EQ(whole->m_nRanges, 1);
    EXPECT_EQ(whole->m_ranges[0], std::make_pair(0, 4));

    // A Japanese system's file keeps its protocol numbers; another
    // double-byte system's marks its ranges with ">" and "<".
    auto* panel = CTlPanel::GetShared<CBcdPanel>();
    panel->m_bJapaneseCodePage = 1;
    Imported japanese(FlatFileWith(2, {barcode(2, 7, "X>Y<", 0)}));
    EXPECT_EQ(japanese.At<CBcdObj>(0)->m_settings.Protocol, 7);
    // With the Japanese code page set, the protocol stays 7 and ">" and "<" are plain data, so
    // there are no ranges.
    EXPECT_EQ(japanese.At<CBcdObj>(0)->m_nRanges, 0);
    panel->m_bJapaneseCodePage = 0;
    panel->m_bDbcsOther = 1;
    Imported other(FlatFileWith(2, {barcode(2, 7, "X>Y<\xD5Z", 0)}));
    panel->m_bDbcsOther = 0;
    auto* ranged = other.At<CBcdObj>(0);
    EXPECT_EQ(ranged->m_settings.Protocol, 12);
    // On the other double-byte system, ">" and "<" are the markers and are removed, while 0xD5
    // stays as data; the range is then 1 to 2, around "Y".
    EXPECT_EQ(ranged->m_strData, "XY\xD5Z");
    ASSERT_EQ(ranged->m_nRanges, 1);
    EXPECT_EQ(ranged->m_ranges[0], std::make_pair(1, 2));
}

namespace
{
// A 1-bit picture record: crop left and top, the bits' size, then the
// picture's info header, two colours and the rows.
FlatObject Picture(WORD flags, int width, int height, DWORD statedBits, size_t givenBits,
                   SHORT cropLeft = 0, SHORT cropTop = 0)
{
    // After the crop words, the bits' size is stated twice, in front of the info header and inside
    // it. Its 40-byte info header gives one plane at one bit, followed by the colours 0 and
    // 0x00FFFFFF, and givenBits bytes of rows follow.
    const Bytes record = ByteBuilder()
                             .d(0)
                             .w(static_cast<WORD>(cropLeft))
                             .w(static_cast<WORD>(cropTop))
                             .d(statedBits)
                             .d(40)
                             .i(width)
                             .i(height)
                             .w(1)
                             .w(1)
                             .d(0)
                             .d(statedBits)
                             .d(0)
                             .d(0)
                             .d(0)
                             .d(0)
                             .d(0)
                             .d(0x00FFFFFF)
                             .append(Bytes(givenBits, 0xAA));
    // The common header and the picture record each go in a tagged chunk: a tag dword, then a
    // length dword.
    return {1, ByteBuilder()
                   .d(0x80000001)
                   .d(24)
                   .append(FlatCommon(1, flags, 0, {0, 0, 20, 10}))
                   .d(0x80000003)
                   .d(static_cast<DWORD>(record.size()))
                   .append(record)};
}
} // namespace

TEST(FlatShapeRecords, PicturesBecomeBitmapFilesCheckedAgainstTheirRecord)
{
    // Both pictures are 32 by 4 at one bit, so each row is 4 bytes and the 4 rows fill the 16
    // bytes stated and given. The second one also has flag 1 and crops 25 by 1.
    Imported in(FlatFileWith(49, {Picture(0, 32, 4, 16, 16), Picture(1, 32, 4, 16, 16, 25, 1)}));
    ASSERT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
    auto* whole = in.At<CBitmapObj>(0);
    // 14 bytes of file header, 40 of info header, 8 for the two colours and 16 of rows make 78.
    ASSERT_EQ(whole->GetBlob().size(), 14u + 40 + 8 + 16);
    EXPECT_EQ(whole->GetBlob()[0], 'B');
    // The rows start after 14 + 40 + 8 = 62 bytes.
    EXPECT_EQ(whole->GetBlob()[10], 62); // the rows follow the two colours
    EXPECT_EQ(whole->GetBlob()[2], 78);  // the whole file's size
    EXPECT_EQ(whole->m_bClipping, 0);
    EXPECT_EQ(whole->m_cropRect, CRect(0, 0, 32, 4));
    EXPECT_EQ(whole->m_pictureRect, whole->m_rect);
    auto* cropped = in.At<CBitmapObj>(1);
    EXPECT_EQ(cropped->m_bClipping, 1);
    // The crop begins at 25, 1 and runs to the picture's edge at 32, 4.
    EXPECT_EQ(cropped->m_cropRect, CRect(25, 1, 32, 4)); // cut to the picture
    // The record's rectangle 0, 0, 20, 10 times four.
    EXPECT_EQ(cropped->m_rect, CRect(0, 0, 80, 40));

    const struct
    {
        const char* what;
        FlatObject picture;
    } damaged[] = {
        {"bits stated beyond the record", Picture(0, 32, 4, 64, 16)},
        {"rows larger than the stated bits", Picture(0, 64, 4, 16, 16)},
        {"no rows at all", Picture(0, 0, 4, 16, 16)},
    };
    for (const auto& c : damaged)
    {
        Imported refused(FlatFileWith(49, {c.picture, Rect()}));
        EXPECT_FALSE(refused.import.GetMessage().IsEmpty()) << c.what;
        // A refused picture drops only its own record: the rectangle after it is still read.
        ASSERT_EQ(refused.Objects().GetCount(), 1) << c.what;
        EXPECT_NE(dynamic_cast<CRectObj*>(refused.Objects().GetAt(0)), nullptr) << c.what;
    }
}

namespace
{
// A tagged chunk: the tag dword, the data's length as a dword, then the data.
Bytes Chunk(DWORD tag, const Bytes& data)
{
    return ByteBuilder().d(tag).d(static_cast<DWORD>(data.size())).append(data);
}

// Builds a kind 0 text record: a leading tag chunk, the common header, and a block of 204 bytes
// (version 1) or 210. The packed font sits in the block at offset 18 or 24. The given chunks
// follow, and an empty 0x80000002 chunk closes the record.
FlatObject Text(WORD flags, const Bytes& chunks, int version = 2)
{
    Bytes block(version == 1 ? 204 : 210, 0);
    block[11] = 1; // tight line spacing
    block[12] = 1; // vertical writing
    block[14] = 1; // centred
    const Bytes font = PackedFont("Serif", 12);
    std::copy(font.begin(), font.end(), block.begin() + (version == 1 ? 18 : 24));
    return {0, ByteBuilder()
                   .d(0x80000010)
                   .d(0)
                   .append(FlatCommon(0, flags, 0, kBox))
                   .append(block)
                   .append(chunks)
                   .append(Chunk(0x80000002, {}))};
}
} // namespace

TEST(FlatShapeRecords, TextsBuildRunsByFontAndKeepOnlyRangesInsideTheText)
{
    // A font chunk: 8 zero bytes, the font's index byte 1, then the packed font.
    Bytes fontChunk = ByteBuilder().append(Bytes(8, 0)).b(1).append(PackedFont("Mono", 8));
    fontChunk[9 + 2] = 5; // character width in 180ths of an inch
    // Chunk 0x11 is the text, 0x12 gives a font index for each character, 0x14 the font, 0x15 the
    // ranges as 8 zero bytes and then first and end words. Tag 0x99 is not known to the reader and
    // is skipped.
    const Bytes chunks =
        ByteBuilder()
            .append(Chunk(0x80000011, ByteBuilder().text("AB\rCD")))
            .append(Chunk(0x80000012, ByteBuilder().raw({0, 0, 0, 1})))
            .append(Chunk(0x80000014, fontChunk))
            .append(Chunk(0x80000099, ByteBuilder().text("skipped")))
            .append(
                Chunk(0x80000015,
                      ByteBuilder().append(Bytes(8, 0)).w(0).w(2).append(Bytes(8, 0)).w(3).w(9)));
    Imported in(FlatFileWith(2, {Text(0x10 | 0x01, chunks)}));
    ASSERT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
    auto* text = in.At<CTextObj>(0);
    EXPECT_EQ(text->GetLineCount(), 2);
    EXPECT_EQ(text->GetLineText(0), "AB");
    // The five bytes of "AB\rCD" count as five characters, the line break among them.
    EXPECT_EQ(text->m_nCharCount, 5);
    // "AB\r" (index 0 names no font: the object's), "C" in font 1, "D"
    // beyond the index chunk in the object's font. The object's face,
    // which no machine has, gives way to the last multi-byte face.
    const char* objectFace = facelists::PanelFaces().lastMultiByte.lf.lfFaceName;
    ASSERT_NE(objectFace[0], '\0');
    ASSERT_EQ(text->GetRuns().size(), 3u);
    EXPECT_STREQ(text->GetRuns()[0]->m_font.lf.lfFaceName, objectFace);
    EXPECT_STREQ(text->GetRuns()[1]->m_font.lf.lfFaceName, "Mono");
    // The stored width of 5 in 180ths of an inch becomes 20, four times as many label units.
    EXPECT_EQ(text->GetRuns()[1]->m_font.lf.lfWidth, 20);
    EXPECT_STREQ(text->GetRuns()[2]->m_font.lf.lfFaceName, objectFace);
    ASSERT_EQ(text->m_ranges.size(), 1u);
    // Of the ranges 0 to 2 and 3 to 9, only the first lies inside the 5 characters.
    EXPECT_EQ(text->m_ranges[0], std::make_pair(0, 2));
    EXPECT_EQ(text->GetTextControlMode(), 1);
    EXPECT_EQ(text->m_nRotation, 180);
    EXPECT_EQ(text->m_nAlignment, 1);
    EXPECT_EQ(text->m_nLineInterval, -25);
    EXPECT_EQ(text->m_font.Size, 1200);
    EXPECT_EQ(text->m_logpen.lopnStyle, 5u);

    // A short-form text with flag 0x04 and no chunks gives an empty object with control mode 0.
    Imported first(FlatFileWith(1, {Text(0x04, {}, 1)}));
    auto* empty = first.At<CTextObj>(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetTextControlMode(), 0);
    EXPECT_EQ(empty->m_nCharCount, 0);

    // A chunk claiming more bytes than the record holds fails the text.
    Bytes cut = Text(0, Chunk(0x80000011, ByteBuilder().text("AB"))).body;
    // The record ends with the 8-byte closing chunk, so 8 + 6 bytes from the end is the low byte
    // of the text chunk's length. Setting it to 0x40 claims 64 bytes where only 2 follow.
    cut[cut.size() - 8 - 6] = 0x40;
    Imported damaged(FlatFileWith(2, {{0, cut}, Rect()}));
    EXPECT_FALSE(damaged.import.GetMessage().IsEmpty());
    // The damaged text is dropped, but the rectangle after it is still read.
    EXPECT_EQ(damaged.Objects().GetCount(), 1);
}

TEST(FlatShapeRecords, DoubleByteTextsTurnRangeBytesIntoCharacters)
{
    // "A", a double-byte full-width A (0x82 0x60), "9" in a Shift-JIS font.
    Bytes fontChunk = ByteBuilder().append(Bytes(8, 0)).b(0).append(PackedFont("Gothic", 8));
    // Character set 128 makes the font double-byte, so 0x82 0x60 reads as one character.
    fontChunk[9 + 13] = 128; // character set
    struct Case
    {
        int first, end; // bytes
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        {3, 4, {{2, 3}}}, // the "9"
        {1, 3, {{1, 2}}}, // the double-byte A whole
        {2, 4, {}},       // begins inside the double-byte A
        {0, 5, {}},       // beyond the text
    };
    for (const Case& c : cases)
    {
        const Bytes chunks =
            ByteBuilder()
                .append(Chunk(0x80000011, ByteBuilder().raw({'A', 0x82, 0x60, '9'})))
                .append(Chunk(0x80000012, ByteBuilder().raw({0, 0, 0, 0})))
                .append(Chunk(0x80000014, fontChunk))
                .append(Chunk(0x80000015, ByteBuilder()
                                              .append(Bytes(8, 0))
                                              .w(static_cast<WORD>(c.first))
                                              .w(static_cast<WORD>(c.end))));
        Imported in(FlatFileWith(2, {Text(0, chunks)}));
        auto* text = in.At<CTextObj>(0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_nCharCount, 3);
        ASSERT_EQ(text->GetRuns().size(), 1u);
        // The double-byte character is held as one value, with its lead byte high.
        EXPECT_EQ(text->GetRuns()[0]->GetAt(1), 0x8260);
        EXPECT_EQ(text->m_ranges, c.ranges) << c.first << "-" << c.end;
    }
}

TEST(FlatShapeRecords, ImportedRangesAreToggledOnAsTheirSelections)
{
    // Each range is added as toggling its selection adds it: a range given
    // again takes the first away.
    struct Case
    {
        std::vector<std::pair<WORD, WORD>> given; // bytes
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        {{{0, 2}, {3, 5}}, {{0, 2}, {3, 5}}},
        {{{0, 2}, {0, 2}}, {}},
        {{{0, 2}, {3, 5}, {0, 2}}, {{3, 5}}},
        {{{1, 4}, {1, 4}, {1, 4}}, {{1, 4}}},
    };
    for (const Case& c : cases)
    {
        ByteBuilder entries;
        for (const auto& [first, end] : c.given)
            entries.append(Bytes(8, 0)).w(first).w(end);
        const Bytes chunks = ByteBuilder()
                                 .append(Chunk(0x80000011, ByteBuilder().text("No 12")))
                                 .append(Chunk(0x80000015, entries));
        Imported in(FlatFileWith(2, {Text(0, chunks)}));
        auto* text = in.At<CTextObj>(0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_ranges, c.ranges) << c.given.size();
        // Toggling the ranges on leaves the selection collapsed at 0.
        EXPECT_EQ(text->m_nSelAnchor, 0);
        EXPECT_EQ(text->m_nSelEnd, 0);
    }
}

TEST(FlatLabelImport, ImportedObjectsWriteAndReadBackWhole)
{
    // The group holds a rectangle and a cropped picture, so the round trip covers nested objects
    // and bitmap data.
    FlatObject group{12, FlatCommon(12, 0, 0, kBox), {Rect(), Picture(1, 32, 4, 16, 16, 2, 1)}};
    Imported in(FlatFileWith(
        49, {group,
             Text(0, Chunk(0x80000011, ByteBuilder().text("Hello\rWorld"))),
             Rect(kBox, 3, 0, 4),
             {4, ByteBuilder().append(FlatCommon(4, 0, 0, kBox)).w(2).w(0).w(8).d(0).d(0)}}));
    ASSERT_TRUE(in.import.GetMessage().IsEmpty()) << in.import.GetMessage().GetString();
    ASSERT_EQ(in.Objects().GetCount(), 4);
    // Lines import with raster operation 9, which any record reads as 13:
    // the first save settles it, and from then on the label reads and
    // writes the same bytes.
    auto save = [](CTlObjList& list)
    { return StoreLabel([&](CArchive& ar) { list.Serialize(ar); }); };
    const Bytes first = save(in.Objects());
    CTlObjList back;
    LoadLabel(first, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 4);
    // The group and the rectangle read back byte for byte as imported. The text and the line are
    // checked apart, because reading changes them.
    for (const int i : {0, 2})
        EXPECT_EQ(ObjectBytes(*back.GetAt(i)), ObjectBytes(*in.Objects().GetAt(i))) << i;
    // The imported text was fitted to its frame; read back, its current
    // font is the font before its caret, in the fitted size.
    const auto* importedText = dynamic_cast<const CTextObj*>(in.Objects().GetAt(1));
    const auto* readText = dynamic_cast<const CTextObj*>(back.GetAt(1));
    ASSERT_TRUE(importedText != nullptr && readText != nullptr);
    EXPECT_EQ(std::string(readText->GetText()), std::string(importedText->GetText()));
    // After reading, the text's current font size is the size of its first run, the one the import
    // fitted.
    EXPECT_EQ(readText->m_font.Size, importedText->GetRuns().front()->m_font.Size);
    EXPECT_EQ(back.GetAt(3)->m_nROP, 13);
    const Bytes second = save(back);
    CTlObjList again;
    LoadLabel(second, [&](CArchive& ar) { again.Serialize(ar); });
    // From the second save on, a read and a save give the same bytes.
    EXPECT_EQ(save(again), second);
}
