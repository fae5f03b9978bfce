#pragma once
// One target-pressure ratio: the specification (picked from the list or
// typed as a new one), the numerator (at least 1) and the denominator (1 to
// 100000).

#include "base/String.h"
#include "ui/Dialog.h"

#include <vector>

class wxComboBox;

class CHydroSpecDataEntry : public CDialog
{
public:
    static constexpr int IDD = 246;
    static constexpr int IDC_SPECIFICATION = 1277;
    static constexpr int IDC_NUMERATOR = 1172;
    static constexpr int IDC_DENOMINATOR = 1171;
    static constexpr const char* kBlankMessage =
        "The Specification/Special Permit value cannot be blank.";
    // The range of the denominator; the numerator's lower bound.
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 100000;

    struct Choice
    {
        CString m_strName;
        int m_nID = 0;
    };

    CHydroSpecDataEntry(wxWindow* parent, std::vector<Choice> choices);

    CString m_strSpecification;
    int m_nNumerator = 5;
    int m_nDenominator = 3;
    int m_nComboEnabled = 1;
    // The chosen specification's ID; 0 for a new one.
    int m_nSpecID = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::vector<Choice> m_choices;
    wxComboBox* m_combo = nullptr;
};
