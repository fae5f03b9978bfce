#pragma once
// "Oscillator Frequency": the frequency the service command drives the
// unit's oscillator at, in Hz.

#include "ui/Dialog.h"

class COscillatorFrequencyDlg : public CDialog
{
public:
    static constexpr int kIdFrequency = 1001;

    explicit COscillatorFrequencyDlg(wxWindow* parent);

    double m_dFrequency = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
