#pragma once
// The inspection list's texts out of the program, exactly as the grid shows
// them, heading row first: a CSV file with every field quoted and quotes
// doubled, lines ending in CR LF; and an Excel workbook (.xlsx) whose every
// cell is text, as many columns as the list has.

#include "base/String.h"

#include <functional>

namespace InspectionListExport
{
// The text of a cell: row -1 is the heading row.
using CellText = std::function<CString(int column, long row)>;

constexpr const char* kCsvFilter = "CSV (Comma delimited) (*.csv)|*.csv|Text (Comma delimited) "
                                   "(*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr const char* kExcelFilter = "Excel Workbook (*.xlsx)|*.xlsx|All Files (*.*)|*.*||";

// One CSV line of the fields (without its line end).
CString CsvLine(const std::vector<CString>& fields);
// False, with the message to show in `error`, when the file cannot be
// written.
bool WriteCsv(const CString& path, int columns, long rows, const CellText& text, CString& error);
bool WriteExcel(const CString& path, int columns, long rows, const CellText& text, CString& error);
// "A1:BZ7": the range of a sheet of `columns` columns and `rows` rows.
CString ExcelRange(int columns, long rows);
} // namespace InspectionListExport
