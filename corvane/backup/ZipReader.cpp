/*
 * Reads a zip archive through the MinizipCalls table and offers it through ZipArchive* operations,
 * which check the handle's kind and record each result in one process-wide last-result value. A
 * ZipReader walks entries forward from the first and caches the last entry it described. Each
 * ZipItem is built from the central header plus the extended timestamp in the local extra field.
 * Extraction places the target below the base folder, creates missing folders without following
 * links, and writes the data through minizip or, for traditionally encrypted entries, through its
 * own decryption, inflate and CRC check; a partly written file is removed.
 */
#include "backup/ZipReader.h"

#include "backup/MinizipCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace corvane::records
{
namespace
{

// Size of each unzReadCurrentFile call; the buffer is allocated once per reader, on its first
// extraction, and then reused.
constexpr std::size_t kReadBufferSize = 16384;

// The last result of any reader operation in the process, written by every ZipArchive* call
// whatever the handle; with several threads it holds whichever call finished last.
std::atomic<std::uint32_t> g_lastReadResult{0};

// minizip's calls; Open makes sure they are there before any reader exists.
const MinizipCalls& Minizip()
{
    // Only reached from readers, each made after Open's own Get check succeeded; the error text is
    // not used.
    std::string error;
    return *MinizipCalls::Get(error);
}

std::uint32_t RecordReadResult(std::uint32_t result)
{
    g_lastReadResult = result;
    return result;
}

unzFile Archive(void* archive)
{
    return static_cast<unzFile>(archive);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsAbsolute(const std::string& path)
{
    // A leading slash or backslash, or a colon as the second character as in "C:x", counts as
    // absolute; ExtractItem joins only the other targets to the base folder.
    return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

std::uint32_t Le32(const unsigned char* p)
{
    // Little-endian 32-bit read: bytes 01 02 03 04 give 0x04030201. The last byte is widened
    // first, so shifting it by 24 cannot overflow a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsEmptyArchive(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Asks for 23 bytes, so that exactly 22 read means the file is one end record with no comment;
    // any longer file reads 23 and is not taken as empty.
    unsigned char record[23] = {};
    const ssize_t n = ::read(fd, record, sizeof record);
    ::close(fd);
    // Bytes 8 to 11 are the two 16-bit entry counts, at the offsets where ZipWriter's end record
    // puts them; both must be zero.
    return n == 22 && Le32(record) == 0x06054B50 && record[8] == 0 && record[9] == 0 &&
           record[10] == 0 && record[11] == 0;
}

ZipReader* ReaderOf(ZipHandle* handle, std::uint32_t& result)
{
    // Null gives ZIP_ERR_ARGUMENT and a writer handle ZIP_ERR_WRONG_KIND; result is set on every
    // path, so callers can record it as it is.
    if (!handle)
    {
        result = ZIP_ERR_ARGUMENT;
        return nullptr;
    }
    if (handle->kind != ZipKind::Reader)
    {
        result = ZIP_ERR_WRONG_KIND;
        return nullptr;
    }
    result = ZIP_OK;
    return static_cast<ZipReader*>(handle->impl);
}

// The traditional zip encryption's three keys. The system's minizip is built
// without decryption, so encrypted entries are read raw and decrypted here.
class TraditionalKeys
{
public:
    // The keys start from fixed values and are stepped once for each password byte, in order.
    explicit TraditionalKeys(const std::string& password) : m_table(get_crc_table())
    {
        for (unsigned char c : password)
            Update(c);
    }
    unsigned char Decrypt(unsigned char c)
    {
        // The keystream byte comes from the low 16 bits of the third key, and the keys then
        // advance with the plaintext byte, so bytes must be decrypted in archive order from the
        // first header byte on.
        const std::uint32_t temp = (m_keys[2] & 0xFFFF) | 2;
        const unsigned char plain = c ^ static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
        Update(plain);
        return plain;
    }

private:
    void Update(unsigned char c)
    {
        // Keys 0 and 2 are stepped through zlib's CRC-32 table; key 1 by a multiply-and-add on the
        // low byte of key 0, wrapping modulo 2^32.
        m_keys[0] = m_table[(m_keys[0] ^ c) & 0xFF] ^ (m_keys[0] >> 8);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
        m_keys[2] = m_table[(m_keys[2] ^ (m_keys[1] >> 24)) & 0xFF] ^ (m_keys[2] >> 8);
    }
    const z_crc_t* m_table;
    std::uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Each traditionally encrypted entry begins with this many encrypted header bytes before its own
// data; the last of them is the password check byte.
constexpr std::size_t kEncryptionHeader = 12;

bool WriteAll(int fd, const char* data, std::size_t length)
{
    // Retries after EINTR and goes on after short writes; a zero or failed write returns false,
    // leaving what was already written in the file.
    for (const char* p = data; p < data + length;)
    {
        ssize_t written = ::write(fd, p, static_cast<std::size_t>(data + length - p));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        p += written;
    }
    return true;
}

} // namespace

ZipReader::ZipReader(void* archive, std::string password, std::int64_t count)
    : m_archive(archive), m_password(std::move(password)), m_count(count)
{
    // The base folder defaults to the working directory at construction; if getcwd fails it stays
    // empty and relative targets are used as given, against the working directory at extraction.
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd))
        SetBaseDir(cwd);
}

ZipReader::~ZipReader()
{
    // An entry left open by an interrupted read is closed before the archive is.
    CloseOpenEntry();
    if (m_archive)
        Minizip().unzClose(Archive(m_archive));
}

ZipReader* ZipReader::Open(const std::string& path, const std::string& password,
                           std::uint32_t& result)
{
    // Without minizip no archive opens; the restore tells the user why.
    std::string missing;
    if (MinizipCalls::Get(missing) == nullptr)
    {
        result = ZIP_ERR_OPEN;
        return nullptr;
    }
    unzFile archive = Minizip().unzOpen64(path.c_str());
    // Only a file that minizip refuses is checked for the empty form; a normal archive never goes
    // through IsEmptyArchive.
    if (!archive && IsEmptyArchive(path))
    {
        // minizip cannot find an end record at the very start of the file,
        // which is all an archive without entries holds.
        result = ZIP_OK;
        // A reader with no archive and a count of 0: GetItem answers only the count query and
        // ExtractItem refuses every index, so no minizip call gets the null archive, and the
        // destructor skips unzClose.
        return new ZipReader(nullptr, password, 0);
    }
    if (!archive)
    {
        result = ZIP_ERR_OPEN;
        return nullptr;
    }
    unz_global_info64 info{};
    // The entry count is read once here and bounds every index later; if it can't be read the
    // archive is closed before returning.
    if (Minizip().unzGetGlobalInfo64(archive, &info) != UNZ_OK)
    {
        Minizip().unzClose(archive);
        result = ZIP_ERR_READ;
        return nullptr;
    }
    result = ZIP_OK;
    return new ZipReader(archive, password, static_cast<std::int64_t>(info.number_entry));
}

void ZipReader::SetBaseDir(const std::string& folder)
{
    // Never cut: a shortened folder would be another folder.
    m_baseDir = folder;
    // Adds one '/' unless the folder already ends in a separator, so "/data" and "/data/" give the
    // same base; an empty folder becomes "/".
    if (m_baseDir.empty() || !IsSeparator(m_baseDir.back()))
        m_baseDir += '/';
}

std::string ZipReader::CleanName(const std::string& stored)
{
    std::string_view name(stored);
    // Repeats until a pass changes nothing, as removing one part can expose another:
    // "C:/../x/../y" loses "C:", then "/", then everything through "/../", leaving "y". A leading
    // "../" with no separator before it is kept.
    for (bool changed = true; changed;)
    {
        changed = false;
        if (name.size() >= 2 && name[1] == ':')
        {
            name.remove_prefix(2);
            changed = true;
        }
        if (!name.empty() && IsSeparator(name[0]))
        {
            name.remove_prefix(1);
            changed = true;
        }
        for (const char* parent : {"\\..\\", "\\../", "/../", "/..\\"})
        {
            auto at = name.find(parent);
            if (at != std::string_view::npos)
            {
                // Drops everything up to and including the parent step, the folders before it too,
                // so "a/b/../c" becomes "c", not "a/c".
                name.remove_prefix(at + 4);
                changed = true;
                break;
            }
        }
    }
    return std::string(name);
}

std::uint64_t ZipReader::UnixToFileTime(std::int64_t seconds)
{
    // Seconds since 1970 to FILETIME units: 11644473600 is the number of seconds from 1601 to
    // 1970, so 0 gives 116444736000000000.
    return static_cast<std::uint64_t>(seconds + 11644473600LL) * 10000000ULL;
}

void ZipReader::CloseOpenEntry()
{
    // Only one entry is open at a time; each path that starts a new read closes the previous one
    // here first.
    if (m_entryOpen)
    {
        Minizip().unzCloseCurrentFile(Archive(m_archive));
        m_entryOpen = false;
    }
}

std::uint32_t ZipReader::MoveTo(std::int64_t index)
{
    // minizip only steps forward, so a target behind the current entry, or an unknown position,
    // rewinds to the first entry; reading items in ascending order costs one step each.
    if (m_current < 0 || index < m_current)
    {
        if (Minizip().unzGoToFirstFile(Archive(m_archive)) != UNZ_OK)
            return ZIP_ERR_READ;
        m_current = 0;
    }
    while (m_current < index)
    {
        if (Minizip().unzGoToNextFile(Archive(m_archive)) != UNZ_OK)
        {
            // After a failed step the position is unknown, so the next call starts again from the
            // first entry.
            m_current = -1;
            return ZIP_ERR_READ;
        }
        ++m_current;
    }
    return ZIP_OK;
}

std::uint32_t ZipReader::ReadItem(std::int64_t index, ZipItem& item)
{
    // Asking again for the last index, as ExtractItem does after GetItem, is answered from the
    // copy without moving the archive.
    if (index == m_cachedIndex)
    {
        item = m_cached;
        return ZIP_OK;
    }
    if (std::uint32_t result = MoveTo(index))
        return result;
    unz_file_info64 info{};
    // This first call, with no buffers, only learns the name's length; the second reads the name
    // whole into a buffer one byte longer.
    if (Minizip().unzGetCurrentFileInfo64(Archive(m_archive), &info, nullptr, 0, nullptr, 0,
                                          nullptr, 0) != UNZ_OK)
        return ZIP_ERR_READ;
    // The name is read whole, however long the writer made it: a name cut
    // short would be another file's name.
    std::vector<char> name(info.size_filename + 1, '\0');
    if (Minizip().unzGetCurrentFileInfo64(Archive(m_archive), &info, name.data(), name.size(),
                                          nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZIP_ERR_READ;

    ZipItem record;
    record.index = index;
    // Every stored byte, a NUL too: a name with a NUL in it is not the name
    // it would be cut to, and callers must see that to refuse it.
    record.storedName.assign(name.data(), info.size_filename);
    // The cleaned name is made from the part before any NUL.
    record.name = CleanName(record.storedName.substr(0, record.storedName.find('\0')));
    record.compressedSize = info.compressed_size;
    record.uncompressedSize = info.uncompressed_size;
    record.encrypted = (info.flag & 1) != 0;
    record.deflated = info.compression_method == Z_DEFLATED;

    // The high byte of the version-made-by field names the host; for the four hosts listed the low
    // external bits already are Windows attributes, and 0x37 keeps read-only, hidden, system,
    // directory and archive. ZipWriter's host byte, 0x0B17 >> 8 = 11, is one of them.
    const unsigned host = info.version >> 8;
    const std::uint32_t external = static_cast<std::uint32_t>(info.external_fa);
    if (host == 0 || host == 7 || host == 11 || host == 14)
    {
        record.attributes = external & 0x37;
    }
    else
    {
        // Other hosts carry a Unix mode in the high 16 bits: 0x40000000 is the directory type and
        // 0x00800000 the owner-write bit as ZipWriter packs them, so a mode without owner write
        // becomes read-only.
        record.attributes = 0x20;
        if (external & 0x40000000u)
            record.attributes |= 0x10;
        if (!(external & 0x00800000u))
            record.attributes |= 0x01;
    }
    // The file type bits of that mode; from a Unix-style host anything but none, regular (0x8000)
    // or directory (0x4000) is marked special, a symbolic link (0xA000) or device for example.
    const unsigned type = (external >> 16) & 0xF000;
    record.special = host != 0 && host != 7 && host != 11 && host != 14 && type != 0 &&
                     type != 0x8000 && type != 0x4000;
    // Zips made on Windows by some tools carry a Unix type as well.
    if (host == 11 || host == 0)
        record.special = record.special || (type == 0xA000);

    std::tm tm{};
    // Whether the year comes as a full year or as years since 1900, it is turned into years since
    // 1900 for mktime.
    tm.tm_year =
        static_cast<int>(info.tmu_date.tm_year) - (info.tmu_date.tm_year >= 1900 ? 1900 : 0);
    tm.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    tm.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    tm.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    tm.tm_min = static_cast<int>(info.tmu_date.tm_min);
    tm.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    // -1 lets mktime decide daylight saving: the DOS time is read as local time, and a time mktime
    // can't represent becomes 0, the start of 1970.
    tm.tm_isdst = -1;
    std::time_t local = std::mktime(&tm);
    const std::uint64_t dosTime = UnixToFileTime(local == -1 ? 0 : local);
    // All three times start as the DOS time; the timestamp block below replaces those it carries.
    record.lastWriteTime = record.lastAccessTime = record.creationTime = dosTime;

    // The extended timestamp sits in the local extra field.
    if (Minizip().unzOpenCurrentFile3(Archive(m_archive), nullptr, nullptr, 1, nullptr) != UNZ_OK)
        return ZIP_ERR_EXTRA_FIELD;
    // The entry was opened raw, with no password and no inflate, only to reach its local extra
    // field, and is closed again at once. That field's length is 16-bit, so 65536 bytes holds any
    // of them.
    unsigned char extra[0x10000];
    int extraLength = Minizip().unzGetLocalExtrafield(Archive(m_archive), extra, sizeof extra);
    Minizip().unzCloseCurrentFile(Archive(m_archive));
    if (extraLength < 0)
        return ZIP_ERR_READ;
    // Walks blocks of 2-byte id, 2-byte size and data; a block claiming more than what is left
    // ends the walk, keeping the times found so far.
    for (int at = 0; at + 4 <= extraLength;)
    {
        const unsigned id = extra[at] | extra[at + 1] << 8;
        const int size = extra[at + 2] | extra[at + 3] << 8;
        const int data = at + 4;
        if (data + size > extraLength)
            break;
        // 0x5455 is the bytes 'U','T' read little-endian, the block ZipWriter writes; bits 0, 1
        // and 2 of its flag byte each announce a 4-byte Unix time, in the order write, access,
        // creation.
        if (id == 0x5455 && size >= 1)
        {
            const unsigned flags = extra[data];
            int field = data + 1;
            std::uint64_t* targets[] = {&record.lastWriteTime, &record.lastAccessTime,
                                        &record.creationTime};
            for (int bit = 0; bit < 3; ++bit)
            {
                if (!(flags & (1u << bit)))
                    continue;
                if (field + 4 > data + size)
                    break;
                *targets[bit] = UnixToFileTime(Le32(extra + field));
                field += 4;
            }
        }
        at = data + size;
    }
    // Only a fully read item is cached; an error above keeps the previous cache.
    m_cached = record;
    m_cachedIndex = index;
    item = std::move(record);
    return ZIP_OK;
}

std::uint32_t ZipReader::GetItem(std::int64_t index, ZipItem& item)
{
    // -1 asks for the count, given in item.index with every other field empty; any index from the
    // count up is refused.
    if (index < -1 || index >= m_count)
        return ZIP_ERR_ARGUMENT;
    CloseOpenEntry();
    if (index == -1)
    {
        item = ZipItem{};
        item.index = m_count;
        return ZIP_OK;
    }
    return ReadItem(index, item);
}

// Creates each missing folder from the top; an existing part must be a real
// folder, never a link to somewhere else.
bool ZipReader::MakeFolders(const std::string& folder) const
{
    std::string path;
    std::size_t at = 0;
    // Takes each prefix ending before a separator, then the whole path: "/a/b" checks "", "/a" and
    // "/a/b"; the empty prefix and a drive like "C:" are skipped.
    while (at <= folder.size())
    {
        std::size_t next = folder.find_first_of("/\\", at);
        if (next == std::string::npos)
            next = folder.size();
        path = folder.substr(0, next);
        at = next + 1;
        if (path.empty() || path.back() == ':')
            continue;
        struct stat st
        {
        };
        // lstat does not follow links, so a link anywhere in the path, even to a folder, fails the
        // whole extraction.
        if (::lstat(path.c_str(), &st) == 0)
        {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        // EEXIST is accepted in case the folder appeared between lstat and mkdir.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::uint32_t ZipReader::ExtractItem(std::int64_t index, const std::string& target)
{
    CloseOpenEntry();
    if (index < 0 || index >= m_count)
        return ZIP_ERR_ARGUMENT;
    ZipItem item;
    // ReadItem may answer from its cache without moving the archive, so MoveTo then puts it on the
    // entry to be read.
    if (std::uint32_t result = ReadItem(index, item))
        return result;
    if (std::uint32_t result = MoveTo(index))
        return result;

    std::string path = target;
    // Backslashes become '/'; the target is otherwise used as given, not passed through CleanName.
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (!IsAbsolute(path))
        path = m_baseDir + path;

    // A folder is known by its directory attribute or by a stored name ending in a separator; it
    // is only created, with its missing parents.
    const bool directory = (item.attributes & 0x10) ||
                           (!item.storedName.empty() && IsSeparator(item.storedName.back()));
    if (directory)
        return MakeFolders(path) ? ZIP_OK : ZIP_ERR_OPEN;

    auto slash = path.rfind('/');
    // A file's parents are made first; a target directly under '/' (slash at 0) has none to make.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return ZIP_ERR_OPEN;
    // Read-only entries are created 0444; the mode is reduced by the umask and only applies when
    // the file is new.
    const mode_t mode = (item.attributes & 0x01) ? 0444 : 0666;
    // O_NOFOLLOW refuses a link in the file's own place, and O_TRUNC empties any file already
    // there.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return ZIP_ERR_OPEN;
    std::uint32_t result = ExtractOpened(item, fd);
    if (result == ZIP_OK)
    {
        // The reverse of UnixToFileTime, keeping the 100 ns remainder as nanoseconds:
        // 116444736000000005 gives 0 seconds and 500 ns.
        auto toTimespec = [](std::uint64_t fileTime)
        {
            timespec ts{};
            ts.tv_sec = static_cast<time_t>(fileTime / 10000000ULL) - 11644473600LL;
            ts.tv_nsec = static_cast<long>(fileTime % 10000000ULL) * 100;
            return ts;
        };
        // Times are set only after a complete extraction, through the open descriptor, access
        // first then write; the creation time is not applied.
        timespec times[2] = {toTimespec(item.lastAccessTime), toTimespec(item.lastWriteTime)};
        ::futimens(fd, times);
    }
    // A failed close can mean data never reached the file, so it turns success into ZIP_ERR_WRITE.
    if (::close(fd) != 0 && result == ZIP_OK)
        result = ZIP_ERR_WRITE;
    // A file that did not come out whole is not left looking like one.
    if (result != ZIP_OK)
        ::unlink(path.c_str());
    return result;
}

std::uint32_t ZipReader::ExtractOpened(const ZipItem& item, int fd)
{
    // Encrypted entries go to this file's own decryption, and only once the check byte matches;
    // any other entry is read by minizip without a password.
    if (item.encrypted)
        return PasswordMatches() ? ExtractEncrypted(item, fd) : ZIP_ERR_PASSWORD;
    int rc = Minizip().unzOpenCurrentFilePassword(Archive(m_archive), nullptr);
    if (rc != UNZ_OK)
        return ZIP_ERR_READ;
    m_entryOpen = true;
    if (m_buffer.empty())
        m_buffer.resize(kReadBufferSize);
    std::uint64_t produced = 0;
    for (;;)
    {
        int n = Minizip().unzReadCurrentFile(Archive(m_archive), m_buffer.data(),
                                             static_cast<unsigned>(m_buffer.size()));
        if (n < 0)
        {
            CloseOpenEntry();
            return ZIP_ERR_DEFLATE;
        }
        // 0 is the end of the entry's data.
        if (n == 0)
            break;
        produced += static_cast<std::uint64_t>(n);
        // More data than the entry declares is damage, and must not fill the disk.
        if (produced > item.uncompressedSize)
        {
            CloseOpenEntry();
            return ZIP_ERR_CRC;
        }
        if (!WriteAll(fd, m_buffer.data(), static_cast<std::size_t>(n)))
        {
            CloseOpenEntry();
            return ZIP_ERR_WRITE;
        }
        // Only inflated bytes count as progress; stored ones are copied.
        if (m_progress && item.deflated)
            m_progress(static_cast<std::uint64_t>(n));
    }
    // minizip gives its CRC verdict only at close, after all data is read; a short entry is
    // reported as a deflate error before the CRC is looked at.
    rc = Minizip().unzCloseCurrentFile(Archive(m_archive));
    m_entryOpen = false;
    if (produced < item.uncompressedSize)
        return ZIP_ERR_DEFLATE; // the data ended before the entry's size
    if (rc == UNZ_CRCERROR)
        return ZIP_ERR_CRC;
    if (rc != UNZ_OK)
        return ZIP_ERR_DEFLATE;
    return ZIP_OK;
}

// The entry's raw bytes decrypted, then inflated or taken as they are, with
// the CRC and size checked as for any entry.
std::uint32_t ZipReader::ExtractEncrypted(const ZipItem& item, int fd)
{
    // The stored CRC and method are read here because the raw read below bypasses minizip's own
    // CRC check.
    unz_file_info64 info{};
    if (Minizip().unzGetCurrentFileInfo64(Archive(m_archive), &info, nullptr, 0, nullptr, 0,
                                          nullptr, 0) != UNZ_OK)
        return ZIP_ERR_READ;
    // Only stored (0) and deflated entries can be handled after decryption.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        return ZIP_ERR_DEFLATE;
    int method = 0;
    int level = 0;
    // raw=1 returns the encrypted bytes as stored, header included, without inflating.
    if (Minizip().unzOpenCurrentFile3(Archive(m_archive), &method, &level, 1, nullptr) != UNZ_OK)
        return ZIP_ERR_READ;
    m_entryOpen = true;
    const bool deflated = method == Z_DEFLATED;
    z_stream z{};
    // Raw deflate, with no zlib header, as zip entries hold it.
    if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
    {
        CloseOpenEntry();
        return ZIP_ERR_DEFLATE;
    }
    if (m_buffer.empty())
        m_buffer.resize(kReadBufferSize);
    // Inflated output goes here, separate from the buffer still being inflated from.
    std::vector<char> plain(kReadBufferSize);
    TraditionalKeys keys(m_password);
    // The header bytes still to drop; the header may straddle reads, so it is skipped piece by
    // piece.
    std::size_t headerLeft = kEncryptionHeader;
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t produced = 0;
    // A stored entry has no stream end to reach, so it counts as ended from the start.
    bool ended = !deflated;
    std::uint32_t result = ZIP_OK;
    // Takes `length` bytes of the entry's own data.
    auto take = [&](const char* data, std::size_t length)
    {
        // The total is checked before anything is written, so data beyond the declared size never
        // reaches the disk.
        produced += length;
        if (produced > item.uncompressedSize)
            return ZIP_ERR_CRC;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(length));
        if (!WriteAll(fd, data, length))
            return ZIP_ERR_WRITE;
        if (m_progress && deflated)
            m_progress(length);
        return ZIP_OK;
    };
    while (result == ZIP_OK)
    {
        const int n = Minizip().unzReadCurrentFile(Archive(m_archive), m_buffer.data(),
                                                   static_cast<unsigned>(m_buffer.size()));
        if (n < 0)
            result = ZIP_ERR_DEFLATE;
        if (n <= 0)
            break;
        char* data = m_buffer.data();
        // Every byte, header included, goes through the keys in order; skipping the header before
        // decrypting would put the keys out of step.
        for (int i = 0; i < n; ++i)
            data[i] = static_cast<char>(keys.Decrypt(static_cast<unsigned char>(data[i])));
        // With 12 header bytes left and 5 read, all 5 are header and 7 remain; the next read of
        // 16384 drops 7 and keeps 16377.
        const std::size_t skip = std::min<std::size_t>(headerLeft, static_cast<std::size_t>(n));
        headerLeft -= skip;
        data += skip;
        const std::size_t length = static_cast<std::size_t>(n) - skip;
        if (!deflated)
        {
            if (length > 0)
                result = take(data, length);
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(length);
        // Inflates until this chunk is used up or the stream ends; bytes after the stream's end
        // are ignored.
        while (result == ZIP_OK && z.avail_in > 0 && !ended)
        {
            z.next_out = reinterpret_cast<Bytef*>(plain.data());
            z.avail_out = static_cast<uInt>(plain.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc != Z_OK)
                result = ZIP_ERR_DEFLATE;
            const std::size_t out = plain.size() - z.avail_out;
            if (result == ZIP_OK && out > 0)
                result = take(plain.data(), out);
        }
    }
    if (deflated)
        inflateEnd(&z);
    CloseOpenEntry();
    if (result != ZIP_OK)
        return result;
    // Success needs the stream's end, the whole header and at least the declared size, and then
    // the CRC over the plaintext must equal the stored one.
    if (!ended || headerLeft > 0 || produced < item.uncompressedSize)
        return ZIP_ERR_DEFLATE;
    if (crc != info.crc)
        return ZIP_ERR_CRC;
    return ZIP_OK;
}

// The traditional encryption's 12-byte header ends in a check byte: the high
// byte of the CRC, or of the DOS time when the sizes follow the data.
bool ZipReader::PasswordMatches()
{
    // Reads the 12 header bytes raw and closes the entry again, so ExtractEncrypted later starts
    // from the entry's first byte with fresh keys.
    unz_file_info64 info{};
    if (Minizip().unzGetCurrentFileInfo64(Archive(m_archive), &info, nullptr, 0, nullptr, 0,
                                          nullptr, 0) != UNZ_OK)
        return false;
    int method = 0;
    int level = 0;
    if (Minizip().unzOpenCurrentFile3(Archive(m_archive), &method, &level, 1, nullptr) != UNZ_OK)
        return false;
    unsigned char header[12];
    const int n = Minizip().unzReadCurrentFile(Archive(m_archive), header, sizeof header);
    Minizip().unzCloseCurrentFile(Archive(m_archive));
    if (n != static_cast<int>(sizeof header))
        return false;
    TraditionalKeys keys(m_password);
    unsigned char plain = 0;
    for (unsigned char c : header)
        plain = keys.Decrypt(c);
    // dosDate carries the DOS date above the time, so bits 8 to 15 are the time's high byte.
    const unsigned char expected = (info.flag & 8) ? static_cast<unsigned char>(info.dosDate >> 8)
                                                   : static_cast<unsigned char>(info.crc >> 24);
    return plain == expected;
}

ZipHandle* ZipArchiveOpen(const std::string& path, const std::string& password)
{
    std::uint32_t result;
    ZipReader* reader = ZipReader::Open(path, password, result);
    RecordReadResult(result);
    // A handle is made only for a reader; on failure the result is left for ZipReaderLastResult.
    return reader ? new ZipHandle{ZipKind::Reader, reader} : nullptr;
}

std::uint32_t ZipArchiveSetBaseDir(ZipHandle* handle, const std::string& folder)
{
    std::uint32_t result;
    if (ZipReader* reader = ReaderOf(handle, result))
        reader->SetBaseDir(folder);
    return RecordReadResult(result);
}

std::uint32_t ZipArchiveGetItem(ZipHandle* handle, std::int64_t index, ZipItem& item)
{
    std::uint32_t result;
    ZipReader* reader = ReaderOf(handle, result);
    return RecordReadResult(reader ? reader->GetItem(index, item) : result);
}

std::uint32_t ZipArchiveExtractItem(ZipHandle* handle, std::int64_t index,
                                    const std::string& target)
{
    std::uint32_t result;
    ZipReader* reader = ReaderOf(handle, result);
    return RecordReadResult(reader ? reader->ExtractItem(index, target) : result);
}

std::uint32_t ZipArchiveSetProgress(ZipHandle* handle, ZipProgress progress)
{
    std::uint32_t result;
    if (ZipReader* reader = ReaderOf(handle, result))
        reader->SetProgress(std::move(progress));
    return RecordReadResult(result);
}

bool ZipArchiveIsValid(const ZipHandle* handle)
{
    // Checks only that the pointer is non-null and marked as a reader; a handle already given to
    // ZipArchiveClose is freed and must not come here.
    return handle && handle->kind == ZipKind::Reader;
}

std::uint32_t ZipArchiveClose(ZipHandle* handle)
{
    std::uint32_t result;
    ZipReader* reader = ReaderOf(handle, result);
    if (!reader)
        return RecordReadResult(result);
    // Deleting the reader closes any open entry and the archive; the handle is freed too and must
    // not be used again.
    delete reader;
    delete handle;
    return RecordReadResult(ZIP_OK);
}

std::uint32_t ZipReaderLastResult()
{
    return g_lastReadResult;
}

} // namespace corvane::records
