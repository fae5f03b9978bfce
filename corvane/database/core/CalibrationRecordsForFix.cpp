/*
 * Reads only each calibration row's key and inspector, on a forward-only recordset, for a single
 * pass over the table.
 */
#include "database/core/CalibrationRecordsForFix.h"

CCalibrationRecordsForFix::CCalibrationRecordsForFix(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = forwardOnly;
}

CString CCalibrationRecordsForFix::GetDefaultSQL()
{
    return "[CalibrationRecords]";
}

void CCalibrationRecordsForFix::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "InspectedByID", m_InspectedByID);
}
