/*
 * Rewrites the LastCRDate and Comments of inspection rows. OpenByID narrows an already opened set
 * to one key, and Update then writes both columns back.
 */
#include "database/core/ShipmentRecordRecordsetUpdate.h"

CShipmentRecordRecordsetUpdate::CShipmentRecordRecordsetUpdate(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
    m_LastCRDate.SetStatus(COleDateTime::null);
}

CString CShipmentRecordRecordsetUpdate::GetDefaultSQL()
{
    return "SELECT LastCRDate, Comments, ID FROM InspectionRecords";
}

void CShipmentRecordRecordsetUpdate::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Date(pFX, "LastCRDate", m_LastCRDate);
    RFX_Text(pFX, "Comments", m_strComments, 10000);
    RFX_Long(pFX, "ID", m_ID);
}

BOOL CShipmentRecordRecordsetUpdate::OpenByID(int id)
{
    // The filter is added to the default select and Requery reruns it with the new key bound, so
    // the set must already be open.
    m_strFilter = "ID = ?";
    m_params = {CDBValue::Long(id)};
    return Requery();
}
