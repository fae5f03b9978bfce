#pragma once
// Preferences, page "General": the Corvane unit's port (with the port
// search behind "Find") and five workflow switches.

#include "base/String.h"
#include "ui/PropertyPage.h"

#include <functional>
#include <vector>

class CPreferencesPageGeneral : public CPropertyPage
{
public:
    static constexpr int IDC_DATA_PORT = 1001;
    static constexpr int IDC_FIND = 1286;
    static constexpr int IDC_AUTO_DISPLAY_PSI_FORM = 1033;
    static constexpr int IDC_PERFORM_AUTO_ANALYSIS = 1034;
    static constexpr int IDC_USE_VIP_FORM = 1035;
    static constexpr int IDC_PREFILL_NOT_ENTERED = 1036;
    static constexpr int IDC_DOT_SPEC_MANDATORY = 1037;

    CPreferencesPageGeneral();

    CString m_strDataPort;
    int m_nAutoDisplayPSIFormIfPSINumberIsEntered = 0;
    int m_nPerformAutoAnalysis = 0;
    int m_nUseVIPFormInsteadOfPSI = 0;
    int m_nPrefillWithNOTENTERED = 0;
    int m_nDOTSpecMandatory = 0;

    // The machine's COM ports, as the port list shows them.
    std::vector<CString> m_comPorts;
    // The port search of "Find": true with the port where the unit answered.
    std::function<bool(CString& port)> m_findPort;

    BOOL OnInitDialog() override;
    void OnFind();

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
