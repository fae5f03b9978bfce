#pragma once
// The PSI form's Condition page: the overall condition, the sticker, the
// action and disposition, and the inspector with the PSI number.

#include "forms/ui/FormPage.h"
#include "forms/ui/InspectorNameList.h"

#include "base/String.h"

#include <vector>

class CPSIFormCondition : public CFormPage
{
public:
    enum
    {
        IDC_ACCEPTABLE = 1082,
        IDC_MARGINAL = 1059,
        IDC_UNACCEPTABLE = 1060,
        IDC_STICKER = 1077,
        IDC_STICKER_DATE = 1078,
        IDC_ACTION = 1083,
        IDC_RECOMMENDATION = 1076,
        IDC_DISPOSITION = 1079,
        IDC_TUMBLE = 1061,
        IDC_HYDRO = 1062,
        IDC_DISCARD = 1063,
        IDC_INSPECTOR = 1170,
        IDC_PSI_NUMBER = 1081,
    };

    CPSIFormCondition(CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CInspectorNameList m_inspectors;
};
