/*
 * Tests for the ZIP writer, which build archives from memory buffers, files, pipes and thread
 * pools and check the results with outside readers rather than the writer's own code. Each test
 * makes an archive through ZipCreate or ZipCreateOnDescriptor, adds entries, and must call
 * ZipClose before reading the bytes back. ListWithPython parses the tab-separated report of a
 * Python zipfile script into per-entry header fields. unzip and zipinfo give a second, independent
 * check. The result-code tests pin down which argument is refused first and that a write failure
 * persists until close.
 */
#include "backup/ZipWriter.h"

#include "backup/testing/ZipTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace corvane::records;
using namespace corvane::records::test;

namespace
{

// One entry's header fields as text from the Python report, field for field in the order the
// report prints them; flags and attributes are hex strings, sizes decimal.
struct Listed
{
    std::string method, flags, localFlags, crc, compressed, size, localExtra, centralExtra,
        attributes, dateTime, descriptor, madeBy;
};

// Entries keyed by archive name, plus their order in the archive, the testzip verdict and the
// reported entry count. A duplicate name would overwrite its map entry but appear twice in order.
struct Listing
{
    std::map<std::string, Listed> entries;
    std::vector<std::string> order;
    std::string testzip;
    std::size_t count = 0;
};

// A line with exactly 13 tab fields is an entry whose name is field 0. Lines starting "testzip "
// or "count " carry the verdict and count. Any other line is ignored. A nonzero exit fails the
// test but parsing still goes on, so later checks report what was missing.
Listing ListWithPython(const std::filesystem::path& archive)
{
    auto result = RunCommand(PYTHON " " ZIPCHECK_SCRIPT " '" + archive.string() + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    Listing listing;
    for (const auto& line : SplitLines(result.output))
    {
        auto f = SplitTabs(line);
        if (f.size() == 13)
        {
            listing.entries[f[0]] = {f[1], f[2], f[3], f[4],  f[5],  f[6],
                                     f[7], f[8], f[9], f[10], f[11], f[12]};
            listing.order.push_back(f[0]);
        }
        else if (line.rfind("testzip ", 0) == 0)
        {
            listing.testzip = line.substr(8);
        }
        else if (line.rfind("count ", 0) == 0)
        {
            listing.count = std::stoul(line.substr(6));
        }
    }
    return listing;
}

// Hex text of v's bytes in little-endian order, as they sit in a ZIP header, e.g. 0x12345678 gives
// "78563412".
std::string Le32Hex(std::uint32_t v)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF,
                  (v >> 16) & 0xFF, v >> 24);
    return text;
}

// timegm reads the fields as UTC, so the result does not depend on the machine's time zone, as
// mktime's would.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return ::timegm(&tm);
}

// The phrase is repeated and then cut to exactly size bytes, so the data compresses well and a
// size of 0 gives an empty string.
std::string Compressible(std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "Smith Welding, cylinder 4711, indication at 123.4 mm; ";
    text.resize(size);
    return text;
}

} // namespace

// One archive with every kind of entry the backup writes, read back by
// Python's zipfile and by unzip.
TEST(ZipWriter, ArchiveReadByIndependentReaders)
{
    TempFolder folder;
    const std::time_t modified = Utc(2024, 3, 5, 10, 15, 37);
    WriteFile(folder / "in/Smith/a.crv", Compressible(100000));
    WriteFile(folder / "in/Old.ZIP", "PK not really a zip but stored anyway");
    WriteFile(folder / "in/data.zipx", Compressible(5000));
    WriteFile(folder / "in/empty.crv", "");
    // A 200-byte image with MZ at the start, offset 60 pointing to 100, and PE there. It is the
    // only case below that expects a different attribute value.
    std::string exe(200, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    exe[60] = 100;
    exe[100] = 'P';
    exe[101] = 'E';
    WriteFile(folder / "in/tool.exe", exe);
    WriteFile(folder / "in/readonly.crv", "locked");
    ::chmod((folder / "in/readonly.crv").c_str(), 0444);
    // All six inputs get the same modification time, so one expected date and one extra-field
    // value serve every case.
    for (auto name :
         {"Smith/a.crv", "Old.ZIP", "data.zipx", "empty.crv", "tool.exe", "readonly.crv"})
        ASSERT_TRUE(SetModified(folder / "in" / name, modified));

    const auto archive = folder / "out.crbak";
    ZipHandle* zip = ZipCreate(archive.string());
    ASSERT_NE(zip, nullptr);
    std::uint64_t progressed = 0;
    // Sums the bytes reported by the progress callback. Here that is 38 settings bytes plus
    // 100000, 5000, 200 and the 6 bytes of "locked"; empty.crv adds 0.
    ZipSetWriterProgress(zip, [&](std::uint64_t bytes) { progressed += bytes; });
    const std::string settings = "Windows Registry Editor Version 5.00\r\n";
    EXPECT_EQ(ZipAddFromMemory(zip, "RegAndDBBackup\\CRRegistryBackup.reg", settings.data(),
                               settings.size()),
              ZIP_OK);
    for (auto name :
         {"Smith/a.crv", "Old.ZIP", "data.zipx", "empty.crv", "tool.exe", "readonly.crv"})
        EXPECT_EQ(ZipAddFile(zip, name, (folder / "in" / name).string()), ZIP_OK) << name;
    EXPECT_EQ(ZipClose(zip), ZIP_OK);
    // What went through the deflate stage; the stored Old.ZIP adds nothing.
    EXPECT_EQ(progressed, settings.size() + 100000 + 5000 + 200 + 6);

    auto listing = ListWithPython(archive);
    EXPECT_EQ(listing.testzip, "OK");
    ASSERT_EQ(listing.count, 7u);
    // The memory entry was added first, and its backslash name comes back with forward slashes.
    EXPECT_EQ(listing.order.front(), "RegAndDBBackup/CRRegistryBackup.reg");

    // The extra-field values are built from the same modification time as 32-bit little-endian
    // hex. The local one is compared only over its first 18 hex characters, 9 bytes of the 17 the
    // local field holds.
    const std::string utLocal = "55540d0007" + Le32Hex(static_cast<std::uint32_t>(modified));
    const std::string utCentral = "5554050007" + Le32Hex(static_cast<std::uint32_t>(modified));
    struct Case
    {
        const char* name;
        const char* method;
        const char* flags;
        const char* attributes;
    };
    // Every file entry except the stored Old.ZIP is deflated (method 8, flags 0002). Local and
    // central flags must match, since a file allows the local header to be rewritten.
    for (const Case& c :
         {Case{"Smith/a.crv", "8", "0002", "81800020"}, Case{"Old.ZIP", "0", "0000", "81800020"},
          Case{"data.zipx", "8", "0002", "81800020"}, Case{"empty.crv", "8", "0002", "81800020"},
          Case{"tool.exe", "8", "0002", "81c00020"}, Case{"readonly.crv", "8", "0002", "81000021"}})
    {
        SCOPED_TRACE(c.name);
        const Listed& e = listing.entries.at(c.name);
        EXPECT_EQ(e.method, c.method);
        EXPECT_EQ(e.flags, c.flags);
        EXPECT_EQ(e.localFlags, c.flags);
        EXPECT_EQ(e.attributes, c.attributes);
        EXPECT_EQ(e.dateTime, "2024-03-05 10:15:36"); // DOS seconds field 18
        EXPECT_EQ(e.localExtra.size(), 34u);
        EXPECT_EQ(e.localExtra.substr(0, 18), utLocal);
        EXPECT_EQ(e.centralExtra, utCentral);
        // A seekable file needs no data descriptor.
        EXPECT_EQ(e.descriptor, "0");
        EXPECT_EQ(e.madeBy, "0b17");
    }
    // An empty input is deflated like any other: size 0, CRC 0, and the
    // empty deflate stream as its data (unzip and Java refuse a deflated
    // entry with no data at all).
    const Listed& empty = listing.entries.at("empty.crv");
    EXPECT_EQ(empty.size, "0");
    // Two bytes of compressed data with size and CRC 0.
    EXPECT_EQ(empty.compressed, "2");
    EXPECT_EQ(empty.crc, "00000000");
    EXPECT_EQ(listing.entries.at("RegAndDBBackup/CRRegistryBackup.reg").attributes, "80000000");
    // 100000 repetitive bytes must shrink below 5000.
    EXPECT_LT(std::stoul(listing.entries.at("Smith/a.crv").compressed), 5000u);

    // unzip -t tests every entry's data, and zipinfo must print the same two-second DOS time
    // Python saw.
    auto unzip = RunCommand("unzip -t '" + archive.string() + "'");
    EXPECT_EQ(unzip.status, 0) << unzip.output;
    auto zipinfo = RunCommand("zipinfo -v '" + archive.string() + "'");
    EXPECT_EQ(zipinfo.status, 0) << zipinfo.output;
    EXPECT_NE(zipinfo.output.find("2024 Mar 5 10:15:36"), std::string::npos) << zipinfo.output;
}

TEST(ZipWriter, EmptyArchiveIsOnlyTheEndRecord)
{
    TempFolder folder;
    ZipHandle* zip = ZipCreate((folder / "empty.zip").string());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipClose(zip), ZIP_OK);
    const std::string bytes = ReadFile(folder / "empty.zip");
    // An archive with no entries is just the 22-byte end record: its signature and 18 zero bytes
    // for the counts, sizes, offset and comment length.
    EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

// On a pipe the local headers cannot be rewritten: every entry is followed
// by a data descriptor and keeps flag bit 3; the local header holds the 8
// it was first written with, the central one the deflate stage's bit too.
TEST(ZipWriter, PipeGetsDataDescriptors)
{
    TempFolder folder;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    // The reader drains the pipe while the writer runs, so the writer never blocks on a full pipe
    // buffer. read returns 0 only once every write end is closed, so join after ZipClose depends
    // on the close reaching the descriptor.
    std::thread reader(
        [&]
        {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            ::close(fds[0]);
        });
    WriteFile(folder / "a.crv", Compressible(30000));
    WriteFile(folder / "b.gz", "stored bytes");
    ZipHandle* zip = ZipCreateOnDescriptor(fds[1]);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAddFile(zip, "a.crv", (folder / "a.crv").string()), ZIP_OK);
    EXPECT_EQ(ZipAddFile(zip, "b.gz", (folder / "b.gz").string()), ZIP_OK);
    EXPECT_EQ(ZipClose(zip), ZIP_OK);
    reader.join();
    WriteFile(folder / "piped.zip", received);

    auto listing = ListWithPython(folder / "piped.zip");
    EXPECT_EQ(listing.testzip, "OK");
    // 000a is bit 3 plus the deflate bit; the stored b.gz has bit 3 alone.
    EXPECT_EQ(listing.entries.at("a.crv").flags, "000a");
    EXPECT_EQ(listing.entries.at("a.crv").localFlags, "0008");
    EXPECT_EQ(listing.entries.at("a.crv").descriptor, "1");
    EXPECT_EQ(listing.entries.at("b.gz").flags, "0008");
    EXPECT_EQ(listing.entries.at("b.gz").descriptor, "1");
    auto unzip = RunCommand("unzip -t '" + (folder / "piped.zip").string() + "'");
    EXPECT_EQ(unzip.status, 0) << unzip.output;
}

TEST(ZipWriter, ResultCodes)
{
    TempFolder folder;
    EXPECT_EQ(ZipCreate((folder / "no/such/folder/x.zip").string()), nullptr);
    EXPECT_EQ(ZipWriterLastResult(), ZIP_ERR_OPEN);

    // A null handle and a handle of the reader kind are told apart: ZIP_ERR_ARGUMENT for the
    // first, ZIP_ERR_WRONG_KIND for the second, for both adding and closing.
    EXPECT_EQ(ZipAddFromMemory(nullptr, "a", "x", 1), ZIP_ERR_ARGUMENT);
    ZipHandle readerHandle{ZipKind::Reader, nullptr};
    EXPECT_EQ(ZipAddFromMemory(&readerHandle, "a", "x", 1), ZIP_ERR_WRONG_KIND);
    EXPECT_EQ(ZipClose(&readerHandle), ZIP_ERR_WRONG_KIND);

    ZipHandle* zip = ZipCreate((folder / "x.zip").string());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAddFromMemory(zip, "", "x", 1), ZIP_ERR_ARGUMENT);
    // The name is refused before the input is looked for.
    EXPECT_EQ(ZipAddFile(zip, "", (folder / "missing").string()), ZIP_ERR_ARGUMENT);
    EXPECT_EQ(ZipAddFromMemory(zip, "a", nullptr, 1), ZIP_ERR_ARGUMENT);
    // A zero length is refused as an argument error, not written as an empty entry.
    EXPECT_EQ(ZipAddFromMemory(zip, "a", "x", 0), ZIP_ERR_ARGUMENT);
    EXPECT_EQ(ZipAddFile(zip, "missing", (folder / "missing").string()), ZIP_ERR_OPEN);
    // A directory path fails as an open error, like a missing file.
    EXPECT_EQ(ZipAddFile(zip, "folder", folder.Path().string()), ZIP_ERR_OPEN);
    EXPECT_EQ(ZipAddFromMemory(zip, "kept", "x", 1), ZIP_OK);
    // A file that says it is empty and then reads otherwise fails once its
    // header and bytes are written; they stay in the file, unlisted.
    EXPECT_EQ(ZipAddFile(zip, "grew", "/proc/self/status"), ZIP_ERR_SIZE_CHANGED);
    EXPECT_EQ(ZipClose(zip), ZIP_OK);
    // Only "kept" is listed, though the bytes of the failed entry, with its name, remain in the
    // file.
    EXPECT_EQ(ListWithPython(folder / "x.zip").count, 1u);
    EXPECT_NE(ReadFile(folder / "x.zip").find("grew"), std::string::npos);
}

// A write failure poisons the writer: later additions are refused and the
// close reports the failure instead of success.
TEST(ZipWriter, WriteFailureIsFinal)
{
    // /dev/full opens normally, but every write to it fails, so creation succeeds and the first
    // entry's write fails.
    ZipHandle* zip = ZipCreate("/dev/full");
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAddFromMemory(zip, "a", "x", 1), ZIP_ERR_WRITE);
    EXPECT_EQ(ZipAddFromMemory(zip, "b", "x", 1), ZIP_ERR_FAILED_EARLIER);
    EXPECT_EQ(ZipClose(zip), ZIP_ERR_WRITE);
}

TEST(ZipWriter, MoreThan65535EntriesUseZip64)
{
    TempFolder folder;
    const auto archive = folder / "many.zip";
    ZipHandle* zip = ZipCreate(archive.string());
    ASSERT_NE(zip, nullptr);
    // 70000 entries are more than a 16-bit entry count holds; the archive must still list all of
    // them.
    for (int i = 0; i < 70000; ++i)
    {
        std::string name = "f" + std::to_string(i);
        ASSERT_EQ(ZipAddFromMemory(zip, name, name.data(), name.size()), ZIP_OK);
    }
    EXPECT_EQ(ZipClose(zip), ZIP_OK);
    auto listing = ListWithPython(archive);
    EXPECT_EQ(listing.count, 70000u);
    EXPECT_EQ(listing.testzip, "OK");
}

TEST(ZipWriter, StoredExtensions)
{
    struct Case
    {
        const char* name;
        bool stored;
    };
    // Matching ignores case and looks only at the last extension of the final name part: zipx, a
    // bare "gz", a.gz.crv and a .zip folder do not count.
    for (const Case& c :
         {Case{"Old.ZIP", true}, Case{"data.zipx", false}, Case{"x.Z", true}, Case{"x.z", true},
          Case{"a.TGZ", true}, Case{"a.lzh", true}, Case{"a.arj", true}, Case{"a.zoo", true},
          Case{"a.arc", true}, Case{"a.gz", true}, Case{"gz", false}, Case{"a.gz.crv", false},
          Case{"dir.zip/a", false}})
        EXPECT_EQ(ZipWriter::IsStoredName(c.name), c.stored) << c.name;
}

// Files compressed on several threads give the archive one thread gives,
// byte for byte: the same entries in the same order, a stored one, an empty
// one and one too large to hold in memory (streamed) among them.
TEST(ZipWriter, SeveralThreadsWriteTheArchiveOneThreadWrites)
{
    TempFolder folder;
    std::vector<ZipWriter::FileToAdd> files;
    std::mt19937 random(7);
    // A fixed seed gives the same inputs every run. Every third file draws from three letters, so
    // compressibility differs among the files.
    for (int i = 0; i < 40; ++i)
    {
        std::string bytes(static_cast<std::size_t>(1000 + i * 997), '\0');
        for (char& c : bytes)
            c = static_cast<char>('a' + random() % (i % 3 == 0 ? 3 : 26));
        const std::string name =
            "Cust " + std::to_string(i % 4) + "/f" + std::to_string(i) + (i == 5 ? ".zip" : ".crv");
        WriteFile(folder / "in" / name, bytes);
        files.push_back({name, (folder / "in" / name).string()});
    }
    WriteFile(folder / "in/empty.crv", "");
    files.push_back({"empty.crv", (folder / "in/empty.crv").string()});
    WriteFile(folder / "in/large.crv", std::string(17u * 1024 * 1024, 'L'));
    files.push_back({"large.crv", (folder / "in/large.crv").string()});

    // The first reading of a new file moves its access time, which the
    // archive keeps: a first pass reads every file once.
    std::vector<std::string> archives;
    // The first 4-thread pass only settles the access times. The 1-thread and 4-thread passes
    // after it are the ones compared.
    for (unsigned threads : {4u, 1u, 4u})
    {
        const auto path = folder / ("t" + std::to_string(archives.size()) + ".zip");
        ZipHandle* zip = ZipCreate(path.string());
        ASSERT_NE(zip, nullptr);
        std::vector<std::size_t> seen;
        EXPECT_EQ(ZipAddFiles(zip, files, threads,
                              [&](std::size_t index)
                              {
                                  seen.push_back(index);
                                  return true;
                              }),
                  ZIP_OK);
        EXPECT_EQ(seen.size(), files.size());
        // The callback must see every index once, in ascending order, whatever the thread count.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        ASSERT_EQ(ZipClose(zip), ZIP_OK);
        archives.push_back(ReadFile(path));
        const Listing listing = ListWithPython(path);
        EXPECT_EQ(listing.testzip, "OK");
        EXPECT_EQ(listing.count, files.size());
        EXPECT_EQ(listing.entries.at("Cust 1/f5.zip").method, "0");
    }
    EXPECT_TRUE(archives[1] == archives[2]) << "the archives differ";
}

// Stopping after an entry keeps the entries written so far; a file that
// cannot be read fails the call with the entries before it intact.
TEST(ZipWriter, SeveralThreadsStopAndFailInOrder)
{
    TempFolder folder;
    std::vector<ZipWriter::FileToAdd> files;
    for (int i = 0; i < 12; ++i)
    {
        const std::string name = "f" + std::to_string(i) + ".crv";
        WriteFile(folder / name, std::string(5000, static_cast<char>('a' + i)));
        files.push_back({name, (folder / name).string()});
    }
    ZipHandle* zip = ZipCreate((folder / "stopped.zip").string());
    ASSERT_NE(zip, nullptr);
    // The callback runs after each entry is written. It returns false at index 2, so f2 is kept
    // and the call still returns ZIP_OK.
    EXPECT_EQ(ZipAddFiles(zip, files, 4, [](std::size_t index) { return index < 2; }), ZIP_OK);
    ASSERT_EQ(ZipClose(zip), ZIP_OK);
    Listing listing = ListWithPython(folder / "stopped.zip");
    EXPECT_EQ(listing.order, (std::vector<std::string>{"f0.crv", "f1.crv", "f2.crv"}));

    // With entry 7 missing, entries 0 to 6 must be complete and valid, even though other threads
    // may already have compressed later files.
    files[7].path = (folder / "missing.crv").string();
    zip = ZipCreate((folder / "failed.zip").string());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAddFiles(zip, files, 4, {}), ZIP_ERR_OPEN);
    ASSERT_EQ(ZipClose(zip), ZIP_OK);
    listing = ListWithPython(folder / "failed.zip");
    EXPECT_EQ(listing.count, 7u);
    EXPECT_EQ(listing.testzip, "OK");
}
