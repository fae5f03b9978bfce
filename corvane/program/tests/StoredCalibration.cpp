/*
 * Reads live calibration rows, those with IsDeleted = 0, through CCalibrationRecords. One function
 * copies the fields of the row with a given ID into a StoredCalibration. The other counts the live
 * rows by stepping through the recordset.
 */
#include "program/tests/StoredCalibration.h"

#include "database/core/CalibrationRecords.h"
#include "program/ProgramDatabase.h"

StoredCalibration ReadStoredCalibration(CProgramDatabase& database, int id)
{
    StoredCalibration stored;
    CCalibrationRecords records(database.GetConnection());
    // The ID goes into the filter through %d, so only an integer can reach the clause text.
    records.m_strFilter.Format("ID = %d AND IsDeleted = 0", id);
    // Both an open failure and a missing row return the default, with m_bFound false.
    if (!records.Open() || records.IsEOF())
        return stored;
    stored.m_bFound = true;
    stored.m_nInspectedByID = records.m_InspectedByID;
    stored.m_nFrequencyHz = records.m_CalibratedFrequencyHz;
    stored.m_nAveragePeakHeight = records.m_AveragePeakHeight;
    stored.m_nProbeID = records.m_ProbeID;
    stored.m_nShopID = records.m_ShopID;
    stored.m_strUnitSerialNumber = records.m_strUnitSerialNumber;
    stored.m_strProbeSerialNo = records.m_strProbeSerialNo;
    stored.m_strCalStdSerialNo = records.m_strCalStdSerialNo;
    return stored;
}

int CountStoredCalibrations(CProgramDatabase& database)
{
    CCalibrationRecords records(database.GetConnection());
    records.m_strFilter = "IsDeleted = 0";
    // A failed open gives 0, the same count as an empty table.
    if (!records.Open())
        return 0;
    int count = 0;
    for (; !records.IsEOF(); records.MoveNext())
        ++count;
    return count;
}
