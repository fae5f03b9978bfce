#pragma once
// Reads a CalibrationRecords row back from the program's database for the
// window tests (apart from them: the ODBC and wx headers do not mix in one
// translation unit).

#include "base/String.h"

class CProgramDatabase;

struct StoredCalibration
{
    bool m_bFound = false;
    int m_nInspectedByID = 0;
    int m_nFrequencyHz = 0;
    int m_nAveragePeakHeight = 0;
    int m_nProbeID = 0;
    int m_nShopID = 0;
    CString m_strUnitSerialNumber;
    CString m_strProbeSerialNo;
    CString m_strCalStdSerialNo;
};

// The live row `id`; m_bFound is false when there is none.
StoredCalibration ReadStoredCalibration(CProgramDatabase& database, int id);
// How many live calibration rows the database holds.
int CountStoredCalibrations(CProgramDatabase& database);
