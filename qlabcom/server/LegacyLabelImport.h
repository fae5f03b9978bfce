#pragma once
// The older flat label files: a header with a page-record offset, the word
// 0x524F and a version below 50, then page records with their objects.
// Every offset and size from the file is checked against the file before
// it is used; a record that does not fit ends the import, keeping what was
// read.

#include "base/String.h"
#include "base/WinTypes.h"

#include <memory>
#include <vector>

class CLayoutPage;

namespace LegacyLabelImport
{
constexpr WORD kMark = 0x524F;
constexpr size_t kHeaderSize = 98;

// True when the first bytes are an older flat label file's header.
bool IsLegacyFile(const std::vector<BYTE>& bytes);
// The pages of the file (sheet and background colours); objects of the
// older records are counted in `skippedObjects`, as no object here reads
// the older record.
std::vector<std::unique_ptr<CLayoutPage>> Import(const std::vector<BYTE>& bytes,
                                                 int& skippedObjects);
// The size of a page record of a file version.
size_t PageRecordSize(int version);
} // namespace LegacyLabelImport
