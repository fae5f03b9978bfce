#pragma once
// The VIP form's Condition page: the assessment, the condition with the
// action to take, the sticker rows, and the inspector.

#include "forms/ui/FormPage.h"
#include "forms/ui/InspectorNameList.h"

#include "base/String.h"

#include <vector>

class CVIPFormConditionPage : public CFormPage
{
public:
    enum
    {
        IDC_ASSESSMENT = 1084,
        IDC_UNACCEPTABLE = 1156,
        IDC_MARGINAL = 1162,
        IDC_ACCEPTABLE = 1163,
        IDC_CONDEMN_DISPOSE = 1157,
        IDC_CONDEMN_RETURN = 1064,
        IDC_TUMBLE = 1160,
        IDC_HYDRO = 1161,
        IDC_OTHER = 1065,
        IDC_OTHER_TEXT = 1155,
        IDC_MARGINAL_STICKER = 1159,
        IDC_MARGINAL_DATE = 1158,
        IDC_RECOMMENDATION_CAPTION = 1164,
        IDC_RECOMMENDATION = 1076,
        IDC_ACTIONS_COMPLETED = 1124,
        IDC_ACCEPTABLE_STICKER = 1083,
        IDC_ACCEPTABLE_DATE = 1079,
        IDC_INSPECTOR = 1170,
        IDC_PSI_NUMBER = 1081,
    };

    CVIPFormConditionPage(CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;
    // Takes the buttons into the values and enables the rows they allow.
    void OnConditionOrActionClicked();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void UpdateEnabledState();

    CInspectorNameList m_inspectors;
};
