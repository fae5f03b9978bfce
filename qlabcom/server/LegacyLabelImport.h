#pragma once
// The older flat label files, opened as a document's pages: the objects'
// reader checks every offset and size and reads each page's objects; this
// turns its pages into layout pages with their sheet and background.

#include "base/String.h"
#include "base/WinTypes.h"

#include <memory>
#include <vector>

class CLayoutPage;

namespace LegacyLabelImport
{
constexpr size_t kHeaderSize = 98;

// True when the first bytes are an older flat label file's header.
bool IsLegacyFile(const std::vector<BYTE>& bytes);
// Reads the pages of the file with their sheets, background colours and
// objects. False, with the reason in `message`, when the file cannot be
// used. True otherwise; `message` then says what was damaged, if anything,
// and the pages read before the damage are kept. `path` is the file the
// bytes came from (its last change dates its fixed dates and times).
bool Import(const std::vector<BYTE>& bytes, std::vector<std::unique_ptr<CLayoutPage>>& pages,
            CString& message, const CString& path = CString());
// The size of a page record of a file version.
size_t PageRecordSize(int version);
} // namespace LegacyLabelImport
