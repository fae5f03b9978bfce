/*
 * Builds the VIP sheet from six pages that all take the same edit object and host. A change kept
 * on one page is therefore the value the others exchange.
 */
#include "forms/ui/VIPFormPropSheet.h"

#include "forms/ui/VIPFormConditionPage.h"
#include "forms/ui/VIPFormExternalPage.h"
#include "forms/ui/VIPFormGeneralPage.h"
#include "forms/ui/VIPFormInternalPage.h"
#include "forms/ui/VIPFormThreadingPage.h"
#include "forms/ui/VIPFormValvePage.h"

CVIPFormPropSheet::CVIPFormPropSheet(wxWindow* parent, CInspectionFormEdit& edit,
                                     IInspectionFormHost& host)
    : CPropertySheet(parent, kCaption)
{
    // The pages are added in tab order, starting with General and ending with Condition.
    AddPage(std::make_unique<CVIPFormGeneralPage>(edit, host));
    AddPage(std::make_unique<CVIPFormExternalPage>(edit, host));
    AddPage(std::make_unique<CVIPFormInternalPage>(edit, host));
    AddPage(std::make_unique<CVIPFormThreadingPage>(edit, host));
    AddPage(std::make_unique<CVIPFormValvePage>(edit, host));
    AddPage(std::make_unique<CVIPFormConditionPage>(edit, host));
}
