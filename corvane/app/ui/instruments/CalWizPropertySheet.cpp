#include "instruments/CalWizPropertySheet.h"

#include "ui/PropertyPage.h"

#include <algorithm>

CCalWizPropertySheet::CCalWizPropertySheet(wxWindow* parent)
    : CPropertySheet(parent, "Calibration Wizard")
{
    SetWizardMode();
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent& event)
         {
             FitLargestPage();
             MoveToCorner();
             event.Skip();
         });
}

void CCalWizPropertySheet::MoveToCorner()
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
    {
        CentreOnScreen();
        return;
    }
    const wxRect area = parent->GetScreenRect();
    const wxSize size = GetSize();
    Move(std::max(0, area.GetRight() - size.x - kCornerGap),
         std::max(0, area.GetBottom() - size.y - kCornerGap));
}

void CCalWizPropertySheet::FitLargestPage()
{
    if (GetPageCount() == 0)
        return;
    // The page area holds one shown page at a time; it is made as large as
    // the largest page so the sheet keeps its size from page to page.
    wxSize largest;
    for (int i = 0; i < GetPageCount(); ++i)
        largest.IncTo(GetPage(i)->GetBestSize());
    wxWindow* area = GetPage(0)->GetParent();
    area->SetMinSize(largest);
    area->InvalidateBestSize();
    InvalidateBestSize();
    Fit();
    Layout();
}
