#pragma once
// A grid of rows and columns over the object's rectangle; each cell may hold
// a text, barcode or picture object. Cells can span several rows and
// columns.

#include "base/DWordArray.h"
#include "objects/CsvClipReader.h"
#include "objects/TableCell.h"
#include "objects/TablePanel.h"
#include "objects/TlObj.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CTextObj;

// What QueryState(20, 1, out) asks a table: `point` (on the label) goes in,
// and `content` comes back as the content of the cell under it, null for
// an empty cell or a point outside the grid. The answer is 1 only when a
// content was found.
struct TableContentAtPoint
{
    POINT point{};
    CTlObj* content = nullptr;
};

class CTableObj : public CTlObj
{
    DECLARE_SERIAL(CTableObj)

public:
    static constexpr WORD kRecordVersion = 110;

    CTableObj();
    ~CTableObj() override;

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x3F; }
    CTlPanel* GetPanel() const override { return CTlPanel::GetShared<CTablePanel>(); }
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    CString GetTypeName() const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    // The base's groups (for -1 or a mask that isn't negative), a pen
    // style other than null turned into inside-frame; from another table
    // its grid and flags too, whatever the mask.
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    void StoreToPanel(UINT mask, int which = 0, CTlPanel* panel = nullptr) const override;
    // The record's copy, and the current cell, which the record doesn't
    // hold.
    CTlObj* Clone() const override;
    void SetStateByte(BYTE state) override;

    // Cells outside the grid go, cells covered by another's span go, and
    // every free position gets an empty 1 x 1 cell.
    void RebuildCells();
    CTableCell* GetCell(int col, int row) const;
    const std::vector<std::unique_ptr<CTableCell>>& GetCells() const { return m_cells; }

    BOOL SetRect(const RECT& rect) override;
    // Fitting by the edges (FitToRect's mode 2): the grid is stretched to
    // the rectangle in proportion, the contents keep their own sizes and
    // are placed in their stretched cells, and a column or row only grows
    // where what it holds no longer fits; the rectangle is worked out from
    // the edges again from the corner the table's turn starts from.
    // Contents are never shrunk, so the table is never smaller than they.
    BOOL FitGridToRect(const RECT& rect);
    int GetHandleCount(int mode) const override;
    POINT GetHandlePoint(int handle, int mode) const override;
    RECT GetHandleRect(int handle, SIZE handleHalf, int mode) const override;
    int HitTest(POINT point, SIZE handleHalf, int mode) const override;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // Turns the table and every content by the same angle, then places
    // the contents in their cells again.
    BOOL SetRotation(int degrees) override;
    // The numbering step passed to every content, then a new layout.
    void Notify(int count) override;
    // The document, for the table and every content.
    void SetDocument(ILabelDocument* doc) override;
    // The table's value and every content's.
    void ClearValue() override;
    // As every object, and the views are also told that the layout
    // changed (hint 7): the table may have moved with it.
    void Invalidate(ILabelView* view = nullptr) override;
    // Mode 1 as every object, mode 2 by the edges (FitGridToRect), other
    // modes SetRect.
    BOOL FitToRect(const RECT& rect, int mode, int anchorHandle = 0) override;
    // The table's own handles are its lines and cells: it draws none.
    void DrawHandles(CDC* dc, int mode) const override {}
    // "Csv" clipboard data pastes a grid; any other kind is offered to the
    // contents (see the definition).
    BOOL ReplaceData(CFile* file, int kind, const BYTE* data) override;
    // Only bound contents take the field; the table is laid out again.
    BOOL SetMergeField(int field) override;
    // Bound contents take their field's text; a content bound to a field
    // the document no longer has is unbound. Then a new layout.
    void FillFromMergeField(const ILabelMergeFields& fields, BOOL names) override;
    // The contents become loose objects of `list`, just after the table
    // and in the order of the cells, with no owner; empty ones are
    // deleted. Refused for a table whose lines are drawn.
    BOOL Ungroup(CTlObjList& list) override;
    BOOL MoveBy(int dx, int dy) override;
    // The contents' descriptions, each in a section numbered on from the
    // export's own counters; the table has no keys of its own.
    BOOL WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, IniExportContext& context) override;

    // Handle numbers: 9 + i for column line i, m_nCols + 10 + j for row
    // line j, 1024 + (row - 1) * m_nCols + (col - 1) for a cell.
    int ColumnLineHandle(int line) const { return 9 + line; }
    int RowLineHandle(int line) const { return m_nCols + 10 + line; }
    int CellHandle(int col, int row) const { return 1024 + (row - 1) * m_nCols + (col - 1); }
    bool IsCellHandle(int handle) const;
    // The cell whose 1 x 1 area holds the point (its own cell, for a
    // position another cell spans), null outside the grid.
    CTableCell* CellAt(POINT point) const;
    CTableCell* GetCurrentCell() const;
    int m_nCurrentCell = 0;
    // Whether Ctrl is held while a line handle is dragged; the window
    // layer installs the keyboard's state.
    static std::function<bool()>& CtrlKeyState();
    // Moves column (or row) line `line` by `offset` units, keeping every
    // cell at least the minimum size; with Ctrl the lines after it move
    // along and the table grows. FALSE when the line stays.
    BOOL MoveLine(bool column, int line, int offset, bool ctrl);
    // Feedback while a handle is dragged, with the context's pen and
    // raster operation: a line handle draws its line where it would go,
    // across the whole table, and the table's outline as it would be; a
    // cell handle draws its content's shape centred on the point; handles
    // 1-8 the moved rectangle. `out` gets the rectangle drawn. The table
    // itself does not change; drawn twice with an inverting operation the
    // feedback is gone again.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    void Draw(CDC* dc, UINT flags) override;

    // The rectangle the grid fills: the table's inset by half its pen.
    CRect GetInsetRect() const;
    // The edges scaled so that the last one meets the inset width (height)
    // less one, in the table's own unturned frame.
    static std::vector<int> ScaledEdges(const CDWordArray& edges, int extent);
    // A cell's rectangle and its content's area on the label.
    CRect GetCellRect(const CTableCell& cell) const;
    // `roomy` insets by 31 units beside the pen instead of 11.
    CRect GetContentArea(const CTableCell& cell, bool roomy = false) const;
    // Columns and rows of equal size over the inset rectangle.
    void SplitEvenly();
    // Every column and row the smallest cell size.
    void SplitSmallest();
    // The columns after `col` and the rows after `row` take their sizes.
    void CopySizesFrom(int col, int row);
    // Edges scaled to the rectangle (for drawing and cell rectangles).
    void ScaleEdges();
    // After a change of size: contents fitted into their cells (unless the
    // rectangle follows the contents and `fitContents` is false; texts
    // take the table's AutoSize setting first), edges
    // scaled to the rectangle, columns and rows sized to what the cells
    // hold, the rectangle recomputed from the edges, contents placed.
    void Layout(bool fitContents = false);
    // After reading: the edges scaled to the stored rectangle and the
    // contents placed in their cells, every size as it was stored.
    void LayOutAsStored();
    // How columns (rows) are sized: to the contents alone, growing only,
    // or growing with each end written back at once (after a line moved).
    enum class SizeMode
    {
        Measure,
        Grow,
        GrowInPlace
    };
    void SizeEdges(bool columns, SizeMode mode);
    // The smallest cell the lines leave room for.
    int MinimumCellSize() const;

    // Pastes the clipboard's "Csv" grid; FALSE when it offers none. A new
    // table takes the grid's size; one on a page pastes from its first cell.
    BOOL PasteFromClipboard(const IClipboardData& clipboard, bool newTable);
    void PasteCsv(const CCsvClipReader& reader, bool newTable);
    // A new text holding `text` in an empty cell (null when the cell has a
    // content): it takes the table's AutoSize setting (automatic size, or
    // a fixed frame), turn and base size kCellTextSize, and unless
    // `keepArea` its rectangle is at most kMaxCellLine long along its
    // reading direction from the start of the cell's area. It is placed in
    // the cell.
    CTextObj* CreateCellText(CTableCell& cell, const CString& text, bool keepArea);
    static constexpr int kMaxCellLine = 1000;
    // The size a cell's new text fits from (its base size).
    static constexpr int kCellTextSize = 720;
    // The text-control modes of a cell's text with and without AutoSize.
    static constexpr int kAutoSizeTextMode = 2;
    static constexpr int kFixedFrameTextMode = 0;

    int m_nCols = 1;
    int m_nRows = 1;
    int m_bAutoSize = 1;
    int m_bKeepSize = 1;
    CDWordArray m_colEdges;
    CDWordArray m_rowEdges;

private:
    bool IsTurned() const { return m_nRotation == 90 || m_nRotation == 270; }
    std::pair<LONG, LONG> ExtentFromEdges() const;
    // Takes a grid size and flags given by a panel or another table; a new
    // grid is split evenly and its cells rebuilt.
    void TakeGrid(int cols, int rows, int autoSize, int keepSize);
    static LONG HeldCoordinate(long long value);
    // A rectangle of the unturned grid frame on the label, and a point of
    // the label in that frame.
    CRect LocalToPage(const CRect& local) const;
    POINT PageToLocal(POINT point) const;
    // The content's length along the columns (or rows) of the grid.
    int ContentExtent(const CTlObj& content, bool columns) const;
    void FitContents();
    // A content set into an area: in proportion when it answers
    // QueryState(26), else given the area as its rectangle.
    static void FitInto(CTlObj& content, const CRect& area);
    // The rectangle from the last edges and the pen, anchored at the corner
    // the table's rotation starts from.
    void RectFromEdges();
    void PlaceContents();
    // The scaled edges become the edges.
    void AdoptScaledEdges();
    // The edge steps of moving a line: the moved line kept a minimum cell
    // from its neighbours (with Ctrl the following lines move along), and
    // edge 0 back at 0. The answer is how far the line moved.
    int ShiftLine(bool column, int line, int offset, bool ctrl);
    // The rectangle from the moved edges; a line on the table's left or top
    // side in the page moves the table by `moved`.
    void RectAfterLineMove(bool column, int line, int moved, bool ctrl);
    // The cell's first and last column (or row), spans clipped to the grid.
    std::pair<int, int> CellSpan(const CTableCell& cell, bool columns) const;
    void PlaceContent(CTableCell& cell) const;
    // A cell's own pattern or picture fill, else the table's brush when
    // that is a solid, pattern or picture brush.
    void FillCell(CDC* dc, const CRect& cell, const LOGBRUSH& own) const;
    void DrawCellLines(CDC* dc, const CRect& cell, int width, COLORREF colour,
                       bool widenThin) const;

    std::vector<std::unique_ptr<CTableCell>> m_cells;
    // The edges scaled to the rectangle, as the grid is drawn.
    std::vector<int> m_colScaled;
    std::vector<int> m_rowScaled;
};
