#pragma once
// An ODBC connection. Open with a connect string (a leading "ODBC;" is
// dropped; the driver is never allowed to prompt: there is no driver dialog
// on this platform), run statements with their parameters bound in order to
// the "?" markers, and group statements in transactions. Every failure of the
// driver is thrown as CDBException.
//
// The connection counts as open while m_hdbc is set.

#include "odbc/DBValue.h"

#include "odbc/OdbcApi.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CStatement;

class CDatabase
{
public:
    // Options of OpenEx (the driver is never prompted, whatever is given).
    static constexpr DWORD openExclusive = 0x0001;
    static constexpr DWORD openReadOnly = 0x0002;
    static constexpr DWORD useCursorLib = 0x0004;
    static constexpr DWORD noOdbcDialog = 0x0008;
    static constexpr DWORD forceOdbcDialog = 0x0010;

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // TRUE when connected; a driver error is thrown.
    virtual BOOL OpenEx(LPCTSTR connect, DWORD options = 0);
    // With a data source name, the connect string becomes "DSN=<name>;" and
    // then `connect` (without its "ODBC;").
    virtual BOOL Open(LPCTSTR dsn, BOOL exclusive = FALSE, BOOL readOnly = FALSE,
                      LPCTSTR connect = "ODBC;", BOOL useCursorLib = TRUE);
    virtual void Close();
    BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }
    // The connect string the driver completed.
    const CString& GetConnect() const { return m_strConnect; }

    void ExecuteSQL(LPCTSTR sql);
    // `params` are bound in order to the statement's "?" markers. Returns
    // the number of rows the statement changed (-1 when the driver does not
    // say).
    long ExecuteSQL(LPCTSTR sql, const std::vector<CDBValue>& params);

    // Runs a query of one number (a key just made, a count) on a statement
    // the connection keeps for it. FALSE when it gives no row; a NULL reads
    // as 0.
    BOOL QuerySingleLong(LPCTSTR sql, long& value);

    // Statements up to CommitTrans or Rollback form one transaction.
    BOOL BeginTrans();
    BOOL CommitTrans();
    BOOL Rollback();
    bool InTransaction() const { return m_bInTransaction; }

    // The DBMS name the driver reports (SQLGetInfo SQL_DBMS_NAME).
    CString GetDBMSName();

    SQLHDBC m_hdbc = SQL_NULL_HDBC;

private:
    void EndTransaction(SQLSMALLINT completion);

    CString m_strConnect;
    bool m_bInTransaction = false;
    std::map<std::string, std::unique_ptr<CStatement>> m_queries;
};

// The process's one ODBC environment handle (ODBC 3).
SQLHENV AfxGetOdbcEnvironment();
