#pragma once
// Reading a backup archive: opens a zip file, tells each entry's name, times,
// sizes and kind, and extracts an entry below a base folder, checking its
// data against the stored CRC-32 and size. The names are given both as
// stored and cleaned, so that the restore can refuse an unsafe name rather
// than silently extract it elsewhere.

#include "backup/ZipHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::records
{

// What the reader tells about one entry.
struct ZipItem
{
    // The entry's index; for the query with index -1, the number of entries.
    std::int64_t index = 0;
    // The name with drives, leading separators and parent steps after a
    // separator taken off; separators as stored.
    std::string name;
    // The name exactly as stored, for callers that must refuse unsafe names
    // rather than clean them.
    std::string storedName;
    std::uint32_t attributes = 0;     // Windows attributes
    std::uint64_t lastAccessTime = 0; // FILETIME: 100 ns since 1601, UTC
    std::uint64_t creationTime = 0;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    bool encrypted = false;
    // Inflated when extracted; otherwise stored, copied as it is.
    bool deflated = false;
    // A Unix symbolic link (or other special file) in a zip made on Unix.
    bool special = false;
};

// Lists and extracts the entries of a zip archive, on minizip.
class ZipReader
{
public:
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    static ZipReader* Open(const std::string& path, const std::string& password,
                           std::uint32_t& result);

    void SetBaseDir(const std::string& folder);
    std::uint32_t GetItem(std::int64_t index, ZipItem& item);
    std::uint32_t ExtractItem(std::int64_t index, const std::string& target);
    void SetProgress(ZipProgress progress) { m_progress = std::move(progress); }
    std::int64_t Count() const { return m_count; }

    static std::string CleanName(const std::string& stored);
    static std::uint64_t UnixToFileTime(std::int64_t seconds);

private:
    ZipReader(void* archive, std::string password, std::int64_t count);
    std::uint32_t MoveTo(std::int64_t index);
    std::uint32_t ReadItem(std::int64_t index, ZipItem& item);
    std::uint32_t ExtractOpened(const ZipItem& item, int fd);
    std::uint32_t ExtractEncrypted(const ZipItem& item, int fd);
    bool MakeFolders(const std::string& folder) const;
    void CloseOpenEntry();
    bool PasswordMatches();

    void* m_archive;
    std::string m_password;
    std::int64_t m_count;
    std::int64_t m_current = -1; // entry the archive is positioned on
    bool m_entryOpen = false;
    std::int64_t m_cachedIndex = -1;
    ZipItem m_cached;
    std::vector<char> m_buffer;
    std::string m_baseDir;
    ZipProgress m_progress;
};

ZipHandle* ZipArchiveOpen(const std::string& path, const std::string& password);
std::uint32_t ZipArchiveSetBaseDir(ZipHandle* handle, const std::string& folder);
std::uint32_t ZipArchiveGetItem(ZipHandle* handle, std::int64_t index, ZipItem& item);
std::uint32_t ZipArchiveExtractItem(ZipHandle* handle, std::int64_t index,
                                    const std::string& target);
std::uint32_t ZipArchiveSetProgress(ZipHandle* handle, ZipProgress progress);
bool ZipArchiveIsValid(const ZipHandle* handle);
std::uint32_t ZipArchiveClose(ZipHandle* handle);
std::uint32_t ZipReaderLastResult();

} // namespace corvane::records
