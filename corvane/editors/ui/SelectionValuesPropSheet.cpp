/*
 * Builds the "Additional Selection Values" sheet with one page for each entry of kPages, all
 * sharing one connection. When the dialog starts, it hides Cancel and stretches OK across the
 * sheet.
 */
#include "editors/ui/SelectionValuesPropSheet.h"

#include "editors/ui/SelectionValuesPropPage.h"

#include <wx/button.h>

CSelectionValuesPropSheet::CSelectionValuesPropSheet(wxWindow* parent, const wxString& caption,
                                                     CDatabaseConnection* connection)
    : CPropertySheet(parent, caption)
{
    // Pages follow the order of kPages, so index 7 is the Gas page with value type 8.
    for (const PageKind& kind : kPages)
        AddPage(std::make_unique<CSelectionValuesPropPage>(kind.title, kind.valueType, connection));
    Bind(wxEVT_INIT_DIALOG, &CSelectionValuesPropSheet::OnInitDialog, this);
}

CSelectionValuesPropPage* CSelectionValuesPropSheet::GetValuesPage(int index) const
{
    // The cast holds because the constructor adds only CSelectionValuesPropPage pages.
    return static_cast<CSelectionValuesPropPage*>(GetPage(index));
}

void CSelectionValuesPropSheet::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    if (wxWindow* cancel = FindWindow(wxID_CANCEL))
        cancel->Hide();
    if (wxWindow* ok = FindWindow(wxID_OK))
    {
        // Only the minimum width changes, to the client width less 10 DIPs; the button keeps its
        // height.
        ok->SetMinSize(wxSize(GetClientSize().x - FromDIP(10), ok->GetSize().y));
        Layout();
    }
}
