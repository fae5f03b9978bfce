/*
 * Tests how CFontObj and its subclasses pick, store, load and copy fonts. They cover the
 * single-byte and multi-byte defaults a new object starts from, and how StoreFont and
 * SetPackedFont route a font to the default of its kind. They also check that loading resolves
 * faces and rebuilds style bits, that clones keep faces unresolved, and the drawing helpers for
 * the field-number badge and bitmaps. Several tests run twice: once as built, once with a
 * JapaneseCodePage object alive, which changes what IsMultiByteSystem and the defaults answer.
 * Fonts come from testfonts::Named, and archive bytes go through StoreLabel and LoadLabel.
 */
#include "objects/tests/JapaneseCodePage.h"
#include "objects/tests/LabelBytes.h"
#include "objects/tests/NamedFont.h"

#include "gdi/Bitmap.h"
#include "gdi/ImageDC.h"
#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/DateTimeObj.h"
#include "objects/FontObj.h"
#include "objects/FontRecordFaces.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

namespace fontobjfaces
{
namespace
{
using testfonts::Named;

// The packed description of older records with a face, style bits and an
// older effect index.
std::array<BYTE, FontRecord::kPackedSize> Packed(const char* face, BYTE charSet, SHORT weight,
                                                 BYTE italic, SHORT tenths)
{
    // Value-initialised, so every byte the reader might look at but this helper does not set is
    // zero.
    std::array<BYTE, FontRecord::kPackedSize> p{};
    // Weight is stored little-endian across bytes 8 and 9: 700 (0x2BC) becomes 0xBC then 0x02.
    p[8] = static_cast<BYTE>(weight);
    p[9] = static_cast<BYTE>(weight >> 8);
    p[10] = italic;
    p[13] = charSet;
    // At most 31 characters are copied from offset 18. The next byte is never written, so the
    // zeroed array keeps the name terminated.
    std::strncpy(reinterpret_cast<char*>(p.data() + 18), face, 31);
    // Only one byte holds the size. The reader scales it: 24 loads back as Size 240.
    p[146] = static_cast<BYTE>(tenths);
    return p;
}
} // namespace

TEST(FontObjFaces, ANewObjectStartsWithTheMultiByteDefaultOfItsCodePage)
{
    // On Windows-1252 the multi-byte default is the single-byte one,
    // whatever faces are installed.
    {
        CFontObj object;
        // Without a JapaneseCodePage alive the process counts as single-byte.
        EXPECT_FALSE(CFontObj::IsMultiByteSystem());
        EXPECT_STREQ(object.m_singleByteDefault.lf.lfFaceName, "Arial");
        EXPECT_EQ(object.m_singleByteDefault.Size, 320);
        EXPECT_TRUE(object.m_multiByteDefault == object.m_singleByteDefault);
        EXPECT_TRUE(object.m_font == object.m_singleByteDefault);
    }
    // In code page 932 a new object starts with the multi-byte default.
    const JapaneseCodePage japanese;
    // Built after the code page object, so its constructor already sees code page 932 and copies
    // the multi-byte default into m_font.
    CFontObj object;
    EXPECT_TRUE(CFontObj::IsMultiByteSystem());
    EXPECT_STREQ(object.m_singleByteDefault.lf.lfFaceName, "Arial");
    EXPECT_STREQ(object.m_multiByteDefault.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(object.m_multiByteDefault.lf.lfCharSet, 128);
    EXPECT_EQ(object.m_multiByteDefault.lf.lfOutPrecision, 7);
    EXPECT_EQ(object.m_multiByteDefault.Size, 320);
    EXPECT_TRUE(object.m_font == object.m_multiByteDefault);
    // The class-wide default and the instance's copy agree, so later objects start from the same
    // font.
    EXPECT_TRUE(CFontObj::GetMultiByteDefault() == object.m_multiByteDefault);
}

TEST(FontObjFaces, StoringAFontFeedsTheDefaultOfItsKind)
{
    FontRecord gothic = Named("MS Gothic", 700, 0, 128);
    gothic.SetSize(500);
    gothic.Underline = 1;
    {
        // A single-byte system keeps every font in its single-byte default.
        CFontObj object;
        object.StoreFont(gothic);
        EXPECT_TRUE(object.m_singleByteDefault == gothic);
        // The multi-byte default is untouched even though the stored font has character set 128.
        EXPECT_STREQ(object.m_multiByteDefault.lf.lfFaceName, "Arial");
        EXPECT_TRUE(object.m_font == gothic);
    }
    const JapaneseCodePage japanese;
    CFontObj object;
    // Under code page 932 the same character set 128 font replaces the multi-byte default instead,
    // and the single-byte default stays Arial.
    object.StoreFont(gothic);
    EXPECT_TRUE(object.m_multiByteDefault == gothic);
    EXPECT_STREQ(object.m_singleByteDefault.lf.lfFaceName, "Arial");
    EXPECT_TRUE(object.m_font == gothic);

    FontRecord serif = Named("Liberation Serif");
    serif.SetSize(200);
    serif.Effect = 3; // an index below 7 is stored as its code
    serif.Strikeout = 2;
    // A single-byte face replaces the single-byte default wholesale. The multi-byte default only
    // picks up size, effect and strikeout from it.
    object.StoreFont(serif);
    EXPECT_STREQ(object.m_singleByteDefault.lf.lfFaceName, "Liberation Serif");
    // The multi-byte default keeps its face and takes the attributes.
    EXPECT_STREQ(object.m_multiByteDefault.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(object.m_multiByteDefault.Size, 200);
    EXPECT_EQ(object.m_multiByteDefault.Effect, 14613);
    EXPECT_EQ(object.m_multiByteDefault.Strikeout, 2);
}

TEST(FontObjFaces, APackedFontGoesToTheDefaultOfItsCharacterSetClass)
{
    CFontObj object;
    const auto gothic = Packed("MS Gothic", 128, 700, 0, 24);
    // The return value is the record's character set class: 2 for character set 128 here, and 0
    // for character set 0 below. The class decides which default takes the font, while the other
    // default stays equal to the class-wide one.
    EXPECT_EQ(object.SetPackedFont(gothic.data()), 2);
    EXPECT_STREQ(object.m_font.lf.lfFaceName, "MS Gothic");
    // The style name is derived from the packed weight 700, not read from the bytes.
    EXPECT_STREQ(object.m_font.style, "Bold");
    EXPECT_EQ(object.m_font.Size, 240);
    EXPECT_TRUE(object.m_multiByteDefault == object.m_font);
    EXPECT_TRUE(object.m_singleByteDefault == CFontObj::GetSingleByteDefault());

    const auto serif = Packed("Liberation Serif", 0, 400, 1, 12);
    EXPECT_EQ(object.SetPackedFont(serif.data()), 0);
    // The italic byte 1 yields the style "Italic", and the font goes to the single-byte default.
    EXPECT_STREQ(object.m_font.style, "Italic");
    EXPECT_TRUE(object.m_singleByteDefault == object.m_font);
    EXPECT_TRUE(object.m_multiByteDefault == CFontObj::GetMultiByteDefault());
}

TEST(FontObjFaces, TheStoredFontForDoubleByteTextKeepsTheLookOfTheCurrentFont)
{
    const JapaneseCodePage japanese;
    CFontObj object;
    object.m_font = Named("Arial", 700, 255);
    object.m_font.SetSize(260);
    object.m_font.lf.lfWidth = 90;
    object.m_font.Underline = 1;
    object.m_font.Effect = 14612;
    FontRecord out;
    // Under code page 932 the output takes the multi-byte face and character set. Size, width,
    // underline, effect, bold and italic all come from m_font.
    object.MakeStoredFont(&object, &out);
    EXPECT_STREQ(out.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(out.lf.lfCharSet, 128);
    EXPECT_STREQ(out.style, "Bold Italic");
    EXPECT_EQ(out.Size, 260);
    EXPECT_EQ(out.lf.lfWidth, 90);
    EXPECT_EQ(out.Underline, 1);
    EXPECT_EQ(out.Effect, 14612);
    EXPECT_TRUE(out.IsBold());
    EXPECT_TRUE(out.IsItalic());
    EXPECT_TRUE(out.IsMultiByte());
}

TEST(FontObjFaces, LoadingResolvesTheFaceAndRebuildsTheFlags)
{
    struct Case
    {
        const char* stored;
        LONG weight;
        BYTE italic;
        DWORD storedFlags;
        const char* face;
        DWORD flags;
    } cases[] = {
        // A face labels use keeps its name.
        {"Arial", 400, 0, 0x03, "Arial", 0},
        {"Helvetica", 700, 0, 0, "Liberation Sans", 2},
        {"Times New Roman", 400, 255, 0, "Times New Roman", 1},
    };
    for (const Case& c : cases)
    {
        CFontObj written;
        written.m_font = Named(c.stored, c.weight, c.italic);
        // Stored flags disagree with the weight and italic on purpose. Arial 400 with 0x03 reads
        // back 0, Helvetica 700 becomes Liberation Sans with 2, and italic Times reads 1. This
        // shows the reader recomputes the style bits from the font.
        written.m_font.flags = c.storedFlags;
        const Bytes bytes = StoreLabel([&](CArchive& ar) { written.Serialize(ar); });
        CFontObj read;
        LoadLabel(bytes, [&](CArchive& ar) { read.Serialize(ar); });
        EXPECT_STREQ(read.m_font.lf.lfFaceName, c.face) << c.stored;
        EXPECT_EQ(read.m_font.flags & 0x03, c.flags) << c.stored;
    }
}

TEST(FontObjFaces, StrayFlagBitsDoNotHideTheColourFromTheReader)
{
    // Runs hand their fonts to the object as read, flags and all; the
    // record written must still carry its colour where readers look.
    CFontObj written;
    // Bits above the low byte are set on purpose, next to 0x83 in the low byte.
    written.m_font.flags = 0x00123483;
    written.m_font.textColor = RGB(9, 8, 7);
    const Bytes bytes = StoreLabel(
        [&](CArchive& ar)
        {
            written.Serialize(ar);
            // A sentinel after the object. Reading it back intact shows the object's reader
            // consumed exactly what its writer produced.
            ar << DWORD{0xC0FFEE};
        });
    CFontObj read;
    DWORD next = 0;
    LoadLabel(bytes,
              [&](CArchive& ar)
              {
                  read.Serialize(ar);
                  ar >> next;
              });
    EXPECT_EQ(read.m_font.textColor, RGB(9, 8, 7));
    EXPECT_EQ(next, 0xC0FFEEu);
}

// A copy is the font as it stands, not as a file would resolve it: a face
// this machine lacks keeps its name through a copy or an undo step, so the
// next save stores the face the label was made with.
TEST(FontObjFaces, ACloneKeepsTheFontItsFaceAndTheShowFlag)
{
    CFontObj plain;
    CDateTimeObj date;
    CArtObj art;
    CArrangeObj arranged;
    CTextObj text;
    // The base class and four subclasses go through the base pointer, so each Clone override is
    // reached by virtual dispatch.
    for (CFontObj* object : std::initializer_list<CFontObj*>{&plain, &date, &art, &arranged, &text})
    {
        SCOPED_TRACE(object->GetRuntimeClass()->m_lpszClassName);
        // A face missing on this machine, which Resolve would replace with a listed one. The copy
        // must keep the name as it stands.
        object->m_font = Named("No Such Face 7f3a", 700);
        object->m_font.textColor = RGB(1, 2, 3);
        object->m_bShow = 1;
        std::unique_ptr<CTlObj> copy(object->Clone());
        // Clone returns a CTlObj. The cast and the runtime class check show the copy has the
        // original's concrete type.
        auto* font = dynamic_cast<CFontObj*>(copy.get());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetRuntimeClass(), object->GetRuntimeClass());
        EXPECT_EQ(font->m_bShow, 1);
        EXPECT_STREQ(font->m_font.lf.lfFaceName, "No Such Face 7f3a");
        EXPECT_EQ(font->m_font.lf.lfWeight, 700);
        EXPECT_EQ(font->m_font.textColor, RGB(1, 2, 3));
    }
}

TEST(FontObjFaces, RefreshingAFontAnswersWhetherItChanged)
{
    CFontObj object;
    object.m_font = Named("Helvetica", 700);
    // Helvetica resolves to Liberation Sans Bold, so the first call reports a change. The second
    // call finds the font already resolved and returns false.
    EXPECT_TRUE(object.RefreshFont());
    EXPECT_STREQ(object.m_font.lf.lfFaceName, "Liberation Sans");
    EXPECT_STREQ(object.m_font.style, "Bold");
    EXPECT_FALSE(object.RefreshFont());
}

TEST(FontObjFaces, CopyFaceKeepsWidthAndSize)
{
    FontRecord to = Named("Arial");
    to.lf.lfWidth = 40;
    to.SetSize(180);
    FontRecord from = Named("MS Gothic", 700, 0, 128);
    std::strcpy(from.fullName, "MS Gothic Bold");
    std::strcpy(from.style, "Bold");
    from.SetSize(999);
    from.flags = 2;
    from.syntheticBold = 1;
    // CopyFace takes the face, full name, style, character set and synthetic marks. It keeps the
    // destination's width 40 and size 180 rather than the source's 999, so the height stays -180.
    to.CopyFace(from);
    EXPECT_STREQ(to.lf.lfFaceName, "MS Gothic");
    EXPECT_STREQ(to.fullName, "MS Gothic Bold");
    EXPECT_STREQ(to.style, "Bold");
    EXPECT_EQ(to.lf.lfCharSet, 128);
    EXPECT_EQ(to.lf.lfWidth, 40);
    EXPECT_EQ(to.Size, 180);
    EXPECT_EQ(to.lf.lfHeight, -180);
    EXPECT_TRUE(to.IsSyntheticBoldActive());

    ENUMLOGFONT enumerated;
    enumerated.elfLogFont = Named("Loma", 400, 0, 222).lf;
    std::strcpy(enumerated.elfFullName, "Loma");
    std::strcpy(enumerated.elfStyle, "Regular");
    FontRecord thai;
    // The style comes from elfStyle, character set 222 sets the Thai glyph mark, and the height is
    // derived as the negated size.
    thai.FromEnumFont(enumerated);
    EXPECT_STREQ(thai.style, "Regular");
    EXPECT_TRUE(thai.NeedsThaiGlyphs());
    EXPECT_EQ(thai.lf.lfHeight, -thai.Size);
}

TEST(FontObjFaces, TheFieldNumberBadgeSitsLeftOfTheObjectInsideTheLabel)
{
    CFontObj object;
    object.m_rect = CRect(5, 50, 120, 90);
    POINT anchor{};
    // The anchor is the rectangle's top-left corner, (5, 50).
    object.GetBadgeAnchor(&anchor);
    EXPECT_EQ(anchor.x, 5);
    EXPECT_EQ(anchor.y, 50);

    CImageDC dc(160, 120);
    object.DrawFieldNumber(&dc, 0);
    // The grey badge from x 0 (shifted from -15), the red one a fifth of
    // its side up and left, and the white "1" inside the red one.
    EXPECT_EQ(dc.GetDevicePixel(18, 68), RGB(128, 128, 128));
    EXPECT_EQ(dc.GetDevicePixel(1, 47), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetDevicePixel(18, 40), RGB(255, 255, 255)); // nothing above
    // Counts white pixels in a 16 by 20 area around the red badge. More than 4 and fewer than 120
    // accepts any legible digit without fixing its glyph shape.
    int white = 0;
    for (int y = 46; y < 66; ++y)
        for (int x = 0; x < 16; ++x)
            white += dc.GetDevicePixel(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 4);
    EXPECT_LT(white, 120);
}

TEST(FontObjFaces, ABitmapIsCopiedPixelForPixelAsFarAsTheRectangleHolds)
{
    CImageDC dc(60, 60);
    CBitmap bitmap;
    // A 10 by 10 red bitmap, filled through a memory DC. The old bitmap is selected back before
    // the DC goes out of scope.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 10, 10));
    {
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
        memory.SelectObject(old);
    }
    struct Case
    {
        RECT rect;
        POINT inside;
        POINT outside;
    } cases[] = {
        {{5, 5, 40, 40}, {14, 14}, {16, 16}},   // the bitmap's own size
        {{30, 30, 34, 33}, {33, 32}, {34, 33}}, // cut to the rectangle
    };
    for (const Case& c : cases)
    {
        // The bitmap lands at its own size from the rectangle's top-left, cut to the rectangle. In
        // the first case red covers 5 to 14, so (16,16) stays white. In the 4 by 3 rectangle, red
        // ends at (33,32).
        CFontObj::StretchBitmapInto(&dc, c.rect, &bitmap);
        EXPECT_EQ(dc.GetDevicePixel(c.inside.x, c.inside.y), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetDevicePixel(c.outside.x, c.outside.y), RGB(255, 255, 255));
    }
}
} // namespace fontobjfaces
