#pragma once
// Text between the program (CString, Windows-1252) and wx (Unicode), always
// through the base codec, so that every window shows and returns the same
// characters the files and the database hold. Characters a user types that
// the code page lacks become '?', as they did on Windows.

#include "base/String.h"

#include <wx/string.h>

wxString ToWx(const CString& text);
CString FromWx(const wxString& text);
