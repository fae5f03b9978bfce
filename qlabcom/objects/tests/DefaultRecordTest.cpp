// Golden bytes of every class's default object, built from the documented
// layouts.

#include "objects/tests/RecordTestBytes.h"

#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/BkgrObj.h"
#include "objects/ClipartObj.h"
#include "objects/Cutline.h"
#include "objects/DateTimeObj.h"
#include "objects/FrameObj.h"
#include "objects/GrpObj.h"
#include "objects/MontageObj.h"
#include "objects/PictObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/SymbolObj.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlOleObj.h"
#include "objects/TlString.h"

#include <gtest/gtest.h>

namespace
{
// An expected record is the new-class header with schema and name, then the base-class bytes, then
// the class's own fields in store order.
Bytes Tagged(WORD schema, std::string_view name, const Bytes& base, const Bytes& own)
{
    return ByteBuilder().newClass(schema, name).append(base).append(own);
}

Bytes Base()
{
    return BaseRecord().bytes();
}

// Pen style 5 is the GDI null pen. The arrange, bitmap and clip art defaults are built on this
// base instead of the plain one.
Bytes NullPenBase()
{
    BaseRecord record;
    record.penStyle = 5;
    return record.bytes();
}

// This word, byte and dword prefix is shared by the image, bitmap and clip art records.
Bytes ImageHeader()
{
    return ByteBuilder().w(1).b(0).d(0);
}

Bytes Rect0()
{
    return ByteBuilder().ints({0, 0, 0, 0});
}

// The default object is stored and compared byte for byte. Unless readBack is false, the stored
// bytes are then read into a new object and stored again, and must come out identical. The class
// name is printed to show which default failed.
template <class T> void ExpectDefault(const Bytes& expected, bool readBack = true)
{
    T object;
    const Bytes bytes = ObjectBytes(object);
    EXPECT_EQ(bytes, expected) << T::GetThisClass()->m_lpszClassName;
    if (!readBack)
        return;
    // And the default reads back into the same bytes.
    const auto back = ReadObjectBytes(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ObjectBytes(*back), bytes) << T::GetThisClass()->m_lpszClassName;
}
} // namespace

class DefaultRecords : public ::testing::Test
{
protected:
    // Panels are reset before each test so that panel settings left by one test cannot change
    // another test's defaults, such as the barcode's.
    void SetUp() override { CTlPanel::ResetPanels(); }
};

TEST_F(DefaultRecords, ShapesAndContainers)
{
    // CTlObj adds no fields of its own, so its record is only the header and the base.
    ExpectDefault<CTlObj>(Tagged(0, "CTlObj", Base(), {}));
    ExpectDefault<CRectObj>(Tagged(0, "CRectObj", Base(), ByteBuilder().w(0).w(0).d(0).d(0)));
    ExpectDefault<CSineObj>(
        Tagged(0, "CSineObj", Base(), ByteBuilder().w(0).w(1).w(50).w(0).w(0).w(0)));
    ExpectDefault<CPolyObj>(Tagged(
        0, "CPolyObj", Base(), ByteBuilder().w(1).w(0).b(0).b(0).w(1).w(0).w(0).append(Rect0())));
    ExpectDefault<CGrpObj>(Tagged(0, "CGrpObj", Base(), ByteBuilder().w(1).b(0).w(0)));
    ExpectDefault<CBkgrObj>(Tagged(0, "CBkgrObj", Base(), ByteBuilder().w(0)));
    ExpectDefault<CFrameObj>(Tagged(0, "CFrameObj", Base(), ByteBuilder().w(0).w(0).w(0).w(1)));
    ExpectDefault<CSymbolObj>(
        Tagged(0, "CSymbolObj", Base(), ByteBuilder().w(120).d(0).b(0).d(4).d(0)));
    ExpectDefault<CTlOleObj>(
        Tagged(0, "CTlOleObj", Base(), ByteBuilder().w(0).raw({0, 0, 0, 0, 0, 0, 0, 0}).w(0)));
}

TEST_F(DefaultRecords, TableOfTwoByTwoEmptyCells)
{
    ByteBuilder own;
    // The two dwords of 2 give the grid size of two by two.
    own.w(110).w(0).w(1).d(2).d(2);
    own.w(3).d(0).d(0).d(0).w(3).d(0).d(0).d(0);
    own.w(4);
    // The first number of each cell changes fastest: (1,1), (2,1), (1,2), (2,2).
    const int cells[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    for (int i = 0; i < 4; ++i)
    {
        // Only the first cell writes the full CTableCell class header. Later cells refer back to
        // that class with the tag word 0x8003 instead of repeating its name.
        if (i == 0)
            own.newClass(0, "CTableCell");
        else
            own.w(0x8003);
        own.d(cells[i][0]).d(cells[i][1]).d(1).d(1).w(0).d(0).d(0).d(0).d(0);
    }
    // A zero dword closes the table after its cells.
    own.d(0);
    ExpectDefault<CTableObj>(Tagged(0, "CTableObj", Base(), own));
}

TEST_F(DefaultRecords, TextObjects)
{
    ExpectDefault<CFontObj>(Tagged(0, "CFontObj", Base(), DefaultFontObjBytes()));
    // CTextObj has schema 1 and begins with the same font bytes as a plain CFontObj, followed by
    // its own text fields.
    ExpectDefault<CTextObj>(Tagged(1, "CTextObj", Base(),
                                   ByteBuilder()
                                       .append(DefaultFontObjBytes())
                                       .w(210)
                                       .ints({0, 0, 0, 0, 0, 0, 0, 0, 0})
                                       .ints({0, 0, 0, 0, 0, 0, 0, 1})
                                       .ints({8, 10000, 0})
                                       .w(0)
                                       .w(0)
                                       .w(0)));
    ExpectDefault<CArtObj>(Tagged(0, "CArtObj", Base(),
                                  ByteBuilder()
                                      .append(DefaultFontObjBytes())
                                      .d(1)
                                      .b(0)
                                      .b(0)
                                      .ints({0, 0, 0, 0, 0, 0})
                                      .ints({80, 80, 20, 20, 0, 0})));
    // CArrangeObj also has schema 1 and combines the null-pen base with font bytes and two zero
    // rectangles.
    ExpectDefault<CArrangeObj>(Tagged(1, "CArrangeObj", NullPenBase(),
                                      ByteBuilder()
                                          .append(DefaultFontObjBytes())
                                          .w(0)
                                          .w(100)
                                          .ints({0, 1, 0, 0, 100, 0, 100, 0, 0})
                                          .append(Rect0())
                                          .w(0)
                                          .append(Rect0())
                                          .w(0)
                                          .d(0)
                                          .d(0)));
}

// The default date takes the current clock, so month, year, day, hour and minute are read back
// from the object instead of fixed. The object is stored once, with no read-back comparison.
TEST_F(DefaultRecords, DateTimeTakesTheClockAtConstruction)
{
    CDateTimeObj object;
    const auto& s = object.m_settings;
    ByteBuilder own;
    own.append(DefaultFontObjBytes()).d(289).ints({0, 0, 0, 0}).i(s.month).i(s.year);
    own.ints({0, 255, 255});
    // Thirty-eight zero dwords follow, 7 and then 31.
    for (int i = 0; i < 7 + 31; ++i)
        own.d(0);
    own.ints({1, 1, 0}).i(s.day).i(s.hour).i(s.minute).ints({0, 13262, 10}).d(0);
    EXPECT_EQ(ObjectBytes(object), Bytes(Tagged(1, "CDateTimeObj", Base(), own)));
}

TEST_F(DefaultRecords, Pictures)
{
    // A plain image object only ever holds an older record until it is
    // turned into a bitmap or clip art; it is not read back.
    ExpectDefault<CImageObj>(Tagged(2, "CImageObj", Base(), ImageHeader()), false);
    const Bytes mono = ByteBuilder().raw({0, 0,   0, 0, 0, 0, 0, 0, 1, 0,  0,  0,  128, 0, 0,
                                          0, 100, 0, 0, 0, 0, 0, 0, 0, 30, 59, 11, 0,   0, 0});
    // Both bitmap and clip art have schema 42 on the null-pen base. The bitmap record continues
    // past the image prefix with its own fields and the raw mono block.
    ExpectDefault<CBitmapObj>(Tagged(42, "CBitmapObj", NullPenBase(),
                                     ByteBuilder()
                                         .append(ImageHeader())
                                         .w(1)
                                         .d(0)
                                         .w(0)
                                         .d(0)
                                         .w(1)
                                         .append(Rect0())
                                         .w(0)
                                         .append(Rect0())
                                         .d(0)
                                         .d(0x40)
                                         .ints({36211, 50, 50})
                                         .w(1)
                                         .append(mono)));
    ExpectDefault<CClipartObj>(
        Tagged(42, "CClipartObj", NullPenBase(), ByteBuilder().append(ImageHeader()).i(-1).b(0)));
    ExpectDefault<CPictObj>(
        Tagged(0, "CPictObj", Base(), ByteBuilder().w(0).w(0).w(1).w(1).w(1).w(1).d(0)));

    // The montage's expected bytes are four words, then each default region as four ints, then
    // thirteen word values, then four zero bytes. The regions come from MontageSettings, so the
    // expectation follows its defaults.
    ByteBuilder montage;
    montage.w(0).w(1).w(0).w(0);
    MontageSettings settings;
    for (const CRect& r : settings.regions)
        montage.ints({r.left, r.top, r.right, r.bottom});
    for (int n : {30, 79, 53, 43, 27, 76, 1, 1, 36, 15, 0, 0, 0})
        montage.w(static_cast<WORD>(n));
    montage.raw({0, 0, 0, 0});
    ExpectDefault<CMontageObj>(Tagged(0, "CMontageObj", Base(), montage));
}

TEST_F(DefaultRecords, BarcodeTakesThePanelsSettingsWithProtocolZeroForNone)
{
    CBcdObj object;
    // The member starts at 1 before the stored record is compared with the listed ints.
    EXPECT_EQ(object.m_bPlaceholderProtocol, 1);
    ExpectDefault<CBcdObj>(
        Tagged(0, "CBcdObj", Base(),
               ByteBuilder().w(2).ints({0, 48, 12, 0, 1, 1, 0, 1, 0, 1, 1}).d(0).b(0)));
}

TEST_F(DefaultRecords, TextRunAndCutLine)
{
    CTlString run;
    // StoreLabel runs the lambda on a storing archive and returns the bytes. WriteObject puts the
    // CTlString class header before the run's fields.
    const Bytes bytes = StoreLabel([&](CArchive& ar) { ar.WriteObject(&run); });
    FontRecord font;
    EXPECT_EQ(bytes, Bytes(ByteBuilder()
                               .newClass(0, "CTlString")
                               .w(0)
                               .append(FontBytes("", 132, 0, 0, 0, 0))
                               .ints({0, 24, 0, 0, 0, 0, 200, 0, 0})
                               .d(0xFFFFFF)
                               .w(0)
                               .d(4)
                               .d(0)));
    CCutline cuts;
    // With one user cut of 1440, Serialize writes a zero dword, the count 1 as a word, and then
    // the cut as a dword.
    cuts.m_userCuts.Add(1440);
    EXPECT_EQ(StoreLabel([&](CArchive& ar) { cuts.Serialize(ar); }),
              Bytes(ByteBuilder().d(0).w(1).d(1440)));
}
