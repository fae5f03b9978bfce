#pragma once
// "Probe Test": reads the probe's accelerometer signals every 100 ms and
// shows them normalised by the probe's reference signal, with the average,
// standard deviation and range of the last 20 readings of each axis.
//
// A reading whose reference signal is 0 has no normalised value: it is
// shown but not counted.

#include "base/String.h"
#include "ui/Dialog.h"

#include <array>
#include <wx/timer.h>

class CCorvaneDoc;
class CCorvaneLink;

class CProbeTestDlg : public CDialog
{
public:
    static constexpr int kTimerId = 1002;
    static constexpr int kTimerMs = 100;
    static constexpr int kRingSize = 20;
    static constexpr int kIdT1X = 1001;
    static constexpr int kIdT1Y = 1002;
    static constexpr int kIdT2 = 1003;
    static constexpr int kIdXText = 1004;
    static constexpr int kIdYText = 1005;
    static constexpr int kIdXRangeText = 1006;
    static constexpr int kIdYRangeText = 1007;
    static constexpr int kIdResetRange = 3;

    CProbeTestDlg(wxWindow* parent, CCorvaneDoc& document, CCorvaneLink& link);
    ~CProbeTestDlg() override;

    BOOL OnInitDialog() override;
    // Connects and stops the acquisition; false (message shown) when the
    // dialog cannot run.
    bool Start();
    void OnTimerTick();
    void OnResetRange() { m_bRangeStarted = false; }
    bool IsPolling() const { return m_timer.IsRunning(); }

    int m_nT1X = 0;
    int m_nT1Y = 0;
    int m_nT2 = 0;
    CString m_strX;
    CString m_strY;
    CString m_strXRange;
    CString m_strYRange;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    struct Axis
    {
        std::array<double, kRingSize> ring{};
        double minimum = 0.0;
        double maximum = 0.0;
    };
    void Close(const char* message);
    static void Describe(const Axis& axis, const char* name, CString& text, CString& range);

    CCorvaneDoc& m_document;
    CCorvaneLink& m_link;
    Axis m_x;
    Axis m_y;
    int m_nRingPosition = 0;
    bool m_bRangeStarted = false;
    wxTimer m_timer;
};
