#pragma once
// Preferences, page "Data Management": the folder inspections are saved in
// and the three file-naming switches.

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

    CPreferencesPageDataManagement();

    CString m_strDataDirectory;
    int m_nAddFailedCommentToFileName = 0;
    int m_nChangeFileNameToCustomerSerialNo = 0;
    int m_nStoreFilesForEachCustomerInSepDirs = 0;

    void OnBrowse();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
