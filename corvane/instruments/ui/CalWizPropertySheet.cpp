#include "instruments/ui/CalWizPropertySheet.h"

#include <algorithm>

CCalWizPropertySheet::CCalWizPropertySheet(wxWindow* parent)
    : CPropertySheet(parent, "Calibration Wizard")
{
    SetWizardMode();
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent& event)
         {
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
