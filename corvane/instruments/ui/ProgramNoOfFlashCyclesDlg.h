#pragma once
// "Program Number of Flash Cycles": the count the service command writes
// into the unit.

#include "ui/Dialog.h"

class CProgramNoOfFlashCyclesDlg : public CDialog
{
public:
    static constexpr int kIdCycles = 1001;

    explicit CProgramNoOfFlashCyclesDlg(wxWindow* parent);

    int m_nFlashCycles = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
