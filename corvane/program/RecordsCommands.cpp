#include "program/MainFrame.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "editors/ui/CustomerEditorDlg.h"
#include "editors/ui/InspectorListDlg.h"
#include "editors/ui/SelectionValuesPropSheet.h"
#include "editors/ui/ShipmentEntryDlg.h"
#include "program/CorvaneApp.h"
#include "program/panes/IShopDatabase.h"
#include "program/panes/InspectionInfoView.h"
#include "program/PasswordDlg.h"
#include "program/ProgramDatabase.h"
#include "program/SelectShopDlg.h"

// ---- Records administration: the editors of inspectors, customers and
// selection values, and shipment entry.

void CMainFrame::OnInspectors()
{
    IShopDatabase& database = m_app.GetProgramDatabase().GetShopDatabase();
    if (database.IsOpen() && database.HasDeletePassword())
    {
        CPasswordDlg password(this);
        if (password.DoModal() != IDOK)
            return;
        if (!database.CheckDeletePassword(password.m_strPassword))
        {
            AfxMessageBox(CSelectShopDlg::kWrongPasswordMessage, MB_ICONEXCLAMATION);
            return;
        }
    }
    {
        CInspectorListDlg dialog(this, m_app.GetProgramDatabase().GetConnection());
        dialog.DoModal();
    }
    if (auto* pane = dynamic_cast<CInspectionInfoView*>(m_pInfoPane))
        pane->FillInspectorCombo();
}

void CMainFrame::OnCustomers()
{
    {
        CCustomerEditorDlg dialog(this, m_app.GetProgramDatabase().GetConnection());
        dialog.DoModal();
    }
    if (auto* pane = dynamic_cast<CInspectionInfoView*>(m_pInfoPane))
        pane->FillCustomerCombo();
}

void CMainFrame::OnSelectionValues()
{
    auto* pane = dynamic_cast<CInspectionInfoView*>(m_pInfoPane);
    // What the header shows goes into the document first: the lists are
    // filled again afterwards around the document's values, so a
    // manufacturer or specification typed but not yet taken over stays.
    m_document.GetDataFromForm();
    {
        CSelectionValuesPropSheet sheet(this, "Additional Selection Values",
                                        m_app.GetProgramDatabase().GetConnection());
        sheet.DoModal();
    }
    if (pane != nullptr)
    {
        pane->FillManufacturerCombo();
        pane->FillSpecificationCombo();
    }
}

void CMainFrame::OnShipmentEntry()
{
    CShipmentEntryDlg dialog(this, m_app.GetProgramDatabase().GetConnection());
    dialog.DoModal();
}
