/*
 * Gives the rest of the program whole-file reads and writes, file lengths, deletion, read-only
 * checks, the temporary folder, and the splitting and joining of paths. Each call converts the
 * CString path to UTF-8 at the file edge and uses the error_code overloads of std::filesystem, so
 * a failure shows up as none, 0, false or FALSE rather than as an exception. Writes go through
 * FileReplacement::Replace, and its nonzero result is the failure passed back. JoinPath builds on
 * ExtensionPart, which builds on FileNamePart, so '\', '/' and ':' all split a name alike.
 */
#include "image/FileHelpers.h"

#include "base/FileReplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace filehelpers
{
std::optional<std::vector<BYTE>> ReadWholeFile(const CString& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path.ToUtf8(), ec);
    // The size is checked before anything is opened, so a file above kMaxWholeFile is refused
    // without allocating it; a size that cannot be read, as for a missing file, also gives none.
    if (ec || static_cast<long long>(size) > kMaxWholeFile)
        return std::nullopt;
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<BYTE> bytes(static_cast<size_t>(size), 0);
    // An empty file skips the read and gives an empty vector, not none.
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

long long GetFileLength(const CString& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path.ToUtf8(), ec);
    // A missing or unreadable file gives 0, the same as an empty file, so callers cannot tell the
    // two apart.
    return ec ? 0 : static_cast<long long>(size);
}

BOOL WriteBufferToFile(const CString& path, const BYTE* bytes, size_t length, int* error)
{
    // Replace gives 0 on success; any other value is the failure, copied to error when asked.
    const int failure = FileReplacement::Replace(
        path.ToUtf8(), std::string_view(reinterpret_cast<const char*>(bytes), length));
    if (error != nullptr)
        *error = failure;
    return failure == 0 ? TRUE : FALSE;
}

bool IsReadOnlyFile(const CString& path)
{
    const std::string name = path.ToUtf8();
    struct stat info
    {
    };
    // A file that cannot be stat'ed, such as a missing one, does not count as read-only.
    if (::stat(name.c_str(), &info) != 0)
        return false;
    // The owner may write anything; a file without a write bit is read-only
    // to everybody, as the read-only attribute makes it.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.c_str(), W_OK) != 0;
}

BOOL RemoveFileNoThrow(const CString& path)
{
    std::error_code ec;
    // remove gives false when nothing was there, so a missing file also answers FALSE.
    return std::filesystem::remove(path.ToUtf8(), ec) && !ec ? TRUE : FALSE;
}

CString GetTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // The environment names the folder in UTF-8; the program keeps its
    // names in its own code page and converts them back at the file edge.
    CString text = folder != nullptr && folder[0] != 0 ? CString::FromUtf8(folder) : "/tmp";
    // Trailing slashes are cut, but a lone "/" is kept: "/tmp//" becomes "/tmp".
    while (text.GetLength() > 1 && text.Right(1) == "/")
        text = text.Left(text.GetLength() - 1);
    return text;
}

CString MakeTempFilePath(const CString& name)
{
    return JoinPath(GetTempFolder(), name, "");
}

CString JoinPath(const CString& folder, const CString& name, const CString& extension)
{
    CString path = folder;
    if (!path.IsEmpty() && path.Right(1) != "/" && path.Right(1) != "\\")
        path += "/";
    CString base = name;
    if (!extension.IsEmpty())
    {
        // For example, name "label.txt" with extension "bmp" loses ".txt" here and becomes
        // "label.bmp" below.
        const CString own = ExtensionPart(base);
        if (!own.IsEmpty())
            base = base.Left(base.GetLength() - own.GetLength() - 1);
    }
    const CString tail = extension.IsEmpty() ? CString() : "." + extension;
    // Room left for the name: a 250-character path with ".bmp" leaves 259 - 250 - 4 = 5
    // characters. When the folder and extension alone are too long, only the folder, cut to 259
    // characters, comes back.
    const int room = kMaxPath - 1 - path.GetLength() - tail.GetLength();
    if (room < 0)
        return path.Left(kMaxPath - 1);
    return path + base.Left(room) + tail;
}

CString FileNamePart(const CString& path)
{
    // ReverseFind gives -1 when no separator is found, so Mid(0) returns the whole path.
    const int at = std::max({path.ReverseFind('\\'), path.ReverseFind('/'), path.ReverseFind(':')});
    return path.Mid(at + 1);
}

CString ExtensionPart(const CString& path)
{
    const CString name = FileNamePart(path);
    // The dot is looked for only in the file name, so "a.b/c" has no extension.
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString TitlePart(const CString& path)
{
    const CString name = FileNamePart(path);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString AfterColon(const CString& path)
{
    // Without a colon the whole path comes back.
    return path.Mid(path.ReverseFind(':') + 1);
}

bool FileExists(const CString& path)
{
    std::error_code ec;
    return std::filesystem::exists(path.ToUtf8(), ec);
}
} // namespace filehelpers
