#include "ui/VIPFormPropSheet.h"

#include "ui/VIPFormConditionPage.h"
#include "ui/VIPFormExternalPage.h"
#include "ui/VIPFormGeneralPage.h"
#include "ui/VIPFormInternalPage.h"
#include "ui/VIPFormThreadingPage.h"
#include "ui/VIPFormValvePage.h"

CVIPFormPropSheet::CVIPFormPropSheet(wxWindow* parent, CInspectionFormEdit& edit,
                                     IInspectionFormHost& host)
    : CPropertySheet(parent, kCaption)
{
    AddPage(std::make_unique<CVIPFormGeneralPage>(edit, host));
    AddPage(std::make_unique<CVIPFormExternalPage>(edit, host));
    AddPage(std::make_unique<CVIPFormInternalPage>(edit, host));
    AddPage(std::make_unique<CVIPFormThreadingPage>(edit, host));
    AddPage(std::make_unique<CVIPFormValvePage>(edit, host));
    AddPage(std::make_unique<CVIPFormConditionPage>(edit, host));
}
