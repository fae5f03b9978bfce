/*
 * Builds the Print dialog with rows for the printer, copies, and all pages or a page range. It
 * holds the caller's CPrintInfo by reference, so TransferDataFromWindow writes the printer, copies
 * and page range straight into the job's information. The constructor takes the spin ranges from
 * the info's minimum and maximum pages and disables the range controls when PD_NOPAGENUMS is
 * passed.
 */
#include "print/ui/PrintDialog.h"

#include "print/PrintInfo.h"
#include "print/ui/PrinterChoice.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <initializer_list>

CPrintDialog::CPrintDialog(wxWindow* parent, CPrintInfo& info,
                           const std::vector<CPrinterInfo>& printers, unsigned long flags)
    : wxDialog(parent, wxID_ANY, "Print"), m_info(info),
      m_bPageNumbers((flags & PD_NOPAGENUMS) == 0)
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    m_pPrinter = CPrinterChoice::AddRow(this, grid, printers);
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
    // The maximum is raised to at least the minimum so the spin range stays valid; a minimum of 1
    // with a maximum of 0 gives the range 1 to 1.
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
    // With PD_NOPAGENUMS the range controls stay visible but disabled, so only All pages can be
    // chosen.
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_pRange, m_pFrom, m_pTo})
        window->Enable(m_bPageNumbers);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    TransferDataToWindow();
}

bool CPrintDialog::TransferDataToWindow()
{
    m_pPrinter->Choose(m_info.m_devMode.m_strDeviceName);
    // A stored copy count of zero or less is shown as 1, the spin control's lowest value.
    m_pCopies->SetValue(std::max<int>(1, m_info.m_devMode.dmCopies));
    // The dialog always opens on All pages, even when the info already holds a narrower range.
    m_pAll->SetValue(true);
    m_pFrom->SetValue(static_cast<int>(m_info.GetFromPage()));
    m_pTo->SetValue(static_cast<int>(m_info.GetToPage()));
    return true;
}

bool CPrintDialog::TransferDataFromWindow()
{
    m_pPrinter->TakeChoice(m_info.m_devMode.m_strDeviceName);
    // The spin control is limited to 1 to 999, so the value fits the short field.
    m_info.m_devMode.dmCopies = static_cast<short>(m_pCopies->GetValue());
    if (m_bPageNumbers && m_pRange->GetValue())
    {
        // A reversed range is put in order: From 5 and To 2 prints pages 2 to 5.
        const int from = std::min(m_pFrom->GetValue(), m_pTo->GetValue());
        const int to = std::max(m_pFrom->GetValue(), m_pTo->GetValue());
        m_info.SetFromPage(static_cast<UINT>(from));
        m_info.SetToPage(static_cast<UINT>(to));
    }
    else
    {
        // All pages, or a dialog without page numbers, prints from the minimum to the maximum
        // page.
        m_info.SetFromPage(m_info.GetMinPage());
        m_info.SetToPage(m_info.GetMaxPage());
    }
    return true;
}
