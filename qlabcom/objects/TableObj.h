#pragma once
// A grid of rows and columns over the object's rectangle; each cell may hold
// a text, barcode or picture object. Cells can span several rows and
// columns.

#include "base/DWordArray.h"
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

    int m_nCols = 1;
    int m_nRows = 1;
    int m_bAutoSize = 1;
    int m_bKeepSize = 1;
    CDWordArray m_colEdges;
    CDWordArray m_rowEdges;

private:
    std::vector<std::unique_ptr<CTableCell>> m_cells;
};
