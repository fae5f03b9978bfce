#include "program/PreferencesPageDataManagement.h"

#include "ui/DataExchange.h"
#include "program/panes/FolderDialog.h"
#include "program/PreferencesControls.h"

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
    row->Add(
        new wxTextCtrl(this, IDC_DATA_DIRECTORY, wxString(), wxDefaultPosition, wxSize(360, -1)), 1,
        wxRIGHT, 6);
    auto* browse = new wxButton(this, IDC_BROWSE, "Browse");
    row->Add(browse);
    top->Add(row, 0, wxEXPAND | wxALL, 8);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    AddCheck(this, checks, IDC_ADD_FAILED,
             "Add -Failed to file name of a cylinder that failed an inspection");
    AddCheck(this, checks, IDC_CUSTOMER_SERIAL_NAMES,
             "Format file names as CustomerName-SerialNumber-Date");
    AddCheck(this, checks, IDC_CUSTOMER_FOLDERS,
             "Store files for each customer in a separate directory");
    top->Add(checks, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

void CPreferencesPageDataManagement::OnBrowse()
{
    CString folder = m_strDataDirectory;
    CFolderDialog dialog(&folder, this);
    if (dialog.DoModal() != IDOK)
        return;
    UpdateData(TRUE);
    m_strDataDirectory = folder;
    UpdateData(FALSE);
}

void CPreferencesPageDataManagement::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DATA_DIRECTORY, m_strDataDirectory);
    DDX_Check(pDX, IDC_ADD_FAILED, m_nAddFailedCommentToFileName);
    DDX_Check(pDX, IDC_CUSTOMER_SERIAL_NAMES, m_nChangeFileNameToCustomerSerialNo);
    DDX_Check(pDX, IDC_CUSTOMER_FOLDERS, m_nStoreFilesForEachCustomerInSepDirs);
}
