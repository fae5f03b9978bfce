#pragma once
// The question a save asks when the inspection has no result yet: "Pass",
// "Fail" or "Not Determined", each answering at once. "Not Determined" is
// the default button, so Enter saves without a result and never passes a
// cylinder nobody judged.

#include "ui/Dialog.h"

class CSetInspectionStatusDlg : public CDialog
{
public:
    static constexpr int IDD = 221;
    static constexpr int IDC_PASS = 1210;
    static constexpr int IDC_FAIL = 1211;
    static constexpr int IDC_NOT_DETERMINED = 1212;
    static constexpr const char* kQuestion =
        "Are you sure you want to save the file without first passing or failing the inspection?";

    explicit CSetInspectionStatusDlg(wxWindow* parent = nullptr);

    // The answer, in the inspection's result codes: 1 passed, 2 failed,
    // 0 not determined.
    int m_nStatus = 0;

    // A button's answer: stores it and ends the dialog with IDOK.
    void Answer(int status);
};
