/*
 * Declares the Threading page's control ids and its layout and exchange overrides.
 */
#pragma once
// The PSI form's Threading page.

#include "forms/ui/FormPage.h"

class CPSIFormThreadingPage : public CFormPage
{
public:
    // The three comparison ids equal the Internal page's, which uses the same numbers for its
    // radios.
    enum
    {
        IDC_THREADS = 1074,
        IDC_CRACKS = 1075,
        IDC_ORING_GLAND = 1076,
        IDC_ACCEPTABLE = 1058,
        IDC_MARGINAL = 1059,
        IDC_UNACCEPTABLE = 1060,
    };

    CPSIFormThreadingPage(CInspectionFormEdit& edit, IInspectionFormHost& host);

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
