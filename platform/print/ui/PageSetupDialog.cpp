/*
 * Builds a Print Setup dialog with rows for the printer, paper and orientation over its own copy
 * of the settings. The constructor lays out the controls and then calls TransferDataToWindow to
 * show the copy. TransferDataFromWindow writes the choices back into that copy only, which the
 * caller reads through GetDevMode. The paper list's positions match kPapers, so a selection index
 * maps straight to a paper code.
 */
#include "print/ui/PageSetupDialog.h"

#include "print/ui/PrinterChoice.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
struct PaperChoice
{
    short paper;
    const char* name;
};
// The order here is the order in the paper list, and its first entry is the fallback selection.
constexpr PaperChoice kPapers[] = {
    {DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"}, {DMPAPER_A4, "A4"}};
} // namespace

CPageSetupDialog::CPageSetupDialog(wxWindow* parent, const CDevMode& devMode,
                                   const std::vector<CPrinterInfo>& printers)
    : wxDialog(parent, wxID_ANY, "Print Setup"), m_devMode(devMode)
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    m_pPrinter = CPrinterChoice::AddRow(this, grid, printers);
    grid->Add(new wxStaticText(this, wxID_ANY, "Paper si&ze:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pPaper = new wxChoice(this, wxID_ANY);
    for (const PaperChoice& paper : kPapers)
        m_pPaper->Append(paper.name);
    grid->Add(m_pPaper, 1, wxEXPAND);
    m_pPortrait = new wxRadioButton(this, wxID_ANY, "P&ortrait", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
    m_pLandscape = new wxRadioButton(this, wxID_ANY, "L&andscape");
    grid->Add(m_pPortrait);
    grid->Add(m_pLandscape);
    grid->AddGrowableCol(1);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    TransferDataToWindow();
}

bool CPageSetupDialog::TransferDataToWindow()
{
    m_pPrinter->Choose(m_devMode.m_strDeviceName);
    // Index 0 is always selected first and a later match overrides it: for A4, Letter is selected
    // at i = 0 and A4 at i = 2. A paper not in the list stays on Letter.
    for (std::size_t i = 0; i < std::size(kPapers); ++i)
        if (kPapers[i].paper == m_devMode.dmPaperSize || i == 0)
            m_pPaper->SetSelection(static_cast<int>(i));
    m_pPortrait->SetValue(!m_devMode.IsLandscape());
    m_pLandscape->SetValue(m_devMode.IsLandscape());
    return true;
}

bool CPageSetupDialog::TransferDataFromWindow()
{
    m_pPrinter->TakeChoice(m_devMode.m_strDeviceName);
    const int paper = m_pPaper->GetSelection();
    // A choice with nothing selected returns -1, which the bounds check skips, leaving the paper
    // unchanged.
    if (paper >= 0 && paper < static_cast<int>(std::size(kPapers)))
        m_devMode.SetPaper(kPapers[paper].paper);
    m_devMode.dmOrientation = m_pLandscape->GetValue() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return true;
}
