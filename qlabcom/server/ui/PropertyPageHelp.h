#pragma once
// The base of the label server's property pages: help on a control as in
// CDialogHelp; with Shift down the sheet's context help is asked for
// instead. A page shows in the dialog colours of "Qlab.ini".

#include "server/ui/HelpContext.h"
#include "ui/PropertyPage.h"

class CPropertyPageHelp : public CPropertyPage
{
public:
    CPropertyPageHelp(const wxString& caption, std::vector<std::pair<int, DWORD>> helpTable,
                      int pageId = 0);

    CHelpContext& GetHelp() { return m_help; }
    bool HelpOnControl(int controlId, bool shiftDown = false);
    // Coloured before it shows; a page that overrides this calls it.
    BOOL OnSetActive() override;

private:
    void OnHelp(wxHelpEvent& event);

    CHelpContext m_help;
};
