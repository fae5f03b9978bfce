#pragma once
// The texts of the date and time formats, weekday headings and AM/PM
// designators. Each format string holds a display name, a line feed and
// the format itself. Japanese texts are in code page 932, as the label's
// double-byte text is.

#include "base/String.h"

namespace datetimestrings
{
// The string of a resource id; empty when there is none.
CString Load(int id);
// The text after the first line feed (the whole text when it has none).
CString FormatPart(const CString& resource);
} // namespace datetimestrings
