#pragma once
// One ODBC statement handle: executes a statement with its parameters bound
// in order to the "?" markers, fetches rows and reads their columns as
// CDBValues. Used by CDatabase and CRecordset; throws CDBException.

#include "odbc/DBValue.h"

#include "odbc/OdbcApi.h"

#include <cstddef>
#include <vector>

class CStatement
{
public:
    explicit CStatement(SQLHDBC connection);
    ~CStatement();
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    void Execute(const CString& sql, const std::vector<CDBValue>& params);
    // False after the last row.
    bool Fetch();
    int GetColumnCount();
    // Column `column` (from 1) of the current row as a value of `kind`. Text
    // longer than `maxLength` characters is cut there; a binary value longer
    // than `maxLength` bytes is refused with a CDBException before anything
    // is allocated for it.
    CDBValue GetValue(int column, CDBValue::Kind kind, std::size_t maxLength);
    // Rows the last UPDATE, INSERT or DELETE changed.
    long GetRowCount();
    void CloseCursor();

private:
    SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
};
