/*
 * Builds the seven-page PSI sheet over one CInspectionFormEdit and ties the General page's
 * pressure change to the form's specified test pressure. Every page gets the same edit and host,
 * so each page's data exchange reads and writes the one shared set of form values.
 */
#include "forms/ui/PSIFormPropSheet.h"

#include "forms/psi/InspectionFormEdit.h"
#include "forms/psi/WorkingPressure.h"
#include "forms/ui/IInspectionFormHost.h"
#include "forms/ui/PSIFormCondition.h"
#include "forms/ui/PSIFormExternalPage.h"
#include "forms/ui/PSIFormGeneralPage.h"
#include "forms/ui/PSIFormHydroPage.h"
#include "forms/ui/PSIFormInternalPage.h"
#include "forms/ui/PSIFormThreadingPage.h"
#include "forms/ui/PSIFormValvePage.h"

#include <cstdlib>

CPSIFormPropSheet::CPSIFormPropSheet(wxWindow* parent, CInspectionFormEdit& edit,
                                     IInspectionFormHost& host)
    : CPropertySheet(parent, kCaption)
{
    // Pages appear in the order they are added; each returned pointer is kept in a sheet member so
    // callers can reach that page.
    m_pGeneral = AddPage(std::make_unique<CPSIFormGeneralPage>(edit, host));
    m_pExternal = AddPage(std::make_unique<CPSIFormExternalPage>(edit, host));
    m_pInternal = AddPage(std::make_unique<CPSIFormInternalPage>(edit, host));
    m_pThreading = AddPage(std::make_unique<CPSIFormThreadingPage>(edit, host));
    m_pValve = AddPage(std::make_unique<CPSIFormValvePage>(edit, host));
    m_pCondition = AddPage(std::make_unique<CPSIFormCondition>(edit, host));
    m_pHydro = AddPage(std::make_unique<CPSIFormHydroPage>(edit, host));

    // A new working pressure or manufacture date gives a new test pressure,
    // in the unit the Hydro page works in, converted from the unit the
    // working pressure was given in.
    CPSIFormGeneralPage* general = m_pGeneral;
    // The lambda holds references to edit and host, so both must outlive the General page. A unit
    // index with no word leaves the test pressure as it was. atoi turns the text's leading digits
    // into the pressure, e.g. "150" gives 150, and text with no leading digits gives 0.
    general->m_onPressureChanged = [general, &edit, &host]
    {
        const CString workingUnit = PressureUnitWord(general->m_nUnitIndex);
        if (workingUnit.IsEmpty())
            return;
        const int pressure = std::atoi(static_cast<const char*>(general->m_strPressure));
        edit.m_form.m_dSpecifiedPressure =
            host.ConvertPressureUnits(pressure, workingUnit, edit.m_form.m_strPressureUnits,
                                      edit.m_MfgDate, edit.m_strSpecification);
    };
}
