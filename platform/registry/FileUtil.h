#pragma once
// File-system helpers shared by the registry hive and the INI files: where the
// configuration folder is, reading a file with a size limit, replacing a file
// atomically, and telling whether a file changed since it was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

// New settings and hive files are readable by their owner only.
inline constexpr mode_t kNewFileMode = 0600;

// The text without its leading and trailing blanks (spaces and tabs).
inline std::string_view TrimBlanks(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// $XDG_CONFIG_HOME/corvane, or ~/.config/corvane when the variable is unset,
// empty or not absolute.
std::string CorvaneConfigFolder();

// Creates the folder and its parents (mode 0700 for new ones); true when it exists.
bool MakeFolders(const std::string& path);

enum class FileReadResult
{
    Ok,
    Missing,
    TooLarge,
    NotRegular,
    Failed
};

// Opens a file for reading without ever waiting: a FIFO or a device in the
// file's place must not hang the caller inside open(). Whether it is a
// regular file is for the reader to check (ReadWholeFile does). -1 with
// errno set when it cannot be opened.
int OpenForReading(const std::string& path);

// Reads the whole file open on `fd` from its start, refusing more than
// `limit` bytes and anything that is not a regular file.
FileReadResult ReadWholeFile(int fd, std::size_t limit, std::string& bytes);

// Writes `bytes` to a new file beside `path` and renames it into place
// (FileReplacement: synced, keeping the mode of the file it replaces, a new
// one getting kNewFileMode). The new file has no name until it is complete,
// so a writer killed on the way leaves nothing behind (where the file system
// cannot make unnamed files, a named temporary is used and removed on
// failure). With `keptFd` given, the new file stays open there (the caller
// closes it). False when anything failed; `path` is then unchanged.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, int* keptFd = nullptr);

// Gives the file open on `fd` the name `path`, which must not exist yet;
// false when it cannot.
bool LinkOpenFile(int fd, const std::string& path);

// The temporaries of ReplaceFileAtomically are named "<file name>.XXXXXX".
constexpr std::size_t kTemporarySuffixLength = 6;
// True when `name` (a name in the folder) is such a temporary of the file
// named `fileName`.
bool IsWriteTemporaryName(std::string_view name, std::string_view fileName);

// Identity and state of a file, to notice that it was replaced or changed.
struct FileSignature
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    // Why a name that is there cannot be looked at (a loop of symbolic
    // links, a folder without access); 0 when it exists or is missing.
    int error = 0;

    friend bool operator==(const FileSignature&, const FileSignature&) = default;
};

FileSignature SignatureOfPath(const std::string& path);
FileSignature SignatureOfFd(int fd);

bool IsValidUtf8(std::string_view bytes);
