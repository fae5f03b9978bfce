#pragma once
// Small readers of the label server's settings: integer lists, colours and
// rectangles in the profile, and comma-separated fields.

#include "base/Rect.h"
#include "base/String.h"
#include "gdi/GdiTypes.h"

namespace ProfileHelpers
{
// Skips `skip` comma-separated fields of `text`, then converts up to `n`
// fields with the C library's decimal conversion into `out`, writing 0
// where no field was left. Returns the text after the last field read.
CString ParseIntList(const CString& text, int* out, int skip, int n);
// The n-th (1-based) comma-separated field; the whole rest when no comma
// follows; empty when there are fewer fields.
CString ExtractField(const CString& text, int n);
// The user's value, else the machine's (Software\<key>\<app>\<section>).
CString GetProfileStringFallback(LPCSTR section, LPCSTR key, LPCSTR defaultValue = "");
// "r,g,b" (missing numbers count 0, each cut to its low byte).
COLORREF GetProfileColor(LPCSTR section, LPCSTR key, COLORREF defaultValue);
BOOL WriteProfileColor(LPCSTR section, LPCSTR key, COLORREF color);
BOOL GetProfileRect(LPCSTR section, LPCSTR key, int values[4]);
BOOL WriteProfileRect(LPCSTR section, LPCSTR key, const int values[4]);
} // namespace ProfileHelpers
