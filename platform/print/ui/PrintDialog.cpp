#include "print/ui/PrintDialog.h"

#include "print/PrintInfo.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

CPrintDialog::CPrintDialog(wxWindow* parent, CPrintInfo& info,
                           const std::vector<CPrinterInfo>& printers)
    : wxDialog(parent, wxID_ANY, "Print"), m_info(info), m_printers(printers)
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->Add(new wxStaticText(this, wxID_ANY, "&Printer:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pPrinter = new wxChoice(this, wxID_ANY);
    for (const CPrinterInfo& printer : m_printers)
        m_pPrinter->Append(ToWx(printer.m_strName));
    grid->Add(m_pPrinter, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Copies:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pCopies = new wxSpinCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 1, 999, 1);
    grid->Add(m_pCopies);
    m_pAll = new wxRadioButton(this, wxID_ANY, "&All pages", wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
    m_pRange = new wxRadioButton(this, wxID_ANY, "Pa&ges from");
    grid->Add(m_pAll);
    grid->AddSpacer(0);
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    const int maxPage = static_cast<int>(std::max(m_info.GetMinPage(), m_info.GetMaxPage()));
    const int minPage = static_cast<int>(m_info.GetMinPage());
    m_pFrom = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             minPage, maxPage, minPage);
    m_pTo = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                           minPage, maxPage, maxPage);
    range->Add(m_pFrom);
    range->Add(new wxStaticText(this, wxID_ANY, "to"), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    range->Add(m_pTo);
    grid->Add(m_pRange, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(range);
    grid->AddGrowableCol(1);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    TransferDataToWindow();
}

bool CPrintDialog::TransferDataToWindow()
{
    int selection = 0;
    for (std::size_t i = 0; i < m_printers.size(); ++i)
        if (m_printers[i].m_strName == m_info.m_devMode.m_strDeviceName)
            selection = static_cast<int>(i);
    if (!m_printers.empty())
        m_pPrinter->SetSelection(selection);
    m_pCopies->SetValue(std::max<int>(1, m_info.m_devMode.dmCopies));
    m_pAll->SetValue(true);
    m_pFrom->SetValue(static_cast<int>(m_info.GetFromPage()));
    m_pTo->SetValue(static_cast<int>(m_info.GetToPage()));
    return true;
}

bool CPrintDialog::TransferDataFromWindow()
{
    const int printer = m_pPrinter->GetSelection();
    if (printer >= 0 && printer < static_cast<int>(m_printers.size()))
        m_info.m_devMode.m_strDeviceName = m_printers[static_cast<std::size_t>(printer)].m_strName;
    m_info.m_devMode.dmCopies = static_cast<short>(m_pCopies->GetValue());
    if (m_pRange->GetValue())
    {
        const int from = std::min(m_pFrom->GetValue(), m_pTo->GetValue());
        const int to = std::max(m_pFrom->GetValue(), m_pTo->GetValue());
        m_info.SetFromPage(static_cast<UINT>(from));
        m_info.SetToPage(static_cast<UINT>(to));
    }
    else
    {
        m_info.SetFromPage(m_info.GetMinPage());
        m_info.SetToPage(m_info.GetMaxPage());
    }
    return true;
}
