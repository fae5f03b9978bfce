/*
 * Builds a CDBException from the driver's diagnostic records on a handle after a failing return
 * code, throws it, and supplies the exception's message text.
 */
#include "odbc/DBException.h"

#include "odbc/OdbcHandles.h"

// Compilation fails if any DBReturn value differs from the ODBC constant it mirrors.
static_assert(DBReturn::Success == SQL_SUCCESS &&
              DBReturn::SuccessWithInfo == SQL_SUCCESS_WITH_INFO &&
              DBReturn::StillExecuting == SQL_STILL_EXECUTING &&
              DBReturn::NeedData == SQL_NEED_DATA && DBReturn::NoData == SQL_NO_DATA &&
              DBReturn::Error == SQL_ERROR && DBReturn::InvalidHandle == SQL_INVALID_HANDLE);

CDBException::CDBException(short retCode, CString error, CString state)
    : m_nRetCode(retCode), m_strError(std::move(error)), m_strStateNativeOrigin(std::move(state))
{
}

// Always reports a message; an empty driver text gives a fixed generic sentence.
bool CDBException::GetErrorMessage(CString& message) const
{
    message = m_strError.IsEmpty() ? CString("A database error has occurred.") : m_strError;
    return true;
}

// SQL_SUCCESS_WITH_INFO counts as success; every other code, SQL_NO_DATA included, throws.
void ThrowIfFailed(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (retCode != SQL_SUCCESS && retCode != SQL_SUCCESS_WITH_INFO)
        ThrowDBException(retCode, handleType, handle);
}

// Reads at most 8 diagnostic records, stops at the first one the driver does not return, and joins
// their texts with line breaks. Only the first record supplies the SQLSTATE, the native code and
// m_strFirstError. With a null handle or no records, the text names the return code (-1 gives "The
// database driver reported error -1.") and the state strings stay empty.
void ThrowDBException(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle)
{
    CString text;
    CString state;
    CString sqlState;
    CString first;
    if (handle != SQL_NULL_HANDLE)
    {
        for (SQLSMALLINT record = 1; record <= 8; ++record)
        {
            // Five SQLSTATE characters plus the terminator.
            SQLCHAR recordState[6] = {};
            SQLINTEGER native = 0;
            SQLCHAR buffer[1024] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, recordState, &native,
                                               buffer, sizeof(buffer), &length);
            if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
                break;
            // Driver texts arrive in UTF-8; the program's text is Windows-1252.
            const CString line = CString::FromUtf8(reinterpret_cast<const char*>(buffer));
            if (!text.IsEmpty())
                text += "\n";
            text += line;
            if (record == 1)
            {
                first = line;
                sqlState = reinterpret_cast<char*>(recordState);
                state.Format("State:%s,Native:%d,Origin:ODBC", reinterpret_cast<char*>(recordState),
                             static_cast<int>(native));
            }
        }
    }
    if (text.IsEmpty())
        text.Format("The database driver reported error %d.", static_cast<int>(retCode));
    CDBException error(retCode, text, state);
    error.m_strSqlState = sqlState;
    error.m_strFirstError = first;
    throw error;
}

void AfxThrowDBException(const CString& text)
{
    throw CDBException(SQL_ERROR, text);
}
