/*
 * Writes the list out by asking a callback for every cell: row -1 (the headings) first, then rows
 * 0 to rows - 1. WriteCsv quotes each field through CsvLine and writes the bytes of each line as
 * given. WriteExcel loads the libxlsxwriter calls and writes a constant-memory workbook row by
 * row. It shares one format object per distinct number format and always closes the workbook, so a
 * close error can be added to the message.
 */
#include "inspectionlist/InspectionListExport.h"

#include "base/File.h"
#include "inspectionlist/XlsxWriterCalls.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace InspectionListExport
{
namespace
{
// Spreadsheet column letters, counted in base 26 with no zero digit. Column 0 gives "A" and column
// 25 gives "Z". Column 27 makes n 28, which gives 'B' and then n 1 gives 'A', so the result is
// "AB".
CString ColumnLetters(int column)
{
    CString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.Insert(0, static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// The built-in number format of a short date in the reader's locale.
constexpr uint8_t kLocalShortDate = 14;

// Deleter that lets the FILE close on every early return from WriteCsv.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
} // namespace

CString CsvLine(const std::vector<CString>& fields)
{
    CString line;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        CString field = fields[i];
        // Inner quotes are doubled and every field is quoted, so a field a"b goes out as "a""b"
        // and commas inside fields stay safe.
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
    // Row -1 asks the callback for the heading texts, so the file holds rows + 1 lines.
    for (long row = -1; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
            fields[static_cast<std::size_t>(column)] = text(column, row);
        // The texts go out in the program's own code page, as they are.
        const CString line = CsvLine(fields) + "\r\n";
        const auto length = static_cast<std::size_t>(line.GetLength());
        if (std::fwrite(line.GetString(), 1, length, file.get()) != length)
        {
            error = "Could not write the export file " + path;
            return false;
        }
    }
    // Released first so the deleter does not close the file a second time. fclose flushes buffered
    // bytes, so its failure counts as a write failure.
    if (std::fclose(file.release()) != 0)
    {
        error = "Could not write the export file " + path;
        return false;
    }
    return true;
}

// libxlsxwriter's calls; WriteExcel makes sure they are there first.
const XlsxWriterCalls& XlsxWriter()
{
    std::string error;
    return *XlsxWriterCalls::Get(error);
}

CString ExcelRange(int columns, long rows)
{
    CString range;
    // With 3 columns and 10 rows this gives "A1:C10". `rows` is the last sheet row number,
    // headings included.
    range.Format("A1:%s%ld", ColumnLetters(columns - 1).GetString(), rows);
    return range;
}

bool WriteExcel(const CString& path, int columns, long rows, const CellValue& cell, CString& error)
{
    std::string missing;
    if (XlsxWriterCalls::Get(missing) == nullptr)
    {
        error = "Could not export to " + path + ": " + CString::FromUtf8(missing);
        return false;
    }
    // Rows are written in order, so the workbook keeps only one in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook =
        XlsxWriter().workbook_new_opt(CFile::ToSystemPath(path).c_str(), &options);
    if (!workbook)
    {
        error = "Could not open file for export: " + path;
        return false;
    }
    lxw_worksheet* sheet = XlsxWriter().workbook_add_worksheet(workbook, nullptr);
    bool written = sheet != nullptr;
    // One format a number format; the workbook owns them.
    std::map<std::string, lxw_format*> formats;
    // Formats are keyed on their text, so every cell with "0.00" shares one format. An empty text
    // selects the built-in local short date, number format 14.
    const auto formatOf = [&](const CString& numberFormat)
    {
        lxw_format*& format = formats[numberFormat.str()];
        if (format == nullptr)
        {
            format = XlsxWriter().workbook_add_format(workbook);
            if (numberFormat.IsEmpty())
                XlsxWriter().format_set_num_format_index(format, kLocalShortDate);
            else
                XlsxWriter().format_set_num_format(format, numberFormat.GetString());
        }
        return format;
    };
    for (long row = -1; written && row < rows; ++row)
    {
        for (int column = 0; column < columns && written; ++column)
        {
            const Cell value = cell(column, row);
            // Sheet rows start at 0, so heading row -1 lands on the sheet's first row.
            const auto sheetRow = static_cast<lxw_row_t>(row + 1);
            const auto sheetColumn = static_cast<lxw_col_t>(column);
            if (value.number)
            {
                written =
                    XlsxWriter().worksheet_write_number(sheet, sheetRow, sheetColumn, value.value,
                                                        formatOf(value.format)) == LXW_NO_ERROR;
                continue;
            }
            const std::string text = value.text.ToUtf8();
            // Empty texts are skipped and leave a blank cell rather than an empty string.
            if (text.empty())
                continue;
            written = XlsxWriter().worksheet_write_string(sheet, sheetRow, sheetColumn,
                                                          text.c_str(), nullptr) == LXW_NO_ERROR;
        }
    }
    // Closed whether or not every write succeeded, so the workbook handle is always freed.
    const lxw_error closed = XlsxWriter().workbook_close(workbook);
    if (!written || closed != LXW_NO_ERROR)
    {
        error = "Could not write the export file " + path;
        if (closed != LXW_NO_ERROR)
            error += CString(": ") + XlsxWriter().lxw_strerror(closed);
        return false;
    }
    return true;
}
} // namespace InspectionListExport
