/*
 * Shows a folder chooser that starts at the caller's string and writes the choice back only on OK.
 * A chooser set through SetChooser replaces the desktop dialog for every CFolderDialog in the
 * process.
 */
#include "program/panes/FolderDialog.h"

#include "ui/WxText.h"

#include <wx/dirdlg.h>

namespace
{

CFolderDialog::Chooser& TheChooser()
{
    static CFolderDialog::Chooser chooser;
    return chooser;
}

} // namespace

CFolderDialog::CFolderDialog(CString* result, wxWindow* parent)
    : m_pResult(result), m_pParent(parent)
{
}

CFolderDialog::Chooser CFolderDialog::SetChooser(Chooser chooser)
{
    // Returns the previous chooser so a test can put it back; setting an empty one brings the
    // desktop dialog back.
    Chooser previous = std::move(TheChooser());
    TheChooser() = std::move(chooser);
    return previous;
}

int CFolderDialog::DoModal()
{
    const CString start = m_pResult != nullptr ? *m_pResult : CString();
    CString chosen;
    bool ok = false;
    if (TheChooser())
        ok = TheChooser()(start, chosen);
    else
    {
        wxDirDialog dialog(m_pParent, "Choose folder", ToWx(start),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        ok = dialog.ShowModal() == wxID_OK;
        if (ok)
            chosen = FromWx(dialog.GetPath());
    }
    // An empty choice counts as a cancel and leaves the caller's string untouched.
    if (!ok || chosen.IsEmpty())
        return IDCANCEL;
    if (m_pResult != nullptr)
        *m_pResult = chosen;
    return IDOK;
}
