/*
 * Converts between CString and wxString through UTF-8, using CString's own codec in both
 * directions.
 */
#include "ui/WxText.h"

wxString ToWx(const CString& text)
{
    const std::string utf8 = text.ToUtf8();
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

CString FromWx(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return CString::FromUtf8(std::string_view(utf8.data(), utf8.length()));
}
