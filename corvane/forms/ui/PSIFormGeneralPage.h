#pragma once
// The PSI form's General page: the cylinder's owner (chosen from the
// customers or typed as a new one) and the cylinder's description, with the
// working pressure shown as a number and a unit.

#include "forms/ui/FormGeneralPage.h"

#include "base/String.h"

#include <functional>

class CPSIFormGeneralPage : public CFormGeneralPage
{
public:
    enum
    {
        IDC_DATE = 1038,
        IDC_ADDRESS = 1062,
        IDC_CITY = 1063,
        IDC_STATE = 1064,
        IDC_ZIP = 1065,
        IDC_PHONE = 1042,
        IDC_SERIAL = 1043,
        IDC_TRACKING = 1047,
        IDC_MANUFACTURER = 1045,
        IDC_MFG_DATE = 1046,
        IDC_CURRENT_HYDRO = 1048,
        IDC_AGENCY = 1054,
        IDC_SPECIFICATION = 1053,
        IDC_GAS = 1057,
        IDC_PRESSURE = 1050,
        IDC_UNITS = 1264,
        IDC_SIZE = 1055,
        IDC_VOLUME = 1044,
        IDC_MATERIAL = 1051,
        IDC_MARKET = 1056,
        IDC_VALVE = 1052,
        IDC_COLOR = 1049,
        IDC_BOOT = 1059,
        IDC_BACKPACK = 1060,
        IDC_VALVE_COVER = 1061,
    };

    CPSIFormGeneralPage(CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    // Steps of the page's controls, also called by tests.
    void OnPressureChosen();
    void OnUnitChosen();

    // Called when the pressure or the manufacture date changed and the page
    // is left: the Hydro page's specified pressure is recomputed.
    std::function<void()> m_onPressureChanged;

    // The pressure number and its unit (0 PSI, 1 BAR, 2 KPA; -1 none).
    CString m_strPressure;
    int m_nUnitIndex = 0;

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool m_bChanged = false;
};
