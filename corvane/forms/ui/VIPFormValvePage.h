#pragma once
// The VIP form's Valve page: the valve questions and the parts replaced.

#include "forms/ui/VIPQuestionPage.h"

class CVIPFormValvePage : public CVIPQuestionPage
{
public:
    CVIPFormValvePage(CInspectionFormEdit& edit, IInspectionFormHost& host);

protected:
    void OnCreateExtras(wxSizer* sizer) override;
    void DoDataExchange(CDataExchange* pDX) override;
};
