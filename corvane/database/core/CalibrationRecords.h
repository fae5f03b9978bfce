/*
 * Declares the recordset that binds the calibration columns to public members and appends rows.
 * AddRecord's parameters map one to one, in order, onto the members after m_ID. The one exception
 * is m_IsDeleted, which AddRecord always sets to 0.
 */
#pragma once
// The calibration records of the probe calibrations.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CCalibrationRecords : public CRecordset
{
public:
    explicit CCalibrationRecords(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // On an open recordset: adds a live row with these values and returns
    // its key.
    int AddRecord(int inspectedByID, int frequencyHz, int baseline, int peaksFound,
                  int averagePeakHeight, int averagePeakWidthDegrees,
                  const COleDateTime& calibrationDate, int unitOnTimeSec,
                  const CString& unitSerialNumber, int accelXMin, int accelXMax, int accelYMin,
                  int accelYMax, int softwareVersion, int firmwareVersion, int probeID, int shopID,
                  const CString& probeSerialNo, const CString& calStdSerialNo, int probeAccelType);

    // Filled only by reads: AddRecord returns the new key and does not store it here.
    int m_ID = 0;
    int m_InspectedByID = 0;
    int m_CalibratedFrequencyHz = 0;
    int m_CalibratedBaseline = 0;
    int m_CalibrationPeaksFound = 0;
    int m_AveragePeakHeight = 0;
    int m_AveragePeakWidthDegrees = 0;
    COleDateTime m_CalibrationDate;
    int m_IsDeleted = 0;
    int m_UnitOnTimeSec = 0;
    // Stays "Unknown" until a row is exchanged from the database or AddRecord sets it.
    CString m_strUnitSerialNumber = "Unknown";
    int m_AccelXMin = 0;
    int m_AccelXMax = 0;
    int m_AccelYMin = 0;
    int m_AccelYMax = 0;
    int m_SoftwareVersion = 0;
    int m_FirmwareVersion = 0;
    int m_ProbeID = 0;
    int m_ShopID = 0;
    CString m_strProbeSerialNo;
    CString m_strCalStdSerialNo;
    int m_ProbeAccelType = 0;

    // Kept so that AddRecord can read the new row's key on the same connection it inserted
    // through.
    CDatabaseConnection* m_pConnection;
};
