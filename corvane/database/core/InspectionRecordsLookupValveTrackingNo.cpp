/*
 * Reads inspections together with their hydro REE and its source for a look-up by valve tracking
 * number, moving forward only. The default statement names both tables without a join condition,
 * so the filter set before opening must relate them as well as select the rows.
 */
#include "database/core/InspectionRecordsLookupValveTrackingNo.h"

CInspectionRecordsLookupValveTrackingNo::CInspectionRecordsLookupValveTrackingNo(
    CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = forwardOnly;
    // Both dates start null rather than holding a value before the first row is read.
    m_MfgDate.SetStatus(COleDateTime::null);
    m_InspectionDate.SetStatus(COleDateTime::null);
}

CString CInspectionRecordsLookupValveTrackingNo::GetDefaultSQL()
{
    return "SELECT InspectionRecords.ID, CustomerID, SerialNumber, Manufacturer, MfgDate, "
           "InspectionDate, ValveTrackingNo, REE, REESource FROM InspectionRecords, HydroRecords";
}

void CInspectionRecordsLookupValveTrackingNo::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "CustomerID", m_CustomerID);
    RFX_Text(pFX, "SerialNumber", m_strSerialNumber);
    RFX_Text(pFX, "Manufacturer", m_strManufacturer);
    RFX_Date(pFX, "MfgDate", m_MfgDate);
    RFX_Date(pFX, "InspectionDate", m_InspectionDate);
    RFX_Text(pFX, "ValveTrackingNo", m_strValveTrackingNo);
    RFX_Double(pFX, "REE", m_dREE);
    RFX_Text(pFX, "REESource", m_strREESource);
}
