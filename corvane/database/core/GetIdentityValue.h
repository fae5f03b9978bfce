#pragma once
// The key of the row last inserted on the connection, by the dialect's own
// query (Access and SQL Server "SELECT @@IDENTITY AS 'Identity'").

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CGetIdentityValue : public CRecordset
{
public:
    explicit CGetIdentityValue(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens the query and returns the key; 0 when the driver gives none.
    static int Read(CDatabaseConnection* database);

    int m_Identity = 0;

    CDatabaseConnection* m_pConnection;
};
