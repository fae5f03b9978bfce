#pragma once
// The VIP form's External page: body damage, bulges, external rust and the hammer-tone test.

#include "forms/ui/VIPQuestionPage.h"

class CVIPFormExternalPage : public CVIPQuestionPage
{
public:
    CVIPFormExternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host);
};
