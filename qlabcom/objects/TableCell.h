#pragma once
// One cell of a table: its position and spans, its own fill and the label
// object it holds.

#include "base/Object.h"
#include "gdi/GdiTypes.h"
#include "objects/TlObj.h"

#include <memory>

class CTableObj;

class CTableCell : public CObject
{
    DECLARE_SERIAL(CTableCell)

public:
    CTableCell() = default;
    CTableCell(int col, int row, int colSpan = 1, int rowSpan = 1);
    ~CTableCell() override;

    void Serialize(CArchive& ar) override;
    // A cell of `table` with this one's place, spans and fill, holding a
    // clone of this one's content.
    std::unique_ptr<CTableCell> Copy(CTableObj& table) const;

    // The record version of the table being read, for the fill that only
    // newer tables store.
    static int& LoadingTableVersion();

    int m_nCol = 0;
    int m_nRow = 0;
    int m_nColSpan = 1;
    int m_nRowSpan = 1;
    LOGBRUSH m_fill{0, 0, 0};
    CTableObj* m_pTable = nullptr;
    std::unique_ptr<CTlObj> m_pContent;
};
