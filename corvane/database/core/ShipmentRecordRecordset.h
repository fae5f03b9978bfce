#pragma once
// Live inspections of an instrument's serial number whose calibration names
// the same serial number, newest first.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CShipmentRecordRecordset : public CRecordset
{
public:
    explicit CShipmentRecordRecordset(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // `kind` 0 the unit, 1 the probe, 2 the calibration standard; any other
    // kind compares no calibration serial number. The serial number is
    // compared in upper case, as it is stored.
    BOOL OpenByEquipmentSerial(CString serialNumber, int kind);

    int m_ID = 0;
    CString m_strSerialNumber;
    COleDateTime m_InspectionDate;

    CDatabaseConnection* m_pConnection;
};
