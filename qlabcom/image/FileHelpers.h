#pragma once
// Small file and path helpers of the label server: whole files in,
// lengths, deleting without fuss, the temporary folder, and joining and
// splitting paths (a path is at most 260 characters, as the label
// files and settings that carry paths expect).

#include "base/String.h"
#include "base/WinTypes.h"

#include <optional>
#include <vector>

namespace filehelpers
{
constexpr int kMaxPath = 260;
// No file the label server reads whole comes near this; a larger one is
// refused rather than read.
constexpr long long kMaxWholeFile = 256LL * 1024 * 1024;

// The whole file; none when it cannot be opened, is too large or cannot
// be read.
std::optional<std::vector<BYTE>> ReadWholeFile(const CString& path);
// The file's length; 0 when it cannot be opened.
long long GetFileLength(const CString& path);
// Puts `bytes` in place as the whole file: written under a temporary name
// and renamed, so a write that fails leaves the earlier file whole. FALSE
// on failure, the errno value in `error` when asked.
BOOL WriteBufferToFile(const CString& path, const BYTE* bytes, size_t length, int* error = nullptr);
// A file that is there and may not be written (no write permission, or none
// for anybody): a save does not replace it.
bool IsReadOnlyFile(const CString& path);
// Deletes the file; FALSE when it cannot, never an exception.
BOOL RemoveFileNoThrow(const CString& path);
// The system's temporary folder (TMPDIR, else /tmp), without a trailing
// separator.
CString GetTempFolder();
// `name` in the temporary folder.
CString MakeTempFilePath(const CString& name);

// `folder`, `name` and `extension` joined into one path of at most 260
// characters: a separator is added after a folder without one, the name is
// cut so that the extension still fits, and the extension replaces the
// name's own.
CString JoinPath(const CString& folder, const CString& name, const CString& extension);
// The part after the last '\', '/' or ':'.
CString FileNamePart(const CString& path);
// The part after the last '.' of the file name (empty without one).
CString ExtensionPart(const CString& path);
// The file name without its extension.
CString TitlePart(const CString& path);
// The part after the last ':'.
CString AfterColon(const CString& path);
bool FileExists(const CString& path);
} // namespace filehelpers
