#pragma once
// The driver's handles behind CDatabase and CStatement, and the helpers that
// turn a failed ODBC call into a CDBException. Private to this folder: only
// its .cpp files speak the ODBC C API, so no header above it includes the
// driver manager's.

#include "odbc/Database.h"
#include "odbc/OdbcApi.h"
#include "odbc/Statement.h"

struct CDatabase::Handles
{
    SQLHDBC hdbc = SQL_NULL_HDBC;
};

struct CStatement::Handles
{
    SQLHDBC hdbc = SQL_NULL_HDBC;
    SQLHSTMT hstmt = SQL_NULL_HSTMT;
};

// The process's one ODBC environment handle (ODBC 3).
SQLHENV AfxGetOdbcEnvironment();

// Throws a CDBException carrying the diagnostics of `handle` (of `handleType`)
// when `retCode` is neither SQL_SUCCESS nor SQL_SUCCESS_WITH_INFO.
void ThrowIfFailed(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle);
[[noreturn]] void ThrowDBException(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle);
