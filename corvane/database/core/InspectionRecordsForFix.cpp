/*
 * Binds only the key, inspector and calibration columns of the inspection rows through a dynaset.
 * The repair can then edit those two columns in place, row by row.
 */
#include "database/core/InspectionRecordsForFix.h"

CInspectionRecordsForFix::CInspectionRecordsForFix(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CInspectionRecordsForFix::GetDefaultSQL()
{
    return "[InspectionRecords]";
}

void CInspectionRecordsForFix::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "InspectedByID", m_InspectedByID);
    RFX_Long(pFX, "CalibrationRecordID", m_CalibrationRecordID);
}
