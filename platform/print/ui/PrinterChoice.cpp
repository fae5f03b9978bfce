/*
 * Lists the printers by name and maps between the list's selection and a settings device name. The
 * list keeps its own copy of the printers, so a selection index is an index into m_printers.
 */
#include "print/ui/PrinterChoice.h"

#include "ui/WxText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CPrinterChoice::CPrinterChoice(wxWindow* parent, const std::vector<CPrinterInfo>& printers)
    : wxChoice(parent, wxID_ANY), m_printers(printers)
{
    for (const CPrinterInfo& printer : m_printers)
        Append(ToWx(printer.m_strName));
}

CPrinterChoice* CPrinterChoice::AddRow(wxWindow* parent, wxFlexGridSizer* grid,
                                       const std::vector<CPrinterInfo>& printers)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, "&Printer:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* choice = new CPrinterChoice(parent, printers);
    grid->Add(choice, 1, wxEXPAND);
    return choice;
}

void CPrinterChoice::Choose(const CString& deviceName)
{
    // With no printers nothing is selected, so GetSelection stays wxNOT_FOUND and TakeChoice
    // leaves the name alone.
    if (m_printers.empty())
        return;
    int selection = 0;
    // There is no break, so with duplicate names the last match is chosen; with no match the first
    // printer stays chosen.
    for (std::size_t i = 0; i < m_printers.size(); ++i)
        if (m_printers[i].m_strName == deviceName)
            selection = static_cast<int>(i);
    SetSelection(selection);
}

void CPrinterChoice::TakeChoice(CString& deviceName) const
{
    const int printer = GetSelection();
    if (printer >= 0 && printer < static_cast<int>(m_printers.size()))
        deviceName = m_printers[static_cast<std::size_t>(printer)].m_strName;
}
