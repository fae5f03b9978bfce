#pragma once
// The VIP form's General page: the customer's background (chosen from the
// customers or typed as a new one) and the cylinder's background, with the
// "for Other enter" texts of the market and the valve.

#include "forms/ui/FormGeneralPage.h"

class CVIPFormGeneralPage : public CFormGeneralPage
{
public:
    enum
    {
        IDC_DATE = 1038,
        IDC_PHONE = 1042,
        IDC_CERTIFICATION = 1066,
        IDC_ADDRESS = 1062,
        IDC_CITY = 1063,
        IDC_STATE = 1064,
        IDC_ZIP = 1065,
        IDC_EMAIL = 1067,
        IDC_INVOICE = 1068,
        IDC_MANUFACTURER = 1045,
        IDC_MARKET = 1056,
        IDC_OTHER_MARKET = 1154,
        IDC_SERIAL = 1043,
        IDC_MATERIAL = 1051,
        IDC_COLOR = 1049,
        IDC_VOLUME = 1044,
        IDC_PRESSURE = 1050,
        IDC_FIRST_HYDRO = 1046,
        IDC_CURRENT_HYDRO = 1048,
        IDC_AGENCY = 1054,
        IDC_SPECIFICATION = 1053,
        IDC_VALVE = 1052,
        IDC_OTHER_VALVE = 1155,
        IDC_BOOT = 1059,
        IDC_BACKPACK = 1060,
        IDC_VALVE_COVER = 1061,
        IDC_CURSORY = 1124,
        IDC_CURSORY_EXPLANATION = 1069,
    };

    CVIPFormGeneralPage(CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;

    // Enables the explanation and the two "for Other enter" texts by what
    // the controls show.
    void UpdateOtherFields();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
