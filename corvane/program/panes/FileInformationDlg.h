#pragma once
// Six lines about the inspection's data file (software and firmware
// versions, calibrated and inspected by, the unit's on-time, its factory
// calibration date), with only a Close button.

#include "base/String.h"
#include "ui/Dialog.h"

class CFileInformationDlg : public CDialog
{
public:
    static constexpr int kLineCount = 6;
    static constexpr int IDC_FIRST_LINE = 1127; // to 1132

    explicit CFileInformationDlg(wxWindow* parent = nullptr);

    CString m_strLines[kLineCount];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
