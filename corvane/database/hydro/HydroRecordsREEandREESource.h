#pragma once
// The rejection elastic expansion of a hydro row and where it came from:
// the test preparation reads a cylinder's previous REE through it.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CHydroRecordsREEandREESource : public CRecordset
{
public:
    explicit CHydroRecordsREEandREESource(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens the row `id` (filter "ID = %d"); false when the open failed.
    // A missing row opens empty.
    BOOL OpenByID(int id);

    int m_ID = 0;
    double m_dREE = 0.0;
    CString m_strREESource;

    CDatabaseConnection* m_pConnection;
};
