#include "instruments/ui/CalibrationWizardDatabase.h"

#include "database/core/CalibrationRecords.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/Inspectors.h"
#include "database/core/IsRecordsetEmpty.h"
#include "database/core/SettingsRecordset.h"
#include "odbc/DBException.h"

#include <algorithm>
#include <climits>

CCalibrationWizardDatabase::CCalibrationWizardDatabase(CDatabaseConnection* connection)
    : m_pConnection(connection)
{
}

bool CCalibrationWizardDatabase::IsDatabaseOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

bool CCalibrationWizardDatabase::HasDeleteButtonPassword() const
{
    if (!IsDatabaseOpen())
        return false;
    return ReportingDBErrors("The delete password could not be read from the database.", false,
                             [&]
                             {
                                 CSettingsRecordset settings(m_pConnection);
                                 return settings.GetSetting(
                                            CSettingsRecordset::kDeleteButtonPassword) &&
                                        !IsRecordsetEmpty(settings);
                             });
}

std::vector<CInspectorEntry> CCalibrationWizardDatabase::GetInspectors() const
{
    std::vector<CInspectorEntry> inspectors;
    if (!IsDatabaseOpen())
        return inspectors;
    return ReportingDBErrors(
        "The inspectors could not be read from the database.", std::vector<CInspectorEntry>(),
        [&]
        {
            CInspectors rows(m_pConnection);
            if (!rows.Open())
                return inspectors;
            for (; !rows.IsEOF(); rows.MoveNext())
                inspectors.push_back({rows.m_strName, rows.m_ID, rows.m_strPSIInspectorNumber});
            return inspectors;
        });
}

bool CCalibrationWizardDatabase::FindInspectorByName(const CString& name,
                                                     CInspectorEntry& found) const
{
    if (!IsDatabaseOpen())
        return false;
    return ReportingDBErrors("The inspector could not be looked up in the database.", false,
                             [&]
                             {
                                 CInspectors rows(m_pConnection);
                                 if (!rows.FindByName(name, 0) || IsRecordsetEmpty(rows))
                                     return false;
                                 found = {rows.m_strName, rows.m_ID, rows.m_strPSIInspectorNumber};
                                 return true;
                             });
}

int CCalibrationWizardDatabase::AddInspector(const CString& name)
{
    if (!IsDatabaseOpen())
        return 0;
    return ReportingDBErrors("The inspector could not be added to the database.", 0,
                             [&]
                             {
                                 CInspectors rows(m_pConnection);
                                 if (!rows.Open())
                                     return 0;
                                 return rows.AddInspector(name, CString(), 0);
                             });
}

int CCalibrationWizardDatabase::AddCalibrationRecord(const CCalibrationRecordValues& row)
{
    if (!IsDatabaseOpen())
        return 0;
    return ReportingDBErrors(
        "The calibration could not be stored in the database.", 0,
        [&]
        {
            CCalibrationRecords records(m_pConnection);
            if (!records.Open())
                return 0;
            // The column holds a 32-bit count of seconds.
            const int onTime =
                static_cast<int>(std::clamp<long long>(row.m_nUnitOnTimeSec, 0, INT_MAX));
            return records.AddRecord(
                row.m_nInspectedByID, row.m_nCalibratedFrequencyHz, row.m_nCalibratedBaseline,
                row.m_nCalibrationPeaksFound, row.m_nAveragePeakHeight,
                row.m_nAveragePeakWidthDegrees, row.m_CalibrationDate, onTime,
                row.m_strUnitSerialNumber, row.m_nAccelXMin, row.m_nAccelXMax, row.m_nAccelYMin,
                row.m_nAccelYMax, row.m_nSoftwareVersion, row.m_nFirmwareVersion, row.m_nProbeID,
                row.m_nShopID, row.m_strProbeSerialNo, row.m_strCalStdSerialNo,
                row.m_nProbeAccelType);
        });
}
