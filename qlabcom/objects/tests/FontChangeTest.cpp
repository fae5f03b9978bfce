/*
 * Tests ChangeFont, the path by which a font attribute change reaches a label object. Each case
 * builds a target FontRecord with the Font helper, applies it to a fresh object under one mask,
 * and checks which parts of the font were taken. Mask 0x01 takes the face, 0x02 the weight, 0x04
 * the italic, and -1 also takes underline and effect. Other tests check that an accepted change
 * gives the document two updates, that RestoreSavedFont goes the same way, and how art and
 * arranged objects react.
 */
#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/DateTimeObj.h"
#include "objects/FontObj.h"

#include "objects/tests/JapaneseCodePage.h"
#include "objects/tests/RecordingDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace fontchange
{
namespace
{

// Copies the face into both the LOGFONT name and the full name, and sets the effect code and both
// line marks to values a fresh object lacks, so each case can tell whether ChangeFont took them.
FontRecord Font(const char* face, LONG weight, BYTE italic, int size, BYTE charSet = 0)
{
    FontRecord font;
    std::strncpy(font.lf.lfFaceName, face, sizeof font.lf.lfFaceName - 1);
    std::strncpy(font.fullName, face, sizeof font.fullName - 1);
    font.lf.lfWeight = weight;
    font.lf.lfItalic = italic;
    font.lf.lfCharSet = charSet;
    font.SetSize(size);
    font.Effect = 14612;
    font.Underline = 1;
    font.Strikeout = 1;
    return font;
}
} // namespace

TEST(FontChange, EachMaskBitTakesItsOwnPartOfTheFont)
{
    // Every part differs from a fresh CFontObj's font: bold, italic 255, size 500 and character
    // set 2.
    const FontRecord wanted = Font("Liberation Serif", 700, 255, 500, 2);
    struct Case
    {
        int mask;
        const char* face;
        LONG weight;
        bool italic;
        DWORD styleFlags;
        bool takesEffects;
    } cases[] = {
        {0x01, "Liberation Serif", 400, false, 0, false},
        {0x02, "Arial", 700, false, 2, false},
        {0x04, "Arial", 400, true, 1, false},
        {0x06, "Arial", 700, true, 3, false},
        {-1, "Liberation Serif", 700, true, 3, true},
    };
    for (const Case& c : cases)
    {
        CFontObj object;
        // Seeded so the check below can tell a reset width (0) from an untouched one (77).
        object.m_font.lf.lfWidth = 77;
        const int size = object.m_font.Size;
        EXPECT_TRUE(object.ChangeFont(tlattr::kFont, c.mask, wanted)) << c.mask;
        const FontRecord& f = object.m_font;
        EXPECT_STREQ(f.lf.lfFaceName, c.face) << c.mask;
        // The variant chosen writes the face's own character set.
        EXPECT_EQ(f.lf.lfCharSet, 0) << c.mask;
        EXPECT_EQ(f.lf.lfWeight, c.weight) << c.mask;
        EXPECT_EQ(f.IsItalic(), c.italic) << c.mask;
        // Bit 0x01 of flags follows italic and bit 0x02 follows bold. Mask 0x02 gives 2, mask 0x04
        // gives 1 and mask 0x06 gives 3. Mask 0x01 gives 0 because the old regular weight stays.
        EXPECT_EQ(f.flags & 0x03, c.styleFlags) << c.mask;
        EXPECT_EQ(f.Underline, c.takesEffects ? 1 : 0) << c.mask;
        EXPECT_EQ(f.Effect, c.takesEffects ? 14612 : FontRecord::kDefaultEffect) << c.mask;
        // The size is never taken; a different one only resets the width.
        EXPECT_EQ(f.Size, size) << c.mask;
        EXPECT_EQ(f.lf.lfWidth, c.takesEffects ? 0 : 77) << c.mask;
        // The defaults follow, so the next object starts from them.
        EXPECT_EQ(object.m_singleByteDefault.IsBold(), c.weight == 700) << c.mask;
    }
}

TEST(FontChange, TheObjectIsRedrawnBeforeAndAfterAndOtherCodesTakeThePanel)
{
    RecordingDocument document;
    CDateTimeObj object;
    object.SetDocument(&document);
    // Mask 0x02 takes only the weight, so the object turns bold while keeping its face.
    EXPECT_TRUE(object.ChangeFont(tlattr::kFont, 0x02, Font("Arial", 700, 0, 240)));
    EXPECT_EQ(document.m_updated.size(), 2u);
    EXPECT_TRUE(object.m_font.IsBold());
    // Not the font attribute and nothing the object supports: no change.
    EXPECT_FALSE(object.ChangeFont(0x400, 0, Font("Arial", 400, 0, 240)));
    // The count is still 2, so a refused change asks for no redraw.
    EXPECT_EQ(document.m_updated.size(), 2u);
}

TEST(FontChange, RestoringTheSavedFontGoesThroughTheChange)
{
    RecordingDocument document;
    CFontObj object;
    object.SetDocument(&document);
    object.m_savedFont = Font("Liberation Serif", 700, 0, 320);
    // The saved bold font reaches m_font with style bits 2 and the same two document updates a
    // direct ChangeFont gives.
    object.RestoreSavedFont();
    EXPECT_STREQ(object.m_font.lf.lfFaceName, "Liberation Serif");
    EXPECT_EQ(object.m_font.flags & 0x03, 2u);
    EXPECT_EQ(document.m_updated.size(), 2u);
}

TEST(FontChange, ArtTextLaysOutAgainAndArrangedTextTakesAnyFace)
{
    CArtObj art;
    // Cleared first, so the 3 seen afterwards can only come from ChangeFont.
    art.m_nLayoutDirty = 0;
    art.ChangeFont(tlattr::kFont, 0x01, Font("Liberation Serif", 400, 0, 240));
    EXPECT_EQ(art.m_nLayoutDirty, 3);
    EXPECT_STREQ(art.m_font.lf.lfFaceName, "Liberation Serif");

    // Lives to the end of the test, so the arranged object below is built and changed under code
    // page 932.
    const JapaneseCodePage japanese;
    CArrangeObj arranged;
    arranged.m_font = Font("MS Gothic", 400, 0, 200, 128);
    arranged.SetText("\x82\xa0"); // one double-byte character
    // A face that cannot show it is taken; drawing takes the stored
    // multi-byte font for it.
    EXPECT_TRUE(arranged.ChangeFont(tlattr::kFont, 0x01, Font("Arial", 400, 0, 200)));
    EXPECT_STREQ(arranged.m_font.lf.lfFaceName, "Arial");
    // Weight alone keeps the face, and another double-byte face is taken.
    EXPECT_TRUE(arranged.ChangeFont(tlattr::kFont, 0x02, Font("Arial", 700, 0, 200)));
    EXPECT_TRUE(arranged.m_font.IsBold());
    EXPECT_TRUE(arranged.ChangeFont(tlattr::kFont, 0x01, Font("MS Mincho", 400, 0, 200, 128)));
    EXPECT_STREQ(arranged.m_font.lf.lfFaceName, "MS Mincho");
}
} // namespace fontchange
