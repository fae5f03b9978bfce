/*
 * Shows the shipment entry dialog. A placeholder stands where the grid goes, and at the side are
 * the serial field, the kind radios, the ship date, the comment, the count and the buttons. Each
 * serial entered goes with its kind to ShipmentEntry, which fills the grid. The buttons hand their
 * work to ShipmentEntry too, then refresh the count and give the focus back to the serial field
 * for the next scan. m_entry gets the grid by reference, and members are built in declaration
 * order. m_grid is declared before m_entry, so the grid already exists when m_entry is made.
 */
#include "editors/ui/ShipmentEntryDlg.h"

#include "base/OleDateTime.h"
#include "grid/ui/GridWindow.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CShipmentEntryDlg::CShipmentEntryDlg(wxWindow* parent, CDatabaseConnection* connection)
    : CDialog(parent, "Shipment Entry"), m_entry(connection, m_grid)
{
    // Every border and space in the layout uses this one DIP-scaled gap.
    const int gap = FromDIP(6);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // The grid takes this control's place when the dialog opens.
    top->Add(new wxStaticText(this, IDC_GRID, wxString(), wxDefaultPosition,
                              FromDIP(wxSize(340, 320)), wxBORDER_SUNKEN),
             1, wxEXPAND | wxALL, gap);

    auto* side = new wxBoxSizer(wxVERTICAL);
    auto* serialBox = new wxStaticBoxSizer(wxVERTICAL, this, "Serial Number");
    // Controls inside a wxStaticBoxSizer are children of its static box, not of the dialog.
    m_serial = new wxTextCtrl(serialBox->GetStaticBox(), IDC_SERIAL_NUMBER, wxString(),
                              wxDefaultPosition, FromDIP(wxSize(220, -1)), wxTE_PROCESS_ENTER);
    serialBox->Add(m_serial, 0, wxEXPAND | wxALL, gap);
    const std::pair<int, const char*> kinds[] = {
        {IDC_MAIN_UNIT, "Main Unit"},
        {IDC_PROBE, "Probe"},
        {IDC_CALIBRATION_STANDARD, "Calibration Standard"}};
    // Only the first radio carries wxRB_GROUP, so the three form one group in which one is checked
    // at a time.
    for (int i = 0; i < 3; ++i)
    {
        m_kinds[i] = new wxRadioButton(serialBox->GetStaticBox(), kinds[i].first, kinds[i].second,
                                       wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        serialBox->Add(m_kinds[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    }
    side->Add(serialBox, 0, wxEXPAND | wxBOTTOM, gap);

    auto* infoBox = new wxStaticBoxSizer(wxVERTICAL, this, "Shipment Info");
    wxWindow* info = infoBox->GetStaticBox();
    infoBox->Add(new wxStaticText(info, wxID_ANY, "Ship Date"), 0, wxLEFT | wxRIGHT, gap);
    m_shipDate = new wxDatePickerCtrl(info, IDC_SHIP_DATE);
    infoBox->Add(m_shipDate, 0, wxEXPAND | wxALL, gap);
    infoBox->Add(new wxStaticText(info, wxID_ANY, "Comment"), 0, wxLEFT | wxRIGHT, gap);
    m_comment = new wxComboBox(info, IDC_COMMENT, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxCB_DROPDOWN);
    infoBox->Add(m_comment, 0, wxEXPAND | wxALL, gap);
    // ShowCount replaces this text in OnInitDialog and after each change.
    m_count = new wxStaticText(info, IDC_COUNT, "Records Currently Selected: 0");
    infoBox->Add(m_count, 0, wxALL, gap);
    infoBox->Add(new wxButton(info, IDC_SET_SHIPMENT_INFO, "Set Shipment Info"), 0,
                 wxEXPAND | wxALL, gap);
    side->Add(infoBox, 0, wxEXPAND | wxBOTTOM, gap);

    side->Add(new wxButton(this, IDC_REMOVE_ALL, "Remove All Records"), 0, wxEXPAND | wxBOTTOM,
              gap);
    side->Add(new wxButton(this, IDC_DELETE_CURRENT, "Delete Current Record"), 0,
              wxEXPAND | wxBOTTOM, gap);
    side->AddStretchSpacer();
    // Close carries wxID_CANCEL, so the dialog's standard cancel handling closes it. No wxID_OK
    // button is made.
    side->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxEXPAND);
    top->Add(side, 0, wxEXPAND | wxALL, gap);
    // The 340x320 placeholder gives the grid its starting share of the fitted dialog.
    SetSizerAndFit(top);
    CentreOnParent();

    // wxTE_PROCESS_ENTER makes Enter arrive here as a text-enter event rather than going to the
    // dialog's default handling.
    m_serial->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnSerialNumberEntered(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetShipmentInfo(); }, IDC_SET_SHIPMENT_INFO);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveAllRecords(); }, IDC_REMOVE_ALL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteCurrentRecord(); }, IDC_DELETE_CURRENT);
}

CShipmentEntryDlg::~CShipmentEntryDlg()
{
    // The grid's window refers to the grid, which is a member and goes
    // before wx would destroy the children: they go first.
    DestroyChildren();
}

BOOL CShipmentEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This needs the IDC_GRID placeholder that the constructor made, so it runs after the base
    // class has set up the dialog.
    AttachGrid(m_grid, this, IDC_GRID);
    m_grid.SetUniformRowHeight(1);
    m_shipDate->SetValue(wxDateTime::Today());
    // The combo holds both stock comments and starts on the initial QC one. It is a drop-down, so
    // other text can still be typed.
    m_comment->Append(ShipmentEntry::kInitialQC);
    m_comment->Append(ShipmentEntry::kRepairQC);
    m_comment->SetValue(ShipmentEntry::kInitialQC);
    ShowCount();
    m_serial->SetFocus();
    return TRUE;
}

int CShipmentEntryDlg::GetSerialNumberKind() const
{
    // This returns the index of the first checked radio. If none is checked, it falls back to 0,
    // the main unit.
    for (int i = 0; i < 3; ++i)
        if (m_kinds[i]->GetValue())
            return i;
    return 0;
}

void CShipmentEntryDlg::SetSerialNumberKind(int kind)
{
    // An index outside 0..2 is ignored and leaves the selection as it was.
    if (kind >= 0 && kind < 3)
        m_kinds[kind]->SetValue(true);
}

void CShipmentEntryDlg::ShowCount()
{
    m_count->SetLabel(ToWx(m_entry.CountText()));
}

void CShipmentEntryDlg::OnOK()
{
    // The dialog has no OK button: Enter serves the serial number field
    // only, and never closes the dialog.
    if (FindFocus() == m_serial)
        OnSerialNumberEntered();
}

void CShipmentEntryDlg::OnSerialNumberEntered()
{
    const CString serial = FromWx(m_serial->GetValue());
    // The count is redrawn only when AddSerialNumber reports success.
    if (m_entry.AddSerialNumber(serial, GetSerialNumberKind()))
        ShowCount();
    // Ready for the next scan, whatever became of this one.
    m_serial->Clear();
}

void CShipmentEntryDlg::OnSetShipmentInfo()
{
    const wxDateTime day = m_shipDate->GetValue();
    // wxDateTime months count from 0 and COleDateTime months from 1. For example, May has
    // GetMonth() 4, which becomes 5. The time is set to midnight.
    const COleDateTime shipDate(day.GetYear(), static_cast<int>(day.GetMonth()) + 1, day.GetDay(),
                                0, 0, 0);
    m_entry.SetShipmentInfo(shipDate, FromWx(m_comment->GetValue()));
    m_serial->SetFocus();
}

void CShipmentEntryDlg::OnRemoveAllRecords()
{
    m_entry.RemoveAllRecords();
    ShowCount();
    m_serial->SetFocus();
}

void CShipmentEntryDlg::OnDeleteCurrentRecord()
{
    m_entry.DeleteCurrentRecord();
    // After a delete the grid is redrawn here. Remove All refreshes only the count.
    m_grid.RedrawAll();
    ShowCount();
    m_serial->SetFocus();
}
