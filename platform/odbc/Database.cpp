#include "odbc/Database.h"

#include "odbc/ConnectionWatch.h"
#include "odbc/DBException.h"
#include "odbc/OdbcHandles.h"
#include "odbc/Statement.h"

#include <algorithm>
#include <chrono>

SQLHENV AfxGetOdbcEnvironment()
{
    static const SQLHENV environment = []() -> SQLHENV
    {
        SQLHENV handle = SQL_NULL_HENV;
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle) != SQL_SUCCESS)
            return SQL_NULL_HENV;
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return handle;
    }();
    return environment;
}

namespace
{
// Opens a connection with `connect`, waiting at most `timeoutSeconds` for
// the log-in; `completed` takes the connect string the driver completed.
SQLHDBC Connect(const CString& connect, int timeoutSeconds, CString& completed)
{
    const SQLHENV environment = AfxGetOdbcEnvironment();
    if (environment == SQL_NULL_HENV)
        AfxThrowDBException("The ODBC driver manager could not be initialised.");
    CString text = connect;
    if (text.Left(5).CompareNoCase("ODBC;") == 0)
        text = text.Mid(5);

    SQLHDBC handle = SQL_NULL_HDBC;
    ThrowIfFailed(SQLAllocHandle(SQL_HANDLE_DBC, environment, &handle), SQL_HANDLE_ENV,
                  environment);
    // A server that does not answer the log-in is given up on as a step is.
    if (timeoutSeconds > 0)
        SQLSetConnectAttr(handle, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), 0);
    std::string in = text.ToUtf8();
    SQLCHAR out[2048] = {};
    SQLSMALLINT outLength = 0;
    const std::vector<int> socketsBefore = CConnectionWatch::OpenSockets();
    const SQLRETURN rc = SQLDriverConnect(handle, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                          static_cast<SQLSMALLINT>(in.size()), out, sizeof(out),
                                          &outLength, SQL_DRIVER_NOPROMPT);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        try
        {
            ThrowDBException(rc, SQL_HANDLE_DBC, handle);
        }
        catch (CDBException& error)
        {
            SQLFreeHandle(SQL_HANDLE_DBC, handle);
            error.m_bConnectionLost = CConnectionWatch::IsLinkError(error);
            throw;
        }
    }
    // The sockets the open added are this connection's.
    std::vector<int> sockets;
    for (const int socket : CConnectionWatch::OpenSockets())
        if (std::find(socketsBefore.begin(), socketsBefore.end(), socket) == socketsBefore.end())
            sockets.push_back(socket);
    CConnectionWatch::Watch(handle, sockets, timeoutSeconds);
    completed = CString::FromUtf8(reinterpret_cast<const char*>(out));
    return handle;
}

void Disconnect(SQLHDBC handle)
{
    SQLDisconnect(handle);
    CConnectionWatch::Forget(handle);
    SQLFreeHandle(SQL_HANDLE_DBC, handle);
}
} // namespace

CDatabase::CDatabase() : m_handles(std::make_unique<Handles>()) {}

CDatabase::~CDatabase()
{
    Close();
}

BOOL CDatabase::IsOpen() const
{
    return m_handles->hdbc != SQL_NULL_HDBC;
}

BOOL CDatabase::OpenEx(LPCTSTR connect, DWORD options)
{
    Close();
    const CString text = connect ? connect : "";
    CString completed;
    m_handles->hdbc = Connect(text, m_nTimeoutSeconds, completed);
    m_strConnect = completed;
    m_strConnectIn = text;
    m_lastUse = std::chrono::steady_clock::now();
    (void)options;
    try
    {
        CString name = GetDBMSName();
        name.MakeUpper();
        m_bStatementTransactions = name.Trim() == "SQLITE";
        if (m_bStatementTransactions)
        {
            // The driver waits for another program's lock itself, as long as
            // its connect string's Timeout says; SQLite's own wait would come
            // on top of it.
            CStatement statement(*this);
            statement.Execute("PRAGMA busy_timeout = 0", {});
        }
        OnConnected();
    }
    catch (...)
    {
        Close();
        throw;
    }
    return TRUE;
}

bool CDatabase::IsConnectionLost() const
{
    return IsOpen() && CConnectionWatch::IsLost(m_handles->hdbc);
}

void CDatabase::FailWhileLocked()
{
    if (!m_bStatementTransactions || m_strLockFile.empty() || m_bInTransaction)
        return;
    // A step close on one that waited for another program's lock in vain
    // belongs to the same action: while that program still holds the lock,
    // it fails at once instead of waiting again.
    constexpr auto kSameAction = std::chrono::seconds(2);
    if (std::chrono::steady_clock::now() - CConnectionWatch::LastBusy(m_handles->hdbc) >=
            kSameAction ||
        !CConnectionWatch::IsLockedByAnotherProcess(m_strLockFile))
        return;
    const CString driverText = CConnectionWatch::MarkBusy(m_handles->hdbc);
    CString text = "The database is locked by another program.";
    if (!driverText.IsEmpty())
        text += "\n" + driverText;
    CDBException error(SQL_ERROR, text);
    error.m_bBusy = true;
    throw error;
}

void CDatabase::EnsureConnected()
{
    FailWhileLocked();
    if (!IsConnectionLost())
    {
        // A server connection unused for a while may have lost its server
        // meanwhile (a restart): it is asked first, so that a look-up is
        // not the step that finds out by failing.
        constexpr auto kIdle = std::chrono::seconds(5);
        const auto now = std::chrono::steady_clock::now();
        if (!m_bStatementTransactions && !m_bInTransaction && now - m_lastUse > kIdle)
            ProbeServer();
        m_lastUse = now;
        return;
    }
    if (m_bInTransaction)
    {
        CDBException error(SQL_ERROR, "The connection to the database was lost during the "
                                      "transaction; nothing of it was kept.");
        error.m_bConnectionLost = true;
        throw error;
    }
    // A server that just kept a step waiting for the whole time-out is not
    // waited for again by the steps of the same action: they fail at once,
    // and the next action tries again.
    constexpr auto kSameAction = std::chrono::seconds(2);
    const auto now = std::chrono::steady_clock::now();
    if (now - CConnectionWatch::LastTimeout(m_handles->hdbc) < kSameAction ||
        now - m_lastSlowConnect < kSameAction)
    {
        CString text;
        text.Format("The database server did not answer within %d seconds.", m_nTimeoutSeconds);
        CDBException error(SQL_ERROR, text);
        error.m_bConnectionLost = true;
        error.m_bTimedOut = true;
        throw error;
    }
    Reconnect();
}

void CDatabase::ProbeServer()
{
    try
    {
        CStatement probe(*this);
        probe.Execute("SELECT 1", {});
    }
    catch (const CDBException& error)
    {
        // A server that did not answer in time is not waited for a second
        // time in the same step: the next step connects again.
        if (!error.m_bConnectionLost || error.m_bTimedOut)
            throw;
        try
        {
            Reconnect();
        }
        catch (const CDBException& again)
        {
            // Said as what went wrong first, with why it could not be
            // mended.
            CDBException both = error;
            both.m_strError += "\n" + again.m_strError;
            throw both;
        }
    }
    m_lastUse = std::chrono::steady_clock::now();
}

void CDatabase::Reconnect()
{
    if (!IsOpen() || m_bInTransaction)
        AfxThrowDBException("The database connection cannot be opened again now.");
    CString completed;
    const auto started = std::chrono::steady_clock::now();
    SQLHDBC handle = SQL_NULL_HDBC;
    try
    {
        handle = Connect(m_strConnectIn, m_nTimeoutSeconds, completed);
    }
    catch (CDBException& error)
    {
        if (m_nTimeoutSeconds > 0 &&
            std::chrono::steady_clock::now() - started >= std::chrono::seconds(m_nTimeoutSeconds))
        {
            m_lastSlowConnect = std::chrono::steady_clock::now();
            // Told as a step that waited in vain is, with the driver's text
            // below.
            error.m_strError =
                CConnectionWatch::TimeoutText(m_nTimeoutSeconds) + "\n" + error.m_strError;
            error.m_bTimedOut = true;
            error.m_bConnectionLost = true;
        }
        throw;
    }
    const SQLHDBC old = m_handles->hdbc;
    m_queries.clear();
    m_handles->hdbc = handle;
    m_strConnect = completed;
    m_lastUse = std::chrono::steady_clock::now();
    Disconnect(old);
    try
    {
        OnConnected();
    }
    catch (CDBException& error)
    {
        CConnectionWatch::Classify(m_handles->hdbc, error);
        throw;
    }
}

void CDatabase::SetTimeout(int seconds)
{
    m_nTimeoutSeconds = seconds < 0 ? 0 : seconds;
    if (IsOpen())
        CConnectionWatch::SetTimeout(m_handles->hdbc, m_nTimeoutSeconds);
}

BOOL CDatabase::Open(LPCTSTR dsn, BOOL exclusive, BOOL readOnly, LPCTSTR connect,
                     BOOL useCursorLibrary)
{
    CString text = connect ? connect : "";
    if (text.Left(5).CompareNoCase("ODBC;") == 0)
        text = text.Mid(5);
    if (dsn && *dsn)
        text = CString("DSN=") + dsn + ";" + text;
    DWORD options = 0;
    if (exclusive)
        options |= openExclusive;
    if (readOnly)
        options |= openReadOnly;
    if (useCursorLibrary)
        options |= useCursorLib;
    return OpenEx(text, options);
}

void CDatabase::Close()
{
    if (m_handles->hdbc == SQL_NULL_HDBC)
        return;
    m_queries.clear();
    if (m_bInTransaction)
    {
        try
        {
            Rollback();
        }
        catch (const CDBException&)
        {
            // Disconnecting ends the transaction as well.
        }
    }
    const SQLHDBC handle = m_handles->hdbc;
    m_handles->hdbc = SQL_NULL_HDBC;
    Disconnect(handle);
    m_strConnect.Empty();
    m_strConnectIn.Empty();
    m_bStatementTransactions = false;
}

void CDatabase::ExecuteSQL(LPCTSTR sql)
{
    ExecuteSQL(sql, {});
}

long CDatabase::ExecuteSQL(LPCTSTR sql, const std::vector<CDBValue>& params)
{
    if (!IsOpen())
        AfxThrowDBException("The database is not open.");
    EnsureConnected();
    CStatement statement(*this);
    statement.Execute(sql, params);
    try
    {
        return statement.GetRowCount();
    }
    catch (const CDBException&)
    {
        return -1;
    }
}

BOOL CDatabase::QuerySingleLong(LPCTSTR sql, long& value)
{
    if (!IsOpen())
        AfxThrowDBException("The database is not open.");
    EnsureConnected();
    // One prepared statement for the query, kept with the connection. Its
    // result is read whole on each run, so the next run need not prepare it
    // again (see CStatement::ReadWholeResults).
    std::unique_ptr<CStatement>& statement = m_queries[std::string(sql)];
    if (!statement)
    {
        auto prepared = std::make_unique<CStatement>(*this);
        prepared->ReadWholeResults();
        prepared->Prepare(sql);
        statement = std::move(prepared);
    }
    statement->ExecutePrepared({});
    if (!statement->Fetch())
        return FALSE;
    const CDBValue read = statement->GetValue(1, CDBValue::kLong, 0);
    if (statement->Fetch())
        statement->CloseCursor();
    value = read.m_bNull ? 0 : read.m_long;
    return TRUE;
}

BOOL CDatabase::BeginTrans()
{
    if (!IsOpen() || m_bInTransaction)
        return FALSE;
    EnsureConnected();
    if (m_bStatementTransactions)
    {
        // The write lock is taken at once: a database another program holds
        // is waited for once, here, and not again at each statement.
        ExecuteTransactionStatement("BEGIN IMMEDIATE");
        m_bInTransaction = true;
        return TRUE;
    }
    // A server that restarted since the last step is only found out by
    // talking to it: asked once here, before the transaction, so that the
    // connection can still be opened again for it.
    ProbeServer();
    CConnectionWatch::Guard guard(m_handles->hdbc);
    const SQLRETURN rc = SQLSetConnectAttr(m_handles->hdbc, SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        try
        {
            ThrowDBException(rc, SQL_HANDLE_DBC, m_handles->hdbc);
        }
        catch (CDBException& error)
        {
            CConnectionWatch::Classify(m_handles->hdbc, error);
            throw;
        }
    }
    m_bInTransaction = true;
    return TRUE;
}

BOOL CDatabase::CommitTrans()
{
    if (!m_bInTransaction)
        return FALSE;
    EndTransaction(true);
    return TRUE;
}

BOOL CDatabase::Rollback()
{
    if (!m_bInTransaction)
        return FALSE;
    EndTransaction(false);
    return TRUE;
}

void CDatabase::ExecuteTransactionStatement(LPCTSTR sql)
{
    CStatement statement(*this);
    statement.Execute(sql, {});
}

void CDatabase::EndTransaction(bool commit)
{
    const SQLSMALLINT completion = commit ? SQL_COMMIT : SQL_ROLLBACK;
    m_bInTransaction = false;
    if (m_bStatementTransactions)
    {
        if (completion == SQL_COMMIT)
        {
            try
            {
                ExecuteTransactionStatement("COMMIT");
                return;
            }
            catch (const CDBException&)
            {
                // A commit that failed (a full disk, a lock held past the
                // busy time-out) may have left the transaction open, or
                // SQLite may have rolled it back already: it is rolled back
                // either way, and the error is the commit's.
                try
                {
                    ExecuteTransactionStatement("ROLLBACK");
                }
                catch (const CDBException&)
                {
                }
                throw;
            }
        }
        try
        {
            ExecuteTransactionStatement("ROLLBACK");
        }
        catch (const CDBException& error)
        {
            // SQLite may have rolled the transaction back on its own after
            // an error; there is then nothing left to roll back.
            if (error.m_bConnectionLost)
                throw;
        }
        return;
    }
    if (IsConnectionLost())
    {
        // The server ended the transaction with the link; the handle is
        // replaced at the next step.
        SQLSetConnectAttr(m_handles->hdbc, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (completion == SQL_COMMIT)
        {
            CDBException error(SQL_ERROR, "The connection to the database was lost before the "
                                          "transaction was committed; nothing of it was kept.");
            error.m_bConnectionLost = true;
            throw error;
        }
        return;
    }
    CConnectionWatch::Guard guard(m_handles->hdbc);
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_handles->hdbc, completion);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        // A commit that failed leaves the transaction open: it is rolled
        // back, never left holding its locks or committed later by the
        // switch back to auto-commit. The error is the commit's.
        try
        {
            ThrowDBException(rc, SQL_HANDLE_DBC, m_handles->hdbc);
        }
        catch (CDBException& error)
        {
            CConnectionWatch::Classify(m_handles->hdbc, error);
            if (completion != SQL_ROLLBACK && !error.m_bConnectionLost)
                SQLEndTran(SQL_HANDLE_DBC, m_handles->hdbc, SQL_ROLLBACK);
            SQLSetConnectAttr(m_handles->hdbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            throw;
        }
    }
    SQLSetConnectAttr(m_handles->hdbc, SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

CString CDatabase::GetDBMSName()
{
    if (!IsOpen())
        return CString();
    SQLCHAR name[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(m_handles->hdbc, SQL_DBMS_NAME, name, 1023, &length);
    if (rc != SQL_SUCCESS)
        return CString();
    name[length > 1022 ? 1023 : (length < 0 ? 0 : length)] = 0;
    return CString::FromUtf8(reinterpret_cast<const char*>(name));
}
