// Records of older versions and schemas, built by hand from the documented
// layouts (not by our writer), and the records that must be refused.

#include "objects/tests/RecordTestBytes.h"

#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/PictureCodec.h"
#include "objects/ArtObj.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/DateTimeObj.h"
#include "objects/GrpObj.h"
#include "objects/ImageObj.h"
#include "objects/PolyObj.h"
#include "objects/SymbolObj.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlString.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// The base part each hand-built record here starts with, taken from a default BaseRecord.
Bytes OlderBaseRecord()
{
    return BaseRecord().bytes();
}

// Reads one object and casts it to the class the record names; a wrong class fails the expectation
// and comes back as a null pointer.
template <class T> std::unique_ptr<T> Read(const Bytes& bytes)
{
    auto object = ReadObjectBytes(bytes);
    auto* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(typed, nullptr);
    object.release();
    return std::unique_ptr<T>(typed);
}

// A text object's font part in the older form: no version byte, so no
// colour words follow.
Bytes OldFontPart()
{
    return FontBytes("Arial", 200, 700, 7, 0, 0);
}
} // namespace

TEST(OlderTextRecords, Version100TakesTheOldSpacingCodes)
{
    // Base part, old font part, then version word 100 and the old layout. The old spacing codes 0
    // and 2 come back as line interval -25 and character interval 100, with the legacy flag set.
    const Bytes bytes = ByteBuilder()
                            .newClass(1, "CTextObj")
                            .append(OlderBaseRecord())
                            .append(OldFontPart())
                            .w(100)
                            .ints({0, 2})             // old line and character spacing
                            .ints({0, 0, 1, 0, 0, 0}) // vertical .. count
                            .i(2)                     // mode
                            .ints({0, 0})             // old values
                            .w(0)
                            .w(0);
    const auto text = Read<CTextObj>(bytes);
    EXPECT_EQ(text->m_nLineInterval, -25);
    EXPECT_EQ(text->m_nCharInterval, 100);
    EXPECT_EQ(text->m_bLegacySpacing, 1);
    EXPECT_EQ(text->m_logpen.lopnStyle, 5u);
    EXPECT_EQ(text->m_logbrush.lbStyle, 1u);
    EXPECT_EQ(text->m_nAlignment, 1);
    // Mode 2 without a base size becomes mode 4, which compresses only the
    // width.
    EXPECT_EQ(text->GetTextControlMode(), 4);
    EXPECT_TRUE(text->m_font.IsBold());
}

TEST(OlderTextRecords, Version210WithAFourByteExtensionHasOnlyTheLegacyWord)
{
    // Version 210 ends with an extension whose size 4 holds exactly one four-byte value, the
    // legacy word 1; the height scale keeps 10000.
    const Bytes bytes = ByteBuilder()
                            .newClass(1, "CTextObj")
                            .append(OlderBaseRecord())
                            .append(DefaultFontObjBytes())
                            .w(210)
                            .ints({0, 0, 0, 0, 0, 0, 0, 0, 0})
                            .ints({0, 0, 0, 0, 0, 0, 0, 1})
                            .d(4)
                            .d(1)
                            .w(0)
                            .w(0)
                            .w(0);
    const auto text = Read<CTextObj>(bytes);
    EXPECT_EQ(text->m_nHeightScale, 10000);
    EXPECT_EQ(text->m_bLegacySpacing, 1);
}

TEST(OlderTextRecords, Version110HasChildrenButNoOneFontFlags)
{
    // Version 110 stores a base size, 500 as the last of the six values, so mode 2 stays 2 instead
    // of becoming 4 as at version 100.
    const Bytes bytes = ByteBuilder()
                            .newClass(1, "CTextObj")
                            .append(OlderBaseRecord())
                            .append(DefaultFontObjBytes())
                            .w(110)
                            .ints({0, 0, 0, 0, 0, 0, 0, 0, 3})
                            .ints({10, 20, 1, 0, 0, 500})
                            .w(0)
                            .w(0)
                            .w(0);
    const auto text = Read<CTextObj>(bytes);
    EXPECT_EQ(text->m_nBaseSize, 500);
    EXPECT_EQ(text->m_nCharInterval, 10);
    EXPECT_EQ(text->GetTextControlMode(), 2);
}

TEST(OlderTextRecords, RunsOfVersionZeroTakeTheirLegacySpacing)
{
    // A version-0 run of the one character 'x'. The stored mode picks the spacing: 1 gives 50, 2
    // gives 100 and 0 gives 7. The rotation keeps the low 16 bits of 36005, and the run has no
    // embedded object.
    for (auto [mode, spacing] : {std::pair{1, 50}, std::pair{2, 100}, std::pair{0, 7}})
    {
        const Bytes bytes = ByteBuilder()
                                .newClass(0, "CTlString")
                                .w(1)
                                .w('x')
                                .append(FontBytes("Arial", 100, 400, 0, 0, 0))
                                .i(mode)
                                .ints({24, 36005, 3, 0, 7, 0});
        LoadLabel(bytes,
                  [&](CArchive& ar)
                  {
                      std::unique_ptr<CTlString> run(ar.ReadObjectAs<CTlString>());
                      EXPECT_EQ(run->m_nSpacing, spacing) << mode;
                      EXPECT_EQ(run->m_nRotation, 36005 & 0xFFFF);
                      EXPECT_EQ(run->m_bVertical, 1);
                      EXPECT_EQ(run->GetEmbeddedObject(), nullptr);
                  });
    }
}

TEST(OlderTextRecords, ARunsEmbeddedObjectMustComeBackAsTheSameObject)
{
    CTlString run;
    run.Add(0);
    run.SetEmbeddedObject(std::make_unique<CTextObj>());
    // A run with an embedded text object, stored and loaded unchanged, brings the object back.
    Bytes good = StoreLabel([&](CArchive& ar) { ar.WriteObject(&run); });
    LoadLabel(good,
              [&](CArchive& ar)
              {
                  std::unique_ptr<CTlString> back(ar.ReadObjectAs<CTlString>());
                  EXPECT_NE(back->GetEmbeddedObject(), nullptr);
              });
    // The second write is the back-reference 0x0004 (class 1 CTlString,
    // object 2, class 3 CTextObj, object 4); point it at the run instead.
    const Bytes tail = ByteBuilder().w(4).d(4).d(0);
    ASSERT_TRUE(std::equal(tail.begin(), tail.end(), good.end() - 10));
    // Setting the word's low byte to 2 points the embedded reference at the run itself, and
    // loading then fails with badIndex.
    good[good.size() - 10] = 2;
    LoadLabel(good,
              [&](CArchive& ar)
              {
                  // ArchiveCause returns the cause of the archive exception thrown inside, or -1
                  // when none is thrown.
                  EXPECT_EQ(ArchiveCause([&] { delete ar.ReadObjectAs<CTlString>(); }),
                            CArchiveException::badIndex);
              });
}

TEST(OlderShapeRecords, PolylineVersionZeroHasBothArrowHeads)
{
    // A version-0 polyline comes back with both arrow flags at 1 and its two points.
    const Bytes bytes = ByteBuilder()
                            .newClass(0, "CPolyObj")
                            .append(OlderBaseRecord())
                            .w(0)
                            .w(1)
                            .b(0)
                            .b(0)
                            .w(1)
                            .w(2)
                            .w(2)
                            .ints({0, 0, 10, 10})
                            .ints({0, 0, 10, 10});
    const auto poly = Read<CPolyObj>(bytes);
    EXPECT_EQ(poly->m_nArrowBegin, 1);
    EXPECT_EQ(poly->m_nArrowEnd, 1);
    EXPECT_EQ(poly->m_points.size(), 2u);
}

TEST(OlderShapeRecords, PolylineCountBeyondTheBytesIsRefused)
{
    // The leading word 1 is the list's object count. A point count of 0xFFFF that the few
    // remaining bytes cannot hold ends the load with endOfFile.
    const Bytes bytes = ByteBuilder()
                            .w(1)
                            .newClass(0, "CPolyObj")
                            .append(OlderBaseRecord())
                            .w(1)
                            .w(1)
                            .b(0)
                            .b(0)
                            .w(1)
                            .w(0xFFFF)
                            .w(0xFFFF)
                            .ints({0, 0, 10, 10});
    EXPECT_EQ(ObjectListLoadCause(bytes), CArchiveException::endOfFile);
}

TEST(OlderShapeRecords, GroupVersionZeroHasNoName)
{
    // A version-0 group holding one plain CTlObj: the group name stays empty and the member's
    // owner is set to the group.
    const Bytes bytes = ByteBuilder()
                            .newClass(0, "CGrpObj")
                            .append(OlderBaseRecord())
                            .w(0)
                            .w(1)
                            .newClass(0, "CTlObj")
                            .append(OlderBaseRecord());
    const auto group = Read<CGrpObj>(bytes);
    EXPECT_TRUE(group->m_strGroupName.IsEmpty());
    ASSERT_EQ(group->m_members.GetCount(), 1);
    EXPECT_EQ(group->m_members.GetAt(0)->m_pOwner, group.get());
}

TEST(OlderShapeRecords, TableVersion99HasNoKeepSizeAndNoCellFill)
{
    // A version-99 table with one cell; the cell gets fill style 0 and the column edges read as 0
    // and 100.
    const Bytes bytes = ByteBuilder()
                            .newClass(0, "CTableObj")
                            .append(OlderBaseRecord())
                            .w(99)
                            .w(1)
                            .d(1)
                            .d(1)
                            .w(2)
                            .d(0)
                            .d(100)
                            .w(2)
                            .d(0)
                            .d(50)
                            .w(1)
                            .newClass(0, "CTableCell")
                            .ints({1, 1, 1, 1})
                            .w(0)
                            .d(0)
                            .d(0);
    const auto table = Read<CTableObj>(bytes);
    ASSERT_EQ(table->GetCells().size(), 1u);
    EXPECT_EQ(table->GetCells()[0]->m_fill.lbStyle, 0u);
    EXPECT_EQ(table->m_colEdges.GetAt(1), 100u);
}

TEST(OlderShapeRecords, ArtVersionZeroRingsTurnAQuarterAndStepTheOrientationBack)
{
    // A version-0 art record with the text "Hi" reads back with rotation 90 and orientation 4.
    const Bytes bytes = ByteBuilder()
                            .newClass(0, "CArtObj")
                            .append(OlderBaseRecord())
                            .append(DefaultFontObjBytes())
                            .d(0)
                            .b(2)
                            .text("Hi")
                            .b(2)
                            .ints({1, 0, 0, 0, 0, 0})
                            .ints({50, 50, 20, 20, 0, 0});
    const auto art = Read<CArtObj>(bytes);
    EXPECT_EQ(art->m_nRotation, 90);
    EXPECT_EQ(art->m_nOrientation, 4);
    EXPECT_EQ(art->m_strArtText, CString("Hi"));
}

TEST(OlderShapeRecords, SymbolBelowVersion120HasNoTrailingBlock)
{
    // Version 110 ends right after the code and the text "Sym"; reading a trailing block here
    // would run out of bytes.
    const Bytes bytes = ByteBuilder()
                            .newClass(0, "CSymbolObj")
                            .append(OlderBaseRecord())
                            .w(110)
                            .d(0x4A)
                            .b(3)
                            .text("Sym");
    const auto symbol = Read<CSymbolObj>(bytes);
    EXPECT_EQ(symbol->m_dwCode, 0x4Au);
}

TEST(OlderDateRecords, FormatIdsMoveToThePresentNumbering)
{
    // Builds a date record: the version, nine settings led by the kind and format id, 38 zero
    // dwords, then the blocks added from versions 16 and 288, the first of which closes with a
    // zero dword.
    auto record = [](DWORD version, int kind, int format)
    {
        ByteBuilder b;
        b.newClass(1, "CDateTimeObj").append(OlderBaseRecord()).append(DefaultFontObjBytes());
        b.d(version).ints({kind, format, 0, 0, 6, 2001, 0, 255, 255});
        for (int i = 0; i < 38; ++i)
            b.d(0);
        if (version >= 16)
            b.ints({3, 2, 0});
        if (version >= 288)
            b.ints({9, 8, 7, 1, 13260, 5});
        if (version >= 16)
            b.d(0);
        return Bytes(b);
    };
    // At version 287 a kind-1 id moves: 13135 to 13133, 13125 to 13115, 0 to -10; at 289 it stays.
    // At 288 kind 0 moves 13005 to 13020 but keeps 13004, and kind 2 moves 13142 to 13150. INT_MIN
    // and INT_MAX come back unchanged, with no overflow.
    struct Case
    {
        DWORD version;
        int kind;
        int format;
        int want;
    } cases[] = {
        {287, 1, 13135, 13133},
        {287, 1, 13125, 13115},
        {289, 1, 13135, 13135},
        {288, 0, 13005, 13020},
        {288, 0, 13004, 13004},
        {288, 2, 13142, 13150},
        // Every id renumbers, 0 included; the extremes stay within range.
        {287, 1, 0, -10},
        {288, 1, INT_MIN, INT_MIN},
        {288, 0, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases)
    {
        const auto object = Read<CDateTimeObj>(record(c.version, c.kind, c.format));
        EXPECT_EQ(object->m_settings.formatId, c.want) << c.version << " " << c.format;
    }
    // Version 15 ends after the day marks and keeps the other defaults.
    const auto old = Read<CDateTimeObj>(record(15, 0, 13000));
    EXPECT_EQ(old->m_settings.monthCount, 1);
    EXPECT_EQ(old->m_settings.offsetUnit, 13262);
    EXPECT_EQ(old->m_settings.year, 2001);
    // Version 289 reads both blocks, which supply month count 3 and minute 7.
    const auto newer = Read<CDateTimeObj>(record(289, 0, 13000));
    EXPECT_EQ(newer->m_settings.monthCount, 3);
    EXPECT_EQ(newer->m_settings.minute, 7);
}

namespace
{
// An object list holding one older picture record of the schema, a bitmap
// with the given brightness and contrast where the schema stores them.
ByteBuilder OlderPictureList(WORD schema, int brightness = 60, int contrast = 70, int kind = 0,
                             const std::vector<BYTE>& blob = {'B', 'M'})
{
    // Base with operation 4 and a 100 by 100 rectangle.
    BaseRecord base;
    base.rop = 4;
    base.rect = {0, 0, 100, 100};
    ByteBuilder b;
    // Word 1 is the list's object count; the class is written with the schema number as its
    // version.
    b.w(1).newClass(schema, "CImageObj").append(base.bytes());
    b.w(0).ints({1, 2, 0x00FF00}).w(1).i(3).w(0);
    b.ints({0, 0, 10, 10}).ints({0, 0, 0, 0}).ints({1, 1, 9, 9});
    // The picture kind, then the blob preceded by its length.
    b.d(static_cast<DWORD>(kind)).d(static_cast<DWORD>(blob.size())).append(blob);
    b.b(7).text("pic.bmp").d(0).d(0).d(0).d(0x71);
    // Schemas 1 and 2 add the image option 5; schema 2 then adds effect, brightness and contrast
    // and 30 bytes running 0 to 29.
    if (schema >= 1)
        b.d(5);
    if (schema == 2)
    {
        b.ints({36213, brightness, contrast});
        for (int i = 0; i < 30; ++i)
            b.b(static_cast<BYTE>(i));
    }
    return b;
}
} // namespace

TEST(OlderPictureRecords, SchemaZeroAndOneRecordsBecomeBitmapsWithTheirDefaults)
{
    // Each schema comes back as a bitmap with the record's file name, transparent colour,
    // clipping, blob and crop rectangle.
    for (WORD schema : {0, 1, 2})
    {
        CTlObjList list;
        LoadLabel(OlderPictureList(schema), [&](CArchive& ar) { list.Serialize(ar); });
        ASSERT_EQ(list.GetCount(), 1);
        auto* bitmap = dynamic_cast<CBitmapObj*>(list.GetAt(0));
        ASSERT_NE(bitmap, nullptr) << schema;
        EXPECT_EQ(bitmap->m_strFileName, CString("pic.bmp"));
        EXPECT_EQ(bitmap->m_crTransparent, 0x00FF00u);
        EXPECT_EQ(bitmap->m_bClipping, 1);
        EXPECT_EQ(bitmap->m_logpen.lopnStyle, 5u);
        EXPECT_EQ(bitmap->GetBlob(), (std::vector<BYTE>{'B', 'M'}));
        EXPECT_TRUE(bitmap->m_cropRect == CRect(1, 1, 9, 9));
        // Schemas 0 and 1 store no effect settings, so effect 36215, brightness 50, photo index 4
        // and pen width 2 are defaults; only schema 1 has image option 5.
        if (schema < 2)
        {
            EXPECT_EQ(bitmap->m_nEffect, 36215);
            EXPECT_EQ(bitmap->m_nBrightness, 50);
            EXPECT_EQ(bitmap->m_nPhotoIndex, 4);
            EXPECT_EQ(bitmap->m_logpen.lopnWidth.x, 2);
            EXPECT_EQ(bitmap->m_dwImageOption, schema == 1 ? 5u : 0u);
        }
        else
        {
            // Schema 2 keeps its stored effect and the last of its 30 bytes.
            EXPECT_EQ(bitmap->m_nEffect, 36213);
            EXPECT_EQ(bitmap->m_nPhotoIndex, 7);
            EXPECT_EQ(bitmap->m_mono[29], 29);
        }
    }
}

// An older record's picture of clip-art kind that holds a photograph becomes
// a bitmap; a record without packing is saved again packed.
TEST(OlderPictureRecords, APhotographOfAnyKindBecomesABitmapAndIsSavedPacked)
{
    CDib dib;
    // A 4 by 2, 24-bit picture encoded as JPEG, then packed into a kind-2 record.
    dib.Create(4, 2, 24);
    std::vector<BYTE> jpeg;
    CString error;
    ASSERT_TRUE(CImageFile::Encode(dib, ImageFormat::Jpeg, jpeg, error)) << error.GetString();
    CTlObjList list;
    LoadLabel(OlderPictureList(2, 50, 50, 2, picturecodec::Pack(jpeg)),
              [&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(list.GetCount(), 1);
    auto* photo = dynamic_cast<CBitmapObj*>(list.GetAt(0));
    ASSERT_NE(photo, nullptr);
    // The bitmap gives back the original JPEG bytes.
    EXPECT_EQ(photo->GetJpegData(), jpeg);

    // Clip art stays clip art.
    CTlObjList symbols;
    // The same kind holding the plain 'B','M' blob stays clip art.
    LoadLabel(OlderPictureList(2, 50, 50, 2), [&](CArchive& ar) { symbols.Serialize(ar); });
    ASSERT_EQ(symbols.GetCount(), 1);
    EXPECT_NE(dynamic_cast<CClipartObj*>(symbols.GetAt(0)), nullptr);

    // A bitmap record's unpacked picture is stored packed.
    CTlObjList plain;
    LoadLabel(OlderPictureList(2), [&](CArchive& ar) { plain.Serialize(ar); });
    auto* bitmap = dynamic_cast<CBitmapObj*>(plain.GetAt(0));
    ASSERT_NE(bitmap, nullptr);
    // Storing the loaded bitmap and reading it back yields the packed form of the same two bytes.
    const auto back = Read<CBitmapObj>(ObjectBytes(*bitmap));
    EXPECT_EQ(back->GetBlob(), picturecodec::Pack(std::vector<BYTE>{'B', 'M'}));
}

// A plain image object stands for an older record until it is turned into
// a picture: a copy of it keeps its file name, its turn and its place; the
// picture classes still copy through their own records.
TEST(OlderPictureRecords, APlainImageObjectCopiesItsFileNameAndTurn)
{
    CImageObj image;
    image.m_rect = CRect(10, 20, 300, 200);
    image.m_nRotation = 90;
    image.m_strFileName = "old.bmp";
    image.m_dwImageOption = 2;
    // The copy is still a CImageObj, with file name, rotation, rectangle and image option kept.
    std::unique_ptr<CTlObj> copy(image.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CImageObj));
    const auto* plain = static_cast<const CImageObj*>(copy.get());
    EXPECT_EQ(plain->m_strFileName, CString("old.bmp"));
    EXPECT_EQ(plain->m_nRotation, 90);
    EXPECT_EQ(plain->m_rect, image.m_rect);
    EXPECT_EQ(plain->m_dwImageOption, 2u);

    CClipartObj clipart;
    clipart.m_nSetId = 216;
    clipart.m_strFileName = ",ANIMAL,3";
    // A clip-art copy keeps its set id and file name.
    std::unique_ptr<CTlObj> symbol(clipart.Clone());
    const auto* again = dynamic_cast<const CClipartObj*>(symbol.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_nSetId, 216);
    EXPECT_EQ(again->m_strFileName, CString(",ANIMAL,3"));
}

// What a damaged file can hold: a photo index past the table in its 4 bits,
// brightness and contrast far outside 0..100 (the colour effects raise to
// powers of them).
TEST(OlderPictureRecords, DamagedPictureSettingsAreTakenWithinTheirRange)
{
    CBitmapObj bitmap;
    bitmap.m_nPhotoIndex = 15;
    bitmap.m_nBrightness = 1000000;
    bitmap.m_nContrast = -5000;
    // Going through a record brings values back into range: photo index 15 becomes 4, brightness
    // 1000000 becomes 100 and contrast -5000 becomes 0.
    const auto back = Read<CBitmapObj>(ObjectBytes(bitmap));
    EXPECT_EQ(back->m_nPhotoIndex, 4);
    EXPECT_EQ(back->m_nBrightness, 100);
    EXPECT_EQ(back->m_nContrast, 0);

    CTlObjList list;
    // An older record's brightness -7 and contrast INT_MAX come back as 0 and 100.
    LoadLabel(OlderPictureList(2, -7, 2147483647), [&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(list.GetCount(), 1);
    auto* older = dynamic_cast<CBitmapObj*>(list.GetAt(0));
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->m_nBrightness, 0);
    EXPECT_EQ(older->m_nContrast, 100);
}

namespace
{
Bytes BarcodeRecord(WORD schema, std::initializer_list<int> settings, const Bytes& tail)
{
    // Base part, schema word, the settings as ints, then whatever tail the case needs.
    return ByteBuilder()
        .newClass(0, "CBcdObj")
        .append(OlderBaseRecord())
        .w(schema)
        .ints(settings)
        .append(tail);
}
} // namespace

TEST(OlderBarcodeRecords, SchemaZeroMapsTheWidthAndSetsMarginAndParenthesisRemoval)
{
    // Tail: a zero dword, then the data "123" after its length byte.
    const Bytes tail = ByteBuilder().d(0).b(3).text("123");
    // With last setting 2, the width reads 0 and margin and parenthesis removal are set to 1.
    const auto a = Read<CBcdObj>(BarcodeRecord(0, {2, 13, 1, 0, 1, 1, 0, 0, 2}, tail));
    EXPECT_EQ(a->m_settings.Width, 0);
    EXPECT_EQ(a->m_settings.Margin, 1);
    EXPECT_EQ(a->m_settings.RemoveParenthesis, 1);
    EXPECT_EQ(a->m_strData, CString("123"));
    // With last setting 0x00030000, the width reads 2 and the start-stop setting 3.
    const auto b = Read<CBcdObj>(BarcodeRecord(0, {2, 13, 1, 0, 1, 1, 0, 0, 0x00030000}, tail));
    EXPECT_EQ(b->m_settings.Width, 2);
    EXPECT_EQ(b->m_settings.StartStop, 3);
}

TEST(OlderBarcodeRecords, QrCodeRecordsOfEarlierSchemasKeepTheirJointSpace)
{
    auto qr = [](WORD schema, const Bytes& joint)
    {
        // Schema 0 has nine settings and schema 1 eleven; their joint blocks differ too.
        const Bytes settings =
            schema == 0 ? Bytes(ByteBuilder().ints({783, 0, 11, 0, 1, 1, 0, 1, 0}))
                        : Bytes(ByteBuilder().ints({783, 0, 12, 0, 1, 1, 0, 1, 0, 1, 1}));
        return BarcodeRecord(schema, {},
                             ByteBuilder()
                                 .append(settings)
                                 .ints({1, 2, 4, -1, 5, 0, 17})
                                 .b(0)
                                 .ints({1, 3, 0})
                                 .append(joint)
                                 .d(0)
                                 .b(0));
    };
    // Schema 0's single joint value 2 becomes a joint space of 8, with automatic version set.
    const auto zero = Read<CBcdObj>(qr(0, ByteBuilder().d(2)));
    EXPECT_EQ(zero->m_qrCode.jointSpace, 8);
    EXPECT_EQ(zero->m_qrCode.versionAuto, 1);
    // Schema 1 stores joint space 12 and vertical flag 1 as two dwords, read as given; the cell
    // size reads 5.
    const auto one = Read<CBcdObj>(qr(1, ByteBuilder().d(12).d(1)));
    EXPECT_EQ(one->m_qrCode.jointSpace, 12);
    EXPECT_EQ(one->m_qrCode.jointVertical, 1);
    EXPECT_EQ(one->m_qrCode.cellSize, 5);
}

TEST(OlderBarcodeRecords, RefusedAndBoundedCases)
{
    const Bytes tail = ByteBuilder().d(0).b(0);
    // A schema word above 2 ends the record: the barcode keeps what it was
    // made with.
    const CBcdObj made;
    // Schema 3 with no further bytes still loads; the barcode keeps its constructed protocol and
    // length and has empty data.
    const auto newer = Read<CBcdObj>(BarcodeRecord(3, {}, {}));
    EXPECT_EQ(newer->m_settings.Protocol, made.m_settings.Protocol);
    EXPECT_EQ(newer->m_settings.Length, made.m_settings.Length);
    EXPECT_TRUE(newer->m_strData.IsEmpty());
    // An extension kind this program does not know.
    EXPECT_EQ(ObjectListLoadCause(ByteBuilder().w(1).append(
                  BarcodeRecord(2, {0x2000, 48, 12, 0, 1, 1, 0, 1, 0, 1, 1}, tail))),
              CArchiveException::badSchema);
    // More than 250 ranges: read past, the first 250 kept.
    ByteBuilder ranges;
    ranges.d(300);
    for (int i = 0; i < 300; ++i)
        ranges.i(i).i(i + 1);
    ranges.b(2).text("ok");
    // All 300 range pairs are read past and 250 kept, so the data "ok" after them still reads.
    const auto many = Read<CBcdObj>(BarcodeRecord(2, {0, 48, 12, 0, 1, 1, 0, 1, 0, 1, 1}, ranges));
    EXPECT_EQ(many->m_nRanges, 250);
    EXPECT_EQ(many->m_ranges[249].first, 249);
    EXPECT_EQ(many->m_strData, CString("ok"));
    // A range count the bytes cannot hold.
    EXPECT_EQ(ObjectListLoadCause(ByteBuilder().w(1).append(BarcodeRecord(
                  2, {0, 48, 12, 0, 1, 1, 0, 1, 0, 1, 1}, ByteBuilder().d(0x10000000)))),
              CArchiveException::endOfFile);
}

// A barcode with an extension is written or read whole and then refused;
// refused once, it is a plain barcode again.
TEST(OlderBarcodeRecords, AnExtendedBarcodeIsNeitherStoredNorLoaded)
{
    CBcdObj barcode;
    barcode.m_settings.ExtBarcode = 0;
    barcode.m_settings.Protocol = 5;
    // Storing with ExtBarcode 0 throws badSchema and sets ExtBarcode to -1; the next store then
    // succeeds and keeps protocol 5.
    EXPECT_EQ(ArchiveCause([&] { ObjectBytes(barcode); }), CArchiveException::badSchema);
    EXPECT_EQ(barcode.m_settings.ExtBarcode, -1);
    const auto back = Read<CBcdObj>(ObjectBytes(barcode));
    EXPECT_EQ(back->m_settings.ExtBarcode, -1);
    EXPECT_EQ(back->m_settings.Protocol, 5);

    const Bytes tail = ByteBuilder().d(0).b(0);
    // Loading protocol 0x1005 is likewise refused with badSchema.
    EXPECT_EQ(ObjectListLoadCause(ByteBuilder().w(1).append(
                  BarcodeRecord(2, {0x1005, 48, 12, 0, 1, 1, 0, 1, 0, 1, 1}, tail))),
              CArchiveException::badSchema);

    // A copy is no record: it keeps the extension and refuses nothing.
    CBcdObj extended;
    extended.m_settings.ExtBarcode = 0;
    std::unique_ptr<CTlObj> copy;
    // Clone throws nothing (cause -1), and both the original and the copy keep ExtBarcode 0.
    EXPECT_EQ(ArchiveCause([&] { copy.reset(extended.Clone()); }), -1);
    ASSERT_NE(dynamic_cast<CBcdObj*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<CBcdObj*>(copy.get())->m_settings.ExtBarcode, 0);
    EXPECT_EQ(extended.m_settings.ExtBarcode, 0);
}
