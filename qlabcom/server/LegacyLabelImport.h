#pragma once
// The older flat label files, opened into a document's current page: the
// objects' reader checks every offset and size and reads each page
// record's objects; this puts them on the page with its sheet and
// background.

#include "base/String.h"
#include "base/WinTypes.h"

#include <vector>

class CLayoutPage;

namespace LegacyLabelImport
{
constexpr size_t kHeaderSize = 98;

// True when the first bytes are an older flat label file's header.
bool IsLegacyFile(const std::vector<BYTE>& bytes);
// Reads the file's page records into `page` (the current page of a new
// document): each record gives the page's sheet and background, the last
// one's standing, and adds its objects to the page's. False, with the
// reason in `message`, when the file cannot be used. True otherwise;
// `message` then says what was damaged, if anything, and the records read
// before the damage are kept. `path` is the file the bytes came from (its
// last change dates its fixed dates and times).
bool Import(const std::vector<BYTE>& bytes, CLayoutPage& page, CString& message,
            const CString& path = CString());
// The size of a page record of a file version.
size_t PageRecordSize(int version);
} // namespace LegacyLabelImport
