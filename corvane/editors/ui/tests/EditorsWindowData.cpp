/*
 * Opens a fresh TestDatabase over one connection and adds inspectors, customers and inspection
 * rows for the window tests. Each Add method runs its INSERT and returns the new row's ID, read
 * back as MAX(ID) of that table. Count and Text run any SQL the tests give and return the first
 * value for assertions.
 */
#include "editors/ui/tests/EditorsWindowData.h"

#include "database/testing/DatabaseTestSupport.h"
#include "base/OleDateTime.h"
#include "odbc/Recordset.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The only bound column is named "Value", up to 10000 characters, so SQL passed to Text must alias
// its result AS Value.
class TextQuery : public CRecordset
{
public:
    explicit TextQuery(CDatabase* database) : CRecordset(database) {}
    CString GetDefaultSQL() override { return CString(); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "Value", m_value, 10000); }
    CString m_value;
};
} // namespace

struct EditorsWindowData::Impl
{
    TestDatabase db;
    CDatabaseConnection connection;

    // This takes MAX(ID) as the ID of the row just inserted, which holds only while IDs grow with
    // each insert.
    int Last(const char* table)
    {
        long value = 0;
        connection.QuerySingleLong(CString("SELECT MAX(ID) FROM ") + table, value);
        return static_cast<int>(value);
    }
};

EditorsWindowData::EditorsWindowData()
{
    // Set before anything reads them: where the shipped schema-1 database
    // lies (this test program has one environment entry of its own).
    ::setenv("CORVANE_SHARE_DIR", CORVANE_SHARE_BUILD_DIR "/", 1);
    m_impl = std::make_unique<Impl>();
    // For the span of Open, this collects the message boxes that opening the shipped schema-1
    // database may raise, so none of them waits for a click.
    ScriptedMessageBoxes upgradeNotices;
    EXPECT_TRUE(m_impl->db.Open(m_impl->connection));
}

EditorsWindowData::~EditorsWindowData() = default;

CDatabaseConnection* EditorsWindowData::Connection()
{
    return &m_impl->connection;
}

int EditorsWindowData::AddInspector(const char* name, const char* psi)
{
    m_impl->connection.ExecuteSQL(
        "INSERT INTO Inspectors (Name, IsDeleted, PSIInspectorNumber) VALUES (?, 0, ?)",
        {CDBValue::Text(name), CDBValue::Text(psi)});
    return m_impl->Last("Inspectors");
}

int EditorsWindowData::AddCustomer(const char* name, const char* city)
{
    m_impl->connection.ExecuteSQL("INSERT INTO Customers (Name, City, IsDeleted) VALUES (?, ?, 0)",
                                  {CDBValue::Text(name), CDBValue::Text(city)});
    return m_impl->Last("Customers");
}

int EditorsWindowData::AddUnitInspection(const char* serial, int year, int month, int day,
                                         int inspector, int customer)
{
    m_impl->connection.ExecuteSQL(
        "INSERT INTO CalibrationRecords (InspectedByID, IsDeleted, UnitSerialNumber) "
        "VALUES (?, 0, ?)",
        {CDBValue::Long(inspector), CDBValue::Text(serial)});
    // The calibration row goes in first because the inspection row stores its ID in
    // CalibrationRecordID. The inspection is dated at 09:00 on the given day.
    const int calibration = m_impl->Last("CalibrationRecords");
    m_impl->connection.ExecuteSQL(
        "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
        "SerialNumber, InspectionDate, IsDeleted, Comments) VALUES (?, ?, ?, ?, ?, 0, ?)",
        {CDBValue::Long(customer), CDBValue::Long(inspector), CDBValue::Long(calibration),
         CDBValue::Text(serial), CDBValue::DateTime(COleDateTime(year, month, day, 9, 0, 0)),
         CDBValue::Text("checked by hand")});
    return m_impl->Last("InspectionRecords");
}

long EditorsWindowData::Count(const CString& sql)
{
    // The -1 start value is returned as is if the query sets nothing.
    long value = -1;
    m_impl->connection.QuerySingleLong(sql, value);
    return value;
}

CString EditorsWindowData::Text(const CString& sql)
{
    TextQuery query(&m_impl->connection);
    query.Open(CRecordset::forwardOnly, sql);
    return query.IsEOF() ? CString("<none>") : query.m_value;
}
