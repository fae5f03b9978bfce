// The main frame's form commands: Fill Out Inspection Form (the VIP sheet
// for a record that holds a VIP form, else the PSI or the VIP sheet by
// preference) and the service menu's video test.

#include "program/MainFrame.h"

#include "document/CorvaneDoc.h"
#include "program/CorvaneApp.h"
#include "program/InspectionFormHost.h"
#include "program/panes/InspectionInfoView.h"
#include "forms/ui/InspectionFormRun.h"
#include "forms/ui/QuillonInternalDlg.h"

void CMainFrame::OnFillOutInspectionForm()
{
    CCorvaneDoc& doc = m_document;
    if (!doc.GetDataFromForm())
        return;
    const bool vipForm = doc.m_PSIFormData.IsVIPForm(doc.m_nUseVIPFormInsteadOfPSI != 0);
    CInspectionFormHost host(m_app, doc);
    if (!RunInspectionForm(this, doc, host, vipForm))
        return;
    host.StoreCustomer(vipForm);
    host.StoreInspectorPSINumber();
    // The header's list offers the owner the form added or renamed.
    if (auto* pane = dynamic_cast<CInspectionInfoView*>(m_pInfoPane))
        pane->FillCustomerCombo();
    // The pane shows the header fields the form may have changed.
    doc.UpdateAllViews(nullptr);
    UpdateTitle();
}

void CMainFrame::OnTestQuillonVideo()
{
    // The video test records into a list of the dialog's own.
    CQuillonInternalDlg dialog(this, &m_app.m_QuillonLink, nullptr,
                               m_app.GetPreferences().m_nQDUnits != 0);
    dialog.DoModal();
}
