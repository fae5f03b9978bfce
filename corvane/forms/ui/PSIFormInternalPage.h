#pragma once
// The PSI form's Internal page: contents and internal findings, and the
// pit-depth measurements taken with the live video, summarised in one line.

#include "forms/ui/FormPage.h"

class CPSIFormInternalPage : public CFormPage
{
public:
    enum
    {
        IDC_CONTENTS = 1071,
        IDC_DESCRIPTION = 1072,
        IDC_PITTING = 1073,
        IDC_ACCEPTABLE = 1058,
        IDC_MARGINAL = 1059,
        IDC_UNACCEPTABLE = 1060,
        IDC_MEASUREMENTS = 1171,
        IDC_MEASURE = 1218,
    };

    CPSIFormInternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;
    // "Measure with Quillon": the live video dialog on the page's list.
    void OnMeasure();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowSummary();
};
