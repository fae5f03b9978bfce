/*
 * Tests the binary report-file format that ReportFile stores and loads through CArchive: the
 * chosen column indices, a saved inspection query and optional column widths. Expected files are
 * assembled byte by byte with Bytes, so Store can be compared with a fixed layout and Load can be
 * fed older and damaged variants. A refused load throws CArchiveException and must leave the
 * caller's query and contents untouched. The disk test covers the Write and Read wrappers and
 * their worded errors.
 */
#include "inspectionlist/ReportFile.h"
#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/MemFile.h"
#include "inspectionlist/InspectionRecordQuery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Little-endian bytes, put together by hand from the file's layout.
struct Bytes
{
    // Bytes are appended in file order; each method returns *this so writes chain.
    std::vector<unsigned char> data;
    // Four bytes, lowest first: Int(67) gives 43 00 00 00 in hex, and Int(-1) gives four FF bytes
    // through the unsigned cast.
    Bytes& Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(
                static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& Word(unsigned v)
    {
        data.push_back(static_cast<unsigned char>(v & 0xFF));
        data.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    Bytes& Byte(unsigned v)
    {
        data.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Bytes& Double(double v)
    {
        unsigned char raw[8];
        std::memcpy(raw, &v, 8);
        data.insert(data.end(), raw, raw + 8);
        return *this;
    }
    // A one-byte length, then the characters with no terminator, so only texts under 256 bytes fit
    // this form.
    Bytes& Text(const char* text)
    {
        Byte(static_cast<unsigned>(std::strlen(text)));
        data.insert(data.end(), text, text + std::strlen(text));
        return *this;
    }
    // A date is written as an int 0 followed by the COleDateTime's double.
    Bytes& Date(const COleDateTime& date) { return Int(0).Double(date.m_dt); }
};

// Sets a field of each kind, including a serial pattern with a quote and a wildcard; the dates
// keep the constructor's defaults for 15 March 2024.
CInspectionRecordQuery SampleQuery()
{
    CInspectionRecordQuery query(COleDateTime(2024, 3, 15, 0, 0, 0));
    query.m_strSerialNumber = "A'1%";
    query.m_bInspFrom = 1;
    query.m_strInspector = "Kim";
    query.m_nInspectorID = 3;
    query.m_strCustomer = "Acme";
    query.m_nCustomerID = 9;
    query.m_strManufacturer = "Luxe";
    query.m_strShop = "North";
    query.m_nShopID = 2;
    query.m_nResult = 1;
    query.m_bHydro = 0;
    query.m_strTrackingNo = "T-7";
    query.m_nEddyCurrent = 0;
    query.m_bShowDeleted = 1;
    return query;
}

// The query part of the layout for the sample, in the order Store writes it, with the tracking
// number, eddy-current value and show-deleted flag last.
Bytes QueryRecord(const CInspectionRecordQuery& q)
{
    Bytes b;
    b.Int(5).Text("A'1%").Int(0).Int(0).Int(1).Int(0);
    b.Date(q.m_dtMfgFrom).Date(q.m_dtMfgTo).Date(q.m_dtInspFrom).Date(q.m_dtInspTo);
    b.Text("Kim").Int(3).Text("Acme").Int(9).Text("Luxe").Text("North").Int(2).Int(1);
    b.Byte(0).Text("T-7").Int(0).Int(1);
    return b;
}

// The whole file for columns 0, 2, 67 and widths 120, 85: the version int at byte 0, a two-byte
// column count, the columns at bytes 6, 10 and 14, the query, then a two-byte width count and the
// widths.
Bytes Golden()
{
    Bytes b;
    b.Int(2).Word(3).Int(0).Int(2).Int(67);
    const Bytes record = QueryRecord(SampleQuery());
    b.data.insert(b.data.end(), record.data.begin(), record.data.end());
    b.Word(2).Int(120).Int(85);
    return b;
}

CDWordArray Dwords(std::initializer_list<DWORD> values)
{
    CDWordArray array;
    for (DWORD v : values)
        array.Add(v);
    return array;
}

std::vector<unsigned char> Stored(const CDWordArray& columns, CInspectionRecordQuery query,
                                  const CDWordArray& widths)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ReportFile::Store(ar, columns, query, widths);
    // Close flushes the archive's buffer, so GetLength counts every stored byte.
    ar.Close();
    const auto length = static_cast<std::size_t>(file.GetLength());
    std::vector<unsigned char> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    return bytes;
}

// Loads `bytes`; true when they were taken.
bool Loaded(std::vector<unsigned char> bytes, ReportFile::Contents& contents,
            CInspectionRecordQuery& query)
{
    // The by-value vector keeps the buffer alive while the memory file reads from it.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        ReportFile::Load(ar, contents, query);
        return true;
    }
    catch (const CArchiveException&)
    {
        return false;
    }
}
} // namespace

TEST(ReportFile, IsWrittenByteForByteAsLaidOutAndReadsBack)
{
    const CInspectionRecordQuery sample = SampleQuery();
    EXPECT_EQ(Stored(Dwords({0, 2, 67}), sample, Dwords({120, 85})), Golden().data);

    CInspectionRecordQuery read(COleDateTime(2000, 1, 1, 0, 0, 0));
    ReportFile::Contents contents;
    ASSERT_TRUE(Loaded(Golden().data, contents, read));
    ASSERT_EQ(contents.columns.GetSize(), 3);
    EXPECT_EQ(contents.columns[2], 67u);
    ASSERT_TRUE(contents.hasWidths);
    EXPECT_EQ(contents.widths[1], 85u);
    EXPECT_EQ(read.m_strSerialNumber, "A'1%");
    EXPECT_EQ(read.m_dtInspTo, sample.m_dtInspTo);
    EXPECT_EQ(read.m_strTrackingNo, "T-7");
    EXPECT_EQ(read.m_nEddyCurrent, 0);
    EXPECT_EQ(read.m_bShowDeleted, 1);
    EXPECT_EQ(read.m_nResult, 1);
}

TEST(ReportFile, OlderVersionsLeaveLaterFieldsAsTheyWere)
{
    // Version 1 of the file (no widths) holding a version-2 query record
    // (no tracking number, eddy-current or deleted fields).
    CInspectionRecordQuery sample = SampleQuery();
    // File version 1 with one column, 8, and a query record marked 2; the byte after the result -1
    // is the hydro flag, read back as 1.
    Bytes b;
    b.Int(1).Word(1).Int(8).Int(2).Text("S").Int(0).Int(0).Int(0).Int(0);
    b.Date(sample.m_dtMfgFrom)
        .Date(sample.m_dtMfgTo)
        .Date(sample.m_dtInspFrom)
        .Date(sample.m_dtInspTo);
    b.Text("").Int(0).Text("").Int(0).Text("").Text("").Int(0).Int(-1).Byte(1);
    // Starts from the sample, so fields the old record lacks show whether Load left them alone.
    CInspectionRecordQuery read = sample;
    ReportFile::Contents contents;
    ASSERT_TRUE(Loaded(b.data, contents, read));
    EXPECT_FALSE(contents.hasWidths);
    EXPECT_EQ(read.m_strSerialNumber, "S");
    EXPECT_EQ(read.m_bHydro, 1);
    EXPECT_EQ(read.m_strTrackingNo, "T-7");
    EXPECT_EQ(read.m_bShowDeleted, 1);
}

TEST(ReportFile, DamagedFilesAreRefusedAndChangeNothing)
{
    const std::vector<unsigned char> golden = Golden().data;
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    // Every prefix of the good file, from empty to one byte short, must be refused.
    for (std::size_t length = 0; length < golden.size(); ++length)
        cases.push_back(
            {"cut short", {golden.begin(), golden.begin() + static_cast<long>(length)}});
    Bytes wrongVersion = Golden();
    wrongVersion.data[0] = 3;
    cases.push_back({"unknown version", wrongVersion.data});
    Bytes badIndex = Golden();
    // Byte 14 is the low byte of the third column, so 67 becomes 68, one past the last catalogue
    // index.
    badIndex.data[14] = 68;
    cases.push_back({"column 68", badIndex.data});
    Bytes negative = Golden();
    // Bytes 6 to 9 hold the first column; all FF reads as -1.
    std::memset(&negative.data[6], 0xFF, 4);
    cases.push_back({"column -1", negative.data});
    Bytes huge;
    // Claims 65535 columns, while only two ints follow.
    huge.Int(2).Word(0xFFFF).Int(0x7FFFFFFF).Int(0);
    cases.push_back({"a count far beyond the file", huge.data});
    Bytes trailing = Golden();
    // One extra byte after a complete file is refused, so the file must be consumed exactly.
    trailing.Byte(0);
    cases.push_back({"bytes after the layout", trailing.data});

    for (const Case& c : cases)
    {
        // The marked serial number and the preloaded column show that a refused load wrote nothing
        // back.
        CInspectionRecordQuery query = SampleQuery();
        query.m_strSerialNumber = "untouched";
        ReportFile::Contents contents;
        contents.columns.Add(5);
        EXPECT_FALSE(Loaded(c.bytes, contents, query)) << c.name << " " << c.bytes.size();
        EXPECT_EQ(query.m_strSerialNumber, "untouched") << c.name;
        EXPECT_EQ(contents.columns.GetSize(), 1) << c.name;
    }
}

TEST(ReportFile, FilesOnDiskRoundTripAndFailuresAreWorded)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvane-crr-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const CString path = CString::FromUtf8((folder / "list.crr").string());
    CInspectionRecordQuery query = SampleQuery();
    CString error;
    ASSERT_TRUE(ReportFile::Write(path, Dwords({0, 2, 67}), query, Dwords({120, 85}), error));
    std::ifstream in((folder / "list.crr").string(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, Golden().data);
    // No list.crr.saving file may remain beside the report after a successful write.
    EXPECT_FALSE(std::filesystem::exists(folder / "list.crr.saving"));

    CInspectionRecordQuery read;
    ReportFile::Contents contents;
    ASSERT_TRUE(ReportFile::Read(path, contents, read, error));
    EXPECT_EQ(read.m_strManufacturer, "Luxe");

    // An existing file that is not a report gets the damaged-file message, a missing one the
    // could-not-open message, and a path into a folder that does not exist a save failure.
    std::ofstream((folder / "bad.crr").string()) << "not a report";
    const CString bad = CString::FromUtf8((folder / "bad.crr").string());
    EXPECT_FALSE(ReportFile::Read(bad, contents, read, error));
    EXPECT_EQ(error, "The report file '" + bad +
                         "' is damaged or is not a Corvane report. Nothing was loaded from it.");
    const CString missing = CString::FromUtf8((folder / "none.crr").string());
    EXPECT_FALSE(ReportFile::Read(missing, contents, read, error));
    EXPECT_EQ(error, "Could not open report file '" + missing + "'");
    EXPECT_FALSE(ReportFile::Write(CString::FromUtf8((folder / "no/such/x.crr").string()),
                                   Dwords({0}), query, Dwords({}), error));
    EXPECT_EQ(error, "Could not save the report.");
    std::filesystem::remove_all(folder);
}
