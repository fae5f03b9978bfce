#pragma once
// The VIP form's Threading page: neck cracks, thread count, corrosion and folds in the threads, and
// the O-ring gland.

#include "forms/ui/VIPQuestionPage.h"

class CVIPFormThreadingPage : public CVIPQuestionPage
{
public:
    CVIPFormThreadingPage(CInspectionFormEdit& edit, IInspectionFormHost& host);
};
