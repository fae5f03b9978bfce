#pragma once
// A database error as the driver reported it: the ODBC return code, the
// driver's message text and the SQLSTATE with the native error code. Thrown
// by value by every CDatabase and CRecordset operation that fails.

#include "base/ErrorMessage.h"
#include "base/Exception.h"

// The driver's return codes a CDBException carries, by their ODBC numbers.
namespace DBReturn
{
enum Code : short
{
    Success = 0,
    SuccessWithInfo = 1,
    StillExecuting = 2,
    NeedData = 99,
    NoData = 100,
    Error = -1,
    InvalidHandle = -2
};
} // namespace DBReturn

class CDBException : public CException
{
public:
    CDBException() = default;
    CDBException(short retCode, CString error, CString state = CString());

    bool GetErrorMessage(CString& message) const override;

    short m_nRetCode = DBReturn::Error;
    // The driver's text, one line a diagnostic record.
    CString m_strError;
    // The text of the driver's first diagnostic record alone (a record's
    // text may hold line breaks of its own).
    CString m_strFirstError;
    // "State:<sqlstate>,Native:<code>,Origin:<component>" of the first record.
    CString m_strStateNativeOrigin;
    // The SQLSTATE of the first record, empty for an error of our own.
    CString m_strSqlState;
    // The link to the database server broke (or the server did not answer
    // in time): the connection is opened again on the next database step.
    bool m_bConnectionLost = false;
    bool m_bTimedOut = false;
    // The embedded database is locked by another program (its busy
    // time-out ran out).
    bool m_bBusy = false;
};

// An error of our own layer (no driver diagnostics).
[[noreturn]] void AfxThrowDBException(const CString& text);

// Runs a database step for the user; a database error is shown as `what`,
// in the program's words, with the driver's text below it, and the step
// answers `fallback`.
template <typename Result, typename Work>
Result ReportingDBErrors(const char* what, Result fallback, Work work)
{
    try
    {
        return work();
    }
    catch (const CDBException& error)
    {
        ShowErrorWithDetail(what, error);
        return fallback;
    }
}
