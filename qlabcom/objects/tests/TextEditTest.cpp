#include "objects/DateTimeObj.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"
#include "objects/ThaiText.h"
#include "objects/tests/JapaneseCodePage.h"
#include "objects/tests/RecordingDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Ranges = std::vector<std::pair<int, int>>;

FontRecord Face(const char* face, int size, BYTE charSet = 0)
{
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, face);
    font.lf.lfCharSet = charSet;
    font.lf.lfWeight = 400;
    font.SetSize(size);
    return font;
}

std::unique_ptr<CTextObj> MakeText(const char* text, int mode = 0)
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = CRect(0, 0, 6000, 2000);
    object->m_logpen.lopnStyle = 5;
    object->m_logbrush.lbStyle = 1;
    object->m_font = Face("Arial", 200);
    object->SetTextControlMode(mode);
    EXPECT_TRUE(object->SetPlainText(text));
    return object;
}

void Type(CTextObj& object, const std::string& text)
{
    for (const char c : text)
        ASSERT_TRUE(object.InsertChar(c == '\n' ? WORD{13} : static_cast<BYTE>(c)));
}

// The runs as their texts, to see where the text was cut into runs.
std::vector<std::string> RunTexts(const CTextObj& object)
{
    std::vector<std::string> texts;
    for (const auto& run : object.GetRuns())
        texts.emplace_back(run->GetSize() == 1 && run->GetAt(0) == 0 ? "<obj>"
                                                                     : std::string(run->GetText()));
    return texts;
}

} // namespace

TEST(TextEditTest, TypingStartsRunsAtParagraphsAndFontChanges)
{
    auto text = MakeText("");
    Type(*text, "Hello\nWorld");
    EXPECT_EQ(std::string(text->GetText()), "Hello\r\nWorld");
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"Hello\r", "World"}));
    EXPECT_EQ(text->m_nCharCount, 11);
    EXPECT_EQ(text->m_nCaret, 11);

    // Another font in the middle of a run cuts it; typing on in that font
    // joins the new run.
    text->SetSelection(2, 2);
    text->m_font = Face("Arial", 400);
    Type(*text, "xy");
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"He", "xy", "llo\r", "World"}));
    EXPECT_EQ(text->m_nSelAnchor, 4);

    // A paragraph end typed inside a run ends it there.
    text->m_font = Face("Arial", 200);
    text->SetSelection(9, 9); // after "Hexyllo\r" + "W"
    Type(*text, "\n");
    EXPECT_EQ(std::string(text->GetText()), "Hexyllo\r\nW\r\norld");
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"He", "xy", "llo\r", "W\r", "orld"}));

    // At a paragraph start a different font starts a run of its own.
    text->SetSelection(10, 10);
    text->m_font = Face("DejaVu Sans", 200);
    Type(*text, "*");
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"He", "xy", "llo\r", "W\r", "*", "orld"}));
    EXPECT_EQ(text->m_nCharCount, 15);

    // A locked object takes nothing.
    text->m_nFlags |= 1;
    EXPECT_FALSE(text->InsertChar('!'));
    EXPECT_FALSE(text->DeleteChars(-1));
    EXPECT_EQ(text->m_nCharCount, 15);
}

TEST(TextEditTest, NumberRangesMoveAndGrowWithTyping)
{
    const struct
    {
        int caret;
        Ranges want;
    } cases[] = {
        {0, {{3, 5}}}, // before the range: it moves
        {2, {{3, 5}}}, // at its start: it moves too
        {3, {{2, 5}}}, // inside: it grows
        {4, {{2, 4}}}, // right after its end: it stays
    };
    for (const auto& c : cases)
    {
        auto text = MakeText("No12");
        text->m_ranges = {{2, 4}};
        text->SetSelection(c.caret, c.caret);
        ASSERT_TRUE(text->InsertChar('0'));
        EXPECT_EQ(text->m_ranges, c.want) << c.caret;
    }
}

TEST(TextEditTest, APromptGivesWayToTheFirstCharacterTyped)
{
    auto text = MakeText("Type the serial here");
    text->m_bPrompt = 1;
    EXPECT_EQ(std::string(text->GetText()), "");
    text->SetSelection(5, 5);
    Type(*text, "S");
    EXPECT_EQ(text->m_bPrompt, 0);
    EXPECT_EQ(std::string(text->GetText()), "S");
    EXPECT_EQ(text->m_nCharCount, 1);
}

TEST(TextEditTest, DeletingRemovesRunsCutsRangesAndJoinsWhatIsLeft)
{
    auto text = MakeText("");
    Type(*text, "abc");
    text->m_font = Face("Arial", 400);
    Type(*text, "DEF");
    text->m_font = Face("Arial", 200);
    Type(*text, "ghi");
    ASSERT_EQ(RunTexts(*text), (std::vector<std::string>{"abc", "DEF", "ghi"}));
    text->m_ranges = {{0, 2}, {1, 5}, {3, 6}, {7, 9}};

    // The selection over the whole middle run: that run goes and its
    // neighbours, in one font, become one run.
    text->SetSelection(6, 3);
    ASSERT_TRUE(text->DeleteChars(0));
    EXPECT_EQ(std::string(text->GetText()), "abcghi");
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"abcghi"}));
    // Ranges reaching into the span are cut back to its start, ranges
    // inside it are gone, ranges behind it move down.
    EXPECT_EQ(text->m_ranges, (Ranges{{0, 2}, {1, 3}, {4, 6}}));
    EXPECT_EQ(text->m_nCaret, 3);
    EXPECT_EQ(text->m_nCharCount, 6);

    // Without a selection: n after the caret, or before it when negative.
    ASSERT_TRUE(text->DeleteChars(2));
    EXPECT_EQ(std::string(text->GetText()), "abci");
    ASSERT_TRUE(text->DeleteChars(-2));
    EXPECT_EQ(std::string(text->GetText()), "ai");
    EXPECT_EQ(text->m_nCaret, 1);
    // A span leaving the text, or nothing to delete, changes nothing.
    EXPECT_FALSE(text->DeleteChars(2));
    EXPECT_FALSE(text->DeleteChars(-2));
    EXPECT_FALSE(text->DeleteChars(0));
    EXPECT_EQ(std::string(text->GetText()), "ai");

    // Deleting a paragraph end joins the two paragraphs' runs.
    auto lines = MakeText("One\r\nTwo");
    lines->SetSelection(3, 3);
    ASSERT_TRUE(lines->DeleteChars(1));
    EXPECT_EQ(RunTexts(*lines), (std::vector<std::string>{"OneTwo"}));
    EXPECT_EQ(lines->GetLineCount(), 1);
}

TEST(TextEditTest, ForwardDeletionTakesTheMarksJoinedToACharacter)
{
    // Ko kai with mai ek, then kho khai: the tone mark has no glyph of its
    // own and goes with its consonant.
    for (const int vertical : {0, 1})
    {
        auto text = std::make_unique<CTextObj>();
        text->m_rect = CRect(0, 0, 4000, 1000);
        text->m_font = Face("Angsana New", 200, thaitext::kThaiCharSet);
        text->m_bVertical = vertical;
        ASSERT_TRUE(text->SetPlainText("\xA1\xE8\xA2"));
        text->SetSelection(0, 0);
        ASSERT_TRUE(text->DeleteChars(1));
        // Vertical writing deletes one code at a time.
        EXPECT_EQ(std::string(text->GetText()), vertical ? "\xE8\xA2" : "\xA2") << vertical;
    }
}

TEST(TextEditTest, AttributesGoToTheSelectionAndEqualRunsJoinAgain)
{
    auto text = MakeText("Hello World");
    text->SetSelection(6, 11);
    text->m_font = Face("Arial", 400);
    text->m_font.lf.lfWeight = 700;
    text->ApplyAttributes(0x100);
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"Hello ", "World"}));
    EXPECT_EQ(text->GetRuns()[1]->m_font.lf.lfWeight, 700);
    EXPECT_EQ(text->GetRuns()[0]->m_font.lf.lfWeight, 400);

    // A colour on part of the bold run: runs that differ only in colour
    // stay apart, so neither colour is lost.
    text->SetSelection(6, 8);
    text->m_font.textColor = RGB(200, 0, 0);
    text->ApplyAttributes(8);
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"Hello ", "Wo", "rld"}));
    EXPECT_EQ(text->GetRuns()[1]->m_font.textColor, RGB(200, 0, 0));
    EXPECT_EQ(text->GetRuns()[2]->m_font.textColor, RGB(0, 0, 0));

    // The first font over the whole text makes it one run again.
    text->SetSelection(0, 11);
    text->m_font = text->GetRuns()[0]->m_font;
    text->ApplyAttributes(0x100);
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"Hello World"}));

    // Mask 0x200 hands the character interval to every run.
    text->m_nCharInterval = 40;
    text->SetSelection(0, 1);
    text->ApplyAttributes(0x200);
    for (const auto& run : text->GetRuns())
        EXPECT_EQ(run->m_nSpacing, 40);

    // Nothing happens without a selection.
    text->SetSelection(3, 3);
    text->m_font = Face("DejaVu Sans", 300);
    text->ApplyAttributes(0x100);
    EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"Hello World"}));
}

TEST(TextEditTest, DoubleByteCharactersKeepAJapaneseFaceAChosenFaceCannotShow)
{
    auto text = std::make_unique<CTextObj>();
    text->m_rect = CRect(0, 0, 6000, 1000);
    text->m_font = Face("MS Gothic", 200, 128);
    // A, the double-byte "a" of hiragana, B.
    ASSERT_TRUE(text->SetPlainText("A\x82\xa0"
                                   "B"));
    ASSERT_EQ(text->m_nCharCount, 3);
    text->SetSelection(0, 3);
    text->m_font = Face("Arial", 300);
    text->ApplyAttributes(0x100);
    // Cut where the character widths meet; the Japanese face stays on the
    // double-byte character and takes the new size.
    ASSERT_EQ(text->GetRuns().size(), 3u);
    EXPECT_STREQ(text->GetRuns()[0]->m_font.lf.lfFaceName, "Arial");
    EXPECT_STREQ(text->GetRuns()[1]->m_font.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(text->GetRuns()[1]->m_font.Size, 300);
    EXPECT_STREQ(text->GetRuns()[2]->m_font.lf.lfFaceName, "Arial");
}

// The date receives the same masked font change as the runs: the face,
// weight, slant and effects, its own size staying.
TEST(TextEditTest, AnEmbeddedDateTakesTheFontUnlessTheIntervalAloneIsAsked)
{
    const struct
    {
        UINT mask;
        int arg;
        bool takes;
    } cases[] = {{0x100, -1, true}, {0x300, 0x10, false}, {0x300, 0, true}};
    for (const auto& c : cases)
    {
        auto text = MakeText("On ");
        text->SetSelection(3, 3);
        ASSERT_TRUE(text->InsertChar(0, std::make_unique<CDateTimeObj>()));
        EXPECT_EQ(RunTexts(*text), (std::vector<std::string>{"On ", "<obj>"}));
        auto* date = dynamic_cast<CDateTimeObj*>(text->GetRuns()[1]->GetEmbeddedObject());
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->m_pOwner, text.get());
        const int size = date->GetFont().Size;
        text->SetSelection(0, 4);
        text->m_font = Face("DejaVu Sans", 333);
        text->m_font.Underline = 1;
        text->ApplyAttributes(c.mask, c.arg);
        EXPECT_EQ(std::string(date->GetFont().lf.lfFaceName) == "DejaVu Sans", c.takes)
            << c.mask << " " << c.arg;
        EXPECT_EQ(date->GetFont().Underline == 1, c.takes) << c.mask << " " << c.arg;
        EXPECT_EQ(date->GetFont().Size, size);
        // The object's run is never joined with a text run.
        EXPECT_EQ(text->GetRuns().size(), 2u);
    }
}

// A bound text takes its field's name or data as any object does: as the
// text of its first line, which stays one line; the other lines stay.
TEST(TextEditTest, ABoundTextTakesItsFieldOnItsFirstLine)
{
    RecordingDocument document;
    auto text = MakeText("Serial\r\nUnit");
    text->FillFromMergeField(document, FALSE); // not bound: nothing
    EXPECT_EQ(std::string(text->GetText()), "Serial\r\nUnit");
    ASSERT_TRUE(text->SetMergeField(2));
    text->FillFromMergeField(document, FALSE);
    EXPECT_EQ(std::string(text->GetText()), "data1\r\nUnit");
    EXPECT_EQ(text->m_bChanged, 1);
    text->FillFromMergeField(document, TRUE);
    EXPECT_EQ(std::string(text->GetText()), "name1\r\nUnit");
}

TEST(TextEditTest, FontComparisonLooksAtEveryFieldThatChangesTheLook)
{
    const FontRecord base = Face("Arial", 200);
    EXPECT_FALSE(CTextObj::FontsDiffer(base, base));
    std::vector<void (*)(FontRecord&)> changes = {
        [](FontRecord& f) { f.lf.lfWidth = 50; },
        [](FontRecord& f) { f.SetSize(201); },
        [](FontRecord& f) { f.lf.lfWeight = 700; },
        [](FontRecord& f) { f.lf.lfItalic = 1; },
        [](FontRecord& f) { f.lf.lfCharSet = 128; },
        [](FontRecord& f) { std::strcpy(f.lf.lfFaceName, "DejaVu Sans"); },
        [](FontRecord& f) { std::strcpy(f.fullName, "Arial Bold"); },
        [](FontRecord& f) { f.Effect = 14612; },
        [](FontRecord& f) { f.Underline = 1; },
        [](FontRecord& f) { f.Strikeout = 1; },
        [](FontRecord& f) { f.textColor = RGB(0, 0, 255); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        FontRecord other = base;
        changes[i](other);
        EXPECT_TRUE(CTextObj::FontsDiffer(base, other)) << i;
    }
    // What the look does not depend on is not compared.
    FontRecord quality = base;
    quality.lf.lfQuality = 4;
    EXPECT_FALSE(CTextObj::FontsDiffer(base, quality));
}

TEST(TextEditTest, SelectingALineAndTogglingItsNumberRange)
{
    auto text = MakeText("One\r\nTwo\r\n");
    const struct
    {
        int line;
        int anchor;
        int end;
    } lines[] = {{0, 0, 3}, {1, 4, 7}, {2, 8, 8}, {3, 0, 0}, {-1, 0, 0}};
    for (const auto& l : lines)
    {
        text->SelectLine(l.line);
        EXPECT_EQ(text->m_nSelAnchor, l.anchor) << l.line;
        EXPECT_EQ(text->m_nSelEnd, l.end) << l.line;
    }
    text->SelectLine(1);
    EXPECT_EQ(text->QueryState(11), 1);
    EXPECT_EQ(text->QueryState(13), 1); // no ranges yet
    ASSERT_TRUE(text->ToggleNumberRange());
    EXPECT_EQ(text->m_ranges, (Ranges{{4, 7}}));
    EXPECT_EQ(text->QueryState(13), 2); // the selection is that range
    text->SetSelection(5, 8);
    EXPECT_EQ(text->QueryState(13), 0); // overlaps it partly
    text->SetSelection(0, 3);
    EXPECT_EQ(text->QueryState(13), 1); // touches none
    text->SetSelection(7, 4);           // the same range, from its end
    ASSERT_TRUE(text->ToggleNumberRange());
    EXPECT_TRUE(text->m_ranges.empty());
    text->SetSelection(4, 4);
    EXPECT_EQ(text->QueryState(11), 0);
    EXPECT_EQ(text->QueryState(13), 0);
    EXPECT_FALSE(text->ToggleNumberRange());

    // A wrapping text is one line.
    auto wrapped = MakeText("One\r\nTwo", 3);
    wrapped->SelectLine(0);
    EXPECT_EQ(wrapped->m_nSelEnd, 7);
}

TEST(TextEditTest, SelectionQueriesSeeEmbeddedObjects)
{
    auto text = MakeText("Due ");
    text->SetSelection(4, 4);
    ASSERT_TRUE(text->InsertChar(0, std::make_unique<CDateTimeObj>()));
    const struct
    {
        int anchor;
        int end;
        int want;
    } cases[] = {{0, 3, 1}, {4, 5, 2}, {3, 5, 0}, {5, 5, 1}};
    for (const auto& c : cases)
    {
        text->SetSelection(c.anchor, c.end);
        EXPECT_EQ(text->QueryState(32), c.want) << c.anchor << "-" << c.end;
    }
    EXPECT_EQ(text->QueryState(10), 0);
    text->m_bEditing = 1;
    EXPECT_EQ(text->QueryState(10), 1);
    // A colour reaches the embedded object too.
    text->SetColor(2, RGB(0, 128, 0));
    EXPECT_EQ(text->GetRuns().back()->GetEmbeddedObject()->GetColor(2), RGB(0, 128, 0));
}

TEST(TextEditTest, SettingALineGoesThroughTypingAndKeepsTheLineSize)
{
    auto text = MakeText("One\r\nTwo\r\nThree");
    text->GetRuns()[1]->SetCharSize(0, 320);
    text->LayOut();
    const FontRecord objectFont = text->m_font;
    text->SetText("2\t2", 1);
    EXPECT_EQ(std::string(text->GetText()), "One\r\n2 2\r\nThree");
    EXPECT_EQ(text->GetRuns()[1]->m_font.Size, 320);
    EXPECT_EQ(text->GetRuns()[0]->m_font.Size, 200);
    EXPECT_FALSE(CTextObj::FontsDiffer(text->m_font, objectFont));
    // An empty line takes its text at its own place.
    text->SetText("", 1);
    text->SetText("back", 1);
    EXPECT_EQ(std::string(text->GetText()), "One\r\nback\r\nThree");

    // A wrapping text takes paragraphs; the length is capped.
    auto wrapped = MakeText("x", 3);
    wrapped->SetText("A\r\nB\n\rC");
    EXPECT_EQ(std::string(wrapped->GetText()), "A\r\nB\r\nC");
    // A line of a text that does not wrap stays one line: the new text is
    // cut before its first line break, whichever it is.
    for (const char* broken : {"A\r\nB", "A\nB", "A\rB"})
    {
        auto single = MakeText("x");
        single->SetText(broken);
        EXPECT_EQ(std::string(single->GetText()), "A") << broken;
    }
    auto line = MakeText("x");
    line->SetText(CString(std::string(CTextObj::kMaxCodes + 10, 'z').c_str()));
    EXPECT_EQ(line->m_nCharCount, CTextObj::kMaxCodes);
}

TEST(TextEditTest, CopiesCarryTheTextMembersAndTheSelection)
{
    auto source = MakeText("Lot 0042", 2);
    source->m_ranges = {{4, 8}};
    source->m_nAlignment = 2;
    source->m_nVerticalAlignment = 1;
    source->m_nLineInterval = 30;
    source->SetSelection(4, 8);
    source->m_rect = CRect(100, 100, 3100, 900);
    source->LayOut();

    std::unique_ptr<CTlObj> clone(source->Clone());
    auto* copy = dynamic_cast<CTextObj*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetText()), "Lot 0042");
    EXPECT_EQ(copy->m_ranges, source->m_ranges);
    EXPECT_EQ(copy->m_nSelAnchor, 4);
    EXPECT_EQ(copy->m_nSelEnd, 8);
    EXPECT_EQ(copy->m_rect, source->m_rect);
    EXPECT_EQ(copy->GetTextBounds(), source->GetTextBounds());
    EXPECT_EQ(copy->m_nLayoutState, 0);

    auto other = MakeText("plain");
    ASSERT_TRUE(other->CopyAttributes(source.get(), tlattr::kAll));
    EXPECT_EQ(other->m_nAlignment, 2);
    EXPECT_EQ(other->m_nVerticalAlignment, 1);
    EXPECT_EQ(other->m_nLineInterval, 30);
    EXPECT_EQ(other->GetTextControlMode(), 2);
    EXPECT_EQ(std::string(other->GetText()), "plain");
    // Another kind of object gives only the common groups.
    CRectObj box(CRect(0, 0, 10, 10));
    other->m_nAlignment = 1;
    other->CopyAttributes(&box, tlattr::kAll);
    EXPECT_EQ(other->m_nAlignment, 1);
}

TEST(TextEditTest, PanelValuesSetTheTextMembers)
{
    auto text = MakeText("Panel");
    EXPECT_TRUE(text->ApplyPanelValues(0x200, 8, nullptr)); // no value: nothing
    EXPECT_EQ(text->m_nCharInterval, 0);
    const struct
    {
        UINT flags;
        int value;
        int CTextObj::*member;
    } cases[] = {{8, 25, &CTextObj::m_nCharInterval},
                 {0x10, 2, &CTextObj::m_nAlignment},
                 {0x20, 1, &CTextObj::m_nVerticalAlignment}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(text->ApplyPanelValues(0x200, c.flags, &c.value));
        EXPECT_EQ((*text).*c.member, c.value) << c.flags;
    }
    // The interval reaches the runs through the selection's attributes.
    text->SetSelection(0, 5);
    const int interval = 60;
    text->ApplyPanelValues(0x200, 8, &interval);
    EXPECT_EQ(text->GetRuns()[0]->m_nSpacing, 60);
    EXPECT_EQ(text->m_nLayoutState, 0);
}

namespace
{
class CountingDocument : public ILabelDocument
{
public:
    int GetMergeFieldCount() const override { return 0; }
    CString GetMergeFieldText(int, BOOL) const override { return CString(); }
    void UpdateObjectViews(CTlObj* object, int) override { ++updates[object]; }
    std::map<CTlObj*, int> updates;
};
} // namespace

TEST(TextEditTest, TheDocumentReachesTheChildrenAndSeesAttributeChanges)
{
    CountingDocument doc;
    auto text = MakeText("Views");
    auto* child = new CRectObj(CRect(0, 0, 100, 100));
    text->GetMembers()->AddTail(child);
    text->SetDocument(&doc);
    EXPECT_EQ(child->m_pDoc, &doc);
    text->SetSelection(0, 2);
    text->m_font = Face("Arial", 300);
    text->ApplyAttributes(0x100);
    EXPECT_GE(doc.updates[text.get()], 1);
}

TEST(TextEditTest, UngroupingGivesUpTheChildrenAndSplitsAPictureOnlyText)
{
    const struct
    {
        const char* text;
        BOOL answer;
    } cases[] = {{" \r\n ", TRUE}, {"x", FALSE}};
    for (const auto& c : cases)
    {
        CTlObjList list;
        auto* before = new CRectObj(CRect(0, 0, 10, 10));
        list.AddTail(before);
        auto owned = MakeText(c.text);
        CTextObj* text = owned.release();
        list.AddTail(text);
        auto* after = new CRectObj(CRect(0, 0, 30, 30));
        list.AddTail(after);
        auto* first = new CRectObj(CRect(0, 0, 1, 1));
        auto* second = new CRectObj(CRect(0, 0, 2, 2));
        first->m_pOwner = second->m_pOwner = text;
        text->GetMembers()->AddTail(first);
        text->GetMembers()->AddTail(second);
        text->SetSelection(0, 0);
        ASSERT_TRUE(text->InsertChar(0, std::make_unique<CRectObj>(CRect(0, 0, 50, 50))));

        EXPECT_EQ(text->Ungroup(list), c.answer) << c.text;
        EXPECT_TRUE(text->GetMembers()->IsEmpty());
        std::vector<CTlObj*> order(list.begin(), list.end());
        ASSERT_EQ(order.size(), c.answer ? 6u : 5u) << c.text;
        EXPECT_EQ(order[0], before);
        EXPECT_EQ(order[1], text);
        size_t at = 2;
        if (c.answer)
        {
            // The picture's copy, owned by no one.
            EXPECT_EQ(CRect(order[at]->GetNormalRect()).Width(), 50);
            EXPECT_EQ(order[at++]->m_pOwner, nullptr);
        }
        EXPECT_EQ(order[at++], second);
        EXPECT_EQ(order[at++], first);
        EXPECT_EQ(order[at], after);
        EXPECT_EQ(first->m_pOwner, nullptr);
        EXPECT_EQ(text->GetRuns().size() > 0, true);
    }
}

TEST(TextEditTest, TheCaretMovesOverWholeCharactersAndToLineEdges)
{
    auto text = std::make_unique<CTextObj>();
    text->m_rect = CRect(0, 0, 4000, 2000);
    text->m_font = Face("Angsana New", 200, thaitext::kThaiCharSet);
    // Ko kai with mai ek, kho khai; then a second line "AB".
    ASSERT_TRUE(text->SetPlainText("\xA1\xE8\xA2\r\nAB"));
    text->SetSelection(0, 0);
    const int rights[] = {2, 3, 4, 5, 6, 6};
    for (const int want : rights)
    {
        text->MoveCaret(1);
        EXPECT_EQ(text->m_nCaret, want);
    }
    const int lefts[] = {5, 4, 3, 2, 0, 0};
    for (const int want : lefts)
    {
        text->MoveCaret(-1);
        EXPECT_EQ(text->m_nCaret, want);
    }
    EXPECT_EQ(text->m_nSelAnchor, text->m_nSelEnd);
    // Extending keeps the anchor: a selection of the first cluster.
    text->MoveCaret(1, true);
    EXPECT_EQ(text->m_nSelAnchor, 0);
    EXPECT_EQ(text->m_nSelEnd, 2);

    const struct
    {
        int caret;
        bool toEnd;
        int want;
    } edges[] = {{1, true, 3}, {3, false, 0}, {5, false, 4}, {4, true, 6}, {6, false, 4}};
    for (const auto& e : edges)
    {
        text->SetSelection(e.caret, e.caret);
        text->MoveCaretToLineEdge(e.toEnd);
        EXPECT_EQ(text->m_nCaret, e.want) << e.caret << e.toEnd;
    }
}

TEST(TextEditTest, APointFindsTheCaretOnItsLineAtEveryAngle)
{
    for (const int rotation : {0, 90, 180, 270})
    {
        auto text = MakeText("AAAA\r\nBBBB");
        text->SetRotation(rotation);
        const auto& runs = text->GetRuns();
        ASSERT_EQ(runs.size(), 2u);
        // A point a little way into the third character of each line, on
        // its baseline, and one beyond the line's end.
        for (size_t line = 0; line < 2; ++line)
        {
            const CTlString& run = *runs[line];
            const int pen = run.m_charAdvances[0] + run.m_charAdvances[1] + 5;
            const int end = run.m_nAdvance + 500;
            const int t = text->GetEffectiveAngle();
            auto at = [&](int u)
            {
                return t == 90    ? CPoint(run.m_x, run.m_y + u)
                       : t == 180 ? CPoint(run.m_x - u, run.m_y)
                       : t == 270 ? CPoint(run.m_x, run.m_y - u)
                                  : CPoint(run.m_x + u, run.m_y);
            };
            const int base = static_cast<int>(line) * 5;
            EXPECT_EQ(text->CaretFromPoint(at(pen)), base + 2) << rotation << " " << line;
            EXPECT_EQ(text->CaretFromPoint(at(end)), base + 4) << rotation << " " << line;
            EXPECT_EQ(text->CaretFromPoint(at(-300)), base) << rotation << " " << line;
        }
    }
}

TEST(TextEditTest, TypingInAThaiFontRefusesStrayMarksAndOrdersVowelsBeforeTones)
{
    // Ko kai (A1), mai ek (E8, a tone mark), sara i (D4, a vowel above),
    // sara u (D8, a vowel below), mai han-akat (D1), sara a (D0), sara e
    // (E0, written before its consonant).
    struct Case
    {
        const char* name;
        std::string typed;
        std::string stored;
    } cases[] = {
        {"vowel after consonant and tone goes before the tone", "\xA1\xE8\xD4", "\xA1\xD4\xE8"},
        {"lower vowel after an upper mark goes before it", "\xA1\xD1\xD8", "\xA1\xD8\xD1"},
        {"a tone mark cannot begin the text", "\xE8\xA1", "\xA1"},
        {"nor follow a blank", "\xA1 \xE8\xD4", "\xA1 "},
        {"nor follow sara a or a leading vowel", "\xA1\xD0\xE8\xE0\xE8\xA1\xE8",
         "\xA1\xD0\xE0\xA1\xE8"},
        {"in order it stays as typed", "\xA1\xD4\xE8", "\xA1\xD4\xE8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto text = MakeText("");
        text->m_font = Face("Angsana New", 200, thaitext::kThaiCharSet);
        for (const char ch : c.typed)
            text->InsertChar(static_cast<BYTE>(ch));
        EXPECT_EQ(std::string(text->GetText()), c.stored);
        EXPECT_EQ(text->m_nCaret, static_cast<int>(c.stored.size()));
    }

    // A refused mark changes nothing, the selection included; the same mark
    // is taken in a run of a Thai consonant.
    auto text = MakeText("");
    text->m_font = Face("Angsana New", 200, thaitext::kThaiCharSet);
    Type(*text, "\xA1 \xA2");
    text->SetSelection(2, 3); // the second consonant
    EXPECT_FALSE(text->InsertChar(0xE8));
    EXPECT_EQ(std::string(text->GetText()), "\xA1 \xA2");
    EXPECT_EQ(text->m_nSelAnchor, 2);
    text->SetSelection(1, 1);
    EXPECT_TRUE(text->InsertChar(0xE8));
    EXPECT_EQ(std::string(text->GetText()), "\xA1\xE8 \xA2");

    // A mark in another font starts a run of its own, so it has nothing to
    // sit on; a font that is not Thai takes every byte as typed.
    text->SetSelection(4, 4);
    text->m_font = Face("Angsana New", 300, thaitext::kThaiCharSet);
    EXPECT_FALSE(text->InsertChar(0xE8));
    auto latin = MakeText("");
    Type(*latin, "\xE8\xA1\xE8\xD4");
    EXPECT_EQ(std::string(latin->GetText()), "\xE8\xA1\xE8\xD4");

    // Setting a line leaves the stray marks out and keeps the rest.
    auto line = MakeText("x");
    line->m_font = Face("Angsana New", 200, thaitext::kThaiCharSet);
    line->GetRuns().front()->m_font = line->m_font;
    ASSERT_TRUE(line->ReplaceLine("\xE8\xA1\xE8\xD4", 0));
    EXPECT_EQ(std::string(line->GetText()), "\xA1\xD4\xE8");
}

TEST(TextEditTest, NumberRangesFollowAThaiVowelPutBeforeItsTone)
{
    // A range over the tone mark: the vowel typed after it lands before it,
    // inside the range's start, so the range moves up by one.
    auto text = MakeText("");
    text->m_font = Face("Angsana New", 200, thaitext::kThaiCharSet);
    Type(*text, "\xA1\xE8");
    text->SetSelection(1, 2);
    ASSERT_TRUE(text->ToggleNumberRange());
    text->SetSelection(2, 2);
    ASSERT_TRUE(text->InsertChar(0xD4));
    EXPECT_EQ(std::string(text->GetText()), "\xA1\xD4\xE8");
    EXPECT_EQ(text->m_ranges, (Ranges{{2, 3}}));
}

// One line reads as the whole text reads: an embedded object as its own
// text (never a NUL byte), nothing while the prompt shows, wrapping or
// not, and a lead byte left alone without its trail byte as nothing.
TEST(TextEditTest, ALineReadsByTheRuleTheWholeTextReadsBy)
{
    auto inner = MakeText("Cyl 42");
    auto text = MakeText("Serial\r\nNo. ");
    text->SetSelection(text->m_nCharCount, text->m_nCharCount);
    ASSERT_TRUE(text->InsertChar(0, std::move(inner)));
    ASSERT_TRUE(text->InsertChar('!'));
    EXPECT_EQ(std::string(text->GetText()), "Serial\r\nNo. Cyl 42!");
    EXPECT_EQ(std::string(text->GetLineText(0)), "Serial");
    const CString second = text->GetLineText(1);
    EXPECT_EQ(std::string(second), "No. Cyl 42!");
    EXPECT_EQ(second.Find('\0'), -1);

    // A date's own text is empty: the line holds the text around it.
    auto dated = MakeText("Due ");
    dated->SetSelection(4, 4);
    ASSERT_TRUE(dated->InsertChar(0, std::make_unique<CDateTimeObj>()));
    EXPECT_EQ(dated->GetText().GetLength(), 4);
    EXPECT_EQ(dated->GetLineText(0).GetLength(), 4);

    for (const int mode : {0, 3})
    {
        auto prompt = MakeText("Type here\r\nSecond", mode);
        prompt->m_bPrompt = 1;
        EXPECT_TRUE(prompt->GetText().IsEmpty()) << mode;
        for (int line = 0; line < prompt->GetLineCount(); ++line)
            EXPECT_TRUE(prompt->GetLineText(line).IsEmpty()) << mode << " " << line;
    }

    // In a Shift-JIS run a lead byte stands alone only when its trail byte
    // never came; it reads as nothing, a whole character as its two bytes.
    auto japanese = MakeText("A");
    CTlString& run = *japanese->GetRuns().front();
    run.m_font.lf.lfCharSet = 128;
    run.Add(0x83);
    run.Add(0x8365);
    japanese->m_nCharCount = 3;
    EXPECT_EQ(std::string(japanese->GetText()), "A\x83\x65");
    EXPECT_EQ(std::string(japanese->GetLineText(0)), "A\x83\x65");
}

TEST(TextEditTest, DoubleByteTextSwitchesASingleByteLineToTheDoubleByteFont)
{
    // "Test" in katakana, Shift-JIS: three lead bytes with their trail bytes,
    // on a system whose ANSI code page is Shift-JIS.
    const char* katakana = "\x83\x65\x83\x58\x83\x67";
    auto system = std::make_unique<JapaneseCodePage>();
    auto text = MakeText("Serial\r\nUnit");
    text->m_multiByteDefault = Face("MS Gothic", 320, 128);
    text->GetRuns().front()->m_font.Underline = 1;
    text->LayOut();
    const FontRecord before = text->m_font;
    text->SetText(katakana, 0);

    EXPECT_EQ(std::string(text->GetLineText(0)), katakana);
    EXPECT_EQ(std::string(text->GetLineText(1)), "Unit");
    const CTlString& line = *text->GetRuns().front();
    ASSERT_EQ(line.GetSize(), 3); // the paragraph end stays in its run
    EXPECT_EQ(line.GetAt(0), 0x8365);
    EXPECT_STREQ(line.m_font.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(line.m_font.lf.lfCharSet, 128);
    // The line's size and look stay; the object's own font is as it was.
    EXPECT_EQ(line.m_font.Size, 200);
    EXPECT_EQ(line.m_font.Underline, 1);
    EXPECT_EQ(text->m_font, before);
    EXPECT_STREQ(text->GetRuns().back()->m_font.lf.lfFaceName, "Arial");

    // A double-byte line keeps its own face.
    auto mincho = MakeText("x");
    mincho->m_multiByteDefault = Face("MS Gothic", 320, 128);
    mincho->m_font = Face("MS Mincho", 200, 128);
    mincho->GetRuns().front()->m_font = mincho->m_font;
    mincho->SetText(katakana, 0);
    EXPECT_STREQ(mincho->GetRuns().front()->m_font.lf.lfFaceName, "MS Mincho");
    EXPECT_EQ(mincho->m_nCharCount, 3);

    // On this system's single-byte ANSI code page accented Latin text stays
    // single-byte in its own face, even with a Japanese multi-byte default.
    system.reset();
    auto latin = MakeText("x");
    latin->m_multiByteDefault = Face("MS Gothic", 320, 128);
    latin->SetText("M\xFCller \x83", 0);
    EXPECT_EQ(std::string(latin->GetText()), "M\xFCller \x83");
    EXPECT_EQ(latin->m_nCharCount, 8);
    EXPECT_STREQ(latin->GetRuns().front()->m_font.lf.lfFaceName, "Arial");
}

TEST(TextEditTest, ThePlainTextExportDoublesQuotesAndSpellsOutEmbeddedObjects)
{
    struct Case
    {
        const char* text;
        const char* exported;
        BOOL answer;
    } cases[] = {
        {"", "", FALSE},
        {"Unit \"A\"", "Unit \"\"A\"\"", TRUE},
        {"Line 1\r\nLine 2", "Line 1\r\nLine 2", TRUE},
    };
    for (const Case& c : cases)
    {
        auto text = MakeText(c.text, 3);
        CString out = "stale";
        EXPECT_EQ(text->ExportPlainText(out), c.answer) << c.text;
        EXPECT_EQ(std::string(out), c.exported);
    }
    // An embedded text counts by its own text; a prompt exports nothing.
    auto text = MakeText("Due ");
    text->SetSelection(4, 4);
    auto inner = MakeText("\"2027\"");
    ASSERT_TRUE(text->InsertChar(0, std::move(inner)));
    CString out;
    EXPECT_TRUE(text->ExportPlainText(out));
    EXPECT_EQ(std::string(out), "Due \"\"2027\"\"");
    text->m_bPrompt = 1;
    EXPECT_FALSE(text->ExportPlainText(out));
}

namespace
{
std::vector<int> RunSizes(const CTextObj& object)
{
    std::vector<int> sizes;
    for (const auto& run : object.GetRuns())
        sizes.push_back(run->m_font.Size);
    return sizes;
}
} // namespace

TEST(TextEditTest, SettingALinesTextGivesEveryLineItsStoredSize)
{
    // Line 1 holds runs of two sizes; its stored size is the larger. Setting
    // line 0's text gives every run of every line its line's size.
    auto text = MakeText("");
    text->m_font = Face("Arial", 200);
    Type(*text, "A\n");
    Type(*text, "B");
    text->m_font = Face("Arial", 300);
    Type(*text, "C");
    text->LayOut();
    ASSERT_EQ(RunSizes(*text), (std::vector<int>{200, 200, 300}));
    ASSERT_EQ(text->GetLines()[1].size, 300);
    text->SetText("X", 0);
    EXPECT_EQ(std::string(text->GetText()), "X\r\nBC");
    const std::vector<int> sizes = RunSizes(*text);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), 200);
    for (size_t i = 1; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], 300) << i;
}
