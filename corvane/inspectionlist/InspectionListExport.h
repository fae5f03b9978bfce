#pragma once
// The inspection list's texts out of the program, exactly as the grid shows
// them, heading row first: a CSV file in UTF-8 with every field quoted and
// quotes doubled, lines ending in CR LF; and an Excel workbook (.xlsx) of as
// many columns as the list has, whose numbers and dates are numbers and
// dates in the format the list shows them in, the rest text.

#include "base/String.h"

#include <functional>
#include <vector>

namespace InspectionListExport
{
// The text of a cell: row -1 is the heading row.
using CellText = std::function<CString(int column, long row)>;

constexpr const char* kCsvFilter = "CSV (Comma delimited) (*.csv)|*.csv|Text (Comma delimited) "
                                   "(*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr const char* kExcelFilter = "Excel Workbook (*.xlsx)|*.xlsx|All Files (*.*)|*.*||";

// One spreadsheet cell: a text, or a number (a date is an OLE date, the
// day count spreadsheets use) shown in a number format ("" for the
// reader's own short date).
struct Cell
{
    CString text;
    bool number = false;
    double value = 0;
    CString format;
};
using CellValue = std::function<Cell(int column, long row)>;

// One CSV line of the fields (without its line end).
CString CsvLine(const std::vector<CString>& fields);
// False, with the message to show in `error`, when the file cannot be
// written.
bool WriteCsv(const CString& path, int columns, long rows, const CellText& text, CString& error);
bool WriteExcel(const CString& path, int columns, long rows, const CellValue& cell, CString& error);
// "A1:BZ7": the range of a sheet of `columns` columns and `rows` rows.
CString ExcelRange(int columns, long rows);
} // namespace InspectionListExport
