#pragma once
// Writing a backup archive: adds files (compressed on several threads but
// written in order) and blocks of memory to a zip file or to a pipe, with
// ZIP64 records where sizes need them, and the central directory at the
// close. Any write failure is remembered, so that a partial archive is never
// reported as complete.

#include "backup/ZipHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct z_stream_s z_stream;

namespace corvane::records
{

// Writes a zip archive sequentially: local header, data, and the central
// directory at the close. On a file the local header is rewritten with the
// real CRC and sizes; on a pipe each entry is followed by a data descriptor.
class ZipWriter
{
public:
    struct Entry
    {
        std::uint16_t versionNeeded = 20;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint16_t dosTime = 0;
        std::uint16_t dosDate = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t uncompressedSize = 0;
        std::string name;
        std::uint32_t mtime = 0;
        std::uint32_t atime = 0;
        std::uint32_t ctime = 0;
        std::uint32_t externalAttributes = 0;
        std::uint64_t localHeaderOffset = 0;
        bool zip64Local = false;
    };

    explicit ZipWriter(int fd);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    std::uint32_t AddFile(const std::string& entryName, const std::string& path);
    // Files (entry name, path) added in this order, their data compressed on
    // `threads` threads while the archive is written in order. `afterEach`
    // runs after each entry is written, with its index; false stops there
    // (the result is then ZIP_OK). Files too large to hold in memory are
    // streamed as AddFile does.
    struct FileToAdd
    {
        std::string entryName;
        std::string path;
    };
    std::uint32_t AddFiles(const std::vector<FileToAdd>& files, unsigned threads,
                           const std::function<bool(std::size_t)>& afterEach);
    std::uint32_t AddFromMemory(const std::string& entryName, const void* data, std::size_t length);
    std::uint32_t Close();

    void SetProgress(ZipProgress progress) { m_progress = std::move(progress); }
    bool IsSeekable() const { return m_seekable; }

    static bool IsStoredName(const std::string& entryName);
    // 0 (stored) or 8 (deflated) for an entry of that name.
    static std::uint16_t MethodFor(const std::string& entryName);
    static std::uint32_t ExternalAttributesOf(int fd, const std::string& path);
    static void DosDateTime(std::int64_t unixSeconds, bool local, std::uint16_t& date,
                            std::uint16_t& time);

    // How many threads a backup compresses on: the processors this program
    // may run on.
    static unsigned CompressionThreads();

private:
    class Source;
    struct Prepared;
    static std::uint32_t CheckName(const std::string& entryName);
    static Prepared Prepare(const std::string& entryName, const std::string& path);
    static std::uint32_t OpenForEntry(const std::string& path, int& fd, Entry& entry);
    std::uint32_t AddEntry(const std::string& entryName, Entry entry, Source& source);
    std::uint32_t WriteData(Entry& entry, Source& source);
    std::uint32_t WriteDeflated(Entry& entry, Source& source);
    std::uint32_t FinishEntry(Entry& entry);
    std::uint32_t WriteCentralDirectory();
    bool Write(const void* data, std::size_t length);
    std::vector<std::uint8_t> LocalHeader(const Entry& entry) const;
    std::uint32_t Fail(std::uint32_t code);

    int m_fd;
    bool m_seekable;
    std::uint64_t m_written = 0;
    std::uint32_t m_failure = 0;
    bool m_closed = false;
    std::vector<Entry> m_entries;
    std::vector<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_output;
    std::unique_ptr<z_stream> m_deflate;
    bool m_deflateReady = false;
    ZipProgress m_progress;
};

// The C-shaped operations the backup uses; each records its result in the
// writer's last result.
ZipHandle* ZipCreate(const std::string& archivePath);
// Writes to an already open descriptor (a pipe, for example); the writer
// takes ownership of it.
ZipHandle* ZipCreateOnDescriptor(int fd);
std::uint32_t ZipAddFiles(ZipHandle* handle, const std::vector<ZipWriter::FileToAdd>& files,
                          unsigned threads, const std::function<bool(std::size_t)>& afterEach);
std::uint32_t ZipAddFile(ZipHandle* handle, const std::string& entryName, const std::string& path);
std::uint32_t ZipAddFromMemory(ZipHandle* handle, const std::string& entryName, const void* data,
                               std::size_t length);
std::uint32_t ZipSetWriterProgress(ZipHandle* handle, ZipProgress progress);
std::uint32_t ZipClose(ZipHandle* handle);
std::uint32_t ZipWriterLastResult();

} // namespace corvane::records
