/*
 * Shows a frequency field with its "Hz" unit and OK/Cancel buttons; DoDataExchange carries the
 * field's text to and from m_dFrequency with no range check of its own.
 */
#include "instruments/ui/OscillatorFrequencyDlg.h"

#include "instruments/CorvaneLink.h"
#include "ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

COscillatorFrequencyDlg::COscillatorFrequencyDlg(wxWindow* parent)
    : CDialog(parent, "Oscillator Frequency")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Frequency"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             8);
    // The field carries kIdFrequency, the id DoDataExchange uses to find it.
    row->Add(new wxTextCtrl(this, kIdFrequency, wxEmptyString, wxDefaultPosition, wxSize(120, -1)));
    row->Add(new wxStaticText(this, wxID_ANY, "Hz"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    top->Add(row, 0, wxALL, 10);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
}

void COscillatorFrequencyDlg::DoDataExchange(CDataExchange* pDX)
{
    // A plain input: the link tells a frequency the unit cannot make.
    DDX_Text(pDX, kIdFrequency, m_dFrequency);
}
