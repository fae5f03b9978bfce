#pragma once
// The calibration wizard's database work on the application's connection:
// the inspectors to choose from, looking one up or adding one, whether the
// Settings row "DeleteButtonPassword" restricts the choice, and the
// CalibrationRecords row of a finished calibration. The application's
// wizard host derives from it and adds what the application itself keeps.
// Without an open connection every step does nothing.

#include "instruments/ui/CalibrationWizardHost.h"

class CDatabaseConnection;

class CCalibrationWizardDatabase : public ICalibrationWizardHost
{
public:
    explicit CCalibrationWizardDatabase(CDatabaseConnection* connection);

    bool IsDatabaseOpen() const override;
    bool HasDeleteButtonPassword() const override;
    std::vector<CInspectorEntry> GetInspectors() const override;
    bool FindOrAddInspector(const CString& name, CInspectorEntry& inspector, bool& added) override;
    int AddCalibrationRecord(const CCalibrationRecordValues& row) override;

private:
    CDatabaseConnection* m_pConnection;
};
