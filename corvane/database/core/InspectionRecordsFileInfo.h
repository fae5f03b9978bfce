#pragma once
// Where a live inspection's data file is: the row of one key.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CInspectionRecordsFileInfo : public CRecordset
{
public:
    CInspectionRecordsFileInfo(CDatabaseConnection* database, int id);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_ID = 0;
    int m_DataFileID = 0;
    CString m_strFilePathName;
    int m_WorkflowFlags = 0;
    int m_DataEntryByID = 0;
    int m_CustomerID = 0;
    COleDateTime m_InspectionDate;

    CDatabaseConnection* m_pConnection;
};
