/*
 * Reads the file location, workflow flags, data-entry operator, customer and inspection date of
 * the single live inspection row with the given key. The constructor fixes the filter and its
 * bound key, so the caller only opens the recordset.
 */
#include "database/core/InspectionRecordsFileInfo.h"

CInspectionRecordsFileInfo::CInspectionRecordsFileInfo(CDatabaseConnection* database, int id)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = forwardOnly;
    // Starts null, so the date holds no value before a row is read.
    m_InspectionDate.SetStatus(COleDateTime::null);
    m_strFilter = "IsDeleted = 0 AND ID = ?";
    m_params = {CDBValue::Long(id)};
}

CString CInspectionRecordsFileInfo::GetDefaultSQL()
{
    return "[InspectionRecords]";
}

void CInspectionRecordsFileInfo::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "DataFileID", m_DataFileID);
    RFX_Text(pFX, "FilePathName", m_strFilePathName, 10240);
    RFX_Long(pFX, "WorkflowFlags", m_WorkflowFlags);
    RFX_Long(pFX, "DataEntryByID", m_DataEntryByID);
    RFX_Long(pFX, "CustomerID", m_CustomerID);
    RFX_Date(pFX, "InspectionDate", m_InspectionDate);
}
