#pragma once
// The parameters of the unit's frequency scan: starting and ending
// frequency in hertz and the number of scan steps.

#include "base/String.h"
#include "ui/Dialog.h"

class CScanFrequencyDlg : public CDialog
{
public:
    static constexpr int IDC_START_FREQUENCY = 1027;
    static constexpr int IDC_END_FREQUENCY = 1028;
    static constexpr int IDC_SCAN_STEPS = 1029;

    explicit CScanFrequencyDlg(wxWindow* parent = nullptr);

    double m_dStartFrequency = 0;
    double m_dEndFrequency = 0;
    CString m_strScanSteps;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
