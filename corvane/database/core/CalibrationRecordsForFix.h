#pragma once
// The calibration rows' inspectors, read by the inspector repair of the upgrade.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CCalibrationRecordsForFix : public CRecordset
{
public:
    explicit CCalibrationRecordsForFix(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_ID = 0;
    int m_InspectedByID = 0;

    CDatabaseConnection* m_pConnection;
};
