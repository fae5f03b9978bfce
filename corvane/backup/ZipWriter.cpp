/*
 * Writes a zip archive to a descriptor: each entry gets a local header with a Unix timestamp
 * block, and a Zip64 block when large, then its stored or raw-deflated data. Afterwards the header
 * is rewritten in place with the real CRC and sizes when the descriptor can seek, or a data
 * descriptor follows the data. Close appends the central directory of the finished entries, with
 * Zip64 end records when needed, then syncs and closes. AddFiles compresses files up to 16 MiB on
 * worker threads but writes strictly in order. A write or seek failure is sticky.
 */
#include "backup/ZipWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace corvane::records
{
namespace
{

constexpr std::size_t kWriteBufferSize = 16384;
// Its high byte, 11, is the host written into every central header, one of the hosts ZipReader
// takes low-bit Windows attributes from.
constexpr std::uint16_t kVersionMadeBy = 0x0B17;
constexpr std::uint16_t kVersionNeeded = 20;
// Version needed for an entry with a Zip64 block, in its local or central header.
constexpr std::uint16_t kVersionNeededZip64 = 45;
// Set while the local header holds placeholders; FinishEntry clears it when it can rewrite that
// header.
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kFlagMaximumCompression = 0x0002;
// All ones: the largest value a 32-bit field holds, and the placeholder saying the real value is
// in the Zip64 block.
constexpr std::uint32_t k32 = 0xFFFFFFFFu;
// The limit of the 16-bit name-length field.
constexpr std::size_t kMaxNameLength = 0xFFFF;
// Files up to this size are compressed whole in memory beside the writer;
// larger ones are streamed by the writer itself.
constexpr std::uint64_t kMaxPreparedSize = 16u * 1024 * 1024;

// The last result of any writer operation in the process, written by every Zip* call whatever the
// handle.
std::atomic<std::uint32_t> g_lastWriteResult{0};

// Little-endian, low byte first: Put32 of 0x12345678 appends 78 56 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    Put32(out, static_cast<std::uint32_t>(value));
    Put32(out, static_cast<std::uint32_t>(value >> 32));
}

std::uint32_t Clamp32(std::int64_t seconds)
{
    // Unix seconds for the 4-byte timestamp fields: a time before 1970 gives 0 and one past
    // 4294967295 gives that maximum.
    if (seconds < 0)
        return 0;
    if (seconds > static_cast<std::int64_t>(k32))
        return k32;
    return static_cast<std::uint32_t>(seconds);
}

// A deflated entry may grow by a little over its input; an input this close
// to 4 GiB gets its sizes in a Zip64 field from the start.
bool NeedsZip64(std::uint64_t size)
{
    // A margin of 1/1000 of the input plus 64 KiB: 4,290,000,000 bytes gives 4,294,355,536 and
    // stays 32-bit, while 4,291,000,000 gives 4,295,356,536 and takes Zip64. Stored entries go
    // through the same test.
    return size + size / 1000 + 65536 >= k32;
}

std::uint32_t RecordWriteResult(std::uint32_t result)
{
    g_lastWriteResult = result;
    return result;
}

ZipWriter* WriterOf(ZipHandle* handle, std::uint32_t& result)
{
    // Null gives ZIP_ERR_ARGUMENT and a reader handle ZIP_ERR_WRONG_KIND; result is set on every
    // path.
    if (!handle)
    {
        result = ZIP_ERR_ARGUMENT;
        return nullptr;
    }
    if (handle->kind != ZipKind::Writer)
    {
        result = ZIP_ERR_WRONG_KIND;
        return nullptr;
    }
    result = ZIP_OK;
    return static_cast<ZipWriter*>(handle->impl);
}

} // namespace

// An entry's data compressed (or not) ahead of the writer, on another thread.
struct ZipWriter::Prepared
{
    // Size, times and attributes from OpenForEntry; crc and size below are what was actually read,
    // and AddEntry compares that size with this one.
    Entry entry;
    std::string path;
    // The entry's bytes as written; not zero-filled first.
    std::unique_ptr<std::uint8_t[]> data;
    // Valid bytes in data: the deflate output, or the file as read when it is stored.
    std::size_t dataSize = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    // A failure met while preparing; AddFiles returns it without writing any header for the entry.
    std::uint32_t result = ZIP_OK;
    // Too large to hold: the writer streams it.
    bool streamed = false;
};

// Where an entry's bytes come from: an open file, a block of memory, or data
// already prepared in its final form.
class ZipWriter::Source
{
public:
    // An open file; Source never closes it, its caller does.
    Source(int fd) : m_fd(fd) {}
    Source(const void* data, std::size_t length)
        : m_data(static_cast<const std::uint8_t*>(data)), m_left(length)
    {
    }
    // Carries finished data; WriteData writes the prepared bytes directly instead of calling Read.
    explicit Source(const Prepared& prepared) : m_prepared(&prepared) {}
    const Prepared* GetPrepared() const { return m_prepared; }

    // Bytes read, 0 at the end, -1 on a read error.
    long Read(std::uint8_t* buffer, std::size_t size)
    {
        // Memory: copies up to size bytes from what remains, returning 0 once all is used.
        if (m_fd < 0)
        {
            std::size_t n = std::min(size, m_left);
            std::memcpy(buffer, m_data, n);
            m_data += n;
            m_left -= n;
            return static_cast<long>(n);
        }
        // A file: retries after EINTR; a short read is returned as it is, and only 0 means the
        // end.
        for (;;)
        {
            ssize_t n = ::read(m_fd, buffer, size);
            if (n < 0 && errno == EINTR)
                continue;
            return static_cast<long>(n);
        }
    }

private:
    int m_fd = -1;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_left = 0;
    const Prepared* m_prepared = nullptr;
};

// Input and output buffers of 16 KiB each, reused by every streamed entry.
ZipWriter::ZipWriter(int fd) : m_fd(fd), m_input(kWriteBufferSize), m_output(kWriteBufferSize)
{
    // A pipe or socket fails lseek, so its entries end in data descriptors instead of a rewritten
    // header.
    m_seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
}

ZipWriter::~ZipWriter()
{
    // Frees the streaming deflate state and closes the descriptor if Close did not, so a writer
    // deleted without Close leaves an archive with no central directory.
    if (m_deflateReady)
        deflateEnd(m_deflate.get());
    if (m_fd >= 0)
        ::close(m_fd);
}

// Deflate by the name's extension alone. An empty input is deflated too:
// its data is the two-byte empty deflate stream, as a deflated entry
// without any data is one that unzip and Java's reader refuse as damaged.
std::uint16_t ZipWriter::MethodFor(const std::string& entryName)
{
    return IsStoredName(entryName) ? 0 : 8;
}

bool ZipWriter::IsStoredName(const std::string& entryName)
{
    // Names with these extensions, in any letter case, are stored uncompressed.
    static const char* const kStored[] = {".Z",   ".zip", ".zoo", ".arc",
                                          ".lzh", ".arj", ".gz",  ".tgz"};
    // Only the text after the last dot counts: "a.tar.gz" is stored, while "dir.zip/file" is
    // deflated, since ".zip/file" matches nothing.
    auto dot = entryName.rfind('.');
    if (dot == std::string::npos)
        return false;
    const char* extension = entryName.c_str() + dot;
    for (const char* stored : kStored)
        if (::strcasecmp(extension, stored) == 0)
            return true;
    return false;
}

void ZipWriter::DosDateTime(std::int64_t unixSeconds, bool local, std::uint16_t& date,
                            std::uint16_t& time)
{
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // Files arrive with local false (UTC) from OpenForEntry, memory entries with local true from
    // AddFromMemory.
    if (local)
        ::localtime_r(&t, &tm);
    else
        ::gmtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    // The DOS fields cover 1980 to 2107 only.
    if (year < 1980)
    {
        // The earliest DOS value, year offset 0, month 1, day 1, which packs to 33, with time 0.
        date = (0 << 9) | (1 << 5) | 1;
        time = 0;
        return;
    }
    if (year > 2107)
    {
        year = 2107;
        tm.tm_mon = 11;
        tm.tm_mday = 31;
        tm.tm_hour = 23;
        tm.tm_min = 59;
        tm.tm_sec = 58;
    }
    // Years from 1980 in bits 9 and up, month in bits 5 to 8, day in bits 0 to 4; the time packs
    // hours, minutes and halved seconds, so 13:45:31 gives 13*2048 + 45*32 + 15 = 28079.
    date = static_cast<std::uint16_t>((year - 1980) * 512 + (tm.tm_mon + 1) * 32 + tm.tm_mday);
    time = static_cast<std::uint16_t>(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
}

std::uint32_t ZipWriter::ExternalAttributesOf(int fd, const std::string& path)
{
    struct stat st
    {
    };
    // A file that can't be examined gets a bare regular-file type in the high half, 0x8000 shifted
    // by 16, with no attributes or permission bits.
    if (::fstat(fd, &st) != 0)
        return 0x80000000u;
    const bool directory = S_ISDIR(st.st_mode);
    const bool readOnly = (st.st_mode & S_IWUSR) == 0;
    auto slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // A name starting with a dot gets the hidden attribute.
    const bool hidden = !base.empty() && base[0] == '.';

    std::uint32_t windows = 0;
    if (readOnly)
        windows |= 0x01;
    if (hidden)
        windows |= 0x02;
    windows |= directory ? 0x10 : 0x20;

    // Unix type plus owner read (0x0100, octal 0400) always, and owner write (0x0080, octal 0200)
    // only when the owner may write the file.
    std::uint32_t unixMode = directory ? 0x4000 : 0x8000;
    unixMode |= 0x0100;
    if (!readOnly)
        unixMode |= 0x0080;

    // A Windows program file keeps its execute bit for unzip on Unix.
    if (!directory && st.st_size > 40)
    {
        std::uint8_t header[64] = {};
        // Needs the first 64 bytes to start with 'M','Z'; bytes 60 to 63 then give an offset where
        // a 2-byte signature is read, and the offset plus 52 must lie within the file.
        if (::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
            header[0] == 'M' && header[1] == 'Z')
        {
            std::uint32_t offset = header[60] | header[61] << 8 | header[62] << 16 |
                                   static_cast<std::uint32_t>(header[63]) << 24;
            std::uint8_t signature[2] = {};
            if (static_cast<std::uint64_t>(offset) + 52 <= static_cast<std::uint64_t>(st.st_size) &&
                ::pread(fd, signature, 2, offset) == 2)
            {
                std::uint16_t value = signature[0] | signature[1] << 8;
                // Any of these four signatures adds owner execute, 0x0040 (octal 0100).
                if (value == 0x5A4D || value == 0x454E || value == 0x454C || value == 0x4550)
                    unixMode |= 0x0040;
            }
        }
    }
    // Windows attributes in the low 16 bits and the Unix mode in the high 16: a writable,
    // non-hidden regular file gives 0x20 | 0x8180 << 16 = 0x81800020.
    return windows | unixMode << 16;
}

std::uint32_t ZipWriter::Fail(std::uint32_t code)
{
    // Keeps only the first failure; the caller still gets this code, and later adds answer
    // ZIP_ERR_FAILED_EARLIER.
    if (m_failure == 0)
        m_failure = code;
    return code;
}

bool ZipWriter::Write(const void* data, std::size_t length)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (length > 0)
    {
        // Loops over short writes and EINTR; m_written counts every byte that reached the
        // descriptor, and entry offsets are taken from it.
        ssize_t n = ::write(m_fd, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<std::size_t>(n);
        m_written += static_cast<std::uint64_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> ZipWriter::LocalHeader(const Entry& entry) const
{
    std::vector<std::uint8_t> out;
    // 30 fixed bytes, the name, the 17-byte timestamp block and room for the 20-byte Zip64 block.
    out.reserve(30 + entry.name.size() + 37);
    Put32(out, 0x04034B50);
    Put16(out, entry.versionNeeded);
    Put16(out, entry.flags);
    Put16(out, entry.method);
    Put16(out, entry.dosTime);
    Put16(out, entry.dosDate);
    Put32(out, entry.crc);
    // With Zip64 both 32-bit sizes are the all-ones placeholder and the real ones go in the block
    // below, uncompressed first.
    Put32(out, entry.zip64Local ? k32 : static_cast<std::uint32_t>(entry.compressedSize));
    Put32(out, entry.zip64Local ? k32 : static_cast<std::uint32_t>(entry.uncompressedSize));
    Put16(out, static_cast<std::uint32_t>(entry.name.size()));
    // The timestamp block's 4-byte head and 13 bytes of data, plus 4 and 16 when the Zip64 block
    // follows.
    Put16(out, entry.zip64Local ? 17 + 20 : 17);
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    out.push_back('U');
    out.push_back('T');
    Put16(out, 13);
    // Flag 7: write, access and creation times all follow, each as 4-byte Unix seconds.
    out.push_back(7);
    Put32(out, entry.mtime);
    Put32(out, entry.atime);
    Put32(out, entry.ctime);
    if (entry.zip64Local)
    {
        Put16(out, 0x0001);
        Put16(out, 16);
        Put64(out, entry.uncompressedSize);
        Put64(out, entry.compressedSize);
    }
    return out;
}

std::uint32_t ZipWriter::AddFile(const std::string& entryName, const std::string& path)
{
    // The sticky failure is checked before the closed state, so a failed writer answers
    // ZIP_ERR_FAILED_EARLIER even after Close.
    if (m_failure)
        return ZIP_ERR_FAILED_EARLIER;
    if (m_closed)
        return ZIP_ERR_CLOSED;
    if (std::uint32_t result = CheckName(entryName))
        return result;
    int fd = -1;
    Entry entry;
    if (std::uint32_t result = OpenForEntry(path, fd, entry))
        return result;
    // Closes the input on every return from here, success or not.
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    Source source(fd);
    return AddEntry(entryName, std::move(entry), source);
}

// The name is refused before its input is opened: an empty one is a bad
// argument whatever the input.
std::uint32_t ZipWriter::CheckName(const std::string& entryName)
{
    return entryName.empty() || entryName.size() > kMaxNameLength ? ZIP_ERR_ARGUMENT : ZIP_OK;
}

std::uint32_t ZipWriter::OpenForEntry(const std::string& path, int& fd, Entry& entry)
{
    if (path.empty())
        return ZIP_ERR_ARGUMENT;
    // The file is opened first and then examined through its descriptor (statx with an empty path
    // and AT_EMPTY_PATH), so the size and times belong to the file actually read.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ZIP_ERR_OPEN;
    struct statx stx
    {
    };
    // Anything but a regular file, a folder or device for instance, is refused as ZIP_ERR_OPEN,
    // and fd is reset to -1 so callers close nothing.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0 ||
        !S_ISREG(stx.stx_mode))
    {
        ::close(fd);
        fd = -1;
        return ZIP_ERR_OPEN;
    }
    // This becomes the entry's expected size; AddEntry fails the entry if the data read differs
    // from it.
    entry.uncompressedSize = stx.stx_size;
    entry.mtime = Clamp32(stx.stx_mtime.tv_sec);
    entry.atime = Clamp32(stx.stx_atime.tv_sec);
    // Without a birth time the creation time is best taken as the last write.
    entry.ctime =
        Clamp32((stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_mtime.tv_sec);
    // The DOS date and time are taken in UTC here; the timestamp block carries the exact seconds.
    DosDateTime(stx.stx_mtime.tv_sec, false, entry.dosDate, entry.dosTime);
    entry.externalAttributes = ExternalAttributesOf(fd, path);
    return ZIP_OK;
}

namespace
{
// Raw deflate at level 8 as the writer's own stream has it: lazy matching,
// good 32, lazy 128, nice 258, chain 1024.
bool DeflateInit(z_stream& z)
{
    // Zeroed first so zalloc, zfree and opaque are null and zlib uses its own allocator.
    std::memset(&z, 0, sizeof z);
    // Level 8, a raw stream (negative window bits, no zlib header), memory level 8; prepared and
    // streamed entries both start from this.
    if (deflateInit2(&z, 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    deflateTune(&z, 32, 128, 258, 1024);
    return true;
}

bool ReadWhole(int fd, std::vector<std::uint8_t>& bytes, std::uint64_t expected)
{
    // One byte more than expected shows a file that grew meanwhile.
    bytes.resize(static_cast<std::size_t>(expected) + 1);
    std::size_t got = 0;
    while (got < bytes.size())
    {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // End of file; a file that shrank ends short here.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // The vector now holds what the file held, up to expected + 1 bytes; any size other than
    // expected later fails the entry as ZIP_ERR_SIZE_CHANGED.
    bytes.resize(got);
    return true;
}
} // namespace

ZipWriter::Prepared ZipWriter::Prepare(const std::string& entryName, const std::string& path)
{
    // Run on worker threads by AddFiles; everything found, errors included, comes back in the
    // result and nothing is written to the archive.
    Prepared prepared;
    prepared.path = path;
    prepared.result = CheckName(entryName);
    if (prepared.result != ZIP_OK)
        return prepared;
    int fd = -1;
    prepared.result = OpenForEntry(path, fd, prepared.entry);
    if (prepared.result != ZIP_OK)
        return prepared;
    // A file over 16 MiB is only checked and opened here, then closed; the writer reopens and
    // streams it through AddFile.
    if (prepared.entry.uncompressedSize > kMaxPreparedSize)
    {
        ::close(fd);
        prepared.streamed = true;
        return prepared;
    }
    // Each compressing thread keeps its input buffer from file to file.
    thread_local std::vector<std::uint8_t> input;
    const bool read = ReadWhole(fd, input, prepared.entry.uncompressedSize);
    ::close(fd);
    if (!read)
    {
        prepared.result = ZIP_ERR_OPEN;
        return prepared;
    }
    prepared.size = input.size();
    // CRC over everything read; uInt holds the length, as prepared input is at most 16 MiB plus
    // one byte.
    prepared.crc = static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), input.data(), static_cast<uInt>(input.size())));
    std::string name = entryName;
    // Backslashes become '/' before the method is chosen, as AddEntry does, so both choose the
    // same.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (MethodFor(name) == 0)
    {
        // One spare byte keeps the allocation above zero for an empty file.
        prepared.data.reset(new std::uint8_t[input.size() + 1]);
        std::memcpy(prepared.data.get(), input.data(), input.size());
        prepared.dataSize = input.size();
        return prepared;
    }
    z_stream z;
    if (!DeflateInit(z))
    {
        prepared.result = ZIP_ERR_DEFLATE;
        return prepared;
    }
    // deflateBound gives room for the whole output, so the single Z_FINISH call must reach the
    // stream's end; anything else is a deflate failure.
    const uLong bound = deflateBound(&z, static_cast<uLong>(input.size()));
    prepared.data.reset(new std::uint8_t[bound]);
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = prepared.data.get();
    z.avail_out = static_cast<uInt>(bound);
    const int rc = deflate(&z, Z_FINISH);
    prepared.dataSize = bound - z.avail_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        prepared.result = ZIP_ERR_DEFLATE;
    return prepared;
}

unsigned ZipWriter::CompressionThreads()
{
    // Counts the CPUs this process may run on, falling back to the hardware count, and never less
    // than 1.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::uint32_t ZipWriter::AddFiles(const std::vector<FileToAdd>& files, unsigned threads,
                                  const std::function<bool(std::size_t)>& afterEach)
{
    if (m_failure)
        return ZIP_ERR_FAILED_EARLIER;
    if (m_closed)
        return ZIP_ERR_CLOSED;
    const std::size_t count = files.size();
    // No more threads than files; zero or one takes the plain loop below.
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    if (threads <= 1)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            if (std::uint32_t result = AddFile(files[i].entryName, files[i].path))
                return result;
            // afterEach returning false stops after entry i with ZIP_OK; the entries already
            // written stay in the archive.
            if (afterEach && !afterEach(i))
                break;
        }
        return ZIP_OK;
    }

    // Workers compress ahead of the writer, at most `window` entries ahead,
    // so memory stays bounded; the archive is written strictly in order.
    struct Slot
    {
        bool ready = false;
        Prepared prepared;
    };
    std::vector<Slot> slots(count);
    std::mutex lock;
    std::condition_variable changed;
    std::size_t nextJob = 0;
    std::size_t written = 0;
    bool stop = false;
    // Two more than the thread count, so each worker can be busy while the writer waits on the
    // next entry.
    const std::size_t window = threads + 2;
    auto work = [&]
    {
        for (;;)
        {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> guard(lock);
                // A worker waits while its next job would be window or more entries ahead of the
                // writer: with 4 threads the window is 6, so jobs 0 to 5 start at once and job 6
                // waits until entry 0 is written.
                changed.wait(guard, [&]
                             { return stop || nextJob >= count || nextJob < written + window; });
                // A stop or the end of the list ends the worker; a job already being prepared is
                // finished first, and join waits for it.
                if (stop || nextJob >= count)
                    return;
                index = nextJob++;
            }
            // Prepared outside the lock, so workers compress at the same time.
            Prepared prepared = Prepare(files[index].entryName, files[index].path);
            std::lock_guard<std::mutex> guard(lock);
            slots[index].prepared = std::move(prepared);
            slots[index].ready = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back(work);

    std::uint32_t result = ZIP_OK;
    for (std::size_t i = 0; i < count; ++i)
    {
        Prepared prepared;
        {
            std::unique_lock<std::mutex> guard(lock);
            // Entries are taken strictly by index, so the archive follows the list's order
            // whatever order the workers finish in.
            changed.wait(guard, [&] { return slots[i].ready; });
            prepared = std::move(slots[i].prepared);
        }
        // A preparation error ends the run with its code; a file too large to prepare is reopened
        // and streamed by AddFile on this thread; anything else is written from the prepared
        // bytes.
        if (prepared.result != ZIP_OK)
            result = prepared.result;
        else if (prepared.streamed)
            result = AddFile(files[i].entryName, files[i].path);
        else
        {
            Source source(prepared);
            result = AddEntry(files[i].entryName, prepared.entry, source);
        }
        // afterEach is called only after a successful entry; its false, or any failure, sets stop.
        bool goOn = result == ZIP_OK && (!afterEach || afterEach(i));
        std::lock_guard<std::mutex> guard(lock);
        // Advancing written moves the window, letting waiting workers claim further jobs.
        written = i + 1;
        if (!goOn)
            stop = true;
        changed.notify_all();
        if (!goOn)
            break;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        // Tells every worker to quit, whatever the outcome, so that all of them can be joined.
        stop = true;
        changed.notify_all();
    }
    for (std::thread& worker : workers)
        worker.join();
    // The failing entry's code, or ZIP_OK when every entry was written or afterEach stopped the
    // run.
    return result;
}

std::uint32_t ZipWriter::AddFromMemory(const std::string& entryName, const void* data,
                                       std::size_t length)
{
    if (m_failure)
        return ZIP_ERR_FAILED_EARLIER;
    if (m_closed)
        return ZIP_ERR_CLOSED;
    // Empty data is refused here, unlike an empty file.
    if (!data || length == 0)
        return ZIP_ERR_ARGUMENT;
    Entry entry;
    entry.uncompressedSize = length;
    std::time_t now = std::time(nullptr);
    // The time of the call, with the DOS fields in local time.
    DosDateTime(now, true, entry.dosDate, entry.dosTime);
    entry.mtime = entry.atime = entry.ctime = Clamp32(now);
    // A bare regular-file type with no attributes, as ExternalAttributesOf gives for a file it
    // can't examine.
    entry.externalAttributes = 0x80000000u;
    Source source(data, length);
    return AddEntry(entryName, std::move(entry), source);
}

std::uint32_t ZipWriter::AddEntry(const std::string& entryName, Entry entry, Source& source)
{
    // Checked here too because AddFromMemory and the prepared path of AddFiles reach AddEntry
    // without AddFile's check.
    if (std::uint32_t result = CheckName(entryName))
        return result;
    entry.name = entryName;
    for (char& c : entry.name)
        if (c == '\\')
            c = '/';
    entry.method = MethodFor(entry.name);
    // Zip64 is decided from the expected size before any data, as the header's length is fixed
    // once written and FinishEntry must rewrite it in place.
    entry.zip64Local = NeedsZip64(entry.uncompressedSize);
    entry.versionNeeded = entry.zip64Local ? kVersionNeededZip64 : kVersionNeeded;
    // The sizes follow the data until the header is written again; the
    // deflate stage's own bit is added once it has run.
    entry.flags = kFlagDataDescriptor;
    entry.crc = 0;
    const std::uint64_t expected = entry.uncompressedSize;
    // A deflated entry's compressed size is not known yet and goes in as 0; a stored one's is its
    // expected size.
    entry.compressedSize = entry.method == 8 ? 0 : expected;
    // The header's offset in bytes this writer has written, used for the rewrite and the central
    // directory.
    entry.localHeaderOffset = m_written;

    auto header = LocalHeader(entry);
    if (!Write(header.data(), header.size()))
        return Fail(ZIP_ERR_WRITE);

    std::uint32_t result = WriteData(entry, source);
    // Set after the data: on a descriptor that can't seek, the local header keeps the flags it was
    // written with.
    if (entry.method == 8)
        entry.flags |= kFlagMaximumCompression;
    // A file that grew or shrank since it was examined fails the entry.
    if (result == ZIP_OK && entry.uncompressedSize != expected)
        result = ZIP_ERR_SIZE_CHANGED;
    if (result == ZIP_OK)
        result = FinishEntry(entry);
    // A failed entry's bytes stay where they were written; the central
    // directory never names them.
    if (result != ZIP_OK)
        return result;
    // Only a finished entry joins the list the central directory is built from.
    m_entries.push_back(std::move(entry));
    return ZIP_OK;
}

std::uint32_t ZipWriter::WriteData(Entry& entry, Source& source)
{
    if (const Prepared* prepared = source.GetPrepared())
    {
        // Prepared bytes go out in one call; an empty stored file writes nothing.
        if (prepared->dataSize > 0 && !Write(prepared->data.get(), prepared->dataSize))
            return Fail(ZIP_ERR_WRITE);
        entry.crc = prepared->crc;
        entry.uncompressedSize = prepared->size;
        // For deflated entries the compressed size is the bytes written; for stored ones it is the
        // file size.
        entry.compressedSize = entry.method == 8 ? prepared->dataSize : prepared->size;
        // Only what goes through the deflate stage counts as progress.
        if (m_progress && entry.method == 8 && prepared->size > 0)
            m_progress(prepared->size);
        return ZIP_OK;
    }
    if (entry.method == 8)
        return WriteDeflated(entry, source);
    // Stored data is copied through the 16 KiB buffer, its CRC computed on the way.
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t total = 0;
    for (;;)
    {
        long n = source.Read(m_input.data(), m_input.size());
        // A read failure is returned without marking the writer failed, so later entries can still
        // be added.
        if (n < 0)
            return ZIP_ERR_OPEN;
        if (n == 0)
            break;
        crc = crc32(crc, m_input.data(), static_cast<uInt>(n));
        total += static_cast<std::uint64_t>(n);
        if (!Write(m_input.data(), static_cast<std::size_t>(n)))
            return Fail(ZIP_ERR_WRITE);
    }
    entry.crc = crc;
    entry.uncompressedSize = total;
    entry.compressedSize = total;
    return ZIP_OK;
}

std::uint32_t ZipWriter::WriteDeflated(Entry& entry, Source& source)
{
    if (!m_deflateReady)
    {
        // The stream is made on first use and then reset for each entry, keeping its memory across
        // entries.
        m_deflate = std::make_unique<z_stream>();
        if (!DeflateInit(*m_deflate))
            return ZIP_ERR_DEFLATE;
        m_deflateReady = true;
    }
    else if (deflateReset(m_deflate.get()) != Z_OK)
    {
        return ZIP_ERR_DEFLATE;
    }
    z_stream& z = *m_deflate;
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t total = 0;
    std::uint64_t compressed = 0;
    int flush = Z_NO_FLUSH;
    do
    {
        long n = source.Read(m_input.data(), m_input.size());
        if (n < 0)
            return ZIP_ERR_OPEN;
        // An empty read switches to Z_FINISH; crc32 and the total are unchanged by 0 bytes.
        if (n == 0)
            flush = Z_FINISH;
        crc = crc32(crc, m_input.data(), static_cast<uInt>(n));
        total += static_cast<std::uint64_t>(n);
        // Progress counts raw input bytes as they are read.
        if (m_progress && n > 0)
            m_progress(static_cast<std::uint64_t>(n));
        z.next_in = m_input.data();
        z.avail_in = static_cast<uInt>(n);
        // Drains deflate while it fills the whole output buffer; a buffer left partly empty means
        // the input was taken and, under Z_FINISH, the stream has ended.
        do
        {
            z.next_out = m_output.data();
            z.avail_out = static_cast<uInt>(m_output.size());
            int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR)
                return ZIP_ERR_DEFLATE;
            std::size_t produced = m_output.size() - z.avail_out;
            if (produced > 0 && !Write(m_output.data(), produced))
                return Fail(ZIP_ERR_WRITE);
            compressed += produced;
        } while (z.avail_out == 0);
        // All input must be consumed once output stops filling; anything left is a deflate
        // failure.
        if (z.avail_in != 0)
            return ZIP_ERR_DEFLATE;
    } while (flush != Z_FINISH);
    entry.crc = crc;
    entry.uncompressedSize = total;
    entry.compressedSize = compressed;
    return ZIP_OK;
}

std::uint32_t ZipWriter::FinishEntry(Entry& entry)
{
    // A local header without a Zip64 block can't hold sizes of 4 GiB or more, so such an entry
    // fails; the NeedsZip64 margin makes this rare.
    if (!entry.zip64Local && (entry.compressedSize >= k32 || entry.uncompressedSize >= k32))
        return ZIP_ERR_SIZE_CHANGED;
    if (m_seekable)
    {
        // The real CRC and sizes now go in the header and the descriptor flag is cleared; the new
        // header is as long as the first, since the name and the Zip64 choice are unchanged.
        entry.flags &= static_cast<std::uint16_t>(~kFlagDataDescriptor);
        auto header = LocalHeader(entry);
        const std::uint64_t end = m_written;
        if (::lseek(m_fd, static_cast<off_t>(entry.localHeaderOffset), SEEK_SET) < 0)
            return Fail(ZIP_ERR_SEEK);
        // m_written follows the seek so that Write's count keeps matching the file position.
        m_written = entry.localHeaderOffset;
        if (!Write(header.data(), header.size()))
            return Fail(ZIP_ERR_WRITE);
        if (::lseek(m_fd, static_cast<off_t>(end), SEEK_SET) < 0)
            return Fail(ZIP_ERR_SEEK);
        m_written = end;
        return ZIP_OK;
    }
    if (entry.method == 0 && entry.compressedSize != entry.uncompressedSize)
        return Fail(ZIP_ERR_NOT_SEEKABLE);
    std::vector<std::uint8_t> descriptor;
    // Data descriptor: signature, CRC, then both sizes, 8 bytes each when the local header has a
    // Zip64 block and 4 otherwise.
    Put32(descriptor, 0x08074B50);
    Put32(descriptor, entry.crc);
    if (entry.zip64Local)
    {
        Put64(descriptor, entry.compressedSize);
        Put64(descriptor, entry.uncompressedSize);
    }
    else
    {
        Put32(descriptor, static_cast<std::uint32_t>(entry.compressedSize));
        Put32(descriptor, static_cast<std::uint32_t>(entry.uncompressedSize));
    }
    if (!Write(descriptor.data(), descriptor.size()))
        return Fail(ZIP_ERR_WRITE);
    return ZIP_OK;
}

std::uint32_t ZipWriter::WriteCentralDirectory()
{
    // The directory starts where the last entry ended; its size is measured as it is written.
    const std::uint64_t start = m_written;
    std::vector<std::uint8_t> out;
    for (const Entry& entry : m_entries)
    {
        out.clear();
        // Sizes go in Zip64 when the local header already had them there or either doesn't fit;
        // the offset is judged separately.
        const bool bigSizes =
            entry.zip64Local || entry.compressedSize >= k32 || entry.uncompressedSize >= k32;
        const bool bigOffset = entry.localHeaderOffset >= k32;
        std::vector<std::uint8_t> zip64;
        // The block holds only the fields that overflow, in the order uncompressed, compressed,
        // offset: an entry at offset 5,000,000,000 with small sizes gets 8 bytes and an extra
        // length of 9 + 4 + 8 = 21.
        if (bigSizes)
        {
            Put64(zip64, entry.uncompressedSize);
            Put64(zip64, entry.compressedSize);
        }
        if (bigOffset)
            Put64(zip64, entry.localHeaderOffset);
        Put32(out, 0x02014B50);
        Put16(out, kVersionMadeBy);
        Put16(out, zip64.empty() ? entry.versionNeeded : kVersionNeededZip64);
        Put16(out, entry.flags);
        Put16(out, entry.method);
        Put16(out, entry.dosTime);
        Put16(out, entry.dosDate);
        Put32(out, entry.crc);
        Put32(out, bigSizes ? k32 : static_cast<std::uint32_t>(entry.compressedSize));
        Put32(out, bigSizes ? k32 : static_cast<std::uint32_t>(entry.uncompressedSize));
        Put16(out, static_cast<std::uint32_t>(entry.name.size()));
        // 9 is the central timestamp block: its 4-byte head, then 5 bytes, the flag byte and the
        // write time only.
        Put16(out, static_cast<std::uint32_t>(9 + (zip64.empty() ? 0 : 4 + zip64.size())));
        // Comment length, disk number and internal attributes are all 0.
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, entry.externalAttributes);
        Put32(out, bigOffset ? k32 : static_cast<std::uint32_t>(entry.localHeaderOffset));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.push_back('U');
        out.push_back('T');
        Put16(out, 5);
        out.push_back(7);
        Put32(out, entry.mtime);
        if (!zip64.empty())
        {
            Put16(out, 0x0001);
            Put16(out, static_cast<std::uint32_t>(zip64.size()));
            out.insert(out.end(), zip64.begin(), zip64.end());
        }
        if (!Write(out.data(), out.size()))
            return Fail(ZIP_ERR_WRITE);
    }
    const std::uint64_t size = m_written - start;
    const std::uint64_t count = m_entries.size();
    out.clear();
    // Zip64 end records are added once the count reaches 0xFFFF or the directory's size or offset
    // needs more than 32 bits; exactly 65535 entries already takes them.
    const bool zip64End = count >= 0xFFFF || size >= k32 || start >= k32;
    if (zip64End)
    {
        const std::uint64_t recordOffset = m_written;
        Put32(out, 0x06064B50);
        // The record's length after its signature and this field: 2+2+4+4+8+8+8+8 = 44.
        Put64(out, 44);
        Put16(out, kVersionMadeBy);
        Put16(out, kVersionNeededZip64);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, count);
        Put64(out, count);
        Put64(out, size);
        Put64(out, start);
        // The locator follows: disk 0, the record's offset, and one disk in total.
        Put32(out, 0x07064B50);
        Put32(out, 0);
        Put64(out, recordOffset);
        Put32(out, 1);
    }
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    // The classic record always follows, with 0xFFFF and all ones standing for values found in the
    // Zip64 record.
    Put16(out, count >= 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(count));
    Put16(out, count >= 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(count));
    Put32(out, size >= k32 ? k32 : static_cast<std::uint32_t>(size));
    Put32(out, start >= k32 ? k32 : static_cast<std::uint32_t>(start));
    Put16(out, 0);
    if (!Write(out.data(), out.size()))
        return Fail(ZIP_ERR_WRITE);
    return ZIP_OK;
}

std::uint32_t ZipWriter::Close()
{
    if (m_closed)
        return ZIP_ERR_CLOSED;
    m_closed = true;
    // A writer that failed earlier writes no central directory and reports ZIP_ERR_WRITE, whatever
    // its first failure was.
    std::uint32_t result = m_failure ? ZIP_ERR_WRITE : WriteCentralDirectory();
    // A file is only good once it is on the disk.
    if (m_seekable && result == ZIP_OK && ::fsync(m_fd) != 0 && errno != EINVAL)
        result = ZIP_ERR_WRITE;
    // close can report a late write error, so it too turns success into ZIP_ERR_WRITE; fsync's
    // EINVAL above, for a descriptor that can't be synced, is not counted.
    if (::close(m_fd) != 0 && result == ZIP_OK)
        result = ZIP_ERR_WRITE;
    // Marks the descriptor gone so the destructor doesn't close it again; a second Close gets
    // ZIP_ERR_CLOSED.
    m_fd = -1;
    return result;
}

ZipHandle* ZipCreateOnDescriptor(int fd)
{
    if (fd < 0)
    {
        RecordWriteResult(ZIP_ERR_STATE);
        return nullptr;
    }
    // The writer owns fd from here and closes it in Close or in its destructor.
    auto* handle = new ZipHandle{ZipKind::Writer, new ZipWriter(fd)};
    RecordWriteResult(ZIP_OK);
    return handle;
}

ZipHandle* ZipCreate(const std::string& archivePath)
{
    // An existing file is truncated; 0666 is reduced by the umask.
    int fd = ::open(archivePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        RecordWriteResult(ZIP_ERR_OPEN);
        return nullptr;
    }
    return ZipCreateOnDescriptor(fd);
}

std::uint32_t ZipAddFile(ZipHandle* handle, const std::string& entryName, const std::string& path)
{
    std::uint32_t result;
    ZipWriter* writer = WriterOf(handle, result);
    return RecordWriteResult(writer ? writer->AddFile(entryName, path) : result);
}

std::uint32_t ZipAddFromMemory(ZipHandle* handle, const std::string& entryName, const void* data,
                               std::size_t length)
{
    std::uint32_t result;
    ZipWriter* writer = WriterOf(handle, result);
    return RecordWriteResult(writer ? writer->AddFromMemory(entryName, data, length) : result);
}

std::uint32_t ZipAddFiles(ZipHandle* handle, const std::vector<ZipWriter::FileToAdd>& files,
                          unsigned threads, const std::function<bool(std::size_t)>& afterEach)
{
    std::uint32_t result;
    ZipWriter* writer = WriterOf(handle, result);
    return RecordWriteResult(writer ? writer->AddFiles(files, threads, afterEach) : result);
}

std::uint32_t ZipSetWriterProgress(ZipHandle* handle, ZipProgress progress)
{
    std::uint32_t result;
    ZipWriter* writer = WriterOf(handle, result);
    if (writer)
        writer->SetProgress(std::move(progress));
    return RecordWriteResult(result);
}

std::uint32_t ZipClose(ZipHandle* handle)
{
    std::uint32_t result;
    ZipWriter* writer = WriterOf(handle, result);
    if (!writer)
        return RecordWriteResult(result);
    // The writer and handle are freed whatever Close returns; the handle must not be used again.
    result = writer->Close();
    delete writer;
    delete handle;
    return RecordWriteResult(result);
}

std::uint32_t ZipWriterLastResult()
{
    // The last result recorded by any writer operation in the process, from any thread.
    return g_lastWriteResult;
}

} // namespace corvane::records
