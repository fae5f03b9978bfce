#include "instruments/ui/CalibrationWizardDatabase.h"

#include "database/core/CalibrationRecords.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/Inspectors.h"
#include "database/core/IsRecordsetEmpty.h"
#include "database/core/SettingsRecordset.h"
#include "odbc/DBException.h"

#include <algorithm>
#include <climits>

namespace
{
// A database error reports itself, in the driver's words, as the
// recordsets' errors do everywhere; the step answers `fallback`.
template <typename Result, typename Work> Result ReportedByRecordset(Result fallback, Work work)
{
    try
    {
        return work();
    }
    catch (const CDBException& error)
    {
        error.ReportError();
        return fallback;
    }
}
} // namespace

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
    return ReportedByRecordset(false,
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
    return ReportedByRecordset(
        std::vector<CInspectorEntry>(),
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

bool CCalibrationWizardDatabase::FindOrAddInspector(const CString& name, CInspectorEntry& inspector,
                                                    bool& added)
{
    added = false;
    if (!IsDatabaseOpen())
        return false;
    return ReportedByRecordset(false,
                               [&]
                               {
                                   CInspectors rows(m_pConnection);
                                   bool isNew = false;
                                   const int id = rows.FindOrAddInspector(name, CString(), isNew);
                                   if (id <= 0)
                                       return false;
                                   inspector = {rows.m_strName, id, rows.m_strPSIInspectorNumber};
                                   added = isNew;
                                   return true;
                               });
}

int CCalibrationWizardDatabase::AddCalibrationRecord(const CCalibrationRecordValues& row)
{
    if (!IsDatabaseOpen())
        return 0;
    return ReportedByRecordset(
        0,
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
