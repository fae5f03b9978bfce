/*
 * Builds a dialog with a prompt, a CListWindow of printer names and an OK/Cancel row. OnInitDialog
 * fills the list, and OnOK returns the selected name. The printer passed in starts selected when
 * it is listed. A double click in the list goes through OnOK.
 */
#include "server/ui/PrinterChoiceDlg.h"

#include "print/FilePrinter.h"
#include "printing/PrinterDiscovery.h"
#include "server/ui/ListWindow.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

CPrinterChoiceDlg::CPrinterChoiceDlg(wxWindow* parent, const CString& current)
    : CDialogHelp(parent, "Printer", {{IDC_PRINTERS, 0x20000 + IDC_PRINTERS}, {0, 0}}),
      m_strCurrent(current)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Print the label on:"), 0,
                wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    // Cells 220 wide in a list at least 240 wide give one column at the minimum size.
    m_pList = new CListWindow(this, IDC_PRINTERS, FromDIP(wxSize(220, 22)));
    m_pList->SetMinSize(FromDIP(wxSize(240, 160)));
    column->Add(m_pList, 1, wxEXPAND | wxALL, FromDIP(12));
    column->Add(CreateOkCancelRow(FromDIP(8)), 0, wxALIGN_RIGHT | wxALL, FromDIP(12));
    SetSizerAndFit(column);
    // A double click in the list chooses, as OK does.
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
}

BOOL CPrinterChoiceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::vector<PrinterDiscovery::PrinterEntry> entries;
    PrinterDiscovery::EnumLabelPrinters(
        PrinterDiscovery::kEnumFamily | PrinterDiscovery::kEnumOthers, &entries);
    std::vector<CString> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    // The file printer stands in for a printer wherever there is none.
    if (std::find(names.begin(), names.end(), CString(CFilePrinter::kName)) == names.end())
        names.push_back(CFilePrinter::kName);
    m_pList->SetEntries(names);
    // With no match, the first entry stays selected, because SetEntries clamps the initial -1 to
    // 0.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == m_strCurrent)
            m_pList->SetSelection(static_cast<int>(i));
    ApplyToolTips({{IDC_PRINTERS, "The printers this label can be printed on\nChoose a printer"}});
    return TRUE;
}

void CPrinterChoiceDlg::OnOK()
{
    const int selected = m_pList->GetSelection();
    const std::vector<CString>& names = m_pList->GetEntries();
    if (selected >= 0 && selected < static_cast<int>(names.size()))
        m_strChoice = names[static_cast<size_t>(selected)];
    // No choice closes as Cancel, so the caller sees IDOK only with a printer name.
    EndDialog(m_strChoice.IsEmpty() ? IDCANCEL : IDOK);
}
