/*
 * Gives a property page help on its controls from its help table, and applies the dialog colours
 * each time the page becomes active.
 */
#include "server/ui/PropertyPageHelp.h"

#include "server/ui/DialogColours.h"

#include <wx/cshelp.h>
#include <wx/utils.h>

CPropertyPageHelp::CPropertyPageHelp(const wxString& caption,
                                     std::vector<std::pair<int, DWORD>> helpTable, int pageId)
    : CPropertyPage(caption, pageId), m_help(std::move(helpTable))
{
    Bind(wxEVT_HELP, &CPropertyPageHelp::OnHelp, this);
}

BOOL CPropertyPageHelp::OnSetActive()
{
    ApplyDialogColours(*this);
    return CPropertyPage::OnSetActive();
}

bool CPropertyPageHelp::HelpOnControl(int controlId, bool shiftDown)
{
    const bool onSheet = GetSheet() != nullptr;
    // The help is told whether the page sits on a sheet.
    const bool shown = m_help.ShowHelp(controlId, shiftDown, onSheet);
    // The sheet's own context help (the pointer that asks which control).
    if (m_help.AskedForContextHelp())
        wxContextHelp contextHelp(GetParent());
    return shown;
}

void CPropertyPageHelp::OnHelp(wxHelpEvent& event)
{
    wxWindow* control = wxDynamicCast(event.GetEventObject(), wxWindow);
    // Events not from a window, or help that was not shown, go on to the next handler.
    if (control == nullptr || !HelpOnControl(control->GetId(), wxGetKeyState(WXK_SHIFT)))
        event.Skip();
}
