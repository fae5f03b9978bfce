/*
 * Lays out three labelled text fields in a two-column grid above an OK/Cancel row. DoDataExchange
 * moves the two frequencies as doubles and the step count as text between the fields and the
 * public members. Set the members before DoModal to fill the fields, and read them after IDOK.
 */
#include "program/panes/ScanFrequencyDlg.h"

#include "ui/DataExchange.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr int kScanFrequencyMargin = 10;
}

CScanFrequencyDlg::CScanFrequencyDlg(wxWindow* parent) : CDialog(parent, "Frequency Scan")
{
    // Two columns, label then field, with a vertical gap of half the margin and a horizontal gap
    // of the full margin.
    auto* grid = new wxFlexGridSizer(2, kScanFrequencyMargin / 2, kScanFrequencyMargin);
    const std::pair<const char*, int> fields[] = {
        {"Starting frequency (Hz):", IDC_START_FREQUENCY},
        {"Ending frequency (Hz):", IDC_END_FREQUENCY},
        {"Scan steps:", IDC_SCAN_STEPS},
    };
    for (const auto& [label, id] : fields)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(140, -1)));
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL, kScanFrequencyMargin);
    // OK is the default button: Enter in a field confirms the scan.
    top->Add(CreateOkCancelRow(kScanFrequencyMargin), 0,
             wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, kScanFrequencyMargin);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CScanFrequencyDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_START_FREQUENCY, m_dStartFrequency);
    DDX_Text(pDX, IDC_END_FREQUENCY, m_dEndFrequency);
    // The steps stay text, so any input passes; the frequencies must parse as doubles, and a field
    // that does not parse keeps the dialog open.
    DDX_Text(pDX, IDC_SCAN_STEPS, m_strScanSteps);
}
