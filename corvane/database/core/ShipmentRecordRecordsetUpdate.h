#pragma once
// The last inspection date and comments of inspection rows, rewritten when a
// shipment is recorded. The key is bound last: rows are written back by it.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CShipmentRecordRecordsetUpdate : public CRecordset
{
public:
    explicit CShipmentRecordRecordsetUpdate(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Selects the row `id` of the open recordset.
    BOOL OpenByID(int id);

    COleDateTime m_LastCRDate;
    CString m_strComments;
    int m_ID = 0;

    CDatabaseConnection* m_pConnection;
};
