#include "ui/HydroAcqTestDlg.h"

CHydroAcqTestDlg::CHydroAcqTestDlg(wxWindow* parent, IHydroTestInputs& inputs, int jacketCount,
                                   int jacketEnableMask)
    : CDialog(parent, "Hydro Test"), m_inputs(inputs), m_sequence(jacketCount, jacketEnableMask)
{
}

CHydroAcqTestDlg::~CHydroAcqTestDlg() = default;

INT_PTR CHydroAcqTestDlg::DoModal()
{
    return CDialog::DoModal();
}

BOOL CHydroAcqTestDlg::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

void CHydroAcqTestDlg::OnTimer(wxTimerEvent&) {}
void CHydroAcqTestDlg::OnButton(wxCommandEvent&) {}
void CHydroAcqTestDlg::OnSizeEvent(wxSizeEvent&) {}
void CHydroAcqTestDlg::StartTimer() {}
void CHydroAcqTestDlg::StopTimerIfDone() {}
void CHydroAcqTestDlg::ShowSequence() {}
