/*
 * Programs serial numbers one after another. Program runs OnOK, which reads the field, sends the
 * number, reads it back, writes the outcome into the result label and leaves the dialog open for
 * the next number.
 */
#include "instruments/ui/ProgramSerialNumberDlg.h"

#include "base/MessageBox.h"
#include "instruments/CorvaneLink.h"
#include "ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CProgramSerialNumberDlg::CProgramSerialNumberDlg(wxWindow* parent, CCorvaneLink& link)
    : CDialog(parent, "Program Serial Number"), m_link(link)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Next serial number"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        new wxTextCtrl(this, kIdNextSerial, wxEmptyString, wxDefaultPosition, wxSize(120, -1)));
    grid->Add(new wxStaticText(this, wxID_ANY, "Result"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, kIdResult, wxEmptyString, wxDefaultPosition, wxSize(260, -1)));
    top->Add(grid, 0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Program"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
}

void CProgramSerialNumberDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kIdNextSerial, m_nNextSerialNumber);
    DDX_Text(pDX, kIdResult, m_strResult);
}

void CProgramSerialNumberDlg::OnOK()
{
    // A field that fails to convert returns before the unit is touched.
    if (!UpdateData(TRUE))
        return;
    // Only the low 16 bits are sent: 70000 goes out as 4464.
    const WORD sent = static_cast<WORD>(m_nNextSerialNumber & 0xFFFF);
    // The result of this call is not checked; the read-back alone decides the outcome.
    m_link.ProgramSerialNumber(sent);
    // A unit that does not answer the read-back has told nothing: its
    // "no answer" (65535) must not pass for a programmed 65535.
    WORD read = 0xFFFF;
    const bool answered = m_link.TryReadSerialNumber(read);
    if (answered && read == sent)
    {
        // %05d pads to five digits, so 42 shows as "A00042"; the counter moves on only when the
        // read-back matches.
        m_strResult.Format("OK: A%05d", static_cast<int>(sent));
        ++m_nNextSerialNumber;
    }
    else
    {
        AfxMessageBox("Error programming serial number.");
        // When the unit gave no answer, the value shown is the preset 65535.
        m_strResult.Format("Failed on: A%05d, retured: A%05d", static_cast<int>(sent),
                           static_cast<int>(read));
    }
    // Pushes the result, and the advanced number after a success, back into the fields.
    UpdateData(FALSE);
}
