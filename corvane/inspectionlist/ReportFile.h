#pragma once
// Report files (".crr"): a favourite inspection list kept by the user, and
// the hydro test report's layout. An archive stream: the version (2; 1 has
// no widths), the chosen catalogue indexes, the query record and the
// column widths, each list a count followed by 32-bit values.
//
// Reading checks every count against what is left of the file before it
// takes anything, refuses catalogue indexes outside the catalogue, and
// changes nothing unless the whole file was read.

#include "base/DWordArray.h"
#include "base/String.h"

class CArchive;
class CInspectionRecordQuery;

namespace ReportFile
{
constexpr int kVersion = 2;
constexpr const char* kExtension = "crr";
constexpr const char* kFilter = "Corvane Report (*.crr)|*.crr|All Files (*.*)|*.*||";

struct Contents
{
    CDWordArray columns;
    CDWordArray widths;
    // Version 1 files have no widths.
    bool hasWidths = false;
};

void Store(CArchive& ar, const CDWordArray& columns, CInspectionRecordQuery& query,
           const CDWordArray& widths);
// Reads into `contents` and `query`; throws CArchiveException for a file
// that ends early or is not of this layout (`query` then unchanged).
void Load(CArchive& ar, Contents& contents, CInspectionRecordQuery& query);

// The file at `path`; false with the message to show in `error`.
bool Write(const CString& path, const CDWordArray& columns, CInspectionRecordQuery& query,
           const CDWordArray& widths, CString& error);
bool Read(const CString& path, Contents& contents, CInspectionRecordQuery& query, CString& error);
} // namespace ReportFile
