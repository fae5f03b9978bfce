/*
 * Builds the dialog and runs it. The caller sets the public prompts, names and m_bSupervisor
 * before showing it, and OnInitDialog puts them into the two group boxes and read-only lists. OnOK
 * checks the choices, looks each name up through InspectorSelection, and only then writes the
 * names and IDs back to the public fields.
 */
#include "editors/ui/SelectInspectorDlg.h"

#include "base/MessageBox.h"
#include "editors/InspectorSelection.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CSelectInspectorDlg::CSelectInspectorDlg(wxWindow* parent, CDatabaseConnection* connection)
    : CDialog(parent, "Inspector Name Entry"), m_pConnection(connection)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Makes one titled box holding a sorted list and hands both controls back through the
    // reference parameters.
    auto makeGroup =
        [&](int groupID, int comboID, const char* text, wxStaticBox*& group, wxComboBox*& combo)
    {
        auto* sizer = new wxStaticBoxSizer(new wxStaticBox(this, groupID, text), wxVERTICAL);
        group = sizer->GetStaticBox();
        // Lists without an edit field: a name is chosen, never typed, so a
        // typo cannot become a new inspector.
        combo = new wxComboBox(group, comboID, wxString(), wxDefaultPosition,
                               FromDIP(wxSize(300, -1)), 0, nullptr, wxCB_READONLY | wxCB_SORT);
        sizer->Add(combo, 0, wxEXPAND | wxALL, FromDIP(6));
        top->Add(sizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(8));
    };
    makeGroup(IDC_INSPECTOR_GROUP, IDC_INSPECTOR, "Please select the operator name",
              m_inspectorGroup, m_inspector);
    makeGroup(IDC_SUPERVISOR_GROUP, IDC_SUPERVISOR, "Please select the hydro test supervisor",
              m_supervisorGroup, m_supervisor);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, FromDIP(8));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(8));
    SetSizerAndFit(top);
    CentreOnParent();
}

BOOL CSelectInspectorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The caller's prompts replace the labels set in the constructor.
    m_inspectorGroup->SetLabel(ToWx(m_strInspectorPrompt));
    m_supervisorGroup->SetLabel(ToWx(m_strSupervisorPrompt));
    m_inspector->SetValue(ToWx(m_strInspectorName));
    m_supervisor->SetValue(ToWx(m_strSupervisorName));
    InspectorSelection selection(m_pConnection);
    // With the connection closed, the lists get no entries.
    if (selection.IsConnectionOpen())
    {
        m_inspector->Clear();
        for (const auto& inspector : selection.ActiveInspectors())
        {
            const wxString name = ToWx(inspector.m_strName);
            // Both lists get every active inspector, each name carrying its ID as client data.
            for (wxComboBox* combo : {m_inspector, m_supervisor})
                combo->SetClientData(
                    combo->Append(name),
                    reinterpret_cast<void*>(static_cast<intptr_t>(inspector.m_nID)));
        }
    }
    // Without a supervisor step, the second box is shown but cannot be used.
    if (!m_bSupervisor)
    {
        m_supervisor->Disable();
        m_supervisorGroup->Disable();
    }
    return TRUE;
}

void CSelectInspectorDlg::OnOK()
{
    CString inspector = FromWx(m_inspector->GetValue());
    CString supervisor = FromWx(m_supervisor->GetValue());
    // A name made only of blanks counts as missing.
    inspector.Trim();
    if (inspector.IsEmpty())
    {
        AfxMessageBox(InspectorSelection::kInspectorMissingMessage);
        m_inspector->SetFocus();
        return;
    }
    if (m_bSupervisor)
    {
        supervisor.Trim();
        if (supervisor.IsEmpty())
        {
            AfxMessageBox(InspectorSelection::kSupervisorMissingMessage);
            m_inspector->SetFocus();
            return;
        }
    }
    // A fresh lookup at OK time, not the list loaded when the dialog opened.
    InspectorSelection selection(m_pConnection);
    int inspectorID = 0;
    int supervisorID = 0;
    // With the connection closed, the names still come back, with IDs of 0.
    if (selection.IsConnectionOpen())
    {
        // A database error keeps the dialog open: nothing is returned half
        // looked up.
        if (!selection.FindOrAddInspector(inspector, inspectorID))
            return;
        if (m_bSupervisor && !selection.FindOrAddInspector(supervisor, supervisorID))
            return;
    }
    // The fields are written only after every lookup has succeeded, so a failed lookup leaves the
    // caller's values as they were.
    m_strInspectorName = inspector;
    m_nInspectorID = inspectorID;
    m_strSupervisorName = supervisor;
    m_nSupervisorID = supervisorID;
    EndDialog(IDOK);
}
