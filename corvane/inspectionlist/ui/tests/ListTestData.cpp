/*
 * Gives the inspection list window tests a fresh embedded database, its settings store and a
 * record query, handed over together by Context. The constructor points CORVANE_SHARE_DIR at the
 * build's share folder before the database opens, then clears the list's settings section. Fill
 * adds one customer, one inspector, three dated inspections and any number of bulk rows. FirstID,
 * CountDeleted and Folder read back what Fill and the database left.
 */
#include "inspectionlist/ui/tests/ListTestData.h"

#include "database/testing/DatabaseTestSupport.h"
#include "database/DeleteButtonPassword.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "registry/WinApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

struct ListTestData::Impl
{
    TestDatabase db;
    CDatabaseConnection connection;
    CWinApp settings{"Corvane"};
    // The query is built with a fixed moment, 15 Mar 2024 at noon, a few days after the three
    // dated inspections Fill adds.
    CInspectionRecordQuery query{COleDateTime(2024, 3, 15, 12, 0, 0)};
    int customer = 0;
    int inspector = 0;
    int hydro = 0;
    int first = 0;

    // Takes the largest ID in the table as the row just inserted, narrowed from long to int.
    int Last(const char* table)
    {
        long value = 0;
        connection.QuerySingleLong(CString("SELECT MAX(ID) FROM ") + table, value);
        return static_cast<int>(value);
    }

    // Every record gets the connection's blank calibration record and shop, and the hydro record
    // Fill stores; hydro is still 0 if Add runs before Fill.
    int Add(const CString& serial, const COleDateTime& date, int result, int deleted,
            int customerID, int inspectorID)
    {
        connection.ExecuteSQL(
            "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
            "SerialNumber, Manufacturer, InspectionResult, InspectionDate, IsDeleted, DataFileID, "
            "ShopID, HydroRecordID, VisualInspectionResult) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            {CDBValue::Long(customerID), CDBValue::Long(inspectorID),
             CDBValue::Long(connection.m_nBlankCalibrationRecordID), CDBValue::Text(serial),
             CDBValue::Text("Luxe"), CDBValue::Long(result), CDBValue::DateTime(date),
             CDBValue::Long(deleted), CDBValue::Long(0), CDBValue::Long(connection.m_nShopID),
             CDBValue::Long(hydro), CDBValue::Long(0)});
        return Last("InspectionRecords");
    }
};

ListTestData::ListTestData()
{
    // Set before anything reads them: where the shipped schema-1 database
    // lies (this test program has one environment entry of its own).
    ::setenv("CORVANE_SHARE_DIR", CORVANE_SHARE_BUILD_DIR "/", 1);
    // Impl is created only after setenv, so none of its members is built before the variable is
    // set.
    m_impl = std::make_unique<Impl>();
    {
        // Scoped so the scripted message boxes cover only the open, which may bring upgrade
        // notices.
        ScriptedMessageBoxes upgradeNotices;
        EXPECT_TRUE(m_impl->db.Open(m_impl->connection));
    }
    m_impl->settings.SetRegistryKey("ZEM");
    // A null entry removes the whole section, so each fixture starts from the list's default
    // settings.
    m_impl->settings.WriteProfileString(CInspectionList::kSection, nullptr, nullptr);
}

ListTestData::~ListTestData() = default;

InspectionListContext ListTestData::Context()
{
    InspectionListContext context;
    context.database = &m_impl->connection;
    context.query = &m_impl->query;
    context.settings = &m_impl->settings;
    context.shopID = m_impl->connection.m_nShopID;
    context.applicationPath = ::Folder(m_impl->db.m_folder);
    return context;
}

CInspectionRecordQuery& ListTestData::Query()
{
    return m_impl->query;
}

void ListTestData::Fill(int bulk)
{
    Impl& d = *m_impl;
    d.connection.ExecuteSQL("INSERT INTO Customers (Name, IsDeleted) VALUES (?, 0)",
                            {CDBValue::Text("Acme Dive")});
    d.customer = d.Last("Customers");
    d.connection.ExecuteSQL("INSERT INTO Inspectors (Name, IsDeleted) VALUES (?, 0)",
                            {CDBValue::Text("Kim")});
    d.inspector = d.Last("Inspectors");
    d.hydro = d.connection.m_nBlankHydroRecordID;
    d.first = d.Add("SN-001", COleDateTime(2024, 3, 10, 9, 0, 0), 1, 0, d.customer, d.inspector);
    // Customer 0 and inspector 999 match no inserted row, so this record's customer and inspector
    // are missing.
    d.Add("O'Brien-7", COleDateTime(2024, 3, 12, 9, 0, 0), 2, 0, 0, 999);
    d.Add("SN-003", COleDateTime(2024, 3, 11, 9, 0, 0), 0, 1, d.customer, d.inspector);
    // All bulk rows go in one transaction, committed once after the loop.
    d.connection.BeginTrans();
    for (int i = 0; i < bulk; ++i)
    {
        CString serial;
        serial.Format("BULK%04d", i);
        // For example, i = 5 gives serial BULK0005, dated 6 Jan 2020, with result 2 (5 % 3). Every
        // bulk date comes before the three 2024 records.
        d.Add(serial, COleDateTime(2020, 1, 1, 0, 0, 0) + COleDateTimeSpan(i, 0, 0, 0), i % 3, 0,
              d.customer, d.inspector);
    }
    d.connection.CommitTrans();
}

int ListTestData::FirstID() const
{
    return m_impl->first;
}

long ListTestData::CountDeleted()
{
    long value = 0;
    // After Fill and before any deletion, this counts 1, the SN-003 record.
    m_impl->connection.QuerySingleLong("SELECT COUNT(*) FROM InspectionRecords WHERE IsDeleted = 1",
                                       value);
    return value;
}

void ListTestData::SetDeletePassword(const char* password)
{
    SetDeleteButtonPassword(m_impl->connection, password);
}

std::string ListTestData::Folder() const
{
    return m_impl->db.m_folder.string();
}
