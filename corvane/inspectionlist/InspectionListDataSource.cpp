/*
 * Serves the grid a read-forward view of the list's query. Open runs the SELECT and sorts each
 * result column into text, number or date. FetchRows, reached through RowsPastEnd, formats every
 * row it reads with FormatValue, stores its texts and numeric values side by side, then steps the
 * recordset on. ReadCell, RowText and RowValue answer from that cache and fall back to the
 * recordset's current row past its end. m_nNextRow is the one-based number of the next row to
 * cache, and m_nRequestedRow is the row the grid last asked for.
 */
#include "inspectionlist/InspectionListDataSource.h"

#include "base/MessageBox.h"
#include "base/OleDateTime.h"
#include "grid/GridCell.h"
#include "grid/GridCtrl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
constexpr int kHeadingStyle = 2;
constexpr int kHeadingAlignment = GALIGN_CENTER | GALIGN_VCENTER;
// Cell type ReadCell gives the side heading of the owner's current row.
constexpr int kCurrentRowArrows = 3;

// Reads "year-month-day" with an optional "hour:minute:second". Fewer than three fields, or a date
// that SetDateTime refuses (non-zero return), gives an invalid date. A text holding only the date
// part fills three fields and leaves the time at midnight.
COleDateTime ParseStamp(const CString& text)
{
    // Zeroed so the time fields sscanf does not reach stay 0.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const int fields =
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    COleDateTime date;
    if (fields < 3 || date.SetDateTime(year, month, day, hour, minute, second) != 0)
        date.SetStatus(COleDateTime::invalid);
    return date;
}
} // namespace

CInspectionListDataSource::CInspectionListDataSource()
{
    // Positions of -2 match neither a result column nor the -1 used for headings, so no role
    // matches a column before Open copies a statement in.
    m_statement.positions.fill(-2);
    // The default choice is catalogue indexes 0 through 12, thirteen columns in catalogue order.
    for (DWORD i = 0; i <= 12; ++i)
        m_selected.Add(i);
}

CInspectionListDataSource::~CInspectionListDataSource()
{
    // The recordset is freed by its unique_ptr. Only the cached rows need clearing here.
    ClearRows();
}

int CInspectionListDataSource::Close()
{
    // Close keeps the cached rows. Open clears them separately, after calling this.
    m_recordset.reset();
    m_database = nullptr;
    m_nRequestedRow = 0;
    m_nNextRow = 0;
    return 0;
}

void CInspectionListDataSource::ClearRows()
{
    m_rows.clear();
    m_values.clear();
}

int CInspectionListDataSource::Open(CDatabase* database, const InspectionListStatement& statement)
{
    Close();
    ClearRows();
    m_database = database;
    m_statement = statement;
    m_recordset = std::make_unique<CGridRecordset>(database);
    // Rows are cached here; the recordset only needs the one it stands on.
    m_recordset->SetWindow(2);
    CString error;
    // On failure the recordset is dropped, so HasRows is false and RowCount and ColumnCount report
    // -1.
    if (!m_recordset->Open(statement.select, statement.params, error))
    {
        // The recordset's own report of the failure, as it stands: the list
        // adds no words to it.
        m_recordset.reset();
        AfxMessageBox(error, MB_ICONEXCLAMATION);
        return 1;
    }
    m_sql = statement.select;
    m_nRequestedRow = 0;
    // Every column starts as Text, and only the SQL types listed below become Number or Date.
    // ColumnKind and CurrentValue read these kinds for as long as this query stays open.
    m_kinds.assign(static_cast<std::size_t>(m_recordset->GetColumnCount()), ValueKind::Text);
    for (int i = 0; i < m_recordset->GetColumnCount(); ++i)
        switch (m_recordset->GetColumnValue(i).sqlType)
        {
        case SqlType::Integer:
        case SqlType::SmallInt:
        case SqlType::TinyInt:
        case SqlType::BigInt:
        case SqlType::Double:
        case SqlType::Real:
        case SqlType::Float:
        case SqlType::Numeric:
        case SqlType::Decimal:
            m_kinds[static_cast<std::size_t>(i)] = ValueKind::Number;
            break;
        case SqlType::Date:
        case SqlType::Timestamp:
            m_kinds[static_cast<std::size_t>(i)] = ValueKind::Date;
            break;
        default:
            break;
        }
    return 0;
}

const char* CInspectionListDataSource::ValueFormat(int resultColumn) const
{
    // An absent recordset or out-of-range column gives "", which WriteExcel turns into the
    // reader's short date.
    if (!m_recordset || resultColumn < 0 || resultColumn >= m_recordset->GetColumnCount())
        return "";
    // The number format of a spreadsheet that shows the value as the list
    // does (FormatValue); "" for the spreadsheet's own short date.
    switch (m_recordset->GetColumnValue(resultColumn).sqlType)
    {
    case SqlType::Double:
    case SqlType::Real:
    case SqlType::Float:
    case SqlType::Numeric:
    case SqlType::Decimal:
        // Matches FormatValue: actual pressure is written with "%.0f", so a stored 1234.56 shows
        // as 1235 with format "0". Other decimals show as 1234.56 with "0.00".
        return resultColumn == m_statement.Position(ReportCatalogue::kActualPressure) ? "0"
                                                                                      : "0.00";
    case SqlType::Date:
        return "dd mmm yyyy";
    case SqlType::Timestamp:
        // These three date columns show as date-only in FormatValue, and "" stands for the local
        // short date. Other timestamps show as month and year.
        if (resultColumn == m_statement.inspectionDatePosition ||
            resultColumn == m_statement.Position(ReportCatalogue::kHydroTestDate) ||
            resultColumn == m_statement.Position(ReportCatalogue::kFailureRejectDate))
            return "";
        return "mm/yyyy";
    default:
        // Integer types, and any type not listed above, get "0".
        return "0";
    }
}

CInspectionListDataSource::ValueKind CInspectionListDataSource::ColumnKind(int resultColumn) const
{
    if (resultColumn < 0 || resultColumn >= static_cast<int>(m_kinds.size()))
        return ValueKind::Text;
    return m_kinds[static_cast<std::size_t>(resultColumn)];
}

// Number columns parse with strtod and refuse infinities and NaN. Date columns go through
// ParseStamp and give the OLE day count in m_dt. A NULL, a text column or an unparsable date gives
// false and leaves `value` untouched.
bool CInspectionListDataSource::CurrentValue(int column, double& value) const
{
    if (!m_recordset || m_recordset->IsNull(column))
        return false;
    const CString& text = m_recordset->GetText(column);
    switch (ColumnKind(column))
    {
    case ValueKind::Number:
        value = std::strtod(text, nullptr);
        return std::isfinite(value);
    case ValueKind::Date:
    {
        const COleDateTime date = ParseStamp(text);
        if (date.GetStatus() != COleDateTime::valid)
            return false;
        value = date.m_dt;
        return true;
    }
    default:
        return false;
    }
}

// A NaN in m_values marks a cell with no number, so it is reported as false, the same as a row
// outside the cache.
bool CInspectionListDataSource::RowValue(long row, int resultColumn, double& value) const
{
    if (row < 0 || row >= static_cast<long>(m_values.size()))
        return false;
    const auto& values = m_values[static_cast<std::size_t>(row)];
    if (resultColumn < 0 || resultColumn >= static_cast<int>(values.size()) ||
        std::isnan(values[static_cast<std::size_t>(resultColumn)]))
        return false;
    value = values[static_cast<std::size_t>(resultColumn)];
    return true;
}

bool CInspectionListDataSource::HasRows() const
{
    return m_recordset && m_recordset->GetRecordCount() > 0;
}

long CInspectionListDataSource::RowCount()
{
    // With no open query, -1 tells the grid there is nothing to show.
    if (!m_recordset)
        return -1;
    // The grid is told of at most one row, and it asks for the rest through RowsPastEnd. Calling
    // this also resets the next row to cache back to the first.
    m_nNextRow = HasRows() ? 1 : 0;
    return m_nNextRow;
}

int CInspectionListDataSource::ColumnCount()
{
    if (!m_recordset)
        return -1;
    // The statement's hidden columns are read and cached but are not counted as grid columns.
    return m_recordset->GetColumnCount() - m_statement.hiddenCount;
}

int CInspectionListDataSource::ColumnName(int column, CString& name)
{
    // Headings come from m_selected, so a grid column beyond the chosen indexes gets -1 and no
    // name.
    if (column < 0 || column >= m_selected.GetSize())
        return -1;
    const DWORD index = m_selected[column];
    if (!ReportCatalogue::IsValid(index))
        return -1;
    name = ReportCatalogue::ListCaption(static_cast<int>(index), m_bProvincePostal);
    const char* printCaption = ReportCatalogue::PrintCaption(static_cast<int>(index));
    // A print caption replaces the list caption only when print captions are on and the catalogue
    // has a non-empty one.
    if (m_bPrintCaptions && *printCaption != '\0')
        name = printCaption;
    return 0;
}

// Only records the row. Texts come from the cache, so the recordset never moves back.
int CInspectionListDataSource::MoveToRow(long row)
{
    m_nRequestedRow = row;
    return 0;
}

CString CInspectionListDataSource::FormatValue(int column) const
{
    CString text;
    // An absent recordset, a bad column or NULL gives an empty text.
    if (!m_recordset || column < 0 || column >= m_recordset->GetColumnCount() ||
        m_recordset->IsNull(column))
        return text;
    const CString& value = m_recordset->GetText(column);
    const bool actualPressure = column == m_statement.Position(ReportCatalogue::kActualPressure);
    switch (m_recordset->GetColumnValue(column).sqlType)
    {
    case SqlType::Char:
    case SqlType::VarChar:
    case SqlType::LongVarChar:
        return value;
    case SqlType::Integer:
        text.Format("%ld", std::strtol(value, nullptr, 10));
        return text;
    case SqlType::SmallInt:
        text.Format("%d", static_cast<int>(std::strtol(value, nullptr, 10)));
        return text;
    case SqlType::TinyInt:
        // Converting through unsigned char keeps the shown value within 0 to 255.
        text.Format("%d", static_cast<unsigned char>(std::strtol(value, nullptr, 10)));
        return text;
    case SqlType::Bit:
        return std::strtol(value, nullptr, 10) != 0 ? "Yes" : "No";
    case SqlType::BigInt:
        text.Format("%.0f", std::strtod(value, nullptr));
        return text;
    case SqlType::Double:
    case SqlType::Real:
    case SqlType::Float:
    case SqlType::Numeric:
    case SqlType::Decimal:
        text.Format(actualPressure ? "%.0f" : "%.2f", std::strtod(value, nullptr));
        return text;
    case SqlType::Date:
        return ParseStamp(value).Format("%d %b %Y");
    case SqlType::Time:
        return value;
    case SqlType::Timestamp:
    {
        const COleDateTime date = ParseStamp(value);
        if (date.GetStatus() != COleDateTime::valid)
            return " ";
        if (column == m_statement.inspectionDatePosition ||
            column == m_statement.Position(ReportCatalogue::kHydroTestDate) ||
            column == m_statement.Position(ReportCatalogue::kFailureRejectDate))
            return date.Format(VAR_DATEVALUEONLY);
        return date.Format("%m/%Y");
    }
    case SqlType::Binary:
    case SqlType::VarBinary:
    case SqlType::LongVarBinary:
        return "*Blob File*";
    default:
        AfxMessageBox("Hey - type not found!");
        return text;
    }
}

int CInspectionListDataSource::RowsPastEnd(long knownRows, long wanted, long* found)
{
    return FetchRows(wanted, found);
}

int CInspectionListDataSource::FetchRows(long wanted, long* found)
{
    *found = 0;
    // Nothing more is read when the query has no rows, or when reading has started and the
    // recordset is already at its end.
    if (!HasRows() || (m_nNextRow > 1 && m_recordset->IsEOF()))
        return 0;
    // A fetch right after Open, before RowCount, would otherwise compute index -1. This starts it
    // at row 1, cache index 0.
    if (m_nNextRow < 1)
        m_nNextRow = 1;
    const int columns = m_recordset->GetColumnCount();
    // Index of the record ID column, compared with m_nRememberedID below.
    const int idColumn = m_statement.IdPosition();
    for (;;)
    {
        std::vector<CString> row(static_cast<std::size_t>(columns));
        std::vector<double> values(static_cast<std::size_t>(columns),
                                   std::numeric_limits<double>::quiet_NaN());
        for (int i = 0; i < columns; ++i)
        {
            row[static_cast<std::size_t>(i)] = FormatValue(i);
            double value = 0;
            if (CurrentValue(i, value))
                values[static_cast<std::size_t>(i)] = value;
        }
        // The current row goes in at m_nNextRow - 1. Both vectors grow together, so m_rows and
        // m_values always have the same length.
        const long index = m_nNextRow - 1;
        // Record ID 0 means none is remembered, and the ID column's text is read with atoi. With
        // an ID of 57, the first row whose ID text is "57" writes its index to the pointer.
        if (m_pRememberedRow && m_nRememberedID != 0 &&
            std::atoi(row[static_cast<std::size_t>(idColumn)]) == m_nRememberedID)
            *m_pRememberedRow = index;
        if (static_cast<long>(m_rows.size()) <= index)
        {
            m_rows.resize(static_cast<std::size_t>(index) + 1);
            m_values.resize(static_cast<std::size_t>(index) + 1);
        }
        m_rows[static_cast<std::size_t>(index)] = std::move(row);
        m_values[static_cast<std::size_t>(index)] = std::move(values);
        ++m_nNextRow;
        ++*found;
        ++m_nRequestedRow;

        CString error;
        // The recordset steps one row on after each cache, so it stands on the next row to read.
        if (!m_recordset->MoveTo(m_recordset->GetPosition() + 1, error))
        {
            // A database error stops paging without a word; the rows read
            // so far stay, and the filter line's count still says how many
            // the query holds.
            if (!error.IsEmpty())
                return 1;
            if (*found > 0)
                --*found;
            break;
        }
        // Stops once `wanted` rows have been read in this call. The recordset is left on the first
        // row not yet cached.
        if (*found >= wanted)
            break;
    }
    return 0;
}

CString CInspectionListDataSource::RowText(long row, int resultColumn) const
{
    // Rows inside the cache return their stored text. Any other row number gets the recordset's
    // current row, whichever row was asked for.
    if (row >= 0 && row < static_cast<long>(m_rows.size()))
    {
        const auto& cached = m_rows[static_cast<std::size_t>(row)];
        if (resultColumn >= 0 && resultColumn < static_cast<int>(cached.size()))
            return cached[static_cast<std::size_t>(resultColumn)];
        return CString();
    }
    return FormatValue(resultColumn);
}

bool CInspectionListDataSource::IsRowDeleted(long row) const
{
    // A row counts as deleted only when its IsDeleted text is exactly "1".
    return RowText(row, m_statement.IsDeletedPosition()) == "1";
}

int CInspectionListDataSource::ReadCell(int column, long row, CGridCell* cell)
{
    if (!m_recordset)
        return 1;
    // Row -1 is the heading row. It takes its caption from ColumnName and the heading style.
    if (row == -1)
    {
        CString name;
        ColumnName(column, name);
        cell->SetText(name);
        cell->SetCellTypeEx(kHeadingStyle);
        cell->SetAlignment(kHeadingAlignment);
        return 0;
    }
    if (column < 0)
    {
        if (m_pOwner && row == m_pOwner->GetCurrentRow())
            cell->SetCellType(kCurrentRowArrows);
        return 0;
    }
    if (row < 0)
        return 0;
    // A row that differs from the last one requested is recorded first. The text then comes from
    // the cache by that row.
    if (row != m_nRequestedRow)
    {
        const int moved = MoveToRow(row);
        if (moved != 0)
            return moved;
    }
    cell->SetText(RowText(m_nRequestedRow, column));
    return 0;
}
