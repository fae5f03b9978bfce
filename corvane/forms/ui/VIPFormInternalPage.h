#pragma once
// The VIP form's Internal page: one answer to the questions on contents, liner, substances and
// pitting, with the advice on measuring pits.

#include "forms/ui/VIPQuestionPage.h"

class CVIPFormInternalPage : public CVIPQuestionPage
{
public:
    CVIPFormInternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host);
};
