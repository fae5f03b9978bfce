/*
 * Shapes the specification list's grid cells on top of the generic ODBC grid source. OpenList
 * opens the query and closes the source again when the first row fails, so the grid shows no
 * headings over an empty list. ColumnName and ReadCell run while the grid paints: the base class
 * reads each cell first, then ReadCell restyles the heading row, numbers the row-header column
 * from 1 and reformats numeric and timestamp values. Cells of other types keep the base class's
 * text.
 */
#include "hydro/station/HydroSpecDataSource.h"

#include "base/OleDateTime.h"
#include "grid/GridCell.h"
#include "grid/GridCellType.h"

#include <cstdlib>

int CHydroSpecDataSource::OpenList(CDatabase* database, const char* sql)
{
    // Any non-zero result from OpenOn is reported as 1, so callers see only 0 or 1.
    if (OpenOn(database, sql) != 0)
        return 1;
    // The error was told as the query opened; an open source would show
    // the headings over rows that never come.
    if (GetRecordset() != nullptr && GetRecordset()->FirstRowFailed())
    {
        // Close drops the recordset, so ColumnName returns -1 and the grid has no headings.
        Close();
        return 1;
    }
    return 0;
}

int CHydroSpecDataSource::ColumnName(int column, CString& name)
{
    if (!GetRecordset())
        return -1;
    // Only columns 0 to 2 have a heading; any other column, including a negative one, gets an
    // empty name.
    name = column >= 0 && column < 3 ? CString(kHeadings[column]) : CString();
    return 0;
}

int CHydroSpecDataSource::ReadCell(int column, long row, CGridCell* cell)
{
    const int result = CGridODBCDataSource::ReadCell(column, row, cell);
    // Row -1 is the heading row, which takes the word-wrap cell type so the "\n" headings show on
    // two lines.
    if (result == 0 && row == -1)
    {
        // The two-line headings wrap, centred.
        cell->SetCellTypeEx(GCT_WORDWRAP);
        cell->SetAlignment(GALIGN_CENTER | GALIGN_VCENTER);
        return 0;
    }
    if (result == 0 && column < 0 && row >= 0)
    {
        CString number;
        // Rows are 0-based in the grid, so row 0 is shown as "1".
        number.Format("%ld", row + 1);
        cell->SetText(number);
        return 0;
    }
    CGridRecordset* rs = GetRecordset();
    // Base-class errors, the row-header column and columns beyond the recordset keep whatever the
    // base read.
    if (result != 0 || rs == nullptr || row < 0 || column < 0 || column >= rs->GetColumnCount())
        return result;
    // A NULL value keeps the base class's text and is not reformatted.
    if (rs->IsNull(column))
        return 0;
    switch (rs->GetColumnValue(column).sqlType)
    {
    case SqlType::Double:
    case SqlType::Numeric:
    case SqlType::Decimal:
    case SqlType::Float:
    case SqlType::Real:
    case SqlType::BigInt:
    {
        CString text;
        // The text is parsed as a double and printed with no decimals, so "12.6" shows as "13".
        text.Format("%.0f", std::strtod(rs->GetText(column), nullptr));
        cell->SetText(text);
        break;
    }
    case SqlType::Timestamp:
    {
        COleDateTime date;
        // Text that does not parse as a date shows a single space; otherwise only the date part is
        // shown.
        cell->SetText(date.ParseDateTime(rs->GetText(column)) ? date.Format(VAR_DATEVALUEONLY)
                                                              : CString(" "));
        break;
    }
    default:
        break;
    }
    return 0;
}
