/*
 * Keeps a grid of columns and rows, the edge positions along each, and a list of cells that may
 * each hold one label object. Grid changes go through TakeGrid, which resizes the edge arrays,
 * splits them evenly when the rectangle is not empty, and rebuilds the cells. Most calls about
 * state, rotation, document, values, merge fields and data go on to each cell's content and are
 * followed by a fresh Layout. Loading checks the grid and every cell before using them, and reads
 * the cells with the table's own record version in force.
 */
#include "objects/TableObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "objects/PatternStrip.h"
#include "objects/PicturePattern.h"
#include "objects/RecordIo.h"
#include "objects/TextObj.h"
#include "objects/TlDrawTools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

IMPLEMENT_SERIAL(CTableObj, CTlObj, 0)

namespace
{
// Restores the table version that outer tables' cells read with.
class TableVersionScope
{
public:
    // Saves the version in force and sets this table's. A table inside a cell's content therefore
    // puts the outer table's version back when its own load ends.
    explicit TableVersionScope(int version) : m_saved(CTableCell::LoadingTableVersion())
    {
        CTableCell::LoadingTableVersion() = version;
    }
    ~TableVersionScope() { CTableCell::LoadingTableVersion() = m_saved; }
    TableVersionScope(const TableVersionScope&) = delete;
    TableVersionScope& operator=(const TableVersionScope&) = delete;

private:
    int m_saved;
};

// A grid larger than this is not a label's table; it is refused rather
// than laid out.
constexpr int kMaxGridLines = 4096;

// A cell lies in a grid of at most kMaxGridLines lines each way, and no
// span reaches farther than such a grid: a place or span beyond that is a
// damaged record, whose sums of place and span would leave an int.
bool IsCellWithinReach(const CTableCell& cell)
{
    // Each of the four values must lie within plus or minus kMaxGridLines, so a span of 5000 is
    // refused.
    for (const int value : {cell.m_nCol, cell.m_nRow, cell.m_nColSpan, cell.m_nRowSpan})
        if (value < -kMaxGridLines || value > kMaxGridLines)
            return false;
    return true;
}
} // namespace

CTableObj::CTableObj()
{
    // All attributes come from the panel, which sets the grid when the panel is a table panel.
    ApplyPanel(tlattr::kAll);
}

CTableObj::~CTableObj() = default;

BOOL CTableObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    BOOL result = FALSE;
    // kAllPanel takes only the grid, none of the base attributes.
    if (mask != tlattr::kAllPanel)
        result = CTlObj::ApplyPanel(mask, value, panel);
    // The same rule as in CopyAttributes below: any pen but style 5 becomes style 6.
    if (m_logpen.lopnStyle != 5)
        m_logpen.lopnStyle = 6;
    if (auto* table = dynamic_cast<CTablePanel*>(panel);
        table && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        TakeGrid(table->m_nNumClm, table->m_nNumRow, table->m_nAutoSize, table->m_nKeepSize);
        result = TRUE;
    }
    return result;
}

void CTableObj::TakeGrid(int cols, int rows, int autoSize, int keepSize)
{
    cols = std::clamp(cols, 1, kMaxGridLines);
    rows = std::clamp(rows, 1, kMaxGridLines);
    m_bAutoSize = autoSize;
    m_bKeepSize = keepSize;
    // With the same grid and edge arrays of the right size, the edges, the cells and their
    // contents stay as they are.
    if (cols == m_nCols && rows == m_nRows && m_colEdges.GetSize() == cols + 1 &&
        m_rowEdges.GetSize() == rows + 1)
        return;
    m_nCols = cols;
    m_nRows = rows;
    m_colEdges.SetSize(m_nCols + 1);
    m_rowEdges.SetSize(m_nRows + 1);
    // With an empty rectangle, the resized edges are left as SetSize leaves them.
    if (!GetNormalRect().IsRectEmpty())
        SplitEvenly();
    RebuildCells();
}

BOOL CTableObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    if (from == nullptr)
        return FALSE;
    BOOL result = FALSE;
    // Base attributes are copied for a mask whose top bit is clear, or for kAll.
    if (static_cast<int>(mask) >= 0 || mask == tlattr::kAll)
        result = CTlObj::CopyAttributes(from, mask);
    if (m_logpen.lopnStyle != PS_NULL)
        m_logpen.lopnStyle = PS_INSIDEFRAME;
    // Copying from itself changes only the base attributes.
    if (const auto* table = dynamic_cast<const CTableObj*>(from); table && table != this)
    {
        TakeGrid(table->m_nCols, table->m_nRows, table->m_bAutoSize, table->m_bKeepSize);
        if (!GetNormalRect().IsRectEmpty())
            Layout();
        result = TRUE;
    }
    return result;
}

void CTableObj::StoreToPanel(UINT mask, int which, CTlPanel* panel) const
{
    if (panel == nullptr)
        panel = GetPanel();
    if (mask != tlattr::kAllPanel)
        CTlObj::StoreToPanel(mask, which, panel);
    if (auto* table = dynamic_cast<CTablePanel*>(panel);
        table && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        table->m_nNumClm = m_nCols;
        table->m_nNumRow = m_nRows;
        table->m_nAutoSize = m_bAutoSize;
        table->m_nKeepSize = m_bKeepSize;
    }
}

CTlObj* CTableObj::Clone() const
{
    // Cell by cell: a record would rewrite the contents' older drawing
    // modes and leave out what a content doesn't write.
    auto copy = std::make_unique<CTableObj>();
    copy->CopyBaseFields(*this);
    copy->m_nCols = m_nCols;
    copy->m_nRows = m_nRows;
    copy->m_bAutoSize = m_bAutoSize;
    copy->m_bKeepSize = m_bKeepSize;
    copy->m_colEdges.Copy(m_colEdges);
    copy->m_rowEdges.Copy(m_rowEdges);
    copy->m_colScaled = m_colScaled;
    copy->m_rowScaled = m_rowScaled;
    copy->m_nCurrentCell = m_nCurrentCell;
    // Drops the cells the constructor's grid made, so the copy holds only copies of this table's
    // cells.
    copy->m_cells.clear();
    for (const auto& cell : m_cells)
        copy->m_cells.push_back(cell->Copy(*copy));
    return copy.release();
}

void CTableObj::SetStateByte(BYTE state)
{
    CTlObj::SetStateByte(state);
    // The state byte goes to every content as well.
    for (auto& cell : m_cells)
        if (cell->m_pContent)
            cell->m_pContent->SetStateByte(state);
}

CTableCell* CTableObj::GetCell(int col, int row) const
{
    // Only a cell's own place matches, not the places its span covers.
    for (const auto& cell : m_cells)
        if (cell->m_nCol == col && cell->m_nRow == row)
            return cell.get();
    return nullptr;
}

void CTableObj::RebuildCells()
{
    // Cells placed outside the grid are removed first.
    std::erase_if(m_cells,
                  [this](const auto& cell)
                  {
                      return cell->m_nCol < 1 || cell->m_nRow < 1 || cell->m_nCol > m_nCols ||
                             cell->m_nRow > m_nRows;
                  });
    std::vector<BYTE> marks(static_cast<size_t>(m_nCols) * m_nRows, 0);
    auto mark = [&](int col, int row) -> BYTE& { return marks[(row - 1) * m_nCols + (col - 1)]; };
    // Mark 1 is a cell's own place, 2 a place inside another cell's span, and 0 a place with no
    // cell. All marks come from every cell before any is erased.
    for (const auto& cell : m_cells)
        mark(cell->m_nCol, cell->m_nRow) = 1;
    for (const auto& cell : m_cells)
    {
        // Spans under 1 count as 1 and stop at the grid's last line. In a 3 by 2 grid, a cell at
        // (2,1) spanning 5 columns covers (3,1) only.
        const int lastCol = std::min(m_nCols, cell->m_nCol + std::max(cell->m_nColSpan, 1) - 1);
        const int lastRow = std::min(m_nRows, cell->m_nRow + std::max(cell->m_nRowSpan, 1) - 1);
        for (int row = cell->m_nRow; row <= lastRow; ++row)
            for (int col = cell->m_nCol; col <= lastCol; ++col)
                if (row != cell->m_nRow || col != cell->m_nCol)
                    mark(col, row) = 2;
    }
    // A cell whose place lies in another's span is removed along with its content.
    std::erase_if(m_cells, [&](const auto& cell) { return mark(cell->m_nCol, cell->m_nRow) == 2; });
    // Each place with mark 0 gets a new empty cell.
    for (int row = 1; row <= m_nRows; ++row)
        for (int col = 1; col <= m_nCols; ++col)
            if (mark(col, row) == 0)
            {
                m_cells.push_back(std::make_unique<CTableCell>(col, row));
                m_cells.back()->m_pTable = this;
            }
}

void CTableObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsLoading())
    {
        const UINT schema = ar.GetObjectSchema();
        // Schema -1 or any schema up to 1 is read; a higher one is refused.
        if (schema != static_cast<UINT>(-1) && schema > 1)
            ThrowBadSchema(ar);
    }
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kRecordVersion << static_cast<WORD>(m_bAutoSize) << static_cast<WORD>(m_bKeepSize)
           << m_nCols << m_nRows;
        m_colEdges.Serialize(ar);
        m_rowEdges.Serialize(ar);
        ar.WriteCount(m_cells.size());
        for (const auto& cell : m_cells)
            ar.WriteObject(cell.get());
        ar << DWORD{0};
        return;
    }
    const WORD version = LoadWord(ar);
    m_bAutoSize = LoadShort(ar);
    // Records of version 99 or below have no KeepSize word, and the member keeps its value.
    if (version > 99)
        m_bKeepSize = LoadShort(ar);
    m_nCols = LoadInt(ar);
    m_nRows = LoadInt(ar);
    // A grid outside 1 to kMaxGridLines each way is refused before any cell is read.
    if (m_nCols < 1 || m_nRows < 1 || m_nCols > kMaxGridLines || m_nRows > kMaxGridLines)
        ThrowBadIndex(ar);
    m_colEdges.Serialize(ar);
    m_rowEdges.Serialize(ar);
    m_cells.clear();
    {
        // The scope ends after the cells, so the outer version is back for what follows.
        TableVersionScope scope(version);
        const DWORD_PTR count = ar.ReadCheckedCount(2);
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            auto* cell = ar.ReadObjectAs<CTableCell>();
            // Every cell must be a new object, so each unique_ptr in m_cells owns a distinct cell.
            if (cell == nullptr || ar.LastReadWasReference())
                ThrowBadIndex(ar);
            // The cell is taken into the list before the check, so a throw leaves it owned by
            // m_cells.
            m_cells.emplace_back(cell);
            if (!IsCellWithinReach(*cell))
                ThrowBadIndex(ar);
            cell->m_pTable = this;
            if (cell->m_pContent)
                cell->m_pContent->m_pOwner = this;
        }
    }
    LoadDword(ar);
    // Edges that don't match the grid (a damaged record) are split anew.
    if (m_colEdges.GetSize() != m_nCols + 1 || m_rowEdges.GetSize() != m_nRows + 1)
        SplitEvenly();
    LayOutAsStored();
}

int CTableObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 5:
        if (out)
            *static_cast<RECT*>(out) = GetNormalRect();
        return 1;
    case 12:
    case 15:
    case 27:
        // Returns the first non-zero answer from any content, or 0 when none gives one.
        for (const auto& cell : m_cells)
            if (cell->m_pContent)
                if (int answer = cell->m_pContent->QueryState(code, arg, out))
                    return answer;
        return 0;
    case 6:
        Layout();
        return 1;
    case 16:
        if (arg == 0)
            return CTlObj::QueryState(code, arg, out);
        // For a non-zero arg, the answer is 0 while the table's pen has a width, else 1 only when
        // every content answers non-zero.
        if (m_logpen.lopnWidth.x != 0)
            return 0;
        for (const auto& cell : m_cells)
            if (cell->m_pContent && !cell->m_pContent->QueryState(16, arg))
                return 0;
        return 1;
    case 19:
        return out && CellAt(*static_cast<POINT*>(out)) ? 1 : 0;
    case 20:
        // 0: the current cell's content into `out`; 1: the content under
        // the point a TableContentAtPoint carries; 2: whether the handle
        // in `out` is a cell's.
        if (arg == 0 && out)
        {
            const CTableCell* cell = GetCurrentCell();
            *static_cast<CTlObj**>(out) = cell ? cell->m_pContent.get() : nullptr;
            return cell && cell->m_pContent ? 1 : 0;
        }
        if (arg == 1 && out)
        {
            auto* query = static_cast<TableContentAtPoint*>(out);
            const CTableCell* cell = CellAt(query->point);
            query->content = cell ? cell->m_pContent.get() : nullptr;
            return query->content ? 1 : 0;
        }
        if (arg == 2 && out)
            return IsCellHandle(*static_cast<int*>(out)) ? 1 : 0;
        return 0;
    case 22:
        return 65;
    case 23:
        // Answers 4 only with replaced data and no content in any cell.
        if (!m_bChanged)
            return 0;
        for (const auto& cell : m_cells)
            if (cell->m_pContent)
                return 0;
        return 4;
    case 24:
        return 1;
    case 30:
        return 4;
    case 2:
    case 28:
    case 29:
        return 0;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

BOOL CTableObj::SetRotation(int degrees)
{
    const int before = m_nRotation;
    if (!CTlObj::SetRotation(degrees))
        return FALSE;
    // The change is added to every content and folded into 0-359. If m_nRotation goes from 270 to
    // 0, the turn is -270 and a content at 90 goes to 180.
    const int turn = m_nRotation - before;
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->SetRotation(((content->m_nRotation + turn) % 360 + 360) % 360);
    PlaceContents();
    return TRUE;
}

void CTableObj::Notify(int count)
{
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->Notify(count);
    Layout();
}

void CTableObj::SetDocument(ILabelDocument* doc)
{
    CTlObj::SetDocument(doc);
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->SetDocument(doc);
}

void CTableObj::Invalidate(ILabelView* view)
{
    CTlObj::Invalidate(view);
    // Without a particular view, the document refreshes every view of this object for a layout
    // change.
    if (view == nullptr && m_pDoc != nullptr)
        m_pDoc->UpdateObjectViews(this, ILabelDocument::kHintLayout);
}

void CTableObj::ClearValue()
{
    CTlObj::ClearValue();
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->ClearValue();
}

// Mode 1 uses the base fitting and mode 2 fits the grid; any other mode sets the rectangle.
BOOL CTableObj::FitToRect(const RECT& rect, int mode, int anchorHandle)
{
    if (mode == 1)
        return CTlObj::FitToRect(rect, mode, anchorHandle);
    if (mode == 2)
        return FitGridToRect(rect);
    return SetRect(rect);
}

BOOL CTableObj::SetMergeField(int field)
{
    for (auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        // Only contents bound to a merge field change.
        if (content == nullptr || !content->IsBound())
            continue;
        // A field the document no longer has leaves the content unbound.
        if (m_pDoc != nullptr && content->m_nMergeField > m_pDoc->GetMergeFieldCount())
            content->SetMergeField(0);
        else
            content->SetMergeField(field);
    }
    Layout();
    return TRUE;
}

void CTableObj::FillFromMergeField(const ILabelMergeFields& fields, BOOL names)
{
    for (auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        if (content == nullptr || !content->IsBound())
            continue;
        // The check uses the content's current field; a field beyond the source's count leaves the
        // content unbound.
        if (content->m_nMergeField > fields.GetMergeFieldCount())
            content->SetMergeField(0);
        else
            content->FillFromMergeField(fields, names);
    }
    Layout();
}

BOOL CTableObj::ReplaceData(CFile* file, int kind, const BYTE* data)
{
    // Clipboard CSV fills the cells, and without a document it builds a new table.
    if (kind == CCsvClipReader::GetFormatId())
    {
        CCsvClipReader reader;
        if (!reader.Read(data))
            return FALSE;
        PasteCsv(reader, m_pDoc == nullptr);
        return TRUE;
    }
    BOOL taken = FALSE;
    // The position the data starts at; every content that takes the data reads from there.
    const ULONGLONG start = file ? file->GetPosition() : 0;
    for (auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        if (content == nullptr)
            continue;
        if (file == nullptr)
        {
            // Without a file, every content is offered the data.
            if (content->ReplaceData(nullptr, kind, data))
                taken = TRUE;
            continue;
        }
        int takers = 0;
        // Contents that do not take this kind are skipped, and `takers` says how many may take it.
        if (!content->QueryState(27, kind, &takers))
            continue;
        // Every content that takes the data reads it from the start.
        file->Seek(static_cast<LONGLONG>(start), CFile::begin);
        const CRect before = content->GetNormalRect();
        if (!content->ReplaceData(file, kind, data))
            continue;
        taken = TRUE;
        // A content answering 85 to code 22, as a symbol does, is fitted back into the rectangle
        // it had before.
        if (content->QueryState(22) == 85)
            FitInto(*content, before);
        // With fewer than two takers, the first content that takes the data is the only one.
        if (takers < 2)
            break;
    }
    if (taken)
        Layout();
    return taken;
}

BOOL CTableObj::Ungroup(CTlObjList& list)
{
    // A table with a pen width is not ungrouped.
    if (m_logpen.lopnWidth.x != 0)
        return FALSE;
    // The edges are scaled before GetCellRect is read for each content.
    ScaleEdges();
    CTlObj* after = this;
    for (auto& cell : m_cells)
    {
        // Every cell is emptied; a content skipped below is deleted with `content`.
        std::unique_ptr<CTlObj> content = std::move(cell->m_pContent);
        if (content == nullptr || content->QueryState(16, 1))
            continue;
        // The content moves only up or down to its cell's top and keeps its place across.
        content->MoveBy(0, GetCellRect(*cell).top - content->GetNormalRect().top);
        if (auto* text = dynamic_cast<CTextObj*>(content.get()))
            text->TellLastColumn(CellSpan(*cell, true).second == m_nCols);
        // Ownership passes to the list, and the contents are inserted in cell order after the
        // table.
        content->m_pOwner = nullptr;
        CTlObj* loose = content.release();
        list.InsertAfter(after, loose);
        after = loose;
    }
    return TRUE;
}

BOOL CTableObj::MoveBy(int dx, int dy)
{
    if (!CTlObj::MoveBy(dx, dy))
        return FALSE;
    PlaceContents();
    return TRUE;
}

void CTableObj::PasteCsv(const CCsvClipReader& reader, bool newTable)
{
    int firstCol = 1;
    int firstRow = 1;
    // A paste into an existing table starts at the current cell, or at the first cell when none is
    // current.
    if (const CTableCell* current = GetCurrentCell(); current && !newTable)
    {
        firstCol = current->m_nCol;
        firstRow = current->m_nRow;
    }
    if (newTable)
    {
        // An empty rectangle is grown by 720 on each side.
        if (GetNormalRect().IsRectEmpty())
            m_rect.InflateRect(720, 720);
        m_nCols = std::clamp(reader.GetColumnCount(), 1, kMaxGridLines);
        m_nRows = std::clamp(reader.GetLineCount(), 1, kMaxGridLines);
        // The new grid is written back to the panel.
        StoreToPanel(tlattr::kAllPanel);
        SplitEvenly();
        RebuildCells();
    }
    // The new texts take the cells' areas as the edges stand now.
    ScaleEdges();
    for (int row = 0; row < reader.GetLineCount(); ++row)
        for (int col = 0; col < reader.GetColumnCount(); ++col)
        {
            CTableCell* cell = GetCell(firstCol + col, firstRow + row);
            // Places past the grid, or inside another cell's span, have no cell and are skipped.
            if (cell == nullptr)
                continue;
            // The old content goes even for an empty value, which leaves the cell blank.
            cell->m_pContent.reset();
            const CString text = reader.GetCell(row, col);
            if (!text.IsEmpty())
                CreateCellText(*cell, text, false);
        }
    Layout();
}

CTextObj* CTableObj::CreateCellText(CTableCell& cell, const CString& text, bool keepArea)
{
    // An occupied cell gets no text, and the answer is nullptr.
    if (cell.m_pContent != nullptr)
        return nullptr;
    auto content = std::make_unique<CTextObj>();
    // With AutoSize the text keeps its own size (only ever shrinking to
    // its line) and the grid follows it; without, it has a fixed frame that
    // the cell's area scales.
    if (m_bAutoSize)
        content->SwitchToAutoSize();
    else
        content->SetFixedFrame();
    content->m_nBaseSize = kCellTextSize;
    int rotation = m_nRotation;
    // Vertical text is turned a further quarter.
    if (content->m_bVertical)
        rotation += 90;
    content->m_nRotation = rotation % 360;
    CRect area = GetContentArea(cell);
    if (!keepArea)
    {
        // At most a line's length along the reading direction from the
        // area's start. The area's extent across the lines stays: fitting
        // a text to a frame with none would shrink it to its smallest size.
        if (content->m_nRotation == 90 || content->m_nRotation == 270)
            area.bottom = area.top + std::min(area.Height(), kMaxCellLine);
        else
            area.right = area.left + std::min(area.Width(), kMaxCellLine);
    }
    content->m_rect = area;
    content->m_pOwner = this;
    content->SetDocument(m_pDoc);
    content->SetPlainText(text);
    if (m_bAutoSize && !keepArea)
    {
        // Once sized, the frame closes round the text across the lines, as
        // a frame grown from a bare line would.
        const CRect bounds = content->GetTextBounds();
        CRect& frame = content->m_rect;
        if (content->m_nRotation == 90 || content->m_nRotation == 270)
            frame.right = frame.left + std::min(frame.Width(), bounds.Width());
        else
            frame.bottom = frame.top + std::min(frame.Height(), bounds.Height());
        // Lays the text out again in its narrowed frame.
        content->LayOut();
    }
    CTextObj* made = content.get();
    cell.m_pContent = std::move(content);
    // Positions the new content within its cell.
    PlaceContent(cell);
    return made;
}

BOOL CTableObj::PasteFromClipboard(const IClipboardData& clipboard, bool newTable)
{
    CCsvClipReader reader;
    // Clipboard data that cannot be read changes nothing.
    if (!reader.Read(clipboard))
        return FALSE;
    PasteCsv(reader, newTable);
    return TRUE;
}

CString CTableObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kTable);
}
