/*
 * Routes F1 and the context menu to CHelpContext lookups by control id, records each control's
 * status line for ApplyToolTips, and colours the dialog after each show. HelpOnControl is the
 * shared path into m_help.ShowHelp.
 */
#include "server/ui/DialogHelp.h"

#include "server/ui/DialogColours.h"

#include "ui/WxText.h"

#include <wx/cshelp.h>
#include <wx/utils.h>

CDialogHelp::CDialogHelp(wxWindow* parent, const wxString& title,
                         std::vector<std::pair<int, DWORD>> helpTable)
    : CDialog(parent, title), m_help(std::move(helpTable))
{
    Bind(wxEVT_HELP, &CDialogHelp::OnHelp, this);
    Bind(wxEVT_CONTEXT_MENU, &CDialogHelp::OnContextMenu, this);
}

void CDialogHelp::ApplyToolTips(const std::map<int, CString>& texts, bool firstAsTip)
{
    for (const auto& [id, text] : texts)
    {
        wxWindow* control = FindWindow(id);
        if (control == nullptr)
            continue;
        const auto [status, tip] = CHelpContext::SplitToolTip(text, firstAsTip);
        // The hover handler reads m_status at enter time, so a later call for the same id changes
        // what it shows.
        m_status[id] = status;
        if (!tip.IsEmpty())
            control->SetToolTip(ToWx(tip));
        control->Bind(wxEVT_ENTER_WINDOW,
                      [this, id](wxMouseEvent& event)
                      {
                          m_strStatus = m_status[id];
                          // Skip lets the event go on to other handlers.
                          event.Skip();
                      });
    }
}

bool CDialogHelp::Show(bool show)
{
    // Showing runs OnInitDialog, where some dialogs make their controls.
    const bool changed = CDialog::Show(show);
    if (show)
        ApplyDialogColours(*this);
    return changed;
}

bool CDialogHelp::HelpOnControl(int controlId, bool shiftDown)
{
    // A dialog is no page of a property sheet.
    return m_help.ShowHelp(controlId, shiftDown, false);
}

void CDialogHelp::OnHelp(wxHelpEvent& event)
{
    wxWindow* control = wxDynamicCast(event.GetEventObject(), wxWindow);
    // The event is skipped when the control has no help entry, so it goes on to the parent.
    if (control == nullptr || !HelpOnControl(control->GetId(), wxGetKeyState(WXK_SHIFT)))
        event.Skip();
}

void CDialogHelp::OnContextMenu(wxContextMenuEvent& event)
{
    const wxPoint at = ScreenToClient(event.GetPosition());
    for (wxWindow* child : GetChildren())
        if (child->GetRect().Contains(at))
        {
            // The first child under the point answers, whether its help is found or not; a point
            // over no child is passed on.
            HelpOnControl(child->GetId(), wxGetKeyState(WXK_SHIFT));
            return;
        }
    event.Skip();
}
