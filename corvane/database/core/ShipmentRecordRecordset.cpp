/*
 * Finds the live inspection rows of one serial number, joined to their calibration rows, and
 * fetches each row's key, serial number and inspection date. The default SQL is empty, so
 * OpenByEquipmentSerial is the only way to open it.
 */
#include "database/core/ShipmentRecordRecordset.h"

CShipmentRecordRecordset::CShipmentRecordRecordset(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
    // Starts with null status, so the date holds NULL rather than a zero date until a row is
    // fetched.
    m_InspectionDate.SetStatus(COleDateTime::null);
}

CString CShipmentRecordRecordset::GetDefaultSQL()
{
    return CString();
}

void CShipmentRecordRecordset::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Text(pFX, "SerialNumber", m_strSerialNumber);
    RFX_Date(pFX, "InspectionDate", m_InspectionDate);
}

BOOL CShipmentRecordRecordset::OpenByEquipmentSerial(CString serialNumber, int kind)
{
    serialNumber.MakeUpper();
    CString sql = "SELECT InspectionRecords.ID, InspectionRecords.SerialNumber, "
                  "InspectionRecords.InspectionDate FROM InspectionRecords, CalibrationRecords "
                  "WHERE InspectionRecords.SerialNumber = ? AND InspectionRecords.IsDeleted = 0 "
                  "AND InspectionRecords.CalibrationRecordID = CalibrationRecords.ID ";
    // The kind picks which calibration serial column must equal the inspection's serial; kind 1
    // keeps rows whose calibration names it as the probe. A kind such as 5 adds no test, so any
    // calibration linked to the inspection matches.
    if (kind == 0)
        sql += "AND InspectionRecords.SerialNumber = CalibrationRecords.UnitSerialNumber ";
    else if (kind == 1)
        sql += "AND InspectionRecords.SerialNumber = CalibrationRecords.ProbeSerialNo ";
    else if (kind == 2)
        sql += "AND InspectionRecords.SerialNumber = CalibrationRecords.CalStdSerialNo ";
    sql += "ORDER BY InspectionDate DESC";
    m_params = {CDBValue::Text(serialNumber)};
    return Open(dynaset, sql);
}
