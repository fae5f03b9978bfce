#pragma once
// Page rotation in a PDF file written by Cairo: a landscape page whose
// content is drawn turned a quarter (a form printed across the sheet) gets
// a "/Rotate" entry, so that a viewer and a printer show it upright while
// the page and its drawing stay as they are. Cairo has no call for it; the file is
// rewritten with the entries added and its cross-reference table moved
// along.

#include "base/String.h"

#include <string>
#include <vector>

namespace PdfPageRotation
{
// `rotations` holds one entry per page in page order: 0, 90, 180 or 270
// (degrees clockwise). Pages past its end and entries of 0 are left as
// they are. False, with the reason, when the file cannot be read or
// written or is not laid out as Cairo writes it (the file is then
// unchanged).
bool Apply(const CString& path, const std::vector<int>& rotations, CString& error);

// The same on the file's bytes in memory.
bool ApplyToBytes(std::string& pdf, const std::vector<int>& rotations, CString& error);
} // namespace PdfPageRotation
