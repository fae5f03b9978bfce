/*
 * Maps every column of the calibration table to a member and appends calibration rows. The
 * constructor makes the recordset a dynaset by default and starts the date as null.
 * DoFieldExchange binds the columns by name. AddRecord fills a new row, writes it with Update,
 * then reads back the key the database assigned, using CGetIdentityValue on the same connection.
 */
#include "database/core/CalibrationRecords.h"
#include "database/core/GetIdentityValue.h"

CCalibrationRecords::CCalibrationRecords(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
    // The date holds no value until a row is read or AddRecord sets one.
    m_CalibrationDate.SetStatus(COleDateTime::null);
}

CString CCalibrationRecords::GetDefaultSQL()
{
    return "[CalibrationRecords]";
}

void CCalibrationRecords::DoFieldExchange(CFieldExchange* pFX)
{
    // The column names must match the table's. A renamed column must be changed here and in the
    // matching member of the header.
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "InspectedByID", m_InspectedByID);
    RFX_Long(pFX, "CalibratedFrequencyHz", m_CalibratedFrequencyHz);
    RFX_Long(pFX, "CalibratedBaseline", m_CalibratedBaseline);
    RFX_Long(pFX, "CalibrationPeaksFound", m_CalibrationPeaksFound);
    RFX_Long(pFX, "AveragePeakHeight", m_AveragePeakHeight);
    RFX_Long(pFX, "AveragePeakWidthDegrees", m_AveragePeakWidthDegrees);
    RFX_Date(pFX, "CalibrationDate", m_CalibrationDate);
    RFX_Long(pFX, "IsDeleted", m_IsDeleted);
    RFX_Long(pFX, "UnitOnTimeSec", m_UnitOnTimeSec);
    RFX_Text(pFX, "UnitSerialNumber", m_strUnitSerialNumber);
    RFX_Long(pFX, "AccelXMin", m_AccelXMin);
    RFX_Long(pFX, "AccelXMax", m_AccelXMax);
    RFX_Long(pFX, "AccelYMin", m_AccelYMin);
    RFX_Long(pFX, "AccelYMax", m_AccelYMax);
    RFX_Long(pFX, "SoftwareVersion", m_SoftwareVersion);
    RFX_Long(pFX, "FirmwareVersion", m_FirmwareVersion);
    RFX_Long(pFX, "ProbeID", m_ProbeID);
    RFX_Long(pFX, "ShopID", m_ShopID);
    RFX_Text(pFX, "ProbeSerialNo", m_strProbeSerialNo);
    RFX_Text(pFX, "CalStdSerialNo", m_strCalStdSerialNo);
    RFX_Long(pFX, "ProbeAccelType", m_ProbeAccelType);
}

int CCalibrationRecords::AddRecord(int inspectedByID, int frequencyHz, int baseline, int peaksFound,
                                   int averagePeakHeight, int averagePeakWidthDegrees,
                                   const COleDateTime& calibrationDate, int unitOnTimeSec,
                                   const CString& unitSerialNumber, int accelXMin, int accelXMax,
                                   int accelYMin, int accelYMax, int softwareVersion,
                                   int firmwareVersion, int probeID, int shopID,
                                   const CString& probeSerialNo, const CString& calStdSerialNo,
                                   int probeAccelType)
{
    // AddNew starts the new row, so every field is assigned after it and written by the single
    // Update below.
    AddNew();
    m_InspectedByID = inspectedByID;
    m_CalibratedFrequencyHz = frequencyHz;
    m_CalibratedBaseline = baseline;
    m_CalibrationPeaksFound = peaksFound;
    m_AveragePeakHeight = averagePeakHeight;
    m_AveragePeakWidthDegrees = averagePeakWidthDegrees;
    m_CalibrationDate = calibrationDate;
    // Every added row is live: IsDeleted is set to 0, whatever the member held before.
    m_IsDeleted = 0;
    m_UnitOnTimeSec = unitOnTimeSec;
    m_strUnitSerialNumber = unitSerialNumber;
    m_AccelXMin = accelXMin;
    m_AccelXMax = accelXMax;
    m_AccelYMin = accelYMin;
    m_AccelYMax = accelYMax;
    m_SoftwareVersion = softwareVersion;
    m_FirmwareVersion = firmwareVersion;
    m_ProbeID = probeID;
    m_ShopID = shopID;
    m_strProbeSerialNo = probeSerialNo;
    m_strCalStdSerialNo = calStdSerialNo;
    m_ProbeAccelType = probeAccelType;
    Update();
    // The key is read right after Update on the same connection, so it belongs to the row just
    // inserted. Another insert on this connection in between would make it return that row's key
    // instead.
    return CGetIdentityValue::Read(m_pConnection);
}
