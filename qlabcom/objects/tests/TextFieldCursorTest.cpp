#include "objects/TextFieldCursor.h"
#include "objects/ArtObj.h"
#include "objects/FontRecordFaces.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// A label's text objects in document order; Arial stands for the one
// installed face.
class FieldLabel
{
public:
    CTextObj* AddText(const char* text)
    {
        auto object = std::make_unique<CTextObj>();
        CTextObj* added = object.get();
        object->m_rect = CRect(0, 0, 4000, 1000);
        object->SetPlainText(text);
        m_texts.push_back(added);
        m_objects.push_back(std::move(object));
        return added;
    }
    CTextFieldCursor Cursor()
    {
        CTextFieldCursor cursor([this] { return m_texts; });
        cursor.SetFaceLookup(
            [](const CString& face) -> std::optional<FontRecord>
            {
                if (face != "Arial")
                    return std::nullopt;
                return InstalledArial();
            });
        return cursor;
    }
    // Line `line` of `text` in `font`, as a font chosen for it leaves it.
    static void SetLineFont(CTextObj& text, int line, const FontRecord& font)
    {
        text.SelectLine(line);
        text.m_font = font;
        text.ApplyAttributes(0x100);
        text.LayOut();
    }
    // The list's entry for Arial: a Western, variable-pitch Swiss face.
    static FontRecord InstalledArial()
    {
        FontRecord arial;
        std::strcpy(arial.lf.lfFaceName, "Arial");
        arial.lf.lfCharSet = 0;
        arial.lf.lfPitchAndFamily = 0x22;
        arial.lf.lfWeight = 400;
        std::strcpy(arial.fullName, "Arial");
        std::strcpy(arial.style, "Regular");
        return arial;
    }

private:
    std::vector<std::unique_ptr<CTlObj>> m_objects;
    std::vector<CTlObj*> m_texts;
};
} // namespace

TEST(TextFieldCursor, NumbersTheFieldsOfAllTextObjectsInOrder)
{
    FieldLabel empty;
    CTextFieldCursor none = empty.Cursor();
    CString text = "kept";
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_FALSE(none.GetText(0, text));
    EXPECT_FALSE(none.SetText(0, "x"));
    EXPECT_FALSE(none.GetFontInfo(0, text));
    EXPECT_FALSE(none.SetFontInfo(0, ""));
    EXPECT_EQ(std::string(text), "kept");

    FieldLabel label;
    CTextObj* first = label.AddText("One\r\nTwo");
    CTextObj* second = label.AddText("Three\r\nFour\r\nFive");
    CTextFieldCursor cursor = label.Cursor();
    ASSERT_EQ(cursor.GetCount(), 5);
    const struct
    {
        long n;
        CTlObj* object;
        int field;
    } selections[] = {
        {-3, first, 0},                 // a negative number counts as 0
        {1, first, 1},  {2, second, 0}, // the second object's first field
        {4, second, 2}, {9, second, 2}, // beyond the last: the last object
    };
    for (const auto& s : selections)
    {
        cursor.Select(s.n);
        EXPECT_EQ(cursor.GetCurrent(), s.object) << s.n;
        EXPECT_EQ(cursor.GetField(), s.field) << s.n;
    }
    ASSERT_TRUE(cursor.GetText(3, text));
    EXPECT_EQ(std::string(text), "Four");
    EXPECT_FALSE(cursor.GetText(5, text));
    EXPECT_FALSE(cursor.GetText(-1, text));

    // Setting one field keeps the object's other lines; the new text is
    // cut before its first line break, so the line stays one line.
    ASSERT_TRUE(cursor.SetText(3, "4\r\nfour"));
    EXPECT_EQ(std::string(second->GetText()), "Three\r\n4\r\nFive");
    EXPECT_FALSE(cursor.SetText(5, "x"));

    // A locked text keeps its text and the call fails.
    first->m_nFlags |= 1;
    EXPECT_FALSE(cursor.SetText(0, "changed"));
    ASSERT_TRUE(cursor.GetText(0, text));
    EXPECT_EQ(std::string(text), "One");
}

// Each field reports and takes its own font: the second line of a label in
// another face and size is read and changed in that face and size, the
// first line staying as it was.
TEST(TextFieldCursor, FontInfoReportsAndTakesTheFieldsFont)
{
    FieldLabel label;
    CTextObj* text = label.AddText("Serial\r\nUnit");
    FontRecord font = text->GetFont();
    std::strcpy(font.lf.lfFaceName, "DejaVu Sans");
    font.lf.lfWeight = 400;
    font.lf.lfItalic = 0;
    font.Underline = 1;
    font.Strikeout = 0;
    font.SetSize(240);
    font.Effect = FontRecord::kDefaultEffect + 3;
    FieldLabel::SetLineFont(*text, 1, font);
    text->m_bVertical = 1;
    CTextFieldCursor cursor = label.Cursor();

    CString info;
    ASSERT_TRUE(cursor.GetFontInfo(0, info));
    const std::string first(info);
    EXPECT_EQ(first.rfind("Arial,1,0,0,0,0,", 0), 0u) << first;
    ASSERT_TRUE(cursor.GetFontInfo(1, info));
    EXPECT_EQ(std::string(info), "DejaVu Sans,1,0,0,1,0,240,3");

    const struct
    {
        const char* description;
        const char* want;
    } cases[] = {
        // Nothing given: nothing changes, and the call still succeeds.
        {"", "DejaVu Sans,1,0,0,1,0,240,3"},
        // Bold for the line, in its own face and size.
        {",,1", "DejaVu Sans,1,1,0,1,0,240,3"},
        // An installed face's record replaces the field's: its plain
        // effect, no underline; the line keeps its size. An empty field or
        // -1 keeps its value.
        {"Arial,,0", "Arial,1,0,0,0,0,240,0"},
        {"Courier Nowhere,-1,1,1,-1,2,,", "Arial,1,1,1,0,2,240,0"},
        // Values out of their ranges are left.
        {",,,,3,7,2560,8", "Arial,1,1,1,0,2,240,0"},
        {",,,,1,0,100,7", "Arial,1,1,1,1,0,100,7"},
        // Numbers beyond an int are refused, each leaving its value; the
        // fields beside them are still taken.
        {",,4294967296,4294967296,4294967296,4294967298,4294967496,4294967301",
         "Arial,1,1,1,1,0,100,7"},
        {",,-99999999999999999999,0,-4294967295", "Arial,1,1,0,1,0,100,7"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(cursor.SetFontInfo(1, c.description)) << c.description;
        ASSERT_TRUE(cursor.GetFontInfo(1, info));
        EXPECT_EQ(std::string(info), c.want) << c.description;
    }
    // The line's runs take the font, so it draws in it; the first line
    // keeps its own.
    ASSERT_EQ(text->GetRuns().size(), 2u);
    EXPECT_EQ(text->GetRuns().back()->m_font.Size, 100);
    EXPECT_TRUE(text->GetRuns().back()->m_font.IsBold());
    ASSERT_TRUE(cursor.GetFontInfo(0, info));
    EXPECT_EQ(std::string(info), first);
    EXPECT_FALSE(cursor.SetFontInfo(2, "Arial"));
}

// A field of an art text takes the font as the object's font change, so
// its characters are laid out again in it.
TEST(TextFieldCursor, AnArtTextsFieldIsLaidOutAgainInItsNewFont)
{
    CArtObj art;
    art.m_rect = CRect(0, 0, 2000, 600);
    art.SetText("Art", 0);
    art.m_nLayoutDirty = 0;
    CTextFieldCursor cursor([&] { return std::vector<CTlObj*>{&art}; });
    ASSERT_TRUE(cursor.SetFontInfo(0, ",,1,1"));
    EXPECT_TRUE(art.GetFont().IsBold());
    EXPECT_TRUE(art.GetFont().IsItalic());
    EXPECT_EQ(art.m_nLayoutDirty, 3);
}

// A new face brings its list entry's record in place of the field's, so a
// field moved from a Shift-JIS face to a Western one writes Western
// characters; the name must match the entry exactly.
TEST(TextFieldCursor, ANewFaceTakesItsListEntrysRecord)
{
    FieldLabel label;
    CTextObj* text = label.AddText("Serial");
    FontRecord gothic = text->GetFont();
    std::strcpy(gothic.lf.lfFaceName, "MS Gothic");
    gothic.lf.lfCharSet = 128;
    gothic.lf.lfPitchAndFamily = 0x31;
    gothic.lf.lfWidth = 40;
    gothic.Underline = 2;
    gothic.SetSize(180);
    FieldLabel::SetLineFont(*text, 0, gothic);
    CTextFieldCursor cursor = label.Cursor();

    ASSERT_TRUE(cursor.SetFontInfo(0, "arial"));
    EXPECT_STREQ(text->GetFont().lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(text->GetFont().lf.lfCharSet, 128);

    ASSERT_TRUE(cursor.SetFontInfo(0, "Arial"));
    const FontRecord& now = text->GetRuns().front()->m_font;
    EXPECT_STREQ(now.lf.lfFaceName, "Arial");
    EXPECT_EQ(now.lf.lfCharSet, 0);
    // The entry's underline and width, not the field's; the field's size
    // stays, as the font change never takes a size of its own.
    EXPECT_EQ(now.Underline, 0);
    EXPECT_EQ(now.lf.lfWidth, 0);
    EXPECT_EQ(now.Size, 180);
}

// The installed-face list is searched by the exact name.
TEST(TextFieldCursor, InstalledFacesAreFoundByTheirExactName)
{
    const FontRecordArray& faces = facelists::PanelFaces().faces;
    ASSERT_GT(faces.GetSize(), 0);
    const CString name = faces[0].lf.lfFaceName;
    const std::optional<FontRecord> found = CTextFieldCursor::FindInstalledFace(name);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(*found == faces[0]);
    CString other = name;
    other.MakeUpper();
    if (other == name)
        other.MakeLower();
    EXPECT_FALSE(CTextFieldCursor::FindInstalledFace(other).has_value());
    EXPECT_FALSE(CTextFieldCursor::FindInstalledFace("No Such Face 7f3a").has_value());
}

TEST(TextFieldCursor, AReplacedFieldMarksItsObjectChangedWhetherOrNotItWraps)
{
    // The cursor and the object's own setter are one path: both mark the
    // object changed, wrapped or not, and a wrapped text is one field.
    const struct
    {
        int mode; // 2 keeps its lines, 3 wraps
        bool throughCursor;
        const char* want;
    } cases[] = {
        {2, true, "One\r\nnew"},
        {2, false, "One\r\nnew"},
        {3, true, "new"},
        {3, false, "new"},
    };
    for (const auto& c : cases)
    {
        FieldLabel label;
        CTextObj* text = label.AddText("");
        text->SetTextControlMode(c.mode);
        ASSERT_TRUE(text->SetPlainText("One\r\nTwo"));
        ASSERT_EQ(text->m_bChanged, 0);
        const int field = c.mode == 3 ? 0 : 1;
        if (c.throughCursor)
        {
            CTextFieldCursor cursor = label.Cursor();
            ASSERT_TRUE(cursor.SetText(field, "new"));
        }
        else
        {
            text->SetText("new", field);
        }
        EXPECT_EQ(std::string(text->GetText()), c.want) << c.mode << c.throughCursor;
        EXPECT_EQ(text->m_bChanged, 1) << c.mode << c.throughCursor;
        // A line the object lacks changes nothing.
        text->m_bChanged = 0;
        EXPECT_FALSE(text->ReplaceLine("x", 2));
        EXPECT_EQ(text->m_bChanged, 0);
    }
}

TEST(TextFieldCursor, AReplacedLineKeepsEveryLinesFontAndMovesTheNumberRanges)
{
    FieldLabel label;
    CTextObj* text = label.AddText("One\r\nTwo\r\nThree");
    ASSERT_EQ(text->GetRuns().size(), 3u);
    const int sizes[] = {300, 150, 200};
    for (int i = 0; i < 3; ++i)
        text->GetRuns()[i]->SetCharSize(0, sizes[i]);
    std::strcpy(text->GetRuns()[2]->m_font.lf.lfFaceName, "DejaVu Sans");
    // "On" in the first line, "wo" in the second, "ee" in the third.
    text->m_ranges = {{0, 2}, {5, 7}, {11, 13}};
    text->LayOut();

    CTextFieldCursor cursor = label.Cursor();
    ASSERT_TRUE(cursor.SetText(1, "second"));
    EXPECT_EQ(std::string(text->GetText()), "One\r\nsecond\r\nThree");
    ASSERT_EQ(text->GetRuns().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text->GetRuns()[i]->m_font.Size, sizes[i]) << i;
    EXPECT_STREQ(text->GetRuns()[2]->m_font.lf.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(text->m_nCharCount, 4 + 7 + 5);
    // The replaced line's range went with its characters; the one after
    // it moved on by the three codes the line grew.
    EXPECT_EQ(text->m_ranges, (std::vector<std::pair<int, int>>{{0, 2}, {14, 16}}));

    // The last line, and an empty text, take their text too.
    ASSERT_TRUE(cursor.SetText(2, "3"));
    EXPECT_EQ(std::string(text->GetText()), "One\r\nsecond\r\n3");
    EXPECT_EQ(text->GetRuns()[2]->m_font.Size, 200);
    CTextObj* empty = label.AddText("");
    ASSERT_TRUE(empty->ReplaceLine("only", 0));
    EXPECT_EQ(std::string(empty->GetText()), "only");
}
