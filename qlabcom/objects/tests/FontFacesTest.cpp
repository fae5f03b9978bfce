#include "objects/tests/LabelBytes.h"
#include "objects/tests/NamedFont.h"

#include "objects/FontRecordArray.h"
#include "objects/FontRecordFaces.h"
#include "text/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace fontfaces
{
namespace
{
const InstalledFace* FindFace(const char* family, const char* style)
{
    for (const InstalledFace& face : CFontLibrary::Get().EnumerateFaces())
        if (face.family == family && face.style == style)
            return &face;
    return nullptr;
}

const FontRecord* Listed(const facelists::FaceList& list, const char* face)
{
    for (int i = 0; i < list.faces.GetSize(); ++i)
        if (std::strcmp(list.faces[i].lf.lfFaceName, face) == 0)
            return &list.faces[i];
    return nullptr;
}

using testfonts::Named;
} // namespace

TEST(FaceEnumeration, FacesCarryTheirCharacterSetsAndFormat)
{
    struct Case
    {
        const char* family;
        const char* style;
        bool trueType;
        std::vector<unsigned char> charSets;
        const char* standsFor;
    } cases[] = {
        {"Liberation Sans", "Regular", true, {0}, ""},
        {"IPAGothic", "Regular", true, {128, 0}, ""},
        {"Loma", "Regular", true, {222, 0}, ""},
        {"C059", "Roman", false, {0}, ""},
        // The names labels use, drawn by their stand-ins.
        {"Arial", "Bold", true, {0}, "Liberation Sans"},
        {"MS Gothic", "Regular", true, {128, 0}, "IPAGothic"},
    };
    for (const Case& c : cases)
    {
        const InstalledFace* face = FindFace(c.family, c.style);
        ASSERT_NE(face, nullptr) << c.family;
        EXPECT_EQ(face->trueType, c.trueType) << c.family;
        EXPECT_EQ(face->charSets, c.charSets) << c.family;
        EXPECT_EQ(face->standsFor, c.standsFor) << c.family;
    }
    EXPECT_EQ(FindFace("Arial", "Bold")->fullName, "Arial Bold");
    EXPECT_EQ(FindFace("Arial", "Regular")->fullName, "Arial");
}

TEST(FaceEnumeration, SkipRules)
{
    struct Case
    {
        const char* face;
        bool trueType;
        bool skipped;
    } cases[] = {
        {"@MS Gothic", true, true},       {"TL Frame 3", true, true}, {"HN Face", true, true},
        {"Arial", false, true},           {"TL Fram", true, false},   {"HN Fac", true, false},
        {"Liberation Sans", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(facelists::IsSkippedFace(c.face, c.trueType), c.skipped) << c.face;
}

TEST(FaceEnumeration, TheListHoldsOneRecordPerTrueTypeFamilyAndFindsTheMultiByteFaces)
{
    facelists::FaceList list;
    facelists::EnumerateFaces(list, false);
    EXPECT_EQ(Listed(list, "C059"), nullptr); // Type 1 only
    ASSERT_NE(Listed(list, "Liberation Sans"), nullptr);
    ASSERT_NE(Listed(list, "Arial"), nullptr);
    EXPECT_STREQ(Listed(list, "Arial")->style, "Regular");
    EXPECT_EQ(Listed(list, "Loma")->lf.lfCharSet, 222);
    const FontRecord* gothic = Listed(list, "MS Gothic");
    ASSERT_NE(gothic, nullptr);
    EXPECT_EQ(gothic->lf.lfCharSet, 128);
    EXPECT_EQ(gothic->GetCharsetClass(), 2);
    EXPECT_EQ(Listed(list, "Loma")->flags & 0x80, 0x80u); // Thai glyph shaping
    int entries = 0;
    for (int i = 0; i < list.faces.GetSize(); ++i)
    {
        EXPECT_NE(list.faces[i].lf.lfFaceName[0], '@');
        entries += std::strcmp(list.faces[i].lf.lfFaceName, "Liberation Sans") == 0;
    }
    EXPECT_EQ(entries, 1);
    // IPAGothic, IPAPGothic and their stand-ins are Shift-JIS faces.
    EXPECT_EQ(list.multiByteMode, 2);
    EXPECT_GE(list.shiftJisCount, 2);
    EXPECT_EQ(list.multiByteCount, list.shiftJisCount);
    EXPECT_EQ(list.lastMultiByte.GetCharsetClass(), 2);
    EXPECT_EQ(facelists::CharsetClass(129), 1);
    EXPECT_EQ(facelists::CharsetClass(1), 0);
}

TEST(StyleList, MadeUpVariantsFillTheMissingKindsInOrder)
{
    struct Case
    {
        const char* face;
        std::vector<std::string> styles;
        std::vector<bool> synthetic; // italic and bold made up on each
    } cases[] = {
        // Regular only: three made-up variants.
        {"IPAGothic", {"Regular", "Italic", "Bold", "Bold Italic"}, {false, true, true, true}},
        // Regular and bold: italic and bold italic made up.
        {"Liberation Serif",
         {"Regular", "Italic", "Bold", "Bold Italic"},
         {false, true, false, true}},
        // Bold only: just the bold italic copy.
        {"Liberation Mono", {"Bold", "Bold Italic"}, {false, true}},
        // All four installed: nothing made up.
        {"Arial", {"Regular", "Italic", "Bold", "Bold Italic"}, {false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        FontRecordArray list;
        facelists::BuildStyleList(c.face, list, 0);
        ASSERT_EQ(list.GetSize(), static_cast<int>(c.styles.size())) << c.face;
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const FontRecord& v = list[i];
            EXPECT_EQ(v.style, c.styles[i]) << c.face << i;
            EXPECT_STREQ(v.lf.lfFaceName, c.face);
            EXPECT_EQ(v.lf.lfWidth, 0);
            EXPECT_EQ(v.lf.lfOutPrecision, 7);
            const bool italicKind = c.styles[i].find("Italic") != std::string::npos;
            const bool boldKind = c.styles[i].find("Bold") != std::string::npos;
            EXPECT_EQ(v.IsItalic(), italicKind) << c.face << i;
            EXPECT_EQ(v.IsBold(), boldKind) << c.face << i;
            const bool madeUp = v.IsSyntheticItalicActive() || v.IsSyntheticBoldActive();
            EXPECT_EQ(madeUp, c.synthetic[static_cast<size_t>(i)]) << c.face << i;
        }
    }
    // The first variant of a face with nothing but regular carries both
    // synthetic marks, and so do the copies made from it.
    FontRecordArray gothic;
    facelists::BuildStyleList("IPAGothic", gothic, 0);
    for (int i = 0; i < gothic.GetSize(); ++i)
    {
        EXPECT_NE(gothic[i].syntheticItalic, 0);
        EXPECT_NE(gothic[i].syntheticBold, 0);
    }
    FontRecordArray none;
    facelists::BuildStyleList("No Such Face 7f3a", none, 0);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(StyleList, AMultiByteFaceIsListedInItsOwnCharacterSet)
{
    FontRecordArray list;
    facelists::BuildStyleList("MS Gothic", list, 1);
    ASSERT_EQ(list.GetSize(), 4);
    for (int i = 0; i < list.GetSize(); ++i)
        EXPECT_EQ(list[i].lf.lfCharSet, 128);
    FontRecordArray vertical;
    facelists::BuildStyleList("@MS Gothic", vertical, 128);
    ASSERT_EQ(vertical.GetSize(), 4);
    EXPECT_STREQ(vertical[0].lf.lfFaceName, "@MS Gothic");
}

TEST(SelectStyle, PicksTheVariantForTheWantedBitsAndKeepsWidthAndSize)
{
    struct Case
    {
        const char* face;
        DWORD bits;
        const char* style;
        bool syntheticItalic;
        bool syntheticBold;
    } cases[] = {
        {"Liberation Serif", 3, "Bold Italic", true, false},
        {"Liberation Serif", 2, "Bold", false, false},
        {"Liberation Mono", 1, "Bold Italic", true, false}, // italic matches first
        {"Liberation Mono", 0, "Bold", false, false},       // bold matches
        {"Arial", 1, "Italic", false, false},
    };
    for (const Case& c : cases)
    {
        FontRecord font = Named("Arial");
        font.lf.lfWidth = 33;
        font.SetSize(250);
        font.SelectStyle(c.face, c.bits, 0);
        EXPECT_STREQ(font.lf.lfFaceName, c.face);
        EXPECT_STREQ(font.style, c.style) << c.face << c.bits;
        EXPECT_EQ(font.IsSyntheticItalicActive(), c.syntheticItalic) << c.face << c.bits;
        EXPECT_EQ(font.IsSyntheticBoldActive(), c.syntheticBold) << c.face << c.bits;
        EXPECT_EQ(font.flags & 0x03, c.bits);
        EXPECT_EQ(font.lf.lfWidth, 33);
        EXPECT_EQ(font.Size, 250);
        EXPECT_EQ(font.lf.lfHeight, -250);
    }
    // No face name: the first listed face.
    FontRecord unnamed = Named("");
    unnamed.SelectStyle("", 0, 0);
    EXPECT_STREQ(unnamed.lf.lfFaceName, facelists::PanelFaces().faces[0].lf.lfFaceName);
}

// A face the machine does not have takes the last multi-byte face the face
// enumeration met, which writes Latin and Japanese text alike; the record
// keeps its width and size.
TEST(SelectStyle, AFaceNotInstalledTakesTheLastMultiByteFace)
{
    const FontRecord& last = facelists::PanelFaces().lastMultiByte;
    ASSERT_EQ(last.GetCharsetClass(), 2);
    for (const int mode : {0, -1})
    {
        FontRecord font = Named("No Such Face 7f3a");
        font.lf.lfWidth = 33;
        font.SetSize(250);
        font.SelectStyle(font.lf.lfFaceName, 0, mode);
        EXPECT_STREQ(font.lf.lfFaceName, last.lf.lfFaceName) << mode;
        EXPECT_EQ(font.lf.lfCharSet, last.lf.lfCharSet) << mode;
        EXPECT_STREQ(font.style, last.style) << mode;
        EXPECT_EQ(font.lf.lfWidth, 33) << mode;
        EXPECT_EQ(font.Size, 250) << mode;
        EXPECT_EQ(font.lf.lfHeight, -250) << mode;
    }
}

TEST(Resolve, NamesTheFaceTheFontLayerDraws)
{
    struct Case
    {
        const char* asked;
        LONG weight;
        const char* storedStyle;
        const char* face;
        const char* style;
    } cases[] = {
        // Another spelling or a substitute: the variant is chosen again.
        {"arial", 700, "", "Arial", "Bold"},
        // A Windows face without a stand-in of its own is drawn by its
        // metric twin, and takes that face's name.
        {"Helvetica", 400, "Regular", "Liberation Sans", "Regular"},
        // A style the record's look contradicts is chosen again.
        {"Liberation Sans", 700, "Regular", "Liberation Sans", "Bold"},
        // The listed name in a style it has (or none) stays as stored.
        {"Times New Roman", 400, "Regular", "Times New Roman", "Regular"},
        {"Liberation Sans", 700, "", "Liberation Sans", ""},
        {"@MS Gothic", 400, "", "@MS Gothic", ""},
    };
    for (const Case& c : cases)
    {
        FontRecord font = Named(c.asked, c.weight);
        std::strcpy(font.style, c.storedStyle);
        font.lf.lfWidth = 12;
        font.SetSize(300);
        font.Resolve();
        EXPECT_STREQ(font.lf.lfFaceName, c.face) << c.asked;
        EXPECT_STREQ(font.style, c.style) << c.asked;
        EXPECT_EQ(font.lf.lfWidth, 12);
        EXPECT_EQ(font.Size, 300);
        EXPECT_EQ(font.flags & 0x03, c.weight >= 700 ? 2u : 0u) << c.asked;
    }
    // A record kept as stored still learns that its italic is made up.
    FontRecord serif = Named("Liberation Serif", 400, 255);
    serif.Resolve();
    EXPECT_STREQ(serif.style, "");
    EXPECT_TRUE(serif.IsSyntheticItalicActive());
    // A face nobody has becomes one that is listed.
    FontRecord unknown = Named("No Such Face 7f3a");
    unknown.Resolve();
    EXPECT_NE(Listed(facelists::PanelFaces(), unknown.lf.lfFaceName), nullptr)
        << unknown.lf.lfFaceName;
    // A face installed only as Type 1 is not one labels can use.
    FontRecord type1 = Named("C059");
    type1.Resolve();
    EXPECT_STRNE(type1.lf.lfFaceName, "C059");
    EXPECT_NE(Listed(facelists::PanelFaces(), type1.lf.lfFaceName), nullptr);
    // A Thai face is marked for glyph shaping.
    FontRecord thai = Named("Angsana New", 400, 0, 222);
    thai.Resolve();
    EXPECT_TRUE(thai.NeedsThaiGlyphs());
}

TEST(SelectUnicodeFontFallback, TheUnicodeFaceWithTheDefaultCharacterSet)
{
    for (BYTE charSet : {BYTE{0}, BYTE{128}, BYTE{222}})
    {
        FontRecord font = Named("Liberation Serif", 700, 0, charSet);
        font.SetSize(200);
        font.SelectUnicodeFontFallback();
        EXPECT_STREQ(font.lf.lfFaceName, "Arial Unicode MS");
        EXPECT_EQ(font.lf.lfCharSet, 1);
        EXPECT_EQ(font.lf.lfHeight, -200);
    }
}

TEST(FontRecordArray, PersistsCountAndRawRecords)
{
    FontRecordArray array;
    FontRecord font = Named("Arial", 700, 255);
    font.Effect = 14616;
    font.flags = 0x83;
    font.syntheticBold = 1;
    font.textColor = RGB(1, 2, 3);
    array.Add(font);
    array.Add(FontRecord());
    const Bytes bytes = StoreLabel([&](CArchive& ar) { array.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 2u + 2 * FontRecordArray::kRecordSize);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    const BYTE* first = bytes.data() + 2;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 28)), "Arial");
    // In memory order: the effect as its code, the flags whole, then the
    // synthetic marks and the colour.
    EXPECT_EQ(first[156] | first[157] << 8, 14616);
    EXPECT_EQ(first[172], 0x83);
    EXPECT_EQ(first[180], 1);
    EXPECT_EQ(first[184], 1);
    EXPECT_EQ(first[185], 2);
    FontRecordArray back;
    LoadLabel(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_TRUE(back[0] == font);
    EXPECT_EQ(back[0].syntheticBold, 1);

    // A count beyond the bytes that follow is refused before allocating.
    const Bytes damaged = {0xFF, 0x7F, 0, 0};
    int cause = -1;
    LoadLabel(damaged,
              [&](CArchive& ar)
              {
                  cause = ArchiveCause(
                      [&]
                      {
                          FontRecordArray refused;
                          refused.Serialize(ar);
                      });
              });
    EXPECT_NE(cause, -1);
}

TEST(FontRecordArray, GrowingKeepsElementsAndStepsAhead)
{
    FontRecordArray array;
    array.SetSize(3);
    array[1] = Named("Arial");
    array.SetSize(5);
    EXPECT_STREQ(array[1].lf.lfFaceName, "Arial");
    EXPECT_EQ(array[4].Size, 132);     // a fresh record
    EXPECT_GE(array.GetCapacity(), 7); // at least four more than before
    array.SetSize(6, 100);
    EXPECT_GE(array.GetCapacity(), 6);
}
} // namespace fontfaces
