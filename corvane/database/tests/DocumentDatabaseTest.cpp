/*
 * Tests that an inspection document saved to the database comes back unchanged. Fill sets a
 * document with awkward texts and a 20000-sample trace. Each test then checks the saved copy in
 * three ways: the inspection and hydro rows, the stored data-file blob, and a document reopened
 * from its row. Stream and StoredBlob both reduce a document to serialized bytes, so byte equality
 * stands for equality of every serialized field. Other tests cover re-saves that must keep station
 * data, the valve tracking number and the visual result, failure messages for missing or damaged
 * records, and shop information; m_boxes records each message a step shows.
 */
#include "database/testing/DatabaseDocumentFixture.h"

#include "base/Archive.h"
#include "base/MemFile.h"
#include "database/DocumentDatabase.h"
#include "database/core/DataFiles.h"
#include "database/core/InspectionRecords.h"
#include "database/hydro/HydroRecords.h"
#include "document/CorvaneDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Adds three document helpers to DatabaseDocumentFixture; the connection m_db, the test database
// m_test and the message log m_boxes come from that fixture.
class DB_SUITE(DocumentInDatabase) : public DatabaseDocumentFixture
{
protected:
    // Sets every field the tests compare. The texts hold apostrophes, double quotes, semicolons,
    // brackets and a CRLF, and each must be stored verbatim. The 20000-sample trace makes the data
    // file much larger than any text column.
    static void Fill(CCorvaneDoc& doc)
    {
        doc.m_strCustomerName = "O'Neil; [Dive] \"Co\"";
        doc.m_strInspectorName = "Inspector 'X'";
        doc.m_strSerialNumber = "sn-1;'[x]";
        doc.m_strManufacturer = "Luxfer";
        doc.m_strSpecification = "3AL";
        doc.m_strComments = "first line\r\nsecond; 'quoted'";
        doc.m_InspectionDate = COleDateTime(2024, 3, 4, 5, 6, 7);
        doc.m_MfgDate = COleDateTime(2010, 1, 2, 0, 0, 0);
        doc.m_nInspectionResult = CCorvaneDoc::kResultPassed;
        // Sample values are (i*37) % 1024, so they stay in 0..1023 (for i = 30: 1110 % 1024 = 86),
        // and the second value i % 1440 stays in 0..1439.
        for (int i = 0; i < 20000; ++i)
            doc.m_InspectionTrace.AddSample(static_cast<WORD>((i * 37) % 1024), i % 1440);
        doc.m_PSIFormData.m_strTestedBy = "Jane";
        doc.m_PSIFormData.m_dTotalExpansion = 100.5;
        doc.m_PSIFormData.m_dPermanentExpansion = 2.25;
        doc.m_PSIFormData.m_strVolume = "80 cu ft";
        doc.m_PSIFormData.m_nBoot = 1;
    }

    // Serializes the document, with FALSE passed to SerializeData, into a memory file and returns
    // the bytes. The archive is closed first so its buffered output reaches the file before
    // GetData reads it.
    std::string Stream(CCorvaneDoc& doc)
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        doc.SerializeData(ar, FALSE);
        ar.Close();
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    }

    // Loads the blob with the given data-file ID into memory. If LoadDataFile fails it returns an
    // empty string, so a failed load shows up as a byte mismatch rather than a crash.
    std::string StoredBlob(int dataFileID)
    {
        CDataFiles files(&m_db, dataFileID);
        CMemFile file;
        if (!files.LoadDataFile(file, dataFileID))
            return std::string();
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    }
};

// Saves a filled document, then compares its bytes three ways: the stored blob against a fresh
// stream, the blob against a file written by OnSaveDocument, and a document opened from the row
// against the original.
TEST_F(DB_SUITE(DocumentInDatabase), SavedInspectionOpensAgainFieldByFieldAndByteForByte)
{
    CCorvaneDoc doc;
    Fill(doc);
    // The people IDs 11, 12 and 13 come back below as DataEntryByID, VisualInspectionByID and
    // HydroTestingSupervisorID. On failure, the last message shown is printed.
    ASSERT_TRUE(doc.SaveToDatabase(TRUE, 11, 12, 13, FALSE)) << m_boxes.Last().GetString();
    ASSERT_NE(doc.m_nDataFileID, 0);
    ASSERT_NE(doc.m_nInspectionRecordID, 0);
    ASSERT_NE(doc.m_nHydroRecordID, 0);
    EXPECT_EQ(doc.m_nSavedToDatabase, 1);

    // The stored blob is the data file's bytes, as a file written at that
    // moment holds them (the stream is made before the rows are written, so
    // it still says "not saved to the database").
    doc.m_nSavedToDatabase = 0;
    const std::string blob = StoredBlob(doc.m_nDataFileID);
    EXPECT_TRUE(blob == Stream(doc));
    const std::string path = (m_test.m_folder / "inspection.crv").string();
    doc.m_bLoaded = TRUE; // the file only, no rows
    // Writes the same document to a file in the test folder, so the blob can be checked against
    // the bytes an ordinary file save produces.
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    doc.m_bLoaded = FALSE;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream fileBytes;
    fileBytes << in.rdbuf();
    EXPECT_TRUE(blob == fileBytes.str()) << blob.size() << " " << fileBytes.str().size();
    // The file save with m_bLoaded set added no inspection row; only the row from the database
    // save exists.
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords"), 1);

    CInspectionRecords row(&m_db);
    row.m_strFilter = "ID = ?";
    row.m_params = {CDBValue::Long(doc.m_nInspectionRecordID)};
    ASSERT_TRUE(row.Open());
    // A record kept only in the database has "-None-" as its file path, and its serial number is
    // stored upper-cased: "sn-1;'[x]" becomes "SN-1;'[X]".
    EXPECT_EQ(row.m_strFilePathName, "-None-");
    EXPECT_EQ(row.m_strSerialNumber, "SN-1;'[X]");
    EXPECT_EQ(row.m_DataFileID, doc.m_nDataFileID);
    EXPECT_EQ(row.m_HydroRecordID, doc.m_nHydroRecordID);
    EXPECT_EQ(row.m_DataEntryByID, 11);
    EXPECT_EQ(row.m_VisualInspectionByID, 12);
    EXPECT_EQ(row.m_HydroTestingSupervisorID, 13);
    EXPECT_EQ(row.m_ShopID, m_db.m_nShopID);
    EXPECT_EQ(row.m_strComments, doc.m_strComments);
    EXPECT_EQ(row.m_InspectionDate, doc.m_InspectionDate);
    // The form's m_nBoot = 1 reads back as a true boot flag, and its volume text is copied into
    // the inspection row.
    EXPECT_TRUE(row.m_bBoot);
    EXPECT_EQ(row.m_strVolume, "80 cu ft");
    CHydroRecords hydro(&m_db);
    ASSERT_TRUE(hydro.OpenByID(doc.m_nHydroRecordID));
    EXPECT_DOUBLE_EQ(hydro.m_dTotalExpCC, 100.5);
    // The retest original date was never set, so it is stored and read back as a null date.
    EXPECT_EQ(hydro.m_ReTestOriginalDate.GetStatus(), COleDateTime::null);

    // Opening from the row loads the blob into a fresh document titled "Database". Every compared
    // field must match, including the CRLF in the comments, the trace length and the full
    // serialized bytes.
    CCorvaneDoc opened;
    ASSERT_TRUE(opened.OpenFromDatabaseRecord(doc.m_nInspectionRecordID))
        << m_boxes.Last().GetString();
    EXPECT_TRUE(opened.m_bLoaded);
    EXPECT_EQ(opened.GetTitle(), "Database");
    EXPECT_EQ(opened.m_nInspectionRecordID, doc.m_nInspectionRecordID);
    EXPECT_EQ(opened.m_nDataFileID, doc.m_nDataFileID);
    EXPECT_EQ(opened.m_strCustomerName, doc.m_strCustomerName);
    EXPECT_EQ(opened.m_strSerialNumber, doc.m_strSerialNumber);
    EXPECT_EQ(opened.m_strComments, doc.m_strComments);
    EXPECT_EQ(opened.m_InspectionDate, doc.m_InspectionDate);
    // The row names a data-entry operator: its result is in the hydro codes.
    EXPECT_EQ(doc.m_nDataEntryByID, 11);
    EXPECT_EQ(opened.m_nDataEntryByID, 11);
    EXPECT_EQ(opened.m_PSIFormData.m_dTotalExpansion, 100.5);
    ASSERT_EQ(opened.m_InspectionTrace.GetLastIndex(), doc.m_InspectionTrace.GetLastIndex());
    EXPECT_TRUE(Stream(opened) == Stream(doc));

    // A loaded inspection is not stored again.
    EXPECT_FALSE(opened.SaveToDatabase(TRUE, 0, 0, 0, FALSE));
    // The refused save wrote no second data file.
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM DataFiles"), 1);
}

// The hydro row takes every hydro value of the form record, from TestDate
// to AvgWallStressCalc (the hydro extra text in CodePlusStar), then the
// code and the marks; an update writes them again, an emptied text too.
TEST_F(DB_SUITE(DocumentInDatabase), TheHydroRowTakesEveryHydroValueOfTheForm)
{
    CCorvaneDoc doc;
    Fill(doc);
    CPSIFormData& form = doc.m_PSIFormData;
    // Each hydro value is distinct from the others, so a value stored in the wrong column would
    // fail its check.
    form.m_hydroTestDate = COleDateTime(2026, 12, 15, 9, 30, 5);
    form.m_nTestedByInspectorID = 7;
    form.m_dTestDurationSeconds = 30.0;
    form.m_dSpecifiedPressure = 5000.0;
    form.m_dActualPressure = 5010.5;
    form.m_strPressureUnits = "psi";
    form.m_dREE = 45.5;
    form.m_dRejectPercentPermanent = 10.0;
    form.m_strREESource = "Stamp";
    form.m_strHydroExtraText = "+*";
    form.m_dElasticExpansion = 98.25;
    form.m_dPercentPermanent = 2.24;
    form.m_strRemarks = "J1";
    form.m_strWallStressMethod = "Formula";
    form.m_strTestResultCode = "A";
    form.m_nPlusMark = 1;
    form.m_nStarMark = 1;
    // All people IDs are zero here, so the hydro row's tested-by ID can only come from the form's
    // m_nTestedByInspectorID (7).
    ASSERT_TRUE(doc.SaveToDatabase(TRUE, 0, 0, 0, FALSE)) << m_boxes.Last().GetString();

    CHydroRecords hydro(&m_db);
    ASSERT_TRUE(hydro.OpenByID(doc.m_nHydroRecordID));
    EXPECT_EQ(hydro.m_TestDate, form.m_hydroTestDate);
    EXPECT_EQ(hydro.m_TestedByID, 7);
    EXPECT_DOUBLE_EQ(hydro.m_dTestDurationSEC, 30.0);
    EXPECT_DOUBLE_EQ(hydro.m_dSpecifiedPressure, 5000.0);
    EXPECT_DOUBLE_EQ(hydro.m_dActualPressure, 5010.5);
    EXPECT_EQ(hydro.m_strPressureUnits, "psi");
    EXPECT_DOUBLE_EQ(hydro.m_dREE, 45.5);
    EXPECT_DOUBLE_EQ(hydro.m_dRejectPercPermExp, 10.0);
    EXPECT_EQ(hydro.m_strREESource, "Stamp");
    EXPECT_EQ(hydro.m_strCodePlusStar, "+*");
    // Total and permanent expansion come from Fill (100.5 and 2.25), not from this test.
    EXPECT_DOUBLE_EQ(hydro.m_dTotalExpCC, 100.5);
    EXPECT_DOUBLE_EQ(hydro.m_dPermanentExpCC, 2.25);
    EXPECT_DOUBLE_EQ(hydro.m_dElasticExpCC, 98.25);
    EXPECT_DOUBLE_EQ(hydro.m_dPercentPermanentExp, 2.24);
    EXPECT_EQ(hydro.m_strRemarks, "J1");
    EXPECT_EQ(hydro.m_strAvgWallStressCalc, "Formula");
    EXPECT_EQ(hydro.m_strDispositionCode, "A");
    EXPECT_EQ(hydro.m_CodePlus, 1);
    EXPECT_EQ(hydro.m_CodeStar, 1);
    hydro.Close();

    form.m_strHydroExtraText.Empty();
    CHydroRecords update(&m_db);
    // UpdateFromDocument rewrites the existing hydro record and returns the ID it wrote; a
    // different return value means it wrote some other record or none.
    ASSERT_EQ(update.UpdateFromDocument(form, doc.m_nHydroRecordID), doc.m_nHydroRecordID);
    update.Close();
    CHydroRecords again(&m_db);
    ASSERT_TRUE(again.OpenByID(doc.m_nHydroRecordID));
    EXPECT_EQ(again.m_strCodePlusStar, "");
}

TEST_F(DB_SUITE(DocumentInDatabase), TheMainWindowsSaveOfAStationCylinderKeepsItsStationRows)
{
    // A cylinder the hydro station entered and rejected at its visual
    // inspection stays open in the main window for its form; saving it there
    // names none of the station's people. The row keeps them and its hydro
    // row, so the rejection still reads as one (1 is a rejection only beside
    // a data-entry operator).
    CCorvaneDoc doc;
    // Empties TestedBy, sets disposition "D", remarks "Gouge" and result 1: the state a station
    // save leaves for a cylinder rejected at its visual inspection.
    Fill(doc);
    doc.m_PSIFormData.m_strTestedBy.Empty();
    doc.m_PSIFormData.m_strTestResultCode = "D";
    doc.m_PSIFormData.m_strRemarks = "Gouge";
    doc.m_nInspectionResult = 1;
    // The first save names the station's people 21, 22 and 23 and must get a hydro row of its own,
    // not the database's blank hydro record.
    ASSERT_TRUE(doc.SaveToDatabase(TRUE, 21, 22, 23, FALSE)) << m_boxes.Last().GetString();
    const int id = doc.m_nInspectionRecordID;
    const int hydroID = doc.m_nHydroRecordID;
    ASSERT_NE(hydroID, 0);
    ASSERT_NE(hydroID, m_db.m_nBlankHydroRecordID);

    doc.m_PSIFormData.m_strInvoiceNumber = "P-1";
    // The main window's re-save passes FALSE and zero for every person. The document and the row
    // must still hold the first save's IDs, hydro row and result.
    ASSERT_TRUE(doc.SaveToDatabase(FALSE, 0, 0, 0, FALSE)) << m_boxes.Last().GetString();
    EXPECT_EQ(doc.m_nInspectionRecordID, id);
    EXPECT_EQ(doc.m_nHydroRecordID, hydroID);
    EXPECT_EQ(doc.m_nDataEntryByID, 21);

    CInspectionRecords row(&m_db);
    row.m_strFilter = "ID = ?";
    row.m_params = {CDBValue::Long(id)};
    ASSERT_TRUE(row.Open());
    EXPECT_EQ(row.m_InspectionResult, 1);
    EXPECT_EQ(row.m_DataEntryByID, 21);
    EXPECT_EQ(row.m_VisualInspectionByID, 22);
    EXPECT_EQ(row.m_HydroTestingSupervisorID, 23);
    EXPECT_EQ(row.m_HydroRecordID, hydroID);
    row.Close();
    CHydroRecords hydro(&m_db);
    ASSERT_TRUE(hydro.OpenByID(hydroID));
    EXPECT_EQ(hydro.m_strDispositionCode, "D");
    EXPECT_EQ(hydro.m_strRemarks, "Gouge");
}

// Two writes under the same file path must update the single row the first write created, and the
// second write's comment must reach it.
TEST_F(DB_SUITE(DocumentInDatabase), FileSavedTwiceUpdatesItsOneRow)
{
    CCorvaneDoc doc;
    Fill(doc);
    ASSERT_TRUE(doc.WriteDatabaseRecords("/data/a.crv", 0, 0, 0, FALSE, 0, FALSE));
    const int id = doc.m_nInspectionRecordID;
    doc.m_strComments = "changed";
    ASSERT_TRUE(doc.WriteDatabaseRecords("/data/a.crv", 0, 0, 0, FALSE, 0, FALSE));
    // The document keeps the row ID from the first write, and the second write reuses it.
    EXPECT_EQ(doc.m_nInspectionRecordID, id);
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords"), 1);
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords WHERE Comments = "
                               "'changed'"),
              1);
}

TEST_F(DB_SUITE(DocumentInDatabase), ASaveWithoutAVisualInspectorLeavesTheVisualResultOpen)
{
    // The inspection document holds no visual result: an eddy-current save
    // writes none to a new row (the list shows "Not Set", never "Passed")
    // and keeps what the visual inspection stored in an existing one.
    constexpr int kNew = -1;
    // kNew means the row is only created. Any other stored value is written straight into the
    // column before a second save of the same file.
    struct Case
    {
        const char* name;
        int visualInspectorID;
        int stored;
        int expected;
    };
    // A new row gets kNoVisualInspectionResult unless a visual inspector is named, in which case
    // it gets 0. An existing row keeps whatever value it holds.
    const Case cases[] = {
        {"eddy-current save, new row", 0, kNew, kNoVisualInspectionResult},
        {"a caller naming its visual inspector, new row", 12, kNew, 0},
        {"eddy-current save over a visual reject", 0, 1, 1},
        {"eddy-current save over a visual condemn", 0, 2, 2},
        {"eddy-current save over a visual pass", 0, 0, 0},
        {"eddy-current save saved twice", 0, kNoVisualInspectionResult, kNoVisualInspectionResult},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCorvaneDoc doc;
        Fill(doc);
        ASSERT_TRUE(
            doc.WriteDatabaseRecords("/data/v.crv", 0, 0, c.visualInspectorID, FALSE, 0, FALSE));
        const int id = doc.m_nInspectionRecordID;
        if (c.stored != kNew)
        {
            // Stands in for the visual inspection's result by writing the column directly. The
            // second write must find and reuse the same row.
            m_db.ExecuteSQL("UPDATE InspectionRecords SET VisualInspectionResult = ? WHERE ID = ?",
                            {CDBValue::Long(c.stored), CDBValue::Long(id)});
            ASSERT_TRUE(doc.WriteDatabaseRecords("/data/v.crv", 0, 0, c.visualInspectorID, FALSE, 0,
                                                 FALSE));
            ASSERT_EQ(doc.m_nInspectionRecordID, id);
        }
        CInspectionRecords row(&m_db);
        row.m_strFilter = "ID = ?";
        row.m_params = {CDBValue::Long(id)};
        ASSERT_TRUE(row.Open());
        EXPECT_EQ(row.m_VisualInspectionResult, c.expected);
    }
}

TEST_F(DB_SUITE(DocumentInDatabase), ASaveKeepsTheValveTrackingNumberItDidNotRead)
{
    // The hydro intake's number lives only in the inspection row: an
    // inspection saved again without it (opened from its file or the
    // database) keeps the row's; one that carries it writes it.
    CCorvaneDoc doc;
    Fill(doc);
    doc.m_PSIFormData.m_strValveTrackingNumber = "VT-7";
    // Marks the number as read, so the write stores it.
    doc.m_PSIFormData.m_bValveTrackingNumberKnown = true;
    ASSERT_TRUE(doc.WriteDatabaseRecords("/data/vt.crv", 0, 0, 0, FALSE, 0, FALSE));
    const int id = doc.m_nInspectionRecordID;
    // Opens the row again on every call, so each check sees what is in the database at that
    // moment.
    const auto stored = [&]
    {
        CInspectionRecords row(&m_db);
        row.m_strFilter = "ID = ?";
        row.m_params = {CDBValue::Long(id)};
        EXPECT_TRUE(row.Open());
        return row.m_strValveTrackingNo;
    };
    EXPECT_EQ(stored(), "VT-7");

    // As opened from its file: the data file has no place for the number.
    CCorvaneDoc reopened;
    // A second document that has the row's ID but never set the known flag, as one opened from its
    // data file would be; its write must leave "VT-7" in place.
    Fill(reopened);
    reopened.m_nInspectionRecordID = id;
    reopened.m_strComments = "saved again";
    ASSERT_TRUE(reopened.WriteDatabaseRecords("/data/vt.crv", 0, 0, 0, FALSE, 0, FALSE));
    EXPECT_EQ(stored(), "VT-7");

    // doc still has the known flag set, so its new number replaces the stored one.
    doc.m_PSIFormData.m_strValveTrackingNumber = "VT-8";
    ASSERT_TRUE(doc.WriteDatabaseRecords("/data/vt.crv", 0, 0, 0, FALSE, 0, FALSE));
    EXPECT_EQ(stored(), "VT-8");
}

// Each of the three ways an open can fail shows its own message.
TEST_F(DB_SUITE(DocumentInDatabase), RecordsThatCannotBeOpenedSaySo)
{
    CCorvaneDoc doc;
    // No inspection row has this ID.
    EXPECT_FALSE(doc.OpenFromDatabaseRecord(424242));
    EXPECT_EQ(m_boxes.Last(), CCorvaneDoc::kRecordNotFoundMessage);

    // Inserts a row with a blank path and DataFileID 0, so it names no data file.
    m_test.Execute("INSERT INTO InspectionRecords (SerialNumber, FilePathName, DataFileID, "
                   "IsDeleted) VALUES ('NOFILE', '  ', 0, 0)");
    // CountRows reads the column named N, so aliasing ID as N returns the new row's ID.
    const long id = m_test.CountRows("SELECT ID AS N FROM InspectionRecords WHERE SerialNumber = "
                                     "'NOFILE'");
    EXPECT_FALSE(doc.OpenFromDatabaseRecord(static_cast<int>(id)));
    EXPECT_EQ(m_boxes.Last(), CCorvaneDoc::kNoDataFileMessage);

    // Points the row at data file 999, which no DataFiles row has.
    m_test.Execute("UPDATE InspectionRecords SET DataFileID = 999 WHERE SerialNumber = 'NOFILE'");
    EXPECT_FALSE(doc.OpenFromDatabaseRecord(static_cast<int>(id)));
    EXPECT_EQ(m_boxes.Last(), CCorvaneDoc::kDataFileNotFoundMessage);
}

// Replaces the stored blob with 300 bytes of 0xFF, an empty blob and NULL in turn. Each failed
// open must leave the document's fields and its loaded flag as they were.
TEST_F(DB_SUITE(DocumentInDatabase), DamagedStoredFileLeavesTheDocumentAsItWas)
{
    CCorvaneDoc saved;
    Fill(saved);
    ASSERT_TRUE(saved.SaveToDatabase(TRUE, 0, 0, 0, FALSE));
    // Garbage, an empty blob and none at all: one message each, that the
    // stored file is damaged.
    const std::vector<unsigned char> garbage(300, 0xFF);
    // The empty-blob literal differs by engine: a cast to bytea on PostgreSQL, X'' on SQLite.
    const CString emptyBlob = m_test.IsPostgreSQL() ? "''::bytea" : "X''";
    const std::pair<CString, std::vector<CDBValue>> blobs[] = {
        {"UPDATE DataFiles SET DataFile = ?", {CDBValue::Binary(garbage)}},
        {"UPDATE DataFiles SET DataFile = " + emptyBlob, {}},
        {"UPDATE DataFiles SET DataFile = NULL", {}}};
    for (const auto& [sql, values] : blobs)
    {
        {
            // The raw connection lives in its own block, so it is destroyed before the document
            // reads. The UPDATE has no WHERE clause and changes every DataFiles row; here there is
            // only one.
            CDatabase raw;
            m_test.OpenRaw(raw);
            raw.ExecuteSQL(sql, values);
        }
        CCorvaneDoc doc;
        doc.m_strSerialNumber = "KEEP";
        // Exactly one message per failed open, and it must begin with the damaged-file text (Find
        // returns 0).
        const std::size_t before = m_boxes.Count();
        EXPECT_FALSE(doc.OpenFromDatabaseRecord(saved.m_nInspectionRecordID));
        EXPECT_EQ(m_boxes.Count(), before + 1);
        EXPECT_EQ(m_boxes.Last().Find(CCorvaneDoc::kDamagedStoredFileMessage), 0);
        EXPECT_EQ(doc.m_strSerialNumber, "KEEP");
        EXPECT_FALSE(doc.m_bLoaded);
    }
}

TEST_F(DB_SUITE(DocumentInDatabase), ShopInformationAndPSINumber)
{
    CCorvaneDoc doc;
    // The test database's shop information gives the city "Port Town". A name with no inspector
    // row makes FindPSIInspectorNumber return false.
    ASSERT_TRUE(doc.LoadShopInfo());
    EXPECT_EQ(doc.m_strShopCity, "Port Town");
    CString number;
    EXPECT_FALSE(m_documentDatabase.FindPSIInspectorNumber("Nobody", number));
}
} // namespace
