/*
 * Tests the file layer: CFile opening, reading, writing, seeking, renaming and removing on disk,
 * the mapping of errno values to CFileException causes, share-mode locking between handles, line
 * handling in CStdioFile and the buffer of CMemFile. WriteSample writes one mixed archive to
 * memory and to disk, and both must give the same bytes, which then read back through a disk
 * archive. The fixture gives each test a fresh folder under /tmp that TearDown removes with its
 * contents. Failures are checked through the cause and file name carried by a thrown exception or
 * returned by OpenCause.
 */
#include "base/testing/ArchiveBytes.h"

#include "base/Archive.h"
#include "base/DWordArray.h"
#include "base/File.h"
#include "base/MapStringToString.h"
#include "base/MemFile.h"
#include "base/ObArray.h"
#include "base/StdioFile.h"

#include "base/tests/ArchiveTestClasses.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the XXXXXX in this writable array, so m_dir holds the folder actually
        // created.
        char pattern[] = "/tmp/corvane-file-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Joins the name to the test folder and converts it to the CString that CFile and the archive
    // take.
    CString PathOf(const char* name) const { return CString((m_dir / name).string().c_str()); }
    std::string ReadAll(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteAll(const char* name, std::string_view content) const
    {
        std::ofstream out(m_dir / name, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    fs::path m_dir;
};

// Writes the same mixed archive that the identity test compares.
void WriteSample(CArchive& ar)
{
    // The node links to the point, and the point is also written on its own after the node, so a
    // reader must resolve both to one object.
    CTestPoint point(-1, 1);
    CTestNode node;
    node.m_pLink = &point;
    CDWordArray numbers;
    // 3000 DWORDs make 12000 bytes, which is why the identity test expects more than 12000 bytes
    // in all.
    for (DWORD i = 0; i < 3000; ++i)
        numbers.Add(i * 0x01010101u);
    CMapStringToString map;
    map.SetAt("key", "value");
    // The key holds a byte above 0x7F and the value is 400 repeated characters, so a non-ASCII key
    // and a long string pass through the map's serialization.
    map.SetAt("caf\xE9", CString('y', 400));
    ar << &node << &point << CString("text") << 2.5 << LONG(7);
    numbers.Serialize(ar);
    map.Serialize(ar);
}

// Returns CFileException::none when the open succeeds; otherwise returns the cause and, when
// osError is given, stores the errno there.
int OpenCause(const CString& path, UINT flags, LONG* osError = nullptr)
{
    CFile file;
    CFileException error;
    if (file.Open(path, flags, &error))
        return CFileException::none;
    if (osError)
        *osError = error.m_lOsError;
    return error.m_cause;
}
} // namespace

TEST_F(FileTest, MemoryAndDiskArchivesGiveIdenticalBytes)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        WriteSample(ar);
        ar.Close();
    }
    {
        CFile disk(PathOf("sample.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&disk, CArchive::store);
        WriteSample(ar);
        ar.Close();
        disk.Close();
    }
    const Bytes fromMemory = ContentsOf(memory);
    const std::string fromDisk = ReadAll("sample.bin");
    // The array alone is 12000 bytes, so anything smaller means part of the sample was not
    // written.
    ASSERT_GT(fromMemory.size(), 12000u);
    EXPECT_EQ(Bytes(fromDisk.begin(), fromDisk.end()), fromMemory);

    // And the file reads back through an archive over the disk file.
    CFile disk(PathOf("sample.bin"), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&disk, CArchive::load);
    // The archive takes its file name from the CFile it wraps.
    EXPECT_EQ(ar.m_strFileName, PathOf("sample.bin"));
    // Nothing has been read yet, so the remaining count is the whole file.
    EXPECT_EQ(ar.GetRemainingBytes(), fromMemory.size());
    auto* node = ar.ReadObjectAs<CTestNode>();
    CObject* point = nullptr;
    ar >> point;
    // Reading back must rebuild the shared point once, so the node's link and the separately read
    // pointer are the same object.
    EXPECT_EQ(node->m_pLink, point);
    CString text;
    double real = 0;
    LONG whole = 0;
    ar >> text >> real >> whole;
    CDWordArray numbers;
    numbers.Serialize(ar);
    CMapStringToString map;
    map.Serialize(ar);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(whole, 7);
    ASSERT_EQ(numbers.GetSize(), 3000);
    EXPECT_EQ(numbers[2999], 2999 * 0x01010101u);
    CString value;
    EXPECT_TRUE(map.Lookup("caf\xE9", value));
    EXPECT_EQ(value.GetLength(), 400);
    // Zero remaining bytes shows the reads consumed exactly what WriteSample wrote.
    EXPECT_EQ(ar.GetRemainingBytes(), 0u);
    DeleteCreated(ar);
}

TEST_F(FileTest, ArchiveExceptionsNameTheFile)
{
    // Two bytes are too few for a LONG, so the read below runs out of data.
    WriteAll("short.bin", "\x01\x02");
    CFile file(PathOf("short.bin"), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    LONG value = 0;
    try
    {
        ar >> value;
        FAIL() << "no exception";
    }
    catch (const CArchiveException& e)
    {
        // The exception gives end of file as the cause and carries the path of the archive's file.
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.m_strFileName, PathOf("short.bin"));
    }
}

TEST_F(FileTest, OpenFailuresMapToCauses)
{
    WriteAll("plain.txt", "x");
    fs::create_directory(m_dir / "folder");
    struct Case
    {
        const char* what;
        CString path;
        UINT flags;
        int cause;
        LONG osError;
    } cases[] = {
        {"missing file", PathOf("missing.txt"), CFile::modeRead, CFileException::fileNotFound,
         ENOENT},
        {"missing folder", PathOf("nofolder/x.txt"), CFile::modeCreate | CFile::modeWrite,
         CFileException::fileNotFound, ENOENT},
        {"a file used as a folder", PathOf("plain.txt/x.txt"), CFile::modeRead,
         CFileException::badPath, ENOTDIR},
        {"a folder opened as a file", PathOf("folder"), CFile::modeRead,
         CFileException::accessDenied, EISDIR},
        {"an empty name", CString(), CFile::modeRead, CFileException::fileNotFound, ENOENT},
    };
    // Each case checks both the cause and the raw errno, so a path failing for another reason is
    // caught: a file used as a folder must give ENOTDIR and badPath, not fileNotFound.
    for (const Case& c : cases)
    {
        LONG osError = 0;
        EXPECT_EQ(OpenCause(c.path, c.flags, &osError), c.cause) << c.what;
        EXPECT_EQ(osError, c.osError) << c.what;
    }
    if (::geteuid() != 0) // root reads anything
    {
        WriteAll("locked.txt", "x");
        // With every permission bit removed, a non-root reader is refused with cause accessDenied.
        fs::permissions(m_dir / "locked.txt", fs::perms::none);
        EXPECT_EQ(OpenCause(PathOf("locked.txt"), CFile::modeRead), CFileException::accessDenied);
    }
    // The throwing constructor carries the same information.
    try
    {
        CFile file(PathOf("missing.txt"), CFile::modeRead);
        FAIL() << "no exception";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, PathOf("missing.txt"));
        CString message;
        e.GetErrorMessage(message);
        // The message text must include the file's name.
        EXPECT_NE(message.Find("missing.txt"), -1);
    }
}

TEST_F(FileTest, ErrnoValuesMapToCauses)
{
    struct Case
    {
        LONG error;
        int cause;
    } cases[] = {
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {EWOULDBLOCK, CFileException::sharingViolation},
        {ENOLCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},
        {EDQUOT, CFileException::diskFull},
        {0, CFileException::none},
        {EPROTO, CFileException::genericException},
    };
    // EACCES and EROFS both map to accessDenied, ENOSPC and EDQUOT both to diskFull, 0 gives none,
    // and EPROTO, which has no entry of its own, falls back to genericException.
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;
}

TEST_F(FileTest, ShareModesLockAgainstEachOther)
{
    WriteAll("shared.txt", "x");
    const CString path = PathOf("shared.txt");
    {
        // While this reader holds the file with shareDenyWrite, the opens below see its lock.
        CFile reader(path, CFile::modeRead | CFile::shareDenyWrite);
        // Other readers that deny writing may share it...
        EXPECT_EQ(OpenCause(path, CFile::modeRead | CFile::shareDenyWrite), CFileException::none);
        // ...a writer that wants it alone may not.
        EXPECT_EQ(OpenCause(path, CFile::modeReadWrite | CFile::shareExclusive),
                  CFileException::sharingViolation);
    }
    {
        CFile writer(path, CFile::modeReadWrite | CFile::shareExclusive);
        // An exclusive holder refuses a reader asking for shareDenyWrite, yet one with
        // shareDenyNone still opens.
        EXPECT_EQ(OpenCause(path, CFile::modeRead | CFile::shareDenyWrite),
                  CFileException::sharingViolation);
        EXPECT_EQ(OpenCause(path, CFile::modeRead | CFile::shareDenyNone), CFileException::none);
        writer.Close();
        // Once the writer is closed its lock is gone, so even an exclusive open succeeds.
        EXPECT_EQ(OpenCause(path, CFile::modeRead | CFile::shareExclusive), CFileException::none);
    }
}

TEST_F(FileTest, ReadWriteSeekLengthAndNames)
{
    // Backslashes are separators; names are Windows-1252 and reach the disk
    // as UTF-8.
    fs::create_directory(m_dir / "sub");
    // The backslash joins folder and name, and the test expects it to be taken as a path
    // separator.
    const CString path = PathOf("sub") + "\\caf\xE9.data.txt";
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite);
    // On disk the name's byte 0xE9 appears as the two bytes 0xC3 0xA9.
    EXPECT_TRUE(fs::exists(m_dir / "sub" / "caf\xC3\xA9.data.txt"));
    EXPECT_EQ(file.GetFileName(), "caf\xE9.data.txt");
    EXPECT_EQ(file.GetFileTitle(), "caf\xE9.data");
    // The stored path holds no backslash, so separators were converted when the file was opened.
    EXPECT_EQ(file.GetFilePath().Find('\\'), -1);

    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.GetPosition(), 11u);
    // Five back from the end of 11 bytes is offset 6, the start of "world".
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buffer[16] = {};
    // Only 5 bytes remain, so the 16-byte read returns 5; the zeroed buffer supplies the
    // terminator.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u) << "nothing at the end";
    file.SetLength(5);
    // SetLength cut the file to "hello", so the end is at 5.
    EXPECT_EQ(file.SeekToEnd(), 5u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    try
    {
        // Offset -1 from the beginning lies before the file, and Seek throws badSeek instead of
        // clamping.
        file.Seek(-1, CFile::begin);
        FAIL() << "no exception";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    file.Flush();
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    // modeNoTruncate keeps the content, modeCreate alone truncates.
    {
        CFile again(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(again.GetLength(), 5u);
    }
    {
        CFile again(path, CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(again.GetLength(), 0u);
    }
    // Writing to a file opened for reading fails.
    CFile reader(path, CFile::modeRead);
    try
    {
        reader.Write("x", 1);
        FAIL() << "no exception";
    }
    catch (const CFileException& e)
    {
        // Writing to a file opened only for reading throws with cause invalidFile.
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }
}

TEST_F(FileTest, RemoveAndRename)
{
    WriteAll("a.txt", "a");
    CFile::Rename(PathOf("a.txt"), PathOf("b.txt"));
    EXPECT_EQ(ReadAll("b.txt"), "a");
    CFile::Remove(PathOf("b.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "b.txt"));
    try
    {
        // The file was already removed, so a second Remove throws fileNotFound carrying the path.
        CFile::Remove(PathOf("b.txt"));
        FAIL() << "no exception";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, PathOf("b.txt"));
    }
    try
    {
        CFile::Rename(PathOf("none.txt"), PathOf("other.txt"));
        FAIL() << "no exception";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(FileTest, StdioFileReadsWindowsAndUnixLines)
{
    // The content mixes \r\n and \n endings, has an empty line from the doubled \r\n, and ends
    // with a line without a terminator.
    WriteAll("lines.txt", "first\r\nsecond\nthird\r\n\r\n\xE9nd");
    CStdioFile file(PathOf("lines.txt"), CFile::modeRead | CFile::typeText);
    std::vector<CString> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line);
    // Each ending is stripped whatever its kind, the empty line is kept, and the unterminated last
    // line is still returned.
    const std::vector<CString> expected = {"first", "second", "third", "", "\xE9nd"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(file.ReadString(line));

    file.SeekToBegin();
    char buffer[32];
    // The buffer form keeps the line ending, but as a single \n although the file has \r\n.
    EXPECT_STREQ(file.ReadString(buffer, sizeof buffer), "first\n");
    // A size of 4 reads at most 3 characters, leaving room for the terminator.
    EXPECT_STREQ(file.ReadString(buffer, 4), "sec");
}

TEST_F(FileTest, StdioFileWritesTextAsGiven)
{
    {
        CStdioFile file(PathOf("out.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("a: b\n");
        file.WriteString("c\r\n");
        file.Write("raw", 3);
        // 5 + 3 + 3 bytes give 11, so text mode writes \n and \r\n unchanged.
        EXPECT_EQ(file.GetLength(), 11u);
    }
    EXPECT_EQ(ReadAll("out.txt"), "a: b\nc\r\nraw");
    // Appending as the print log does: keep the content, write at the end.
    CStdioFile log(PathOf("out.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    // The seek puts the next write after the existing 11 bytes, so "!" is appended rather than
    // overwriting the start.
    log.SeekToEnd();
    log.WriteString("!");
    log.Close();
    EXPECT_EQ(ReadAll("out.txt"), "a: b\nc\r\nraw!");
}

TEST(MemFile, GrowsReadsSeeksAndDetaches)
{
    // The argument is the growth step; 100 writes of 10 bytes make the length 1000.
    CMemFile file(16);
    for (int i = 0; i < 100; ++i)
        file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 1000u);
    // Three back from 1000 is 997, so the 8-byte read gets only "789".
    EXPECT_EQ(file.Seek(-3, CFile::end), 997u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 3u);
    EXPECT_STREQ(buffer, "789");
    // Writing past the end after a seek fills the gap with zeros.
    file.Seek(1010, CFile::begin);
    file.Write("x", 1);
    EXPECT_EQ(file.GetLength(), 1011u);
    EXPECT_EQ(file.GetData()[1005], 0);
    // From 1011, -2000 would land before the start, so Seek throws.
    EXPECT_THROW(file.Seek(-2000, CFile::current), CFileException);
    file.SetLength(4);
    // After SetLength(4) the position, which was 1011, is pulled back to the new end.
    EXPECT_EQ(file.GetPosition(), 4u);

    const ULONGLONG length = file.GetLength();
    // Detach gives the buffer to the caller, who frees it with std::free, and leaves the file
    // empty.
    BYTE* detached = file.Detach();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(detached), static_cast<size_t>(length)), "0123");
    std::free(detached);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, AttachedBuffersAreReadInPlaceAndCannotGrowWithoutAStep)
{
    BYTE data[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // Without a growth step the file wraps the caller's 6 bytes, and its length is their full
    // size.
    CMemFile file(data, sizeof data);
    EXPECT_EQ(file.GetLength(), 6u);
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_STREQ(buffer, "abc");
    // The read left the position at 3, so "XY" lands at indexes 3 and 4 of the caller's array.
    file.Write("XY", 2); // overwrites in place
    EXPECT_EQ(data[3], 'X');
    // From position 5, eight more bytes would need 13 and the buffer cannot grow, so the write
    // throws.
    EXPECT_THROW(file.Write("too long", 8), CFileException);
    // Detaching an attached buffer returns the caller's own pointer.
    EXPECT_EQ(file.Detach(), data);

    // With a growth step the caller's buffer is written from its start and
    // left alone once the contents outgrow it.
    BYTE small[4] = {};
    CMemFile growing(small, sizeof small, 8);
    // With a growth step the attached buffer starts empty, so the length is 0 although it has room
    // for 4 bytes.
    EXPECT_EQ(growing.GetLength(), 0u);
    growing.Write("ab", 2);
    EXPECT_EQ(small[1], 'b');
    // 2 + 6 = 8 bytes exceed the 4-byte buffer, so the contents move to a buffer the file
    // allocates.
    growing.Write("cdefgh", 6);
    EXPECT_EQ(growing.GetLength(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(growing.GetData()), 8), "abcdefgh");
    BYTE* owned = growing.Detach();
    // The detached pointer is that new allocation, not small, and is the caller's to free.
    EXPECT_NE(owned, small);
    std::free(owned);

    CMemFile named;
    CFileException error;
    // A memory file has no disk name to open, so Open reports failure.
    EXPECT_FALSE(named.Open("x", CFile::modeRead, &error));
}
