#pragma once
// Preferences, page "Data Management": the folder inspections are saved in
// and the three file-naming switches. An empty folder means "not set": the
// page says which folder is used then, and it refuses a folder the data
// folder rule does not allow (the root of the disk, a system folder).

#include "base/String.h"
#include "ui/PropertyPage.h"

class CPreferencesPageDataManagement : public CPropertyPage
{
public:
    static constexpr int IDC_ADD_FAILED = 1028;
    static constexpr int IDC_CUSTOMER_SERIAL_NAMES = 1029;
    static constexpr int IDC_CUSTOMER_FOLDERS = 1030;
    static constexpr int IDC_DATA_DIRECTORY = 1031;
    static constexpr int IDC_BROWSE = 1032;
    // What the folder field stands for while it is empty.
    static constexpr int IDC_DATA_DIRECTORY_NOTE = 1033;
    static constexpr const char* kDefaultFolderNote =
        "Not set: files are saved in the default data folder %s";
    static constexpr const char* kUnusableFolderMessage =
        "The folder '%s' cannot be used for the inspection data: %s. Please choose a folder of "
        "your own, or leave the field empty to use the default data folder %s.";

    CPreferencesPageDataManagement();

    CString m_strDataDirectory;
    int m_nAddFailedCommentToFileName = 0;
    int m_nChangeFileNameToCustomerSerialNo = 0;
    int m_nStoreFilesForEachCustomerInSepDirs = 0;

    void OnBrowse();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The note under the folder field follows what it holds.
    void ShowDefaultFolderNote();
};
