#pragma once
// Preferences, page "Quillon": the pit-depth unit's port (with the port
// search behind "Find") and its depth units.

#include "base/String.h"
#include "ui/PropertyPage.h"

#include <functional>
#include <vector>

class CPreferencesPageQD : public CPropertyPage
{
public:
    static constexpr int IDC_DATA_PORT = 1001;
    static constexpr int IDC_UNITS = 1002;
    static constexpr int IDC_FIND = 1286;

    CPreferencesPageQD();

    CString m_strDataPortQuillon;
    // 0 inches, 1 millimetres.
    int m_nQDUnits = 0;

    std::vector<CString> m_comPorts;
    std::function<bool(CString& port)> m_findPort;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnFind();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
