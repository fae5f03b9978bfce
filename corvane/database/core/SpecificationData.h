#pragma once
// Hydro target pressures by specification.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CSpecificationData : public CRecordset
{
public:
    explicit CSpecificationData(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    BOOL OpenBySpecID(int specID);
    // The data of the specification of that text (trimmed, upper case).
    BOOL OpenWithTargetPressure(CString specification);
    BOOL OpenByID(int id);
    BOOL AddRecord(int specID, int numerator, int denominator);

    int m_ID = 0;
    int m_SpecID = 0;
    int m_HTargetPressureNumerator = 0;
    int m_HTargetPressureDenominator = 1;

    CDatabaseConnection* m_pConnection;
};
