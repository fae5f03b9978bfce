#pragma once
// The functions of libxlsxwriter the Excel export calls, opened on the first
// export instead of linked, so that a start does not load it (nor its own
// zip and XML libraries).

#include <xlsxwriter.h>

#include <string>

struct XlsxWriterCalls
{
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_num_format_index) format_set_num_format_index = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;

    // The table, filled once on the first call; null, with the reason in
    // `error`, when the library cannot be opened.
    static const XlsxWriterCalls* Get(std::string& error);
};
