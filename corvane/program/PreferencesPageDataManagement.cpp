/*
 * Builds the "Data Management" page and moves its folder and three switches between the controls
 * and the members. The folder field drives a note below it. ShowDefaultFolderNote runs after each
 * edit, after each Browse and after each load into the controls, and it names the default folder
 * while the field is not set. When the values are taken, the folder is trimmed. A folder that
 * DataFolderRule::Problem objects to is refused with a message, while an empty one is kept as "not
 * set".
 */
#include "program/PreferencesPageDataManagement.h"

#include "ui/DataExchange.h"
#include "program/panes/FolderDialog.h"
#include "program/PreferencesControls.h"
#include "base/MessageBox.h"
#include "document/DataFolderRule.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace PreferencesControls;

CPreferencesPageDataManagement::CPreferencesPageDataManagement() : CPropertyPage("Data Management")
{
}

void CPreferencesPageDataManagement::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Automatically save files in this directory"), 0,
             wxLEFT | wxRIGHT | wxTOP, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* folder =
        new wxTextCtrl(this, IDC_DATA_DIRECTORY, wxString(), wxDefaultPosition, wxSize(360, -1));
    row->Add(folder, 1, wxRIGHT, 6);
    auto* browse = new wxButton(this, IDC_BROWSE, "Browse");
    row->Add(browse);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    // One line is kept for the note whatever it holds: it changes while
    // the user types, without a new layout of the page.
    auto* note = new wxStaticText(this, IDC_DATA_DIRECTORY_NOTE, wxString());
    note->SetMinSize(wxSize(-1, note->GetCharHeight() + 4));
    top->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    AddCheck(this, checks, IDC_ADD_FAILED,
             "Add -Failed to file name of a cylinder that failed an inspection");
    AddCheck(this, checks, IDC_CUSTOMER_SERIAL_NAMES,
             "Format file names as CustomerName-SerialNumber-Date");
    AddCheck(this, checks, IDC_CUSTOMER_FOLDERS,
             "Store files for each customer in a separate directory");
    top->Add(checks, 0, wxALL, 8);
    SetSizer(top);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    folder->Bind(wxEVT_TEXT,
                 [this](wxCommandEvent& event)
                 {
                     ShowDefaultFolderNote();
                     // Skip keeps the text event going on to any other handler, so updating the
                     // note does not use the event up.
                     event.Skip();
                 });
}

void CPreferencesPageDataManagement::ShowDefaultFolderNote()
{
    auto* note = FindWindow(IDC_DATA_DIRECTORY_NOTE);
    auto* folder = FindWindow(IDC_DATA_DIRECTORY);
    // This is also called from the data exchange and from OnBrowse, so it returns quietly when the
    // page's controls are not there.
    if (note == nullptr || folder == nullptr)
        return;
    // The note stays empty while the field holds a folder that the rule counts as set, so it shows
    // only in the "not set" case.
    CString text;
    if (!DataFolderRule::IsSet(GetControlText(folder)))
        text.Format(kDefaultFolderNote, static_cast<LPCTSTR>(DataFolderRule::DefaultFolder()));
    // Writing the note only when its text changes leaves it untouched on keystrokes that keep the
    // same case.
    if (GetControlText(note) != text)
        SetControlText(note, text);
}

void CPreferencesPageDataManagement::OnBrowse()
{
    wxWindow* field = FindWindow(IDC_DATA_DIRECTORY);
    // The picker starts at the folder typed, or where the files go while
    // none is.
    CString folder = DataFolderRule::Resolve(field ? GetControlText(field) : m_strDataDirectory);
    CFolderDialog dialog(&folder, this);
    // On cancel, the member and the field keep their old folder; on OK, the dialog has written the
    // chosen folder into folder.
    if (dialog.DoModal() != IDOK)
        return;
    m_strDataDirectory = folder;
    if (field != nullptr)
        SetControlText(field, folder);
    ShowDefaultFolderNote();
}

void CPreferencesPageDataManagement::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DATA_DIRECTORY, m_strDataDirectory);
    if (pDX->m_bSaveAndValidate)
    {
        // Blanks at the ends are no part of the folder (its separator is
        // added after them), and blanks alone name none: the setting is then
        // "not set", never a folder of blanks below the root.
        m_strDataDirectory.Trim();
        // Problem is asked even for an empty folder, but only a non-empty folder with a problem
        // stops the exchange. For example, "  " trims to "" and passes as "not set", while a
        // refused folder shows the message with the reason and the default folder.
        if (const CString problem = DataFolderRule::Problem(m_strDataDirectory);
            !m_strDataDirectory.IsEmpty() && !problem.IsEmpty())
        {
            CString message;
            message.Format(kUnusableFolderMessage, static_cast<LPCTSTR>(m_strDataDirectory),
                           static_cast<LPCTSTR>(problem),
                           static_cast<LPCTSTR>(DataFolderRule::DefaultFolder()));
            AfxMessageBox(message, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    DDX_Check(pDX, IDC_ADD_FAILED, m_nAddFailedCommentToFileName);
    DDX_Check(pDX, IDC_CUSTOMER_SERIAL_NAMES, m_nChangeFileNameToCustomerSerialNo);
    DDX_Check(pDX, IDC_CUSTOMER_FOLDERS, m_nStoreFilesForEachCustomerInSepDirs);
    // Going into the controls, the note follows the folder just written into the field.
    if (!pDX->m_bSaveAndValidate)
        ShowDefaultFolderNote();
}
