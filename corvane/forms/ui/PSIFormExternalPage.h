#pragma once
// The PSI form's External page: the exterior findings, their comparison to
// the standards, and the corrosion gauge's readings added to the gouges.

#include "forms/ui/FormPage.h"

class CPSIFormExternalPage : public CFormPage
{
public:
    enum
    {
        IDC_HEAT_DAMAGE = 1066,
        IDC_ODOR = 1067,
        IDC_BULGES = 1068,
        IDC_HAMMER_TONE = 1056,
        IDC_LINE_CORROSION = 1057,
        IDC_DESCRIPTION = 1069,
        IDC_GOUGES = 1070,
        IDC_ACCEPTABLE = 1058,
        IDC_MARGINAL = 1059,
        IDC_UNACCEPTABLE = 1060,
        IDC_MEASURE = 1218,
    };

    CPSIFormExternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host);

    // "Measure with Quillon": the gauge's readings are appended to the
    // gouges text.
    void OnMeasure();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
