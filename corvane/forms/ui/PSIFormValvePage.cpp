/*
 * Valve page: five text fields, three of them with a Replaced check box, exchanged with the shared
 * form values. Text goes to CString members and each check box to an integer member.
 */
#include "forms/ui/PSIFormValvePage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"

#include <wx/sizer.h>

using namespace FormControls;

CPSIFormValvePage::CPSIFormValvePage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormPage("Valve", edit, host)
{
}

void CPSIFormValvePage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Three cells per row. An AddEdit and an AddCheck fill one row. Rows with no check box get a
    // zero spacer in the check box's place, so the next edit starts a new row.
    wxFlexGridSizer* rows = MakeRows(3);
    AddEdit(this, rows, IDC_BURST_DISC, "Burst disc", 0, 300);
    AddCheck(this, rows, IDC_BURST_DISC_REPLACED, "Replaced");
    AddEdit(this, rows, IDC_ORING, "O-Ring", 0, 300);
    AddCheck(this, rows, IDC_ORING_REPLACED, "Replaced");
    AddEdit(this, rows, IDC_DIP_TUBE, "Dip Tube", 0, 300);
    AddCheck(this, rows, IDC_DIP_TUBE_REPLACED, "Replaced");
    AddEdit(this, rows, IDC_THREADS, "Threads", 0, 300);
    rows->AddSpacer(0);
    AddEdit(this, rows, IDC_SERVICE, "Service Needed", 0, 300);
    rows->AddSpacer(0);
    top->Add(rows, 0, wxALL | wxEXPAND, 6);
    SetSizer(top);
}

void CPSIFormValvePage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    DDX_Text(pDX, IDC_BURST_DISC, form.m_strBurstDisc);
    DDX_Text(pDX, IDC_ORING, form.m_strORing);
    DDX_Text(pDX, IDC_DIP_TUBE, form.m_strDipTube);
    DDX_Text(pDX, IDC_THREADS, form.m_strValveThreads);
    DDX_Text(pDX, IDC_SERVICE, form.m_strServiceNeeded);
    DDX_Check(pDX, IDC_BURST_DISC_REPLACED, form.m_nBurstDiscReplaced);
    DDX_Check(pDX, IDC_ORING_REPLACED, form.m_nORingReplaced);
    DDX_Check(pDX, IDC_DIP_TUBE_REPLACED, form.m_nDipTubeReplaced);
}
