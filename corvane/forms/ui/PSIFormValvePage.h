/*
 * Declares the Valve page's control ids and its layout and exchange overrides.
 */
#pragma once
// The PSI form's Valve page.

#include "forms/ui/FormPage.h"

class CPSIFormValvePage : public CFormPage
{
public:
    // The Replaced box ids follow the same order as the first three text field ids.
    enum
    {
        IDC_BURST_DISC = 1037,
        IDC_ORING = 1038,
        IDC_DIP_TUBE = 1039,
        IDC_THREADS = 1040,
        IDC_SERVICE = 1041,
        IDC_BURST_DISC_REPLACED = 1053,
        IDC_ORING_REPLACED = 1054,
        IDC_DIP_TUBE_REPLACED = 1055,
    };

    CPSIFormValvePage(CInspectionFormEdit& edit, IInspectionFormHost& host);

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
