/*
 * Asks for the number of flash cycles in a single text field with OK/Cancel buttons;
 * DoDataExchange moves the text into m_nFlashCycles as an integer, and the dialog itself sends
 * nothing to the unit.
 */
#include "instruments/ui/ProgramNoOfFlashCyclesDlg.h"

#include "ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CProgramNoOfFlashCyclesDlg::CProgramNoOfFlashCyclesDlg(wxWindow* parent)
    : CDialog(parent, "Program Number of Flash Cycles")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Number of flash cycles"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // The field's id kIdCycles is the one DoDataExchange binds to m_nFlashCycles.
    row->Add(new wxTextCtrl(this, kIdCycles, wxEmptyString, wxDefaultPosition, wxSize(120, -1)));
    top->Add(row, 0, wxALL, 10);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
}

void CProgramNoOfFlashCyclesDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kIdCycles, m_nFlashCycles);
}
