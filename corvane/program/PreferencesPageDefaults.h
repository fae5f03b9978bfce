#pragma once
// Preferences, page "Defaults": the PSI form's working-pressure unit.

#include "ui/PropertyPage.h"

class CPreferencesPageDefaults : public CPropertyPage
{
public:
    static constexpr int IDC_WORKING_PRESSURE_UNITS = 1264;

    CPreferencesPageDefaults();

    // 0 PSI, 1 BAR, 2 KPA.
    int m_nPSIWorkingPressureUnits = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnCreatePage() override;
};
