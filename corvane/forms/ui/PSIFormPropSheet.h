#pragma once
// The PSI visual-inspection form: seven pages on one sheet, editing one
// copy of the inspection's form values.

#include "ui/PropertySheet.h"

class CInspectionFormEdit;
class IInspectionFormHost;
class CPSIFormGeneralPage;
class CPSIFormExternalPage;
class CPSIFormInternalPage;
class CPSIFormThreadingPage;
class CPSIFormValvePage;
class CPSIFormCondition;
class CPSIFormHydroPage;

class CPSIFormPropSheet : public CPropertySheet
{
public:
    static constexpr const char* kCaption = "PSI Visual Cylinder Inspection Evaluation Form";

    CPSIFormPropSheet(wxWindow* parent, CInspectionFormEdit& edit, IInspectionFormHost& host);

    CPSIFormGeneralPage* m_pGeneral;
    CPSIFormExternalPage* m_pExternal;
    CPSIFormInternalPage* m_pInternal;
    CPSIFormThreadingPage* m_pThreading;
    CPSIFormValvePage* m_pValve;
    CPSIFormCondition* m_pCondition;
    CPSIFormHydroPage* m_pHydro;
};
