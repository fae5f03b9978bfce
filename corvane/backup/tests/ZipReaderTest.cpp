/*
 * Tests the zip reader's handle API against archives from the project's ZipWriter, Python's
 * zipfile, the zip command, and byte-by-byte layouts built here. A reader is opened with a
 * password, and may then be given a progress hook and a base folder. It reports entries through
 * ZipArchiveGetItem, where index -1 returns the count, and extracts one entry at a time to a path.
 * In the damaged, truncated and wrong-password cases tested, extraction fails and leaves no output
 * file behind. ZipReaderLastResult tells why an open failed.
 */
#include "backup/ZipReader.h"
#include "backup/ZipWriter.h"

#include "backup/testing/ZipTestTools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace corvane::records;
using namespace corvane::records::test;

namespace
{

// Builds an archive with Python's zipfile from a short script body that
// writes to the ZipFile object "z".
void MakeWithPython(const std::filesystem::path& archive, const std::string& body)
{
    // The script takes the archive path as its first argument and closes the ZipFile after the
    // body, so the body only adds entries.
    const std::string script =
        "import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\n" + body + "\nz.close()\n";
    WriteFile(archive.string() + ".py", script);
    // The script is saved next to the archive with a .py suffix and run through the PYTHON
    // command. Its output is printed if it exits non-zero.
    auto result = RunCommand(PYTHON " '" + archive.string() + ".py' '" + archive.string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
}

std::int64_t FileTimeToUnix(std::uint64_t fileTime)
{
    // Integer division by 10,000,000 drops the sub-second part of the 100-nanosecond count.
    // Subtracting the seconds between the 1601 and 1970 epochs then gives Unix time.
    return static_cast<std::int64_t>(fileTime / 10000000ULL) - 11644473600LL;
}

// Appends the low bytes of value, least significant first; Put(out, 0x0102, 2) adds 0x02 then
// 0x01.
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// One entry for RawArchive. The data bytes are written as the entry's stored bytes and set the
// compressed size, while size and crc are declared as given, so they can disagree with the data.
struct RawEntry
{
    std::string name;
    std::uint16_t method;
    std::string data;
    std::uint32_t size;
    std::uint32_t crc;
};

// An archive laid out byte by byte, for entries no zip tool writes.
std::string RawArchive(const std::vector<RawEntry>& entries)
{
    std::string out;
    std::string central;
    for (const RawEntry& e : entries)
    {
        // The offset is taken before the local header is appended, so the central record points at
        // that header.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Builds one header into the given string. Both forms share the common fields. The central
        // form adds one field in front of them and, after the name and extra lengths, the comment
        // length, disk number, two attribute fields and the local header's offset.
        const auto header = [&](std::string& to, bool local)
        {
            Put(to, local ? 0x04034B50 : 0x02014B50, 4);
            if (!local)
                Put(to, 0x0B17, 2);
            Put(to, 20, 2);
            Put(to, 0, 2);
            Put(to, e.method, 2);
            Put(to, 0, 2);
            Put(to, 0x5865, 2);
            Put(to, e.crc, 4);
            Put(to, static_cast<std::uint32_t>(e.data.size()), 4);
            Put(to, e.size, 4);
            Put(to, static_cast<std::uint32_t>(e.name.size()), 2);
            Put(to, 0, 2);
            if (!local)
            {
                Put(to, 0, 2);
                Put(to, 0, 2);
                Put(to, 0, 2);
                Put(to, 0x81800020, 4);
                Put(to, offset, 4);
            }
            to += e.name;
        };
        header(out, true);
        out += e.data;
        header(central, false);
    }
    // Marks where the central directory begins. The end record after it gives the entry count for
    // this disk and in total, the directory's size and this start, and no comment.
    const auto start = static_cast<std::uint32_t>(out.size());
    out += central;
    Put(out, 0x06054B50, 4);
    Put(out, 0, 4);
    Put(out, static_cast<std::uint32_t>(entries.size()), 2);
    Put(out, static_cast<std::uint32_t>(entries.size()), 2);
    Put(out, static_cast<std::uint32_t>(central.size()), 4);
    Put(out, start, 4);
    Put(out, 0, 2);
    return out;
}

} // namespace

TEST(ZipReader, CleansNames)
{
    struct Case
    {
        const char* stored;
        const char* cleaned;
    };
    // Each stored name is paired with its expected result. Drive prefixes, repeated ones too, and
    // leading slashes are removed, and the stored name is streamed into any failure message.
    for (const Case& c : {Case{"C:\\tmp\\..\\evil.txt", "evil.txt"},
                          Case{"/abs/path.txt", "abs/path.txt"}, Case{"..\\x.txt", "..\\x.txt"},
                          Case{"a/../../x", "../x"}, Case{"Smith/a.crv", "Smith/a.crv"},
                          Case{"\\\\server\\share\\f", "server\\share\\f"}, Case{"c:/d:/x", "x"}})
        EXPECT_EQ(ZipReader::CleanName(c.stored), c.cleaned) << c.stored;
}

// What the writer puts in, the reader gives back: names, attributes, times
// from the extended timestamp, and the bytes into folders it creates.
TEST(ZipReader, ReadsWhatTheWriterWrote)
{
    TempFolder folder;
    // The last three bytes become "end", so a truncated or misplaced tail shows in the comparison.
    std::string content(50003, 'x');
    content.replace(50000, 3, "end");
    WriteFile(folder / "in/a.crv", content);
    WriteFile(folder / "in/ro.txt", "read only");
    WriteFile(folder / "in/kept.gz", "stored as it is");
    ::chmod((folder / "in/ro.txt").c_str(), 0444);
    // utimensat takes the access time first and the modification time second, so a.crv gets access
    // 1700000000 and write 1710000000.
    timespec times[2] = {{1700000000, 0}, {1710000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "in/a.crv").c_str(), times, 0), 0);
    ZipHandle* writer = ZipCreate((folder / "x.zip").string());
    // The backslash-separated name is read back with a slash.
    ASSERT_EQ(ZipAddFile(writer, "Smith\\a.crv", (folder / "in/a.crv").string()), ZIP_OK);
    ASSERT_EQ(ZipAddFile(writer, "ro.txt", (folder / "in/ro.txt").string()), ZIP_OK);
    ASSERT_EQ(ZipAddFile(writer, "kept.gz", (folder / "in/kept.gz").string()), ZIP_OK);
    ASSERT_EQ(ZipClose(writer), ZIP_OK);

    ZipHandle* reader = ZipArchiveOpen((folder / "x.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(ZipArchiveIsValid(reader));
    ZipItem item;
    // Index -1 asks for the count, returned in item.index. Both 3 and -2 fall outside 0..2 and are
    // refused.
    EXPECT_EQ(ZipArchiveGetItem(reader, -1, item), ZIP_OK);
    EXPECT_EQ(item.index, 3);
    EXPECT_EQ(ZipArchiveGetItem(reader, 3, item), ZIP_ERR_ARGUMENT);
    EXPECT_EQ(ZipArchiveGetItem(reader, -2, item), ZIP_ERR_ARGUMENT);

    ASSERT_EQ(ZipArchiveGetItem(reader, 1, item), ZIP_OK);
    EXPECT_EQ(item.name, "ro.txt");
    // The read-only file's attributes differ from the writable file's by bit 0x01.
    EXPECT_EQ(item.attributes, 0x21u);
    ASSERT_EQ(ZipArchiveGetItem(reader, 0, item), ZIP_OK);
    EXPECT_EQ(item.name, "Smith/a.crv");
    EXPECT_EQ(item.attributes, 0x20u);
    EXPECT_EQ(item.uncompressedSize, 50003u);
    EXPECT_EQ(FileTimeToUnix(item.lastWriteTime), 1710000000);
    EXPECT_EQ(FileTimeToUnix(item.lastAccessTime), 1700000000);

    std::uint64_t progressed = 0;
    ZipArchiveSetProgress(reader, [&](std::uint64_t n) { progressed += n; });
    // The base folder is set before it exists and is created before extraction. The item path is
    // joined to it, including the Smith subfolder made during extraction.
    EXPECT_EQ(ZipArchiveSetBaseDir(reader, (folder / "Data").string()), ZIP_OK);
    std::filesystem::create_directory(folder / "Data");
    EXPECT_EQ(ZipArchiveExtractItem(reader, 0, item.name), ZIP_OK);
    EXPECT_EQ(ReadFile(folder / "Data/Smith/a.crv"), content);
    // The progress hook's byte counts sum to the entry's 50003 uncompressed bytes.
    EXPECT_EQ(progressed, 50003u);
    // A stored entry is copied without the progress hook.
    EXPECT_EQ(ZipArchiveExtractItem(reader, 2, "kept.gz"), ZIP_OK);
    EXPECT_EQ(ReadFile(folder / "Data/kept.gz"), "stored as it is");
    EXPECT_EQ(progressed, 50003u);
    struct stat st
    {
    };
    ASSERT_EQ(::stat((folder / "Data/Smith/a.crv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1710000000);
    EXPECT_EQ(ZipArchiveClose(reader), ZIP_OK);

    // A handle marked as a writer is refused with ZIP_ERR_WRONG_KIND, while a null handle is an
    // argument error.
    ZipHandle writerKind{ZipKind::Writer, nullptr};
    EXPECT_EQ(ZipArchiveGetItem(&writerKind, 0, item), ZIP_ERR_WRONG_KIND);
    EXPECT_EQ(ZipArchiveGetItem(nullptr, 0, item), ZIP_ERR_ARGUMENT);
    EXPECT_FALSE(ZipArchiveIsValid(&writerKind));
}

TEST(ZipReader, EmptyArchiveAndDosTimes)
{
    TempFolder folder;
    ZipHandle* writer = ZipCreate((folder / "empty.zip").string());
    ASSERT_EQ(ZipClose(writer), ZIP_OK);
    ZipHandle* reader = ZipArchiveOpen((folder / "empty.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    ZipItem item;
    // The name is set to junk first to show that the -1 count query also clears it.
    item.name = "junk";
    EXPECT_EQ(ZipArchiveGetItem(reader, -1, item), ZIP_OK);
    EXPECT_EQ(item.index, 0);
    EXPECT_EQ(item.name, "");
    // With no entries, index 0 is already out of range.
    EXPECT_EQ(ZipArchiveGetItem(reader, 0, item), ZIP_ERR_ARGUMENT);
    ZipArchiveClose(reader);

    // Without an extended timestamp the DOS fields, read as local time, give
    // all three times.
    MakeWithPython(folder / "dos.zip",
                   "i = zipfile.ZipInfo('a.txt', (2020, 6, 1, 8, 30, 10))\nz.writestr(i, 'abc')");
    reader = ZipArchiveOpen((folder / "dos.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(ZipArchiveGetItem(reader, 0, item), ZIP_OK);
    // tm_year counts from 1900 and tm_mon from 0, so 120 and 5 mean June 2020. A tm_isdst of -1
    // lets mktime decide on daylight saving.
    std::tm tm{};
    tm.tm_year = 120;
    tm.tm_mon = 5;
    tm.tm_mday = 1;
    tm.tm_hour = 8;
    tm.tm_min = 30;
    tm.tm_sec = 10;
    tm.tm_isdst = -1;
    EXPECT_EQ(FileTimeToUnix(item.lastWriteTime), std::mktime(&tm));
    // With only DOS fields, the creation time equals the write time.
    EXPECT_EQ(item.creationTime, item.lastWriteTime);
    ZipArchiveClose(reader);
}

// An empty file deflated reads back as an empty file, whether its data is
// nothing at all or the two-byte empty deflate stream other writers put
// there; nothing where data is declared is damage.
TEST(ZipReader, EmptyDeflatedEntriesAreEmptyFiles)
{
    TempFolder folder;
    // Method 8 is deflate. nothing.crv has no data at all, stream.crv has the two-byte empty
    // stream, and short.crv declares 5 bytes with no data to produce them.
    WriteFile(folder / "raw.zip", RawArchive({{"nothing.crv", 8, "", 0, 0},
                                              {"stream.crv", 8, std::string("\x03\x00", 2), 0, 0},
                                              {"short.crv", 8, "", 5, 0x3610A686}}));
    ZipHandle* reader = ZipArchiveOpen((folder / "raw.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    ZipArchiveSetBaseDir(reader, folder.Path().string());
    for (std::int64_t index : {0, 1})
    {
        ZipItem item;
        ASSERT_EQ(ZipArchiveGetItem(reader, index, item), ZIP_OK);
        SCOPED_TRACE(item.name);
        // Writing old bytes first proves that extraction truncates an existing file to empty.
        WriteFile(folder / item.name, "old bytes");
        EXPECT_EQ(ZipArchiveExtractItem(reader, index, item.name), ZIP_OK);
        ASSERT_TRUE(std::filesystem::exists(folder / item.name));
        EXPECT_EQ(ReadFile(folder / item.name), "");
    }
    // The declared 5 bytes cannot be produced, so extraction fails with ZIP_ERR_DEFLATE and leaves
    // no short.crv.
    EXPECT_EQ(ZipArchiveExtractItem(reader, 2, "short.crv"), ZIP_ERR_DEFLATE);
    EXPECT_FALSE(std::filesystem::exists(folder / "short.crv"));
    ZipArchiveClose(reader);

    // What the writer makes of an empty file reads back the same way.
    WriteFile(folder / "in/empty.crv", "");
    ZipHandle* writer = ZipCreate((folder / "written.zip").string());
    ASSERT_EQ(ZipAddFile(writer, "empty.crv", (folder / "in/empty.crv").string()), ZIP_OK);
    ASSERT_EQ(ZipClose(writer), ZIP_OK);
    reader = ZipArchiveOpen((folder / "written.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    ZipItem item;
    ASSERT_EQ(ZipArchiveGetItem(reader, 0, item), ZIP_OK);
    // The writer marks even an empty file as deflated.
    EXPECT_TRUE(item.deflated);
    EXPECT_EQ(ZipArchiveExtractItem(reader, 0, (folder / "out.crv").string()), ZIP_OK);
    EXPECT_EQ(ReadFile(folder / "out.crv"), "");
    ZipArchiveClose(reader);
}

// Encrypted entries, stored and deflated (with the sizes before the data, and
// after it as on a pipe): the right password gives the bytes back, a wrong
// one leaves no file.
TEST(ZipReader, EncryptedEntriesOpenOnlyWithTheirPassword)
{
    TempFolder folder;
    const std::string secret = "the shop's secret";
    const std::string text(20000, 'x');
    WriteFile(folder / "secret.txt", secret);
    WriteFile(folder / "long.txt", text);
    // Runs inside the folder so entries carry bare names. piped.zip gets its single entry from
    // standard input.
    auto made = RunCommand("cd '" + folder.Path().string() +
                           "' && zip -q -0 -P letmein enc.zip secret.txt && zip -q -9 -P "
                           "letmein enc.zip long.txt && cat long.txt | zip -q -P letmein "
                           "piped.zip - ");
    ASSERT_EQ(made.status, 0) << made.output;
    struct Case
    {
        const char* archive;
        const char* password;
        std::int64_t index;
        std::string expected; // empty: refused
    };
    // The refused cases use no password, a different one, and one that differs only in letter
    // case.
    for (const Case& c :
         {Case{"enc.zip", "letmein", 0, secret}, Case{"enc.zip", "letmein", 1, text},
          Case{"piped.zip", "letmein", 0, text}, Case{"enc.zip", "", 0, ""},
          Case{"enc.zip", "wrong", 1, ""}, Case{"piped.zip", "Letmein", 0, ""}})
    {
        SCOPED_TRACE(std::string(c.archive) + " " + c.password + " " + std::to_string(c.index));
        // The password is given at open time, so every case opens its own reader.
        ZipHandle* reader = ZipArchiveOpen((folder / c.archive).string(), c.password);
        ASSERT_NE(reader, nullptr);
        ZipItem item;
        ASSERT_EQ(ZipArchiveGetItem(reader, c.index, item), ZIP_OK);
        EXPECT_TRUE(item.encrypted);
        const auto target = (folder / "out.txt").string();
        std::uint32_t result = ZipArchiveExtractItem(reader, c.index, target);
        if (!c.expected.empty())
        {
            EXPECT_EQ(result, ZIP_OK);
            EXPECT_EQ(ReadFile(target), c.expected);
            // Removing the output keeps the next case's no-file check meaningful, since every case
            // reuses the same target path.
            std::filesystem::remove(target);
        }
        else
        {
            // One time in 256 a wrong password passes the check byte; the
            // data then fails its CRC instead.
            EXPECT_TRUE(result == ZIP_ERR_PASSWORD || result == ZIP_ERR_CRC ||
                        result == ZIP_ERR_DEFLATE)
                << result;
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        ZipArchiveClose(reader);
    }
}

// Damaged archives are reported, never extracted as good.
TEST(ZipReader, DamagedArchives)
{
    TempFolder folder;
    MakeWithPython(
        folder / "good.zip",
        "z.writestr('stored.txt', 'A' * 1000)\n"
        "z.writestr(zipfile.ZipInfo('deflated.txt'), 'B' * 100000, zipfile.ZIP_DEFLATED)");
    // good holds the archive bytes; each damage below edits a copy of it.
    const std::string good = ReadFile(folder / "good.zip");

    // A byte of stored data changed: the CRC no longer matches.
    std::string corrupt = good;
    // Index 10 past the first run of four A bytes lies inside stored.txt's thousand A bytes, so
    // only that entry's CRC breaks.
    corrupt[corrupt.find("AAAA") + 10] = 'Z';
    WriteFile(folder / "crc.zip", corrupt);
    ZipHandle* reader = ZipArchiveOpen((folder / "crc.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ZipArchiveExtractItem(reader, 0, (folder / "crc.txt").string()), ZIP_ERR_CRC);
    EXPECT_FALSE(std::filesystem::exists(folder / "crc.txt"));
    // The deflated entry still extracts, so one bad entry does not spoil the rest of the archive.
    EXPECT_EQ(ZipArchiveExtractItem(reader, 1, (folder / "ok.txt").string()), ZIP_OK);
    ZipArchiveClose(reader);

    // A declared size far larger than the data.
    std::string huge = good;
    auto central = huge.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    const char big[4] = {'\xff', '\xff', '\xff', '\x7f'};
    // Offset 24 in a central header is the uncompressed size. The first central header belongs to
    // stored.txt, which now claims 0x7fffffff bytes.
    huge.replace(central + 24, 4, big, 4);
    WriteFile(folder / "huge.zip", huge);
    reader = ZipArchiveOpen((folder / "huge.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    EXPECT_NE(ZipArchiveExtractItem(reader, 0, (folder / "huge.txt").string()), ZIP_OK);
    EXPECT_FALSE(std::filesystem::exists(folder / "huge.txt"));
    ZipArchiveClose(reader);

    // Both headers of the deflated entry say 5000 bytes more than its data
    // holds: the data ends before the entry's size, a premature end.
    std::string early = good;
    const std::string name = "deflated.txt";
    for (const std::string& signature :
         {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4)})
    {
        const bool local = signature[2] == '\x03';
        std::size_t header = early.find(signature);
        // Steps from header to header until the name at the name offset (30 in a local header, 46
        // in a central one) is deflated.txt, skipping stored.txt's headers.
        while (header != std::string::npos &&
               early.compare(header + (local ? 30 : 46), name.size(), name) != 0)
            header = early.find(signature, header + 4);
        ASSERT_NE(header, std::string::npos);
        // The uncompressed size sits at offset 22 in a local header and at 24 in a central one.
        // Both are rewritten low byte first to 105000.
        const std::size_t at = header + (local ? 22 : 24);
        const std::uint32_t size = 100000 + 5000;
        for (int i = 0; i < 4; ++i)
            early[at + static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
    }
    WriteFile(folder / "early.zip", early);
    reader = ZipArchiveOpen((folder / "early.zip").string(), "");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ZipArchiveExtractItem(reader, 1, (folder / "early.txt").string()), ZIP_ERR_DEFLATE);
    EXPECT_FALSE(std::filesystem::exists(folder / "early.txt"));
    ZipArchiveClose(reader);

    // Cut short: the central directory is gone.
    WriteFile(folder / "short.zip", good.substr(0, good.size() / 2));
    // Half the file keeps the stored data but loses the directory at the end, so the open itself
    // fails.
    EXPECT_EQ(ZipArchiveOpen((folder / "short.zip").string(), ""), nullptr);
    EXPECT_NE(ZipReaderLastResult(), ZIP_OK);
    // A missing file fails the open with ZIP_ERR_OPEN specifically.
    EXPECT_EQ(ZipArchiveOpen((folder / "missing.zip").string(), ""), nullptr);
    EXPECT_EQ(ZipReaderLastResult(), ZIP_ERR_OPEN);
}
