#pragma once
// One long value of any query: the statement is set in m_strSQL before
// opening, its first column is read as RequestedValue.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CGetSingleLongValueFromDatabase : public CRecordset
{
public:
    explicit CGetSingleLongValueFromDatabase(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_strSQL;

    int m_RequestedValue = 0;

    CDatabaseConnection* m_pConnection;
};
