#pragma once
// The question a save asks when the inspection has no result yet: Not
// Determined, Passed or Failed. It starts on Not Determined, so Enter saves
// without a result and never passes a cylinder nobody judged.

#include "ui/Dialog.h"

class CSetInspectionStatusDlg : public CDialog
{
public:
    static constexpr int IDC_NOT_DETERMINED = 1240;
    static constexpr int IDC_PASSED = 1241;
    static constexpr int IDC_FAILED = 1242;

    explicit CSetInspectionStatusDlg(wxWindow* parent = nullptr);

    // 0 no result, 1 passed, 2 failed (the document's result codes).
    int m_nResult = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
