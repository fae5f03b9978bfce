#pragma once
// What every page of the two form sheets shares: the values the sheet edits,
// the program's services, and the lock of a stored inspection, applied after
// the values are shown. Cancel, Escape or the close box on a sheet that
// shows anything entered or changed since its pages were first shown asks
// first: Yes saves it as OK does, No drops it, Cancel goes back to the form.

#include "ui/PropertyPage.h"

#include <wx/string.h>

#include <optional>
#include <vector>

class CInspectionFormEdit;
class IInspectionFormHost;

class CFormPage : public CPropertyPage
{
public:
    static constexpr const char* kUnsavedQuestion =
        "What was entered on this form has not been saved.\n\nYes saves it now, No closes the "
        "form without saving it, Cancel goes back to the form.";

    CFormPage(const wxString& caption, CInspectionFormEdit& edit, IInspectionFormHost& host);

    BOOL OnInitDialog() override;
    // The first time, remembers what the page shows.
    BOOL OnSetActive() override;
    BOOL OnQueryCancel() override;

    // True when the page shows anything else than when it was first shown.
    bool HasEntries() const;

protected:
    CInspectionFormEdit& m_edit;
    IInspectionFormHost& m_host;

private:
    bool SheetHasEntries() const;

    std::optional<std::vector<wxString>> m_shownFirst;
};
