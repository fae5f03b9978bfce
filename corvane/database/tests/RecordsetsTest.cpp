/*
 * Tests the recordset classes against a test database that SetUp opens for each test. Texts with
 * quotes, SQL fragments, LIKE wildcards and backslashes must be stored and found exactly. Name and
 * specification lookups ignore case, while serial numbers are stored and matched upper-cased. An
 * inspection row is overwritten only from its own data file, or once the database has taken it
 * over. Long texts and multi-megabyte blobs must read back whole, and misuse or damaged rows must
 * end in a false return or an exception rather than a crash. m_test runs raw SQL and counts rows,
 * and m_boxes records the messages a recordset shows.
 */
#include "database/testing/DatabaseTestSupport.h"

#include "base/InvalidArgException.h"
#include "database/core/CustomersRecordset.h"
#include "database/core/DataFiles.h"
#include "database/core/InspectionRecords.h"
#include "database/core/Inspectors.h"
#include "database/core/IsRecordsetEmpty.h"
#include "database/core/SelectionValues.h"
#include "database/core/SettingsRecordset.h"
#include "database/core/ShipmentRecordRecordset.h"
#include "database/core/ShipmentRecordRecordsetUpdate.h"
#include "database/core/SpecificationData.h"
#include "odbc/DBException.h"

#include <gtest/gtest.h>

namespace
{
class DB_SUITE(Recordsets) : public ::testing::Test
{
protected:
    // If the database cannot be opened, the test stops here.
    void SetUp() override { ASSERT_TRUE(m_test.Open(m_db)); }

    ScriptedMessageBoxes m_boxes;
    TestDatabase m_test;
    CDatabaseConnection m_db;
};

// Each text would break SQL built by pasting it in, or a LIKE match: an apostrophe, a statement
// separator with a comment, brackets and quotes, the % and _ wildcards, and a backslash.
const char* const kAwkwardTexts[] = {"O'Brien's", "A; DROP TABLE Customers; --", "[x] \"y\" (z)",
                                     "100% _under_", "back\\slash"};

TEST_F(DB_SUITE(Recordsets), AwkwardNamesAreStoredAndFoundExactly)
{
    for (const char* text : kAwkwardTexts)
    {
        CCustomersRecordset customers(&m_db);
        ASSERT_TRUE(customers.Open());
        // AddCustomer returns the new row's ID, which the name lookup must then return.
        const int customerID = customers.AddCustomer(text, "a", "b", "c", "d", "e", "f", "g");
        EXPECT_GT(customerID, 0);
        CCustomersRecordset found(&m_db);
        ASSERT_TRUE(found.FindByName(text));
        ASSERT_FALSE(found.IsEOF()) << text;
        EXPECT_EQ(found.m_ID, customerID);
        EXPECT_EQ(found.m_strName, text);

        CInspectors inspectors(&m_db);
        ASSERT_TRUE(inspectors.Open());
        const int inspectorID = inspectors.AddInspector(text, "PSI-1", 0);
        CInspectors inspector(&m_db);
        ASSERT_TRUE(inspector.FindByName(text, 0));
        ASSERT_FALSE(IsRecordsetEmpty(inspector)) << text;
        EXPECT_EQ(inspector.m_ID, inspectorID);
        EXPECT_EQ(inspector.m_strName, text);

        CInspectionRecordValues values;
        values.m_strSerialNumber = text;
        values.m_strFilePathName = "/data/a.crv";
        CInspectionRecords rows(&m_db);
        ASSERT_TRUE(rows.Open());
        // values carries no ID, so UpdateFromDocument inserts a row and returns its new ID.
        const int rowID = rows.UpdateFromDocument(values);
        ASSERT_GT(rowID, 0);
        CInspectionRecords bySerial(&m_db);
        bySerial.m_strFilter = "SerialNumber = ?";
        // The serial number is stored upper-cased, so the lookup uses an upper-cased copy of the
        // text.
        CString upper = text;
        upper.MakeUpper();
        bySerial.m_params = {CDBValue::Text(upper)};
        ASSERT_TRUE(bySerial.Open());
        ASSERT_FALSE(bySerial.IsEOF()) << text;
        EXPECT_EQ(bySerial.m_ID, rowID);
        EXPECT_EQ(bySerial.m_strSerialNumber, upper);
    }
    // One customer per text, five in all: none lost and none added twice.
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM Customers"), 5);
}

TEST_F(DB_SUITE(Recordsets), LookupsCompareTextWithoutCaseAndSerialNumbersAsStored)
{
    CInspectors inspectors(&m_db);
    ASSERT_TRUE(inspectors.Open());
    inspectors.AddInspector("Jane Doe", "P7", 0);
    CInspectors found(&m_db);
    ASSERT_TRUE(found.FindByName("JANE DOE", 0));
    EXPECT_FALSE(found.IsEOF());

    CSpecificationData data(&m_db);
    CSelectionValues spec(&m_db);
    // Scans the selection values listed under type 9 for the one whose value is "3AL".
    ASSERT_TRUE(spec.OpenByValueType(9));
    int id3AL = 0;
    for (; !spec.IsEOF(); spec.MoveNext())
        if (spec.m_strVal == "3AL")
            id3AL = spec.m_ID;
    ASSERT_NE(id3AL, 0);
    ASSERT_TRUE(data.AddRecord(id3AL, 5, 3));
    CSpecificationData target(&m_db);
    // The padded, lower-case "  3al " still finds the record added above with numerator 5.
    ASSERT_TRUE(target.OpenWithTargetPressure("  3al "));
    ASSERT_FALSE(target.IsEOF());
    EXPECT_EQ(target.m_HTargetPressureNumerator, 5);

    // A serial number typed in lower case is stored and looked up in upper
    // case.
    CInspectionRecordValues values;
    values.m_strSerialNumber = "ab12x";
    values.m_strFilePathName = "f.crv";
    // The row points at the database's blank calibration record. The shipment lookup with 3 finds
    // the row, while the lookup with 0 at the end does not.
    values.m_CalibrationRecordID = m_db.m_nBlankCalibrationRecordID;
    values.m_InspectionDate = COleDateTime(2024, 5, 6, 7, 8, 9);
    CInspectionRecords rows(&m_db);
    ASSERT_TRUE(rows.Open());
    rows.UpdateFromDocument(values);
    CShipmentRecordRecordset shipments(&m_db);
    // The mixed-case "Ab12X" finds the row stored as "AB12X".
    ASSERT_TRUE(shipments.OpenByEquipmentSerial("Ab12X", 3));
    ASSERT_FALSE(shipments.IsEOF());
    EXPECT_EQ(shipments.m_strSerialNumber, "AB12X");
    CShipmentRecordRecordsetUpdate update(&m_db);
    ASSERT_TRUE(update.Open());
    ASSERT_TRUE(update.OpenByID(shipments.m_ID));
    ASSERT_FALSE(update.IsEOF());
    update.Edit();
    update.m_strComments = "Shipped; 'today'";
    update.m_LastCRDate = COleDateTime(2024, 6, 1, 0, 0, 0);
    EXPECT_TRUE(update.Update());
    // The comment goes through the update unchanged; the raw SQL doubles its quotes to match it.
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords WHERE Comments = "
                               "'Shipped; ''today'''"),
              1);
    CShipmentRecordRecordset units(&m_db);
    ASSERT_TRUE(units.OpenByEquipmentSerial("AB12X", 0));
    EXPECT_TRUE(units.IsEOF()) << "the blank calibration names no unit AB12X";
}

TEST_F(DB_SUITE(Recordsets), InspectionRowIsOverwrittenOnlyFromItsOwnDataFile)
{
    CInspectionRecordValues values;
    values.m_strSerialNumber = "S1";
    values.m_strFilePathName = "/data/one.crv";
    values.m_UnitOnTimeSec = 100;
    values.m_ShopID = 9;
    values.m_bBoot = TRUE;
    values.m_MfgDate = COleDateTime(2001, 2, 3, 0, 0, 0);
    CInspectionRecords rows(&m_db);
    ASSERT_TRUE(rows.Open());
    const int id = rows.UpdateFromDocument(values);
    ASSERT_GT(id, 0);

    values.m_ID = id;
    values.m_strComments = "other file";
    values.m_strFilePathName = "/data/two.crv";
    // The same ID with a different file path returns the ID but changes nothing, so the comment
    // stays empty.
    EXPECT_EQ(rows.UpdateFromDocument(values), id);
    rows.m_params = {CDBValue::Long(id)};
    rows.Requery();
    EXPECT_EQ(rows.m_strComments, "") << "a row of another data file stays untouched";

    // Stored in the database now: the row is taken over and keeps its shop
    // and on-time.
    values.m_strFilePathName = kNoFilePath;
    values.m_DataFileID = 3;
    values.m_UnitOnTimeSec = 555;
    values.m_ShopID = 77;
    EXPECT_EQ(rows.UpdateFromDocument(values), id);
    rows.Requery();
    EXPECT_EQ(rows.m_strComments, "other file");
    EXPECT_EQ(rows.m_UnitOnTimeSec, 100);
    EXPECT_EQ(rows.m_ShopID, 9);
    EXPECT_EQ(rows.m_DataFileID, 3);
    EXPECT_TRUE(rows.m_bBoot);
    EXPECT_EQ(rows.m_MfgDate, COleDateTime(2001, 2, 3, 0, 0, 0));
    EXPECT_EQ(rows.m_LastHydroDate, COleDateTime()) << "the zero date of a new document";

    values.m_ID = 987654;
    // An ID with no row makes UpdateFromDocument return 0.
    EXPECT_EQ(rows.UpdateFromDocument(values), 0) << "a row that is not there";
}

// Rows read one after another, forward only and kept, give every text
// whole: short ones, and ones longer than the piece a row's fetch brings
// (read on after it), with characters outside ASCII across the pieces.
TEST_F(DB_SUITE(Recordsets), LongAndShortTextsOfSuccessiveRowsReadWhole)
{
    std::vector<CString> comments;
    // The lengths sit around the 255/256 boundary and well past it. Every character with i % 7 ==
    // 3 is 0xE9, so non-ASCII bytes fall throughout (i = 3 gives 0xE9, i = 4 gives 'e').
    for (int length : {0, 42, 255, 256, 300, 1021, 4000})
    {
        CString text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(i % 7 == 3 ? 0xE9 : 'a' + i % 26);
        comments.push_back(text);
        CInspectionRecordValues values;
        values.m_strSerialNumber.Format("LONG%04d", length);
        values.m_strComments = text;
        values.m_strFilePathName = "/data/" + text.Left(200) + ".crv";
        // Each row's date is one day later than the one before, so sorting by InspectionDate
        // returns the rows in the order they were written.
        values.m_InspectionDate =
            COleDateTime(2020, 1, 1 + static_cast<int>(comments.size()), 0, 0, 0);
        CInspectionRecords rows(&m_db);
        ASSERT_TRUE(rows.Open());
        ASSERT_GT(rows.UpdateFromDocument(values), 0);
    }
    // Runs the same reading with a forward-only cursor and with a snapshot, and both must give
    // every text whole.
    for (UINT type : {CRecordset::forwardOnly, CRecordset::snapshot})
    {
        CInspectionRecords rows(&m_db);
        rows.m_strFilter = "SerialNumber LIKE 'LONG%'";
        rows.m_strSort = "InspectionDate";
        ASSERT_TRUE(rows.Open(type));
        for (const CString& text : comments)
        {
            ASSERT_FALSE(rows.IsEOF());
            EXPECT_EQ(rows.m_strComments, text) << text.GetLength();
            EXPECT_EQ(rows.m_strFilePathName, "/data/" + text.Left(200) + ".crv");
            rows.MoveNext();
        }
        EXPECT_TRUE(rows.IsEOF());
    }
}

TEST_F(DB_SUITE(Recordsets), DataFilesOfSeveralMegabytesAreStoredWhole)
{
    // 3 MiB plus 17 bytes, so the length is not a round size.
    std::vector<BYTE> bytes(3 * 1024 * 1024 + 17);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + (i >> 12));
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CDataFiles files(&m_db, 0);
    ASSERT_TRUE(files.Open());
    // SaveDataFile reads that many bytes from the memory file and returns the new row's ID.
    const int id = files.SaveDataFile(file, bytes.size(), 0);
    ASSERT_GT(id, 0);

    CDataFiles load(&m_db, id);
    CMemFile loaded;
    ASSERT_TRUE(load.LoadDataFile(loaded, id));
    ASSERT_EQ(loaded.GetLength(), bytes.size());
    EXPECT_EQ(loaded.GetPosition(), 0u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), loaded.GetData()));
    // The loaded row is not read again.
    m_test.Execute("UPDATE DataFiles SET DataFile = NULL");
    CMemFile again;
    EXPECT_TRUE(load.LoadDataFile(again, id));
    EXPECT_EQ(again.GetLength(), bytes.size());

    // A memory file shorter than the length stores nothing.
    CMemFile shortFile;
    shortFile.Write(bytes.data(), 10);
    shortFile.SeekToBegin();
    CDataFiles other(&m_db, 0);
    ASSERT_TRUE(other.Open());
    // A length of 11 against a 10-byte file makes SaveDataFile return 0, show kShortReadMessage
    // and leave one row in the table.
    EXPECT_EQ(other.SaveDataFile(shortFile, 11, 0), 0);
    EXPECT_EQ(m_boxes.Last(), CDataFiles::kShortReadMessage);
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM DataFiles"), 1);

    // A row whose blob is NULL loads as an empty file, without a word.
    CDataFiles damaged(&m_db, id);
    CMemFile nothing;
    // Puts ten bytes in the target first, to show that loading a NULL blob truncates the file to
    // zero.
    nothing.Write(bytes.data(), 10);
    const std::size_t shown = m_boxes.Count();
    EXPECT_TRUE(damaged.LoadDataFile(nothing, id));
    EXPECT_EQ(nothing.GetLength(), 0u);
    EXPECT_EQ(m_boxes.Count(), shown);
}

TEST_F(DB_SUITE(Recordsets), SettingsRowsAndTheirLimits)
{
    // A recordset that was never opened, and one opened read-only, both refuse AddNamedValue.
    // GetSetting(4) on the read-only one throws CInvalidArgException, and no DeleteButtonPassword
    // row is created.
    CSettingsRecordset closed(&m_db);
    EXPECT_FALSE(closed.AddNamedValue(1, "x"));
    CSettingsRecordset readOnly(&m_db);
    ASSERT_TRUE(readOnly.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    EXPECT_FALSE(readOnly.AddNamedValue(1, "x"));
    EXPECT_THROW(readOnly.GetSetting(4), CInvalidArgException);
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM Settings WHERE Name = "
                               "'DeleteButtonPassword'"),
              0);
}

TEST_F(DB_SUITE(Recordsets), DamagedRowsGiveAnErrorNotACrash)
{
    m_test.Execute("INSERT INTO InspectionRecords (SerialNumber, CustomerID, IsDeleted) VALUES "
                   "('NULLS', NULL, NULL)");
    CInspectionRecords rows(&m_db);
    rows.m_strFilter = "SerialNumber = 'NULLS'";
    ASSERT_TRUE(rows.Open());
    ASSERT_FALSE(rows.IsEOF());
    // A NULL customer ID reads as 0 with field 1 flagged null, and a NULL date reads with null
    // status.
    EXPECT_EQ(rows.m_CustomerID, 0);
    EXPECT_TRUE(rows.IsFieldNull(1));
    EXPECT_EQ(rows.m_InspectionDate.GetStatus(), COleDateTime::null);
    if (!m_test.IsPostgreSQL())
    {
        // SQLite keeps whatever text a damaged file holds in a date column.
        // (The open recordset's read would keep the test's second connection
        // from writing.)
        rows.Close();
        m_test.Execute("UPDATE InspectionRecords SET InspectionDate = 'not a date' WHERE "
                       "SerialNumber = 'NULLS'");
        // Text that is not a date must either come back with a status other than valid, or make
        // the open throw with a non-empty error message.
        try
        {
            rows.Open();
            EXPECT_NE(rows.m_InspectionDate.GetStatus(), COleDateTime::valid);
        }
        catch (const CDBException& e)
        {
            EXPECT_FALSE(e.m_strError.IsEmpty());
        }
    }
}
} // namespace
