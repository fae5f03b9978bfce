/*
 * Reads and writes one table cell's record: its place, its spans, its content as a stand-alone
 * object, a zero DWORD and the fill brush, in that order. Loading reads the fill only when
 * LoadingTableVersion is 110 or more; the table sets that value while it reads its cells. Copy
 * rebuilds a cell for another table.
 */
#include "objects/TableCell.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "objects/TableObj.h"
#include "objects/TlObjList.h"

IMPLEMENT_SERIAL(CTableCell, CObject, 0)

CTableCell::CTableCell(int col, int row, int colSpan, int rowSpan)
    : m_nCol(col), m_nRow(row), m_nColSpan(colSpan), m_nRowSpan(rowSpan)
{
}

CTableCell::~CTableCell() = default;

std::unique_ptr<CTableCell> CTableCell::Copy(CTableObj& table) const
{
    auto copy = std::make_unique<CTableCell>(m_nCol, m_nRow, m_nColSpan, m_nRowSpan);
    copy->m_fill = m_fill;
    // The copy and its cloned content point at the new table, not at this cell's table.
    copy->m_pTable = &table;
    if (m_pContent)
    {
        copy->m_pContent.reset(m_pContent->Clone());
        if (copy->m_pContent)
            copy->m_pContent->m_pOwner = &table;
    }
    return copy;
}

int& CTableCell::LoadingTableVersion()
{
    // The value is 110 outside any table's load, so a cell read on its own expects a fill.
    thread_local int version = 110;
    return version;
}

void CTableCell::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        ar << m_nCol << m_nRow << m_nColSpan << m_nRowSpan;
        ar.WriteObject(m_pContent.get());
        ar << DWORD{0};
        StoreBrush(ar, m_fill);
        return;
    }
    m_nCol = LoadInt(ar);
    m_nRow = LoadInt(ar);
    m_nColSpan = LoadInt(ar);
    m_nRowSpan = LoadInt(ar);
    m_pContent.reset(ReadStandAloneObject(ar));
    // The zero DWORD is read and not checked.
    LoadDword(ar);
    if (LoadingTableVersion() >= 110)
        m_fill = LoadBrush(ar);
}
