#pragma once
// An ODBC connection. Open with a connect string (a leading "ODBC;" is
// dropped; the driver is never allowed to prompt: there is no driver dialog
// on this platform), run statements with their parameters bound in order to
// the "?" markers, and group statements in transactions. Every failure of the
// driver is thrown as CDBException.
//
// The connection counts as open while it holds a driver handle. A
// connection whose link to its server broke, or whose server did not answer
// within the time-out (see CConnectionWatch), stays open in that sense and
// is opened again with the same connect string at the start of its next
// step; a step that finds it lost inside a transaction fails, since the
// transaction went with the link.
//
// Transactions end the same way whatever the driver did: a failed commit is
// rolled back, and the embedded SQLite database, which may roll a failed
// transaction back on its own, gets its transactions as statements of its
// own (BEGIN IMMEDIATE, COMMIT, ROLLBACK) while its driver stays in
// auto-commit, so no driver can keep a stale idea of whether one is open.

#include "odbc/DBValue.h"

#include <chrono>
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
    BOOL IsOpen() const;
    // Whether the link to the server is known to be broken (it is opened
    // again at the next step).
    bool IsConnectionLost() const;
    // Opens a lost connection again; throws the open's error (the
    // connection then stays lost). Does nothing for a connection that is
    // not lost, and fails inside a transaction.
    void EnsureConnected();
    // Opens the connection again with the connect string it was opened
    // with, lost or not. Throws the open's error; the old link is then kept.
    void Reconnect();

    // How long one step on a server connection may take before the program
    // stops waiting for it, in seconds (0: for ever). Also the time-out of
    // logging in.
    void SetTimeout(int seconds);
    int GetTimeout() const { return m_nTimeoutSeconds; }
    // The embedded database's file. Once a step has waited for another
    // program's lock in vain, the steps that follow close on it fail at once
    // while that program still holds the lock, so that one user action
    // waits for it once.
    void SetLockFile(const std::string& path) { m_strLockFile = path; }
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

protected:
    // Runs once a connection is made (on open and after a reconnect): the
    // session settings a connection needs.
    virtual void OnConnected() {}

private:
    // The driver's handle (defined inside this folder, see OdbcHandles.h).
    struct Handles;
    // A statement is made on the connection's handle.
    friend class CStatement;

    void EndTransaction(bool commit);
    // Runs a transaction statement of the embedded database.
    void ExecuteTransactionStatement(LPCTSTR sql);

    CString m_strConnect;
    // The connect string given to OpenEx, for opening again.
    CString m_strConnectIn;
    int m_nTimeoutSeconds = 30;
    // Transactions as statements (the embedded SQLite database).
    bool m_bStatementTransactions = false;
    std::string m_strLockFile;
    // Asks a server connection whether its server is still there, and opens
    // it again when its link broke (not when it timed out).
    void ProbeServer();
    std::chrono::steady_clock::time_point m_lastUse;
    // When opening the connection again last took the whole time-out.
    std::chrono::steady_clock::time_point m_lastSlowConnect;
    // Fails a step at once while another program holds the lock a step just
    // before waited for in vain (see SetLockFile).
    void FailWhileLocked();
    bool m_bInTransaction = false;
    std::map<std::string, std::unique_ptr<CStatement>> m_queries;
    std::unique_ptr<Handles> m_handles;
};
