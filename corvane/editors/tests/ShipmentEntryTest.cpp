/*
 * Checks ShipmentEntry against the test database. Each test adds inspection records, lists serial
 * numbers into the grid with AddSerialNumber, then reads back grid cells, the texts of the message
 * boxes shown, and the rows SetShipmentInfo writes. The fixture's entry works on the shared
 * connection and on the grid, so grid rows and database rows are compared through the same
 * records. Every refusal is expected as exactly one message box text, in the order shown.
 */
#include "editors/tests/EditorsTestDatabase.h"

#include "editors/ShipmentEntry.h"
#include "editors/ShipmentGrid.h"

#include <gtest/gtest.h>

namespace
{

class DB_SUITE(Shipment) : public EditorsTest
{
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        m_grid.OnAttached(nullptr);
        m_inspector = AddInspector("Kim");
        // One calibration holding the serials U100, P200 and S300. The tests reach them with kinds
        // 0, 1 and 2 respectively, and a serial is found only under its own kind.
        m_calibration = AddCalibration(m_inspector, "U100", "P200", "S300");
    }
    // Column -1 is the row heading and row -1 the column heading, so Cell(-1, 1) is the second
    // row's number and Cell(2, -1) is the third column's title.
    CString Cell(int column, long row)
    {
        CString text;
        m_grid.QuickGetText(column, row, &text);
        return text;
    }
    CString Comments(int id)
    {
        CString sql;
        sql.Format("SELECT Comments AS Value FROM InspectionRecords WHERE ID = %d", id);
        return Text(sql);
    }
    long ShippedCount()
    {
        // A record counts as shipped once LastCRDate is set, which SetShipmentInfo does for each
        // listed record.
        return Count("SELECT COUNT(*) FROM InspectionRecords WHERE LastCRDate IS NOT NULL");
    }

    CShipmentGrid m_grid;
    // Declared after m_grid, since members are built in declaration order and the entry is given
    // the grid at construction.
    ShipmentEntry m_entry{&m_connection, m_grid};
    int m_inspector = 0;
    int m_calibration = 0;
};

TEST_F(DB_SUITE(Shipment), ListsTheNewestInspectionOfTheSerialNumberOfTheChosenKind)
{
    EXPECT_EQ(Cell(2, -1), "ID    ");
    AddInspection("U100", COleDateTime(2024, 1, 3, 9, 0, 0), m_calibration, 0, m_inspector);
    const int newest =
        AddInspection("U100", COleDateTime(2024, 5, 7, 9, 0, 0), m_calibration, 0, m_inspector);
    // Later than the May record but made with 1 in the last argument, and it is not the one
    // listed, so the May record is the newest picked.
    AddInspection("U100", COleDateTime(2024, 9, 9, 9, 0, 0), m_calibration, 0, m_inspector, "", 1);
    const int probe =
        AddInspection("P200", COleDateTime(2024, 2, 2, 9, 0, 0), m_calibration, 0, m_inspector);

    // A probe's serial number is not found as a main unit.
    EXPECT_FALSE(m_entry.AddSerialNumber("P200", 0));
    EXPECT_EQ(m_boxes->Texts(), std::vector<CString>{ShipmentEntry::kNotFoundMessage});
    EXPECT_TRUE(m_entry.AddSerialNumber("P200", 1));
    EXPECT_TRUE(m_entry.AddSerialNumber("U100", 0));
    ASSERT_EQ(m_grid.GetNumberRows(), 2);
    // Rows keep the order their serials were added in: the probe first, then the unit.
    EXPECT_EQ(m_grid.RecordIDs(), (std::vector<int>{probe, newest}));
    EXPECT_EQ(Cell(0, 1), "U100");
    // The cell shows the inspection's date without its 9:00 time.
    EXPECT_EQ(Cell(1, 1), COleDateTime(2024, 5, 7, 0, 0, 0).Format(VAR_DATEVALUEONLY));
    EXPECT_EQ(Cell(-1, 1), "2");
    EXPECT_EQ(m_entry.CountText(), "Records Currently Selected: 2");
}

TEST_F(DB_SUITE(Shipment), TheSameEquipmentIsRefusedTheSecondTime)
{
    AddInspection("S300", COleDateTime(2024, 1, 3, 9, 0, 0), m_calibration, 0, m_inspector);
    EXPECT_TRUE(m_entry.AddSerialNumber("S300", 2));
    // Typed otherwise, it finds the same record.
    EXPECT_FALSE(m_entry.AddSerialNumber("s300", 2));
    // The refusal quotes the serial as typed, lower case included, and the grid keeps its one row.
    EXPECT_EQ(m_boxes->Texts(),
              std::vector<CString>{"Record for serial number 's300' has been added already. "
                                   "Please make sure you don't have duplicate numbers."});
    EXPECT_EQ(m_grid.GetNumberRows(), 1);
}

TEST_F(DB_SUITE(Shipment), RowNumbersStayAsWrittenAfterADeletion)
{
    // Each serial gets a calibration of its own, as main unit only, so kind 0 finds each one.
    for (const char* serial : {"A1", "A2", "A3"})
    {
        const int calibration = AddCalibration(m_inspector, serial, "", "");
        AddInspection(serial, COleDateTime(2024, 1, 3, 9, 0, 0), calibration, 0, m_inspector);
    }
    EXPECT_TRUE(m_entry.AddSerialNumber("A1", 0));
    EXPECT_TRUE(m_entry.AddSerialNumber("A2", 0));
    // DeleteCurrentRecord acts on the grid's current row, so the cursor is put on the first row
    // before the call.
    ASSERT_EQ(m_grid.GotoRow(0), 0);
    ASSERT_EQ(m_grid.GetCurrentRow(), 0);
    m_entry.DeleteCurrentRecord();
    EXPECT_EQ(Cell(0, 0), "A2");
    EXPECT_TRUE(m_entry.AddSerialNumber("A3", 0));
    // Row numbers are written when a row is added and are not renumbered. A1 got 1 and A2 got 2;
    // after A1 is deleted, A2 keeps 2, and A3, added as the second of two rows, also gets 2.
    EXPECT_EQ(Cell(-1, 0), "2");
    EXPECT_EQ(Cell(-1, 1), "2");
    m_entry.RemoveAllRecords();
    EXPECT_EQ(m_grid.GetNumberRows(), 0);
    EXPECT_EQ(m_entry.CountText(), "Records Currently Selected: 0");
}

TEST_F(DB_SUITE(Shipment), SetShipmentInfoMarksEveryListedRecordAndReplacesItsComments)
{
    const int calibration = AddCalibration(m_inspector, "U2", "", "");
    // The double quotes in this comment must not survive, because the whole comment is replaced.
    const int first = AddInspection("U100", COleDateTime(2024, 1, 3, 9, 0, 0), m_calibration, 0,
                                    m_inspector, "valve \"sticky\"");
    const int second =
        AddInspection("U2", COleDateTime(2024, 1, 4, 9, 0, 0), calibration, 0, m_inspector);
    // An older U100 record: only the newest per serial is listed, so this one must keep its
    // comment and stay unshipped.
    const int untouched = AddInspection("U100", COleDateTime(2023, 1, 1, 9, 0, 0), m_calibration, 0,
                                        m_inspector, "old");
    ASSERT_TRUE(m_entry.AddSerialNumber("U100", 0));
    ASSERT_TRUE(m_entry.AddSerialNumber("U2", 0));

    const COleDateTime shipped(2024, 6, 1, 0, 0, 0);
    EXPECT_TRUE(m_entry.SetShipmentInfo(shipped, ShipmentEntry::kRepairQC));
    EXPECT_EQ(m_boxes->Texts().back(), "Successfully updated 2 records.");
    EXPECT_EQ(Comments(first), "Repair QC");
    EXPECT_EQ(Comments(second), "Repair QC");
    EXPECT_EQ(Comments(untouched), "old");
    EXPECT_EQ(ShippedCount(), 2);
    // The grid keeps its rows; setting again with a typed comment replaces
    // the chosen one.
    EXPECT_EQ(m_grid.GetNumberRows(), 2);
    // Single quotes in a typed comment are stored as written.
    EXPECT_TRUE(m_entry.SetShipmentInfo(shipped, "Sent to 'Dock 4'"));
    EXPECT_EQ(Comments(first), "Sent to 'Dock 4'");
    EXPECT_EQ(Comments(second), "Sent to 'Dock 4'");
}

// A listed record gone meanwhile stops the marking there: the records
// before it stay marked, the ones after it are not written.
TEST_F(DB_SUITE(Shipment), ARecordGoneMeanwhileStopsTheMarkingThere)
{
    const int first =
        AddInspection("U100", COleDateTime(2024, 1, 3, 9, 0, 0), m_calibration, 0, m_inspector);
    const int calibration = AddCalibration(m_inspector, "U2", "", "");
    const int second =
        AddInspection("U2", COleDateTime(2024, 1, 4, 9, 0, 0), calibration, 0, m_inspector);
    const int thirdCalibration = AddCalibration(m_inspector, "U3", "", "");
    const int third =
        AddInspection("U3", COleDateTime(2024, 1, 5, 9, 0, 0), thirdCalibration, 0, m_inspector);
    ASSERT_TRUE(m_entry.AddSerialNumber("U100", 0));
    ASSERT_TRUE(m_entry.AddSerialNumber("U2", 0));
    ASSERT_TRUE(m_entry.AddSerialNumber("U3", 0));
    // Removed after listing, so the grid still names it.
    m_connection.ExecuteSQL("DELETE FROM InspectionRecords WHERE ID = ?", {CDBValue::Long(second)});

    EXPECT_FALSE(m_entry.SetShipmentInfo(COleDateTime(2024, 6, 1, 0, 0, 0), "Initial QC"));
    CString missing;
    missing.Format("Unable to find record #%d", second);
    EXPECT_EQ(m_boxes->Texts().back(), missing);
    EXPECT_EQ(ShippedCount(), 1);
    EXPECT_EQ(Comments(first), "Initial QC");
    EXPECT_EQ(Comments(third), "");
    // Failing midway leaves the connection out of any transaction, while the first record's write
    // stays, as the shipped count of 1 shows.
    EXPECT_FALSE(m_connection.InTransaction());
}

TEST_F(DB_SUITE(Shipment), NothingListedOrAClosedDatabaseIsSaid)
{
    // Checked with an empty grid before the database is closed, so the nothing-listed message
    // comes first.
    EXPECT_FALSE(m_entry.SetShipmentInfo(COleDateTime(2024, 6, 1, 0, 0, 0), "Initial QC"));
    AddInspection("U100", COleDateTime(2024, 1, 3, 9, 0, 0), m_calibration, 0, m_inspector);
    ASSERT_TRUE(m_entry.AddSerialNumber("U100", 0));
    // With the connection closed, adding and updating each refuse with their own message, even
    // with a record listed.
    m_connection.Close();
    EXPECT_FALSE(m_entry.AddSerialNumber("U100", 0));
    EXPECT_FALSE(m_entry.SetShipmentInfo(COleDateTime(2024, 6, 1, 0, 0, 0), "Initial QC"));
    EXPECT_EQ(m_boxes->Texts(), (std::vector<CString>{ShipmentEntry::kNothingListedMessage,
                                                      ShipmentEntry::kClosedForAddMessage,
                                                      ShipmentEntry::kClosedForUpdateMessage}));
}

} // namespace
