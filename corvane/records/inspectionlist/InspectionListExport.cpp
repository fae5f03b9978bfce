/*
 * Writes the inspection list's cells, heading row first, either as a quoted CSV file or as an
 * all-text Excel workbook. Both writers pull each cell from the caller's CellText callback, row by
 * row from row -1 (the headings) to rows - 1, so no table is held in memory. On any failure they
 * put a message in `error` and return false. ColumnLetters turns a zero-based column into sheet
 * letters for ExcelRange.
 */
#include "records/inspectionlist/InspectionListExport.h"

#include "base/File.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>

namespace InspectionListExport
{
namespace
{
// Zero-based column to sheet letters, in base 26 with no zero digit. Column 0 gives n = 1, so 'A'.
// Column 26 gives n = 27, so 'A' and then n = 1, which gives 'A' again: "AA". Column 77 gives n =
// 78, so 'Z' and then n = 2, which gives 'B': "BZ".
CString ColumnLetters(int column)
{
    CString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.Insert(0, static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Lets unique_ptr close the file on every early return from WriteCsv.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
} // namespace

// Quotes every field and doubles any quote inside it, so the fields a"b and c become "a""b","c".
// No fields give an empty line.
CString CsvLine(const std::vector<CString>& fields)
{
    CString line;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        CString field = fields[i];
        field.Replace("\"", "\"\"");
        if (i > 0)
            line += ',';
        line += '"' + field + '"';
    }
    return line;
}

bool WriteCsv(const CString& path, int columns, long rows, const CellText& text, CString& error)
{
    std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen(CFile::ToSystemPath(path).c_str(), "wb"));
    if (!file)
    {
        error = "Could not open file for export: " + path;
        return false;
    }
    std::vector<CString> fields(static_cast<std::size_t>(columns));
    // Row -1 asks the callback for the heading texts, so the file has rows + 1 lines.
    for (long row = -1; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
            fields[static_cast<std::size_t>(column)] = text(column, row);
        const CString line = CsvLine(fields) + "\r\n";
        if (std::fwrite(line.GetString(), 1, static_cast<std::size_t>(line.GetLength()),
                        file.get()) != static_cast<std::size_t>(line.GetLength()))
        {
            error = "Could not write the export file " + path;
            return false;
        }
    }
    // The file is released before it is closed, so the deleter does not close it a second time and
    // a failed flush still shows as an error.
    if (std::fclose(file.release()) != 0)
    {
        error = "Could not write the export file " + path;
        return false;
    }
    return true;
}

CString ExcelRange(int columns, long rows)
{
    CString range;
    // With 78 columns and 7 rows this gives "A1:BZ7".
    range.Format("A1:%s%ld", ColumnLetters(columns - 1).GetString(), rows);
    return range;
}

bool WriteExcel(const CString& path, int columns, long rows, const CellText& text, CString& error)
{
    // Rows are written in order, so the workbook keeps only one in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(CFile::ToSystemPath(path).c_str(), &options);
    if (!workbook)
    {
        error = "Could not open file for export: " + path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    // A sheet that cannot be made skips the loop, but the workbook below is still closed and
    // freed.
    bool written = sheet != nullptr;
    for (long row = -1; written && row < rows; ++row)
    {
        for (int column = 0; column < columns && written; ++column)
        {
            const std::string value = text(column, row).ToUtf8();
            // Empty texts are left as blank cells and not written.
            if (value.empty())
                continue;
            // Sheet rows start at 0, so the heading row -1 lands on row 0 and data row r lands on
            // row r + 1.
            written = worksheet_write_string(sheet, static_cast<lxw_row_t>(row + 1),
                                             static_cast<lxw_col_t>(column), value.c_str(),
                                             nullptr) == LXW_NO_ERROR;
        }
    }
    // Closing is what writes the file, so it runs even after a failed cell write, and its own
    // error is added to the message.
    const lxw_error closed = workbook_close(workbook);
    if (!written || closed != LXW_NO_ERROR)
    {
        error = "Could not write the export file " + path;
        if (closed != LXW_NO_ERROR)
            error += CString(": ") + lxw_strerror(closed);
        return false;
    }
    return true;
}
} // namespace InspectionListExport
