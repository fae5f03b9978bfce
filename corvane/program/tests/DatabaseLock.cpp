/*
 * Keeps a SQLite file locked from a connection of its own by opening an exclusive transaction.
 * Release rolls it back and drops the connection, and the destructor calls Release, so the lock
 * ends with the object at the latest. InspectionRows counts the inspection rows through a separate
 * connection and returns -1 when the query opens no row.
 */
#include "program/tests/DatabaseLock.h"

#include "base/File.h"
#include "odbc/Database.h"
#include "odbc/FieldExchange.h"
#include "odbc/Recordset.h"

namespace
{
CString ConnectString(const CString& path)
{
    return CString("DRIVER={SQLite3};Timeout=2000;Database=") +
           CString::FromUtf8(CFile::ToSystemPath(path));
}

class InspectionCount : public CRecordset
{
public:
    explicit InspectionCount(CDatabase* database) : CRecordset(database)
    {
        m_nDefaultType = forwardOnly;
    }
    CString GetDefaultSQL() override { return "SELECT COUNT(*) AS N FROM InspectionRecords"; }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Long(pFX, "N", m_count); }
    int m_count = 0;
};
} // namespace

DatabaseLock::DatabaseLock(const CString& path) : m_pDatabase(std::make_unique<CDatabase>())
{
    m_pDatabase->OpenEx(ConnectString(path));
    m_pDatabase->ExecuteSQL("BEGIN EXCLUSIVE");
}

DatabaseLock::~DatabaseLock()
{
    Release();
}

void DatabaseLock::Release()
{
    // Release can run twice, once when called and again from the destructor; the reset below makes
    // the second run return here.
    if (!m_pDatabase)
        return;
    m_pDatabase->ExecuteSQL("ROLLBACK");
    m_pDatabase.reset();
}

long DatabaseLock::InspectionRows(const CString& path)
{
    CDatabase database;
    database.OpenEx(ConnectString(path));
    InspectionCount count(&database);
    // A failed open and an empty result both give -1, so the caller cannot tell them apart from
    // the count.
    if (!count.Open() || count.IsEOF())
        return -1;
    return count.m_count;
}
