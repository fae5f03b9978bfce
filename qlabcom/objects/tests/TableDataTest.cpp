/*
 * Tests how a table object handles data: pasting CSV grids into new or placed tables, offering
 * other data kinds to its cell contents, ungrouping contents into loose list objects, and passing
 * the document, numbering and merge fields on to contents. MakeTable builds a laid-out table from
 * a grid size, rectangle and pen. Probe records every data hand-over and notification in a shared
 * log and answers state queries from its public flags. Document supplies two merge fields and
 * counts view updates. Each test builds its own tables, so no table state carries over between
 * tests.
 */
#include "base/MemFile.h"
#include "gdi/GdiConstants.h"
#include "objects/CsvClipReader.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlObjList.h"
#include "objects/TlPanel.h"
#include "objects/tests/LabelBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Resets the panels before building, then sets the pen, grid counts and rectangle first, because
// the split, cell rebuild and layout that follow read them. The pen width is used for both axes.
std::unique_ptr<CTableObj> MakeTable(int cols, int rows, CRect rect, int pen)
{
    CTlPanel::ResetPanels();
    auto table = std::make_unique<CTableObj>();
    table->m_logpen = {PS_INSIDEFRAME, {pen, pen}, RGB(0, 0, 0)};
    table->m_nCols = cols;
    table->m_nRows = rows;
    table->m_rect = rect;
    table->SplitEvenly();
    table->RebuildCells();
    table->Layout();
    return table;
}

// A content that records what the table hands it.
class Probe : public CTlObj
{
public:
    explicit Probe(std::vector<std::string>& log, std::string name,
                   CRect rect = CRect(0, 0, 40, 20))
        : m_log(log), m_name(std::move(name))
    {
        m_rect = rect;
    }
    // Answers four codes from its flags and passes every other code to the base class. Code 27
    // reports m_takers through out and returns 1 only when it is positive; the data tests use this
    // to choose which contents take file data.
    int QueryState(int code, int arg, void* out) override
    {
        switch (code)
        {
        case 16:
            return m_empty ? 1 : 0;
        case 22:
            return m_image ? 85 : 0;
        case 26:
            return m_image ? 1 : 0;
        case 27:
            if (out)
                *static_cast<int*>(out) = m_takers;
            return m_takers > 0 ? 1 : 0;
        default:
            return CTlObj::QueryState(code, arg, out);
        }
    }
    // Reads at most 8 bytes from the file's current position, so the log shows whether each taker
    // read from the start ("DATA") or from where an earlier reader stopped. An image probe then
    // grows to 400 x 100, which lets the test see the table fit it back into its cell.
    BOOL ReplaceData(CFile* file, int kind, const BYTE* data) override
    {
        std::string read;
        if (file)
        {
            char bytes[8] = {};
            read.assign(bytes, file->Read(bytes, sizeof(bytes)));
        }
        m_log.push_back(m_name + (file ? " file " + read : " data"));
        if (m_image)
            m_rect = CRect(m_rect.left, m_rect.top, m_rect.left + 400, m_rect.top + 100);
        return TRUE;
    }
    void Notify(int count) override
    {
        m_log.push_back(m_name + " notify " + std::to_string(count));
    }

    // Written through out for code 27; the cases use 0, 1 and 2 to cover the table's stopping
    // rule.
    int m_takers = 0;
    bool m_image = false;
    // Makes code 16 answer 1; the ungroup test expects such a content to be left out of the list.
    bool m_empty = false;

private:
    // Holds a reference to the caller's log, so the vector must outlive the probe.
    std::vector<std::string>& m_log;
    std::string m_name;
};

class Document : public ILabelDocument
{
public:
    std::vector<std::string> fields{"first", "second"};
    int updates = 0;
    int GetMergeFieldCount() const override { return static_cast<int>(fields.size()); }
    // Uses at(), so a field index outside the two entries throws. The merge test expects field 2
    // to show "second", which is the entry at index 1.
    CString GetMergeFieldText(int field, BOOL names) const override
    {
        const std::string text = fields.at(static_cast<size_t>(field));
        return CString((names ? "[" + text + "]" : text).c_str());
    }
    void UpdateObjectViews(CTlObj*, int) override { ++updates; }
};

// Returns null when the cell has no content or holds something other than a text. GetCell's result
// is used unchecked, so col and row must name an existing cell.
CTextObj* TextIn(const CTableObj& table, int col, int row)
{
    return dynamic_cast<CTextObj*>(table.GetCell(col, row)->m_pContent.get());
}
} // namespace

TEST(TableData, CsvDataPastesAGridAndWithoutDataChangesNothing)
{
    const int csv = CCsvClipReader::GetFormatId();
    // Two CSV lines, the second with a quoted comma, give a 2 x 2 grid whose cell (2, 2) reads x,y
    // once the quotes are stripped.
    const std::string text = "a,b\r\n1,\"x,y\"\r\n";
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());

    // A new table (no document yet) takes the grid's size.
    auto fresh = MakeTable(1, 1, CRect(0, 0, 300, 100), 5);
    // A paste without data must fail and leave the 1 x 1 grid alone.
    EXPECT_FALSE(fresh->ReplaceData(nullptr, csv, nullptr));
    EXPECT_EQ(fresh->m_nCols, 1);
    EXPECT_TRUE(fresh->ReplaceData(nullptr, csv, bytes));
    EXPECT_EQ(fresh->m_nCols, 2);
    EXPECT_EQ(fresh->m_nRows, 2);
    ASSERT_NE(TextIn(*fresh, 2, 2), nullptr);
    EXPECT_EQ(std::string(TextIn(*fresh, 2, 2)->GetText()), "x,y");

    // A table on a page pastes from its current cell and keeps its grid.
    Document doc;
    // Traced from current cell (2, 2): a goes to (2, 2), b to (3, 2), 1 to (2, 3) and x,y to (3,
    // 3). Cell (1, 1) stays empty, the grid stays 3 x 3, and every pasted text gets the table's
    // document and the table as its owner.
    auto placed = MakeTable(3, 3, CRect(0, 0, 300, 300), 5);
    placed->SetDocument(&doc);
    placed->m_nCurrentCell = placed->CellHandle(2, 2);
    EXPECT_TRUE(placed->ReplaceData(nullptr, csv, bytes));
    EXPECT_EQ(placed->m_nCols, 3);
    EXPECT_EQ(TextIn(*placed, 1, 1), nullptr);
    ASSERT_NE(TextIn(*placed, 2, 2), nullptr);
    EXPECT_EQ(std::string(TextIn(*placed, 2, 2)->GetText()), "a");
    ASSERT_NE(TextIn(*placed, 3, 3), nullptr);
    EXPECT_EQ(std::string(TextIn(*placed, 3, 3)->GetText()), "x,y");
    EXPECT_EQ(TextIn(*placed, 3, 3)->m_pDoc, &doc);
    EXPECT_EQ(TextIn(*placed, 3, 3)->m_pOwner, placed.get());
}

TEST(TableData, PastedTextsTakeTheTablesAutoSizeSetting)
{
    const int csv = CCsvClipReader::GetFormatId();
    const std::string text =
        "Tare,Cylinder 4471-B tested at 300 bar on the hydro station today\r\n";
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // The frame is far larger than any cell text needs, so the AutoSize table is expected to
    // shrink to less than half its height.
    const CRect frame(0, 0, 8000, 1500);

    // AutoSize: each text sizes itself to at most a line's length, the
    // short one growing and the long one shrinking, and the table follows.
    Document doc;
    auto follows = MakeTable(2, 1, frame, 5);
    // Set before the paste, because the paste reads this setting to choose each new text's control
    // mode.
    follows->m_bAutoSize = 1;
    follows->SetDocument(&doc);
    ASSERT_TRUE(follows->ReplaceData(nullptr, csv, bytes));
    CTextObj* shortText = TextIn(*follows, 1, 1);
    CTextObj* longText = TextIn(*follows, 2, 1);
    ASSERT_TRUE(shortText != nullptr && longText != nullptr);
    for (CTextObj* each : {shortText, longText})
    {
        EXPECT_EQ(each->GetTextControlMode(), CTableObj::kAutoSizeTextMode);
        EXPECT_EQ(each->m_nBaseSize, CTableObj::kCellTextSize);
        EXPECT_LE(each->GetTextBounds().Width(), CTableObj::kMaxCellLine);
        EXPECT_LE(each->GetNormalRect().Width(), CTableObj::kMaxCellLine);
    }
    EXPECT_GT(shortText->GetRuns()[0]->m_font.Size, 132);
    EXPECT_LT(longText->GetRuns()[0]->m_font.Size, 132);
    // The frames close round their texts, and the grid round the frames.
    for (CTextObj* each : {shortText, longText})
        EXPECT_LE(each->GetTextBounds().Height(), each->GetNormalRect().Height());
    EXPECT_LT(follows->GetNormalRect().Width(), 3 * CTableObj::kMaxCellLine);
    EXPECT_LT(follows->GetNormalRect().Height(), frame.Height() / 2);

    // Without it each text has a fixed frame filling its cell, and the
    // table keeps its size.
    auto fixed = MakeTable(2, 1, frame, 5);
    // Without AutoSize each text's frame must equal its cell's content area exactly, and the table
    // keeps the 8000 x 1500 frame.
    fixed->m_bAutoSize = 0;
    fixed->SetDocument(&doc);
    ASSERT_TRUE(fixed->ReplaceData(nullptr, csv, bytes));
    for (int col : {1, 2})
    {
        CTextObj* each = TextIn(*fixed, col, 1);
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(each->GetTextControlMode(), CTableObj::kFixedFrameTextMode);
        EXPECT_EQ(each->GetNormalRect(), fixed->GetContentArea(*fixed->GetCell(col, 1)));
    }
    EXPECT_EQ(fixed->GetNormalRect(), frame);

    // Only an empty cell gets a new text.
    EXPECT_EQ(fixed->CreateCellText(*fixed->GetCell(1, 1), "more", false), nullptr);
}

// A layout gives every cell text the table's AutoSize setting, as a pasted
// text gets it; a table read from a file keeps the sizes and settings it
// was stored with, so that reading never fits its texts again.
TEST(TableData, LayoutsGiveTextsTheAutoSizeSettingAndReadingKeepsTheStoredSizes)
{
    // Builds a 2000 x 400 text with the given control mode. It is put straight into a cell, so
    // only a later layout can change that mode.
    const auto text = [](int mode)
    {
        auto content = std::make_unique<CTextObj>();
        content->m_rect = CRect(0, 0, 2000, 400);
        content->SetPlainText("Tare 14.2");
        content->SetTextControlMode(mode);
        return content;
    };
    constexpr int kWrapping = 6;

    auto fixed = MakeTable(2, 1, CRect(0, 0, 4000, 800), 5);
    fixed->m_bAutoSize = 0;
    // Mode 6 is neither of the table's two modes, so the check below shows that Layout replaces
    // it.
    fixed->GetCell(1, 1)->m_pContent = text(kWrapping);
    fixed->Layout();
    const CTextObj* first = TextIn(*fixed, 1, 1);
    EXPECT_EQ(first->GetTextControlMode(), CTableObj::kFixedFrameTextMode);
    EXPECT_EQ(first->GetNormalRect(), fixed->GetContentArea(*fixed->GetCell(1, 1)));

    auto follows = MakeTable(2, 1, CRect(0, 0, 4000, 800), 5);
    follows->m_bAutoSize = 1;
    follows->GetCell(2, 1)->m_pContent = text(CTableObj::kFixedFrameTextMode);
    // SetRect lays the table out again, so it is expected to give the AutoSize mode to the text
    // that was fixed.
    ASSERT_TRUE(follows->SetRect(CRect(0, 0, 5000, 900)));
    EXPECT_EQ(TextIn(*follows, 2, 1)->GetTextControlMode(), CTableObj::kAutoSizeTextMode);

    // Stored with a text whose setting and frame are not a layout's.
    auto stored = MakeTable(2, 1, CRect(100, 100, 4100, 900), 5);
    stored->m_bAutoSize = 0;
    stored->GetCell(1, 1)->m_pContent = text(CTableObj::kAutoSizeTextMode);
    const CRect area = stored->GetContentArea(*stored->GetCell(1, 1));
    // Shrinks the text to 900 x 300 at the area's corner, so that its frame differs from any frame
    // a layout would give it.
    TextIn(*stored, 1, 1)->m_rect = CRect(area.left, area.top, area.left + 900, area.top + 300);
    stored->LayOutAsStored();
    const CRect textRect = TextIn(*stored, 1, 1)->GetNormalRect();
    ASSERT_NE(textRect, area);
    // Round trip: the text must keep the mode and frame it was stored with, and the table its
    // rectangle, and writing the read table again must give identical bytes.
    const Bytes written = ObjectBytes(*stored);
    const auto back = ReadObjectBytes(written);
    auto* read = dynamic_cast<CTableObj*>(back.get());
    ASSERT_NE(read, nullptr);
    const CTextObj* kept = TextIn(*read, 1, 1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetTextControlMode(), CTableObj::kAutoSizeTextMode);
    EXPECT_EQ(kept->GetNormalRect(), textRect);
    EXPECT_EQ(read->GetNormalRect(), CRect(100, 100, 4100, 900));
    EXPECT_EQ(ObjectBytes(*read), written);
    // Any later layout gives the setting again.
    read->Layout();
    EXPECT_EQ(TextIn(*read, 1, 1)->GetTextControlMode(), CTableObj::kFixedFrameTextMode);
}

TEST(TableData, OtherKindsAreOfferedToTheContents)
{
    constexpr int kKind = 2; // any format but "Csv"
    // Content a goes in cell (1, 1) and b in (2, 1), so a is offered data before b.
    const auto build = [](std::vector<std::string>& log, int takersA, int takersB)
    {
        auto table = MakeTable(2, 1, CRect(0, 0, 400, 100), 5);
        auto a = std::make_unique<Probe>(log, "a");
        auto b = std::make_unique<Probe>(log, "b");
        a->m_takers = takersA;
        b->m_takers = takersB;
        table->GetCell(1, 1)->m_pContent = std::move(a);
        table->GetCell(2, 1)->m_pContent = std::move(b);
        return table;
    };
    // Five bytes including the terminator; with no file each content gets this buffer and logs
    // "data".
    BYTE payload[] = "pict";
    const struct
    {
        const char* what;
        bool file;
        int takersA, takersB;
        std::vector<std::string> want;
    } cases[] = {
        // Without a file every content is told to take the data.
        {"no file", false, 0, 0, {"a data", "b data"}},
        // With one, only contents that answer 27 take it, each from the
        // start of the file; the walk stops at the first taker below 2.
        {"one taker", true, 0, 1, {"b file DATA"}},
        {"first stops", true, 1, 1, {"a file DATA"}},
        {"several", true, 2, 2, {"a file DATA", "b file DATA"}},
        {"none", true, 0, 0, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> log;
        auto table = build(log, c.takersA, c.takersB);
        // A fresh file per case, rewound, so the first taker reads from the start.
        CMemFile file;
        file.Write("DATA", 4);
        file.SeekToBegin();
        const BOOL taken = table->ReplaceData(c.file ? &file : nullptr, kKind, payload);
        EXPECT_EQ(log, c.want) << c.what;
        // The paste counts as taken exactly when at least one content logged a hand-over.
        EXPECT_EQ(taken, c.want.empty() ? FALSE : TRUE) << c.what;
    }

    // A picture that takes new data is fitted back into its old rectangle,
    // in proportion.
    std::vector<std::string> log;
    auto table = MakeTable(1, 1, CRect(0, 0, 400, 200), 5);
    table->m_bAutoSize = 1; // the layout after the paste measures only
    auto picture = std::make_unique<Probe>(log, "p", CRect(100, 50, 300, 150));
    picture->m_takers = 1;
    picture->m_image = true;
    Probe* shown = picture.get();
    table->GetCell(1, 1)->m_pContent = std::move(picture);
    table->Layout();
    // Read after Layout, since the layout may already have fitted the picture into its cell.
    const CRect before = shown->GetNormalRect();
    CMemFile file;
    file.Write("DATA", 4);
    file.SeekToBegin();
    EXPECT_TRUE(table->ReplaceData(&file, kKind, payload));
    const CRect after = shown->GetNormalRect();
    EXPECT_EQ(after.Width(), before.Width());
    // Worked example: a 200-wide cell gives 200 x 50, because the new 400 x 100 picture keeps its
    // 4 : 1 ratio while its width is held.
    EXPECT_EQ(after.Height(), before.Width() / 4); // 400 x 100 in proportion
}

TEST(TableUngroup, ContentsBecomeLooseObjectsAfterTheTable)
{
    std::vector<std::string> log;
    CTlObjList list;
    // Pen 0: the test below shows that Ungroup refuses while the lines are drawn.
    auto table = MakeTable(2, 2, CRect(0, 0, 400, 200), 0);
    auto first = std::make_unique<Probe>(log, "first");
    auto empty = std::make_unique<Probe>(log, "empty");
    auto last = std::make_unique<Probe>(log, "last");
    empty->m_empty = true;
    CTlObj* firstSeen = first.get();
    CTlObj* lastSeen = last.get();
    table->GetCell(1, 1)->m_pContent = std::move(first);
    table->GetCell(2, 1)->m_pContent = std::move(empty);
    table->GetCell(2, 2)->m_pContent = std::move(last);
    // Owners are set by hand, so the test can later check that ungrouping clears them.
    for (const auto& cell : table->GetCells())
        if (cell->m_pContent)
            cell->m_pContent->m_pOwner = table.get();
    table->Layout();
    // Recorded before ungrouping; the loose content must keep the top of the cell it sat in.
    const int lastTop = table->GetCellRect(*table->GetCell(2, 2)).top;
    CTableObj* tableSeen = table.get();
    auto before = std::make_unique<Probe>(log, "before");
    auto after = std::make_unique<Probe>(log, "after");
    CTlObj* beforeSeen = before.get();
    CTlObj* afterSeen = after.get();
    // The list takes the raw pointers after release, and the table sits between two neighbours so
    // the insertion point can be checked.
    list.AddTail(before.release());
    list.AddTail(table.release());
    list.AddTail(after.release());

    // Lines that are drawn keep the table whole.
    tableSeen->m_logpen.lopnWidth = {5, 5};
    EXPECT_FALSE(tableSeen->Ungroup(list));
    EXPECT_EQ(list.GetCount(), 3);
    tableSeen->m_logpen.lopnWidth = {0, 0};

    EXPECT_TRUE(tableSeen->Ungroup(list));
    ASSERT_EQ(list.GetCount(), 5);
    // Contents follow the table directly, in cell order, and the table itself stays in the list.
    // The probe whose code 16 answers 1 is left out, so five objects remain, not six.
    const std::vector<CTlObj*> order{beforeSeen, tableSeen, firstSeen, lastSeen, afterSeen};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetAt(i), order[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(firstSeen->m_pOwner, nullptr);
    EXPECT_EQ(lastSeen->m_pOwner, nullptr);
    EXPECT_EQ(lastSeen->GetNormalRect().top, lastTop);
    // Every cell must give up its content, because the list now holds those objects.
    for (const auto& cell : tableSeen->GetCells())
        EXPECT_EQ(cell->m_pContent, nullptr);
}

// A text let go by an ungrouped table learns whether its cell lay in the
// table's last column; a cell spanning into it counts.
TEST(TableUngroup, TextsLearnWhetherTheirCellLayInTheLastColumn)
{
    auto table = MakeTable(3, 2, CRect(0, 0, 900, 200), 0);
    // Spanning three columns makes (1, 2) reach the last column; RebuildCells drops the covered
    // cells (2, 2) and (3, 2).
    table->GetCell(1, 2)->m_nColSpan = 3;
    table->RebuildCells();
    const auto put = [&](int col, int row)
    {
        auto text = std::make_unique<CTextObj>();
        text->m_rect = CRect(0, 0, 200, 60);
        text->SetPlainText("cell");
        text->m_pOwner = table.get();
        CTextObj* seen = text.get();
        table->GetCell(col, row)->m_pContent = std::move(text);
        return seen;
    };
    CTextObj* middle = put(2, 1);
    CTextObj* last = put(3, 1);
    CTextObj* spanning = put(1, 2);
    table->Layout();
    CTlObjList list;
    CTableObj* seen = table.release();
    list.AddTail(seen);
    ASSERT_TRUE(seen->Ungroup(list));
    // Four objects: the table plus the three texts.
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(middle->WasInLastColumn());
    EXPECT_TRUE(last->WasInLastColumn());
    EXPECT_TRUE(spanning->WasInLastColumn());
}

TEST(TableDocument, DocumentNumberingAndMergeFieldsReachTheContents)
{
    std::vector<std::string> log;
    Document doc;
    auto table = MakeTable(3, 1, CRect(0, 0, 600, 100), 5);
    auto bound = std::make_unique<CTextObj>();
    auto stale = std::make_unique<CTextObj>();
    auto probe = std::make_unique<Probe>(log, "probe");
    bound->SetPlainText("old");
    stale->SetPlainText("kept");
    CTextObj* boundSeen = bound.get();
    CTextObj* staleSeen = stale.get();
    Probe* probeSeen = probe.get();
    table->GetCell(1, 1)->m_pContent = std::move(bound);
    table->GetCell(2, 1)->m_pContent = std::move(stale);
    table->GetCell(3, 1)->m_pContent = std::move(probe);

    // Setting the document must reach every content, texts and other objects alike.
    table->SetDocument(&doc);
    EXPECT_EQ(table->m_pDoc, &doc);
    EXPECT_EQ(boundSeen->m_pDoc, &doc);
    EXPECT_EQ(probeSeen->m_pDoc, &doc);

    // Notify passes the count on unchanged; only the probe logs it.
    table->Notify(-2);
    EXPECT_EQ(log, std::vector<std::string>{"probe notify -2"});

    // Only bound contents take a field.
    boundSeen->SetMergeField(1);
    staleSeen->SetMergeField(1);
    EXPECT_TRUE(table->SetMergeField(2));
    EXPECT_EQ(boundSeen->m_nMergeField, 2);
    EXPECT_EQ(probeSeen->m_nMergeField, 0);

    // A field the document no longer has unbinds its content.
    staleSeen->SetMergeField(3);
    // Field 3 is past the document's two fields, so that text loses its binding but keeps its
    // text, while field 2 fills in "second".
    table->FillFromMergeField(doc, FALSE);
    EXPECT_EQ(std::string(boundSeen->GetText()), "second");
    EXPECT_EQ(staleSeen->m_nMergeField, 0);
    EXPECT_EQ(std::string(staleSeen->GetText()), "kept");
    // TRUE asks for field names, which this document wraps in brackets.
    table->FillFromMergeField(doc, TRUE);
    EXPECT_EQ(std::string(boundSeen->GetText()), "[second]");
}
