#include "objects/TableObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

#include <algorithm>

IMPLEMENT_SERIAL(CTableObj, CTlObj, 0)

namespace
{
// Restores the table version that outer tables' cells read with.
class TableVersionScope
{
public:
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
} // namespace

CTableObj::CTableObj()
{
    ApplyPanel(tlattr::kAll);
}

CTableObj::~CTableObj() = default;

BOOL CTableObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    BOOL result = FALSE;
    if (mask != tlattr::kAllPanel)
        result = CTlObj::ApplyPanel(mask, value, panel);
    if (m_logpen.lopnStyle != 5)
        m_logpen.lopnStyle = 6;
    if (auto* table = dynamic_cast<CTablePanel*>(panel);
        table && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        m_nCols = std::clamp(table->m_nNumClm, 1, kMaxGridLines);
        m_nRows = std::clamp(table->m_nNumRow, 1, kMaxGridLines);
        m_bAutoSize = table->m_nAutoSize;
        m_bKeepSize = table->m_nKeepSize;
        m_colEdges.SetSize(m_nCols + 1);
        m_rowEdges.SetSize(m_nRows + 1);
        RebuildCells();
        result = TRUE;
    }
    return result;
}

CTableCell* CTableObj::GetCell(int col, int row) const
{
    for (const auto& cell : m_cells)
        if (cell->m_nCol == col && cell->m_nRow == row)
            return cell.get();
    return nullptr;
}

void CTableObj::RebuildCells()
{
    std::erase_if(m_cells,
                  [this](const auto& cell)
                  {
                      return cell->m_nCol < 1 || cell->m_nRow < 1 || cell->m_nCol > m_nCols ||
                             cell->m_nRow > m_nRows;
                  });
    std::vector<BYTE> marks(static_cast<size_t>(m_nCols) * m_nRows, 0);
    auto mark = [&](int col, int row) -> BYTE& { return marks[(row - 1) * m_nCols + (col - 1)]; };
    for (const auto& cell : m_cells)
        mark(cell->m_nCol, cell->m_nRow) = 1;
    for (const auto& cell : m_cells)
    {
        const int lastCol = std::min(m_nCols, cell->m_nCol + std::max(cell->m_nColSpan, 1) - 1);
        const int lastRow = std::min(m_nRows, cell->m_nRow + std::max(cell->m_nRowSpan, 1) - 1);
        for (int row = cell->m_nRow; row <= lastRow; ++row)
            for (int col = cell->m_nCol; col <= lastCol; ++col)
                if (row != cell->m_nRow || col != cell->m_nCol)
                    mark(col, row) = 2;
    }
    std::erase_if(m_cells, [&](const auto& cell) { return mark(cell->m_nCol, cell->m_nRow) == 2; });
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
    if (version > 99)
        m_bKeepSize = LoadShort(ar);
    m_nCols = LoadInt(ar);
    m_nRows = LoadInt(ar);
    if (m_nCols < 1 || m_nRows < 1 || m_nCols > kMaxGridLines || m_nRows > kMaxGridLines)
        ThrowBadIndex(ar);
    m_colEdges.Serialize(ar);
    m_rowEdges.Serialize(ar);
    m_cells.clear();
    {
        TableVersionScope scope(version);
        const DWORD_PTR count = ar.ReadCheckedCount(2);
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            auto* cell = ar.ReadObjectAs<CTableCell>();
            if (cell == nullptr || ar.LastReadWasReference())
                ThrowBadIndex(ar);
            m_cells.emplace_back(cell);
            cell->m_pTable = this;
            if (cell->m_pContent)
                cell->m_pContent->m_pOwner = this;
        }
    }
    LoadDword(ar);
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
        for (const auto& cell : m_cells)
            if (cell->m_pContent)
                if (int answer = cell->m_pContent->QueryState(code, arg, out))
                    return answer;
        return 0;
    case 22:
        return 65;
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
