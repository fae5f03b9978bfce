/*
 * Tests CIntelHexFile as it parses hex records into a fixed 8192-byte image, and the exact box
 * text it raises for each failure. Load reads a file, LoadText a string, and ParseRecord one line.
 * A load succeeds only once the end-of-file record is reached. Each test writes its files into a
 * per-process temporary folder that TearDown deletes, and ScriptedMessageBoxes collects the boxes
 * for comparison.
 */
#include "instruments/IntelHexFile.h"
#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

class IntelHexFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps separate test processes from sharing it.
        m_folder = fs::temp_directory_path() / ("corvane-hex-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // Errors while removing the folder are ignored, so teardown never fails a test.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    CString WriteFile(const std::string& name, const std::string& text)
    {
        const fs::path path = m_folder / name;
        // Binary mode keeps the "\r\n" line ends exactly as written, so the parser sees them.
        std::ofstream(path, std::ios::binary) << text;
        return CString(path.string());
    }

    fs::path m_folder;
    ScriptedMessageBoxes m_boxes;
};

} // namespace

TEST_F(IntelHexFileTest, LoadsDataRecordsUntilTheEndOfFileRecord)
{
    // Windows line ends, a blank line, blanks around a record, lower-case
    // digits, and a line after the end record that is never read.
    const CString path = WriteFile("corvane.bin", ":0400000001020304F2\r\n"
                                                  "\r\n"
                                                  "  :02004000aa55bf  \r\n"
                                                  ":040100000C94340027\r\n"
                                                  ":00000001FF\r\n"
                                                  "not a record\r\n");
    CIntelHexFile file;
    ASSERT_TRUE(file.Load(path));
    EXPECT_TRUE(file.IsEndOfFile());
    EXPECT_EQ(m_boxes.Count(), 0u);

    const std::span<const BYTE> image = file.GetImage();
    // The image is 8192 bytes however little the file sets; index 0x103 holds the record's own
    // 0x00 data byte, while 4 and 8191 are bytes no record touched.
    ASSERT_EQ(image.size(), 8192u);
    EXPECT_EQ(image[0], 0x01);
    EXPECT_EQ(image[3], 0x04);
    EXPECT_EQ(image[4], 0x00) << "bytes no record sets stay 0";
    EXPECT_EQ(image[0x40], 0xAA);
    EXPECT_EQ(image[0x41], 0x55);
    EXPECT_EQ(image[0x100], 0x0C);
    EXPECT_EQ(image[0x103], 0x00);
    EXPECT_EQ(image[8191], 0x00);
}

TEST_F(IntelHexFileTest, EveryRecordErrorHasItsOwnText)
{
    struct Case
    {
        const char* line;
        const char* message;
    };
    // Each bad line goes straight to ParseRecord, which must return false and raise exactly one
    // box. The unsupported-type text repeats the two characters in the record-type field, even
    // "ZZ". Lines cut short, with a byte count too large, or with a non-hex digit are all reported
    // as checksum errors.
    const Case cases[] = {
        {"0400000001020304F2",
         "Unable to locate a record marker in the following line: 0400000001020304F2"},
        {":020000040000FA", "The following record type is not supported by this program: 04"},
        {":020000021000EC", "The following record type is not supported by this program: 02"},
        {":020000ZZ1000EC", "The following record type is not supported by this program: ZZ"},
        // 16 bytes from 0x1FF0 would end exactly at the image's end.
        {":101FF000000102030405060708090A0B0C0D0E0F69",
         "The data for record ':101FF000000102030405060708090A0B0C0D0E0F69' falls outside the "
         "allowable range."},
        {":0400000001020304F3",
         "Invalid checksum for record ':0400000001020304F3'. The hex file may be corrupt."},
        // Cut short, before its checksum and before its type.
        {":0400000001020304",
         "Invalid checksum for record ':0400000001020304'. The hex file may be corrupt."},
        {":040000", "Invalid checksum for record ':040000'. The hex file may be corrupt."},
        // A byte count larger than the line holds.
        {":FF00000001", "Invalid checksum for record ':FF00000001'. The hex file may be corrupt."},
        {":04000000010G0304F2",
         "Invalid checksum for record ':04000000010G0304F2'. The hex file may be corrupt."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Boxes are cleared before each case, so each comparison sees only that line's text.
        m_boxes.Clear();
        CIntelHexFile file;
        EXPECT_FALSE(file.ParseRecord(c.line));
        EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{c.message});
    }

    // A record that ends one byte before the image's end is taken.
    CIntelHexFile file;
    // Starting at 0x1FEF, the 16 bytes end at 0x1FFE, which takes the last data byte, 0x0F.
    EXPECT_TRUE(file.ParseRecord(":101FEF00000102030405060708090A0B0C0D0E0F6A"));
    EXPECT_EQ(file.GetImage()[0x1FFE], 0x0F);
    // The end record needs no checksum; an empty line is no record.
    EXPECT_TRUE(file.ParseRecord(":00000001"));
    EXPECT_TRUE(file.IsEndOfFile());
    EXPECT_TRUE(CIntelHexFile().ParseRecord("   "));
}

TEST_F(IntelHexFileTest, AFileFailsAtItsFirstBadRecordOrWithoutItsEndRecord)
{
    CIntelHexFile truncated;
    // Data without an end record fails with the end-of-file text alone.
    EXPECT_FALSE(truncated.Load(WriteFile("short.bin", ":0400000001020304F2\n")));
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<CString>{"End of file found before encountering EOF record."});

    m_boxes.Clear();
    CIntelHexFile extended;
    // Loading stops at the unsupported type-04 record, so the bad checksum on the following line
    // is never reported.
    EXPECT_FALSE(extended.Load(
        WriteFile("extended.bin", ":020000040000FA\n:0400000001020304F3\n:00000001FF\n")));
    EXPECT_EQ(
        m_boxes.Texts(),
        std::vector<CString>{"The following record type is not supported by this program: 04"});

    m_boxes.Clear();
    CIntelHexFile empty;
    // Empty text fails the same way as a file cut short.
    EXPECT_FALSE(empty.LoadText(""));
    EXPECT_EQ(m_boxes.Last(), "End of file found before encountering EOF record.");
}

TEST_F(IntelHexFileTest, AFileThatCannotBeReadIsNamed)
{
    // A missing file and a directory both fail to open, with the same text naming the path.
    for (const CString& path :
         {CString((m_folder / "absent.bin").string()), CString(m_folder.string())})
    {
        SCOPED_TRACE(path.GetString());
        m_boxes.Clear();
        CIntelHexFile file;
        EXPECT_FALSE(file.Load(path));
        EXPECT_EQ(m_boxes.Texts(),
                  std::vector<CString>{"Unable to open file '" + path +
                                       "'. Please make sure the file exists and it's not open "
                                       "by other programs."});
    }
}

TEST_F(IntelHexFileTest, DataBeyondTheProgrammedPagesIsReadLikeAnyOther)
{
    // Four bytes from 0x1BFE: two on the last programmed page, two beyond it.
    CIntelHexFile file;
    // The second record covers 0x1BFE to 0x1C01 and the third writes 0x1C00 again; the image
    // stores data past the programmed pages without raising a box.
    ASSERT_TRUE(file.LoadText(":0400000001020304F2\n:041BFE001122334439\n:011C0000994A\n"
                              ":00000001FF\n"));
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_EQ(file.GetImage()[0x1BFF], 0x22);
    EXPECT_EQ(file.GetImage()[0x1C00], 0x99) << "the later record wrote over the earlier one";
}
