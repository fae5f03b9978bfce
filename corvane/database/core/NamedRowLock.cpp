/*
 * Opens a transaction or joins an existing one, then takes the shared advisory lock on PostgreSQL.
 * Unless Commit ran first, going out of scope rolls back. Only a transaction that this lock began
 * itself is ever committed or rolled back here.
 */
#include "database/core/NamedRowLock.h"

#include "odbc/DBException.h"

#include <string>

std::function<void()> CNamedRowLock::s_beforeAdd;

CNamedRowLock::CNamedRowLock(CDatabaseConnection& connection) : m_connection(connection)
{
    // Joining an outer transaction leaves m_bOwnTransaction false, so neither Commit nor the
    // destructor touches that transaction.
    if (!m_connection.InTransaction())
    {
        if (!m_connection.BeginTrans())
            AfxThrowDBException("A transaction could not be started.");
        m_bOwnTransaction = true;
    }
    if (!m_connection.IsPostgreSQL())
        return;
    try
    {
        const std::string sql = "SELECT pg_advisory_xact_lock(" + std::to_string(kLockClass) +
                                ", " + std::to_string(kLockObject) + ")";
        m_connection.ExecuteSQL(sql.c_str());
    }
    catch (const CDBException&)
    {
        if (m_bOwnTransaction)
        {
            try
            {
                // A transaction begun here is undone before the error moves on. The destructor
                // will not roll back a second time, because it does not run for a constructor that
                // threw.
                m_connection.Rollback();
            }
            catch (const CDBException&)
            {
                // The lock's error is the one the caller reports.
            }
        }
        throw;
    }
}

CNamedRowLock::~CNamedRowLock()
{
    if (!m_bOwnTransaction)
        return;
    try
    {
        m_connection.Rollback();
    }
    catch (const CDBException&)
    {
        // The error that ended the step is the one the caller reports.
    }
}

void CNamedRowLock::Commit()
{
    if (!m_bOwnTransaction)
        return;
    m_bOwnTransaction = false;
    m_connection.CommitTrans();
}

void CNamedRowLock::BeforeAdd() const
{
    if (s_beforeAdd)
        s_beforeAdd();
}
