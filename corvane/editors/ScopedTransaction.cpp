#include "editors/ScopedTransaction.h"

#include "odbc/DBException.h"
#include "odbc/Database.h"

ScopedTransaction::ScopedTransaction(CDatabase& database) : m_database(database)
{
    if (!m_database.BeginTrans())
        AfxThrowDBException("A transaction could not be started.");
    m_bOpen = true;
}

ScopedTransaction::~ScopedTransaction()
{
    if (!m_bOpen)
        return;
    try
    {
        m_database.Rollback();
    }
    catch (const CDBException&)
    {
        // The error that ended the work is the one the caller reports.
    }
}

void ScopedTransaction::Commit()
{
    m_bOpen = false;
    m_database.CommitTrans();
}
