#pragma once
// The inspection rows' inspector and calibration, rewritten by the inspector
// repair of the upgrade.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CInspectionRecordsForFix : public CRecordset
{
public:
    explicit CInspectionRecordsForFix(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_ID = 0;
    int m_InspectedByID = 0;
    int m_CalibrationRecordID = 0;

    CDatabaseConnection* m_pConnection;
};
