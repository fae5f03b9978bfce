#include "inspectionlist/XlsxWriterCalls.h"

#include "base/SharedLibrary.h"

// The build names the library it compiled against.
#ifndef CORVANE_XLSXWRITER_SONAME
#define CORVANE_XLSXWRITER_SONAME "libxlsxwriter.so.4"
#endif

namespace
{
void BindXlsxWriter(SharedLibrary& library, XlsxWriterCalls& c)
{
    library.Bind("format_set_num_format", c.format_set_num_format);
    library.Bind("format_set_num_format_index", c.format_set_num_format_index);
    library.Bind("lxw_strerror", c.lxw_strerror);
    library.Bind("workbook_add_format", c.workbook_add_format);
    library.Bind("workbook_add_worksheet", c.workbook_add_worksheet);
    library.Bind("workbook_close", c.workbook_close);
    library.Bind("workbook_new_opt", c.workbook_new_opt);
    library.Bind("worksheet_write_number", c.worksheet_write_number);
    library.Bind("worksheet_write_string", c.worksheet_write_string);
}
} // namespace

const XlsxWriterCalls* XlsxWriterCalls::Get(std::string& error)
{
    return OpenLibraryCalls<XlsxWriterCalls>(CORVANE_XLSXWRITER_SONAME, BindXlsxWriter, error);
}
