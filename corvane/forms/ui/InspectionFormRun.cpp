/*
 * Shows the PSI or VIP sheet modally over a CInspectionFormEdit loaded from the document. On OK
 * every value goes back to the document; on Cancel only the hydro-measure flag does.
 */
#include "forms/ui/InspectionFormRun.h"

#include "document/CorvaneDoc.h"
#include "forms/psi/InspectionFormEdit.h"
#include "forms/ui/PSIFormPropSheet.h"
#include "forms/ui/VIPFormPropSheet.h"

#include <memory>

bool RunInspectionForm(wxWindow* parent, CCorvaneDoc& doc, IInspectionFormHost& host, bool vipForm)
{
    // Opening a sheet marks the form filled, whatever ends it: the
    // printout then carries the form page.
    doc.m_PSIFormData.m_nFormFilled = 1;
    CInspectionFormEdit edit;
    edit.LoadFromDocument(doc);
    std::unique_ptr<CPropertySheet> sheet;
    if (vipForm)
        sheet = std::make_unique<CVIPFormPropSheet>(parent, edit, host);
    else
        sheet = std::make_unique<CPSIFormPropSheet>(parent, edit, host);
    const bool ok = sheet->DoModal() == IDOK;
    // The sheet's pages hold references to `edit`, so the sheet is destroyed before the values are
    // used.
    sheet.reset();
    if (ok)
        edit.ApplyToDocument(doc, vipForm);
    else
        doc.m_bHydroMeasureAllowed = edit.m_bHydroMeasureAllowed ? TRUE : FALSE;
    return ok;
}
