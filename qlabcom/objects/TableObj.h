#pragma once
// A grid of rows and columns over the object's rectangle; each cell may hold
// a text, barcode or picture object. Cells can span several rows and
// columns.

#include "base/DWordArray.h"
#include "objects/CsvClipReader.h"
#include "objects/TableCell.h"
#include "objects/TablePanel.h"
#include "objects/TlObj.h"

#include <memory>
#include <vector>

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
    int QueryState(int code, int arg = 0, void* out = nullptr) override;

    // Cells outside the grid go, cells covered by another's span go, and
    // every free position gets an empty 1 x 1 cell.
    void RebuildCells();
    CTableCell* GetCell(int col, int row) const;
    const std::vector<std::unique_ptr<CTableCell>>& GetCells() const { return m_cells; }

    BOOL SetRect(const RECT& rect) override;
    int GetHandleCount(int mode) const override;
    // Moves column (or row) line `line` by `offset` units, keeping every
    // cell at least the minimum size; with Ctrl the lines after it move
    // along and the table grows. FALSE when the line stays.
    BOOL MoveLine(bool column, int line, int offset, bool ctrl);
    void Draw(CDC* dc, UINT flags) override;

    // The rectangle the grid fills: the table's inset by half its pen.
    CRect GetInsetRect() const;
    // The edges scaled so that the last one meets the inset width (height)
    // less one, in the table's own unturned frame.
    static std::vector<int> ScaledEdges(const CDWordArray& edges, int extent);
    // A cell's rectangle and its content's area on the label.
    CRect GetCellRect(const CTableCell& cell) const;
    CRect GetContentArea(const CTableCell& cell) const;
    // Columns and rows of equal size over the inset rectangle.
    void SplitEvenly();
    // Edges scaled to the rectangle (for drawing and cell rectangles).
    void ScaleEdges();
    // Edges scaled to the rectangle, contents placed in their cells.
    void Layout();
    // The smallest cell the lines leave room for.
    int MinimumCellSize() const;

    // Pastes the clipboard's "Csv" grid; FALSE when it offers none. A new
    // table takes the grid's size; one on a page pastes from its first cell.
    BOOL PasteFromClipboard(const IClipboardData& clipboard, bool newTable);
    void PasteCsv(const CCsvClipReader& reader, bool newTable);

    int m_nCols = 1;
    int m_nRows = 1;
    int m_bAutoSize = 1;
    int m_bKeepSize = 1;
    CDWordArray m_colEdges;
    CDWordArray m_rowEdges;

private:
    bool IsTurned() const { return m_nRotation == 90 || m_nRotation == 270; }
    // A rectangle of the unturned grid frame on the label.
    CRect LocalToPage(const CRect& local) const;
    void PlaceContent(CTableCell& cell) const;
    void DrawCellLines(CDC* dc, const CRect& cell, int width, COLORREF colour) const;

    std::vector<std::unique_ptr<CTableCell>> m_cells;
    // The edges scaled to the rectangle, as the grid is drawn.
    std::vector<int> m_colScaled;
    std::vector<int> m_rowScaled;
};
