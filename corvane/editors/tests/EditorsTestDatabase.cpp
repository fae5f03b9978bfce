/*
 * Implements the EditorsTest fixture on a freshly opened test database. SetUp opens it under its
 * own scripted message boxes, so the upgrade's notices are absorbed there, and then gives the test
 * body a separate script in m_boxes. Each Add helper inserts one row through parameterised SQL and
 * returns its ID through Last. Last reads MAX(ID), so it assumes IDs grow with each insert and
 * that nothing else inserts in between. Count and Text read one value back. BreakUpdatesOf
 * installs a trigger that aborts every UPDATE of a table.
 */
#include "editors/tests/EditorsTestDatabase.h"

#include "database/core/GetSingleLongValueFromDatabase.h"
#include "odbc/Recordset.h"

void EditorsTest::SetUp()
{
    {
        // The upgrade's notices about the rows it repairs are not ours.
        ScriptedMessageBoxes upgrade;
        // A failed open stops the test before its body runs. The inner scope ends the upgrade's
        // script before m_boxes exists, so notices from the open never reach the test's script.
        ASSERT_TRUE(m_db.Open(m_connection));
    }
    m_boxes = std::make_unique<ScriptedMessageBoxes>();
}

int EditorsTest::Last(const char* table)
{
    // Starts at 0, so Last returns 0 whenever the query leaves the value unset.
    long value = 0;
    m_connection.QuerySingleLong(CString("SELECT MAX(ID) FROM ") + table, value);
    return static_cast<int>(value);
}

long EditorsTest::Count(const CString& sql)
{
    // Starts at -1 rather than 0, so a query that sets nothing is not mistaken for a count of
    // zero.
    long value = -1;
    m_connection.QuerySingleLong(sql, value);
    return value;
}

namespace
{
// Binds the column named Value, so SQL given to Text must alias its result as Value, as the tests
// do with "AS Value". Text up to 10000 characters is read.
class TextQuery : public CRecordset
{
public:
    explicit TextQuery(CDatabase* database) : CRecordset(database) {}
    CString GetDefaultSQL() override { return CString(); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "Value", m_value, 10000); }
    CString m_value;
};
} // namespace

CString EditorsTest::Text(const CString& sql)
{
    TextQuery query(&m_connection);
    query.Open(CRecordset::forwardOnly, sql);
    return query.IsEOF() ? CString("<none>") : query.m_value;
}

int EditorsTest::AddInspector(const char* name, int deleted, const char* psi)
{
    m_connection.ExecuteSQL(
        "INSERT INTO Inspectors (Name, IsDeleted, PSIInspectorNumber) VALUES (?, ?, ?)",
        {CDBValue::Text(name), CDBValue::Long(deleted), CDBValue::Text(psi)});
    return Last("Inspectors");
}

int EditorsTest::AddCustomer(const char* name, int deleted)
{
    m_connection.ExecuteSQL("INSERT INTO Customers (Name, IsDeleted) VALUES (?, ?)",
                            {CDBValue::Text(name), CDBValue::Long(deleted)});
    return Last("Customers");
}

int EditorsTest::AddCalibration(int inspector, const char* unit, const char* probe,
                                const char* standard)
{
    // Every calibration gets the same fixed date, and the row is always stored as not deleted.
    m_connection.ExecuteSQL(
        "INSERT INTO CalibrationRecords (InspectedByID, CalibrationDate, IsDeleted, "
        "UnitSerialNumber, ProbeSerialNo, CalStdSerialNo) VALUES (?, ?, 0, ?, ?, ?)",
        {CDBValue::Long(inspector), CDBValue::DateTime(COleDateTime(2024, 1, 2, 8, 0, 0)),
         CDBValue::Text(unit), CDBValue::Text(probe), CDBValue::Text(standard)});
    return Last("CalibrationRecords");
}

int EditorsTest::AddInspection(const char* serial, const COleDateTime& date, int calibration,
                               int customer, int inspector, const char* comments, int deleted)
{
    // ShopID comes from the connection itself, so inspections are added to the connection's own
    // shop.
    m_connection.ExecuteSQL(
        "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
        "SerialNumber, InspectionDate, IsDeleted, ShopID, Comments) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?)",
        {CDBValue::Long(customer), CDBValue::Long(inspector), CDBValue::Long(calibration),
         CDBValue::Text(serial), CDBValue::DateTime(date), CDBValue::Long(deleted),
         CDBValue::Long(m_connection.m_nShopID), CDBValue::Text(comments)});
    return Last("InspectionRecords");
}

int EditorsTest::AddHydro(int tester)
{
    m_connection.ExecuteSQL(
        "INSERT INTO HydroRecords (TestDate, TestedByID) VALUES (?, ?)",
        {CDBValue::DateTime(COleDateTime(2024, 3, 9, 10, 0, 0)), CDBValue::Long(tester)});
    return Last("HydroRecords");
}

void EditorsTest::BreakUpdatesOf(const char* table)
{
    const CString name = table;
    // A PostgreSQL trigger must call a function, so one is created first. The other branch uses
    // SQLite's inline RAISE(ABORT). Both use fixed names, so call this at most once per test.
    if (m_db.IsPostgreSQL())
    {
        m_connection.ExecuteSQL("CREATE FUNCTION corvane_test_refuse() RETURNS trigger AS "
                                "'BEGIN RAISE EXCEPTION ''refused''; END' LANGUAGE plpgsql");
        m_connection.ExecuteSQL("CREATE TRIGGER corvane_test_refuse BEFORE UPDATE ON " + name +
                                " FOR EACH ROW EXECUTE FUNCTION corvane_test_refuse()");
    }
    else
        m_connection.ExecuteSQL("CREATE TRIGGER corvane_test_refuse BEFORE UPDATE ON " + name +
                                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}
