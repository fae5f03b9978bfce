#pragma once
// The base of the label server's dialogs: F1 or the context menu on a
// control shows that control's help topic (CHelpContext), the controls'
// texts give their tool tips and status lines, and the dialog shows in the
// dialog colours of "Qlab.ini".

#include "server/ui/HelpContext.h"
#include "ui/Dialog.h"

#include <map>

class CDialogHelp : public CDialog
{
public:
    CDialogHelp(wxWindow* parent, const wxString& title,
                std::vector<std::pair<int, DWORD>> helpTable);

    CHelpContext& GetHelp() { return m_help; }
    // Gives each control whose id the map holds its tip (the text after the
    // line feed); the status line of the control under the pointer is kept
    // for the frame to show.
    void ApplyToolTips(const std::map<int, CString>& texts, bool firstAsTip = false);
    const CString& GetStatusLine() const { return m_strStatus; }
    // Help on the control with that id, as F1 on it would.
    bool HelpOnControl(int controlId, bool shiftDown = false);
    // Shown with its controls in place, then coloured.
    bool Show(bool show = true) override;

private:
    void OnHelp(wxHelpEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    CHelpContext m_help;
    std::map<int, CString> m_status;
    CString m_strStatus;
};
