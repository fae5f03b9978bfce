#pragma once
// Inspections with their hydro REE, joined and selected by the user's filter
// (with bound parameters) and sort.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CInspectionRecordsLookupValveTrackingNo : public CRecordset
{
public:
    explicit CInspectionRecordsLookupValveTrackingNo(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_ID = 0;
    int m_CustomerID = 0;
    CString m_strSerialNumber;
    CString m_strManufacturer;
    COleDateTime m_MfgDate;
    COleDateTime m_InspectionDate;
    CString m_strValveTrackingNo;
    double m_dREE = 0.0;
    CString m_strREESource;

    CDatabaseConnection* m_pConnection;
};
