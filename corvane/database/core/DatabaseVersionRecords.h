#pragma once
// The single row of table Version: the schema number.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CDatabaseVersionRecords : public CRecordset
{
public:
    explicit CDatabaseVersionRecords(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_ID = 0;
    int m_Version = 0;

    CDatabaseConnection* m_pConnection;
};
