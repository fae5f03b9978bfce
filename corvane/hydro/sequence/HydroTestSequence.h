#pragma once
// The course of one hydrostatic test of every loaded jacket at once, apart
// from its window: pressurise to the target, wait for the scales to settle,
// measure the total expansion over a set time, let the operator dump the
// pressure and measure the permanent expansion, and optionally go on
// measuring it for an extended time. The window gives it the timer's ticks
// (the millisecond tick count) and the button presses; it reads the inputs,
// keeps one sample per tick and says what the window shows.
//
// A message to show is held until the window has stopped its timer, so a
// message box never runs with ticks still coming in.

#include "hydro/sequence/HydroJacketResult.h"
#include "hydro/sequence/HydroJacketSample.h"
#include "hydro/sequence/IHydroTestInputs.h"

#include "base/String.h"
#include "base/WinTypes.h"

#include <vector>

class CHydroTestSequence
{
public:
    enum State
    {
        stateCreated = 0,
        statePressurising = 1,
        stateStabilising = 2,
        stateTotalExpansion = 3,
        statePermanentExpansion = 4,
        stateExtended = 5,
        stateCompleted = 6,
        stateFailed = 7,
    };
    enum class ButtonAction
    {
        CloseOk,     // the test is over: the window ends with IDOK
        StopPending, // the next tick stops the test
        CloseCancel, // nothing runs: the window ends with IDCANCEL
    };

    static constexpr double kDefaultTotalExpansionSeconds = 30.0;
    static constexpr double kDumpLimitPsi = 2.0;
    static constexpr double kStabilityWaitSeconds = 15.0;
    // The chart's time axis is fixed to its first two minutes until the
    // test runs longer.
    static constexpr double kFixedTimeRangeSeconds = 120.0;
    static constexpr DWORD kTareSettleMs = 1000;

    static constexpr const char* kStartText = "Please start the test";
    static constexpr const char* kInitializingText = "Initializing...";
    static constexpr const char* kAbortedText = "Test aborted.";
    static constexpr const char* kFailedText = "Test failed.";
    static constexpr const char* kCompletedText = "Test completed successfully.";
    static constexpr const char* kAbortButton = "Abort Test";
    static constexpr const char* kFinishButton = "Finish";
    static constexpr const char* kPressureDropReason = "Press. Drop";
    static constexpr const char* kGaugeErrorReason = "Gauge read error.";
    static constexpr const char* kPressureDropMessage =
        "The pressure has dropped below target pressure. Test abored. Please check equipment.";
    static constexpr const char* kGaugeErrorMessage = "Error reading data from the pressure gauge.";

    // `jacketCount` is the installation's; bit j of `jacketEnableMask`
    // says whether jacket j's scale is read.
    CHydroTestSequence(int jacketCount, int jacketEnableMask);

    // Settings, given before the test starts.
    void SetTargetPressure(double psi) { m_dTargetPressure = psi; }
    void SetTotalExpansionDuration(double seconds) { m_dTotalExpansionDuration = seconds; }
    void SetRejectLimit(double percent) { m_dRejectLimit = percent; }
    void SetExtendedMode(int on) { m_nExtendedMode = on; }
    void SetExtendedDuration(int seconds) { m_nExtendedDuration = seconds; }
    // 1 when the jacket holds a cylinder.
    void SetLoaded(int jacket, int loaded);

    double GetTargetPressure() const { return m_dTargetPressure; }
    int GetJacketCount() const { return m_nJacketCount; }
    bool IsEnabled(int jacket) const;
    bool IsLoaded(int jacket) const;

    // Before the first tick: tares the enabled scales (not in simulation).
    // False after a failure, which ends the test in the failed state with a
    // pending message; no timer is to be started then.
    bool Prepare(IHydroTestInputs& inputs);
    // One tick of the one-second timer at the tick count `nowMs`.
    void OnTick(DWORD nowMs, IHydroTestInputs& inputs);
    ButtonAction OnButton();

    // The timer is to run (from a successful Prepare until the test stops).
    bool IsTimerActive() const { return m_bTimerActive; }
    bool IsRunning() const { return m_bRunning; }
    // The message box to show now that the timer is stopped; empty when none.
    CString TakeMessage();

    int GetState() const { return m_nState; }
    const CString& GetStopReason() const { return m_strStopReason; }
    // The gauge or a scale stopped the test (its reason is the stop reason;
    // the status line was left as it stood).
    bool IsInstrumentFailure() const { return m_bInstrumentFailure; }
    double GetMaxPressure() const { return m_dMaxPressure; }

    const CString& GetStatusText() const { return m_strStatus; }
    // The status line is drawn in red once the test has failed.
    bool IsStatusError() const { return m_nState == stateFailed; }
    CString GetMaxPressureText() const;
    const CString& GetCurrentValuesText() const { return m_strCurrentValues; }
    const CString& GetButtonText() const { return m_strButton; }

    // Every tick's sample, whether or not it reached the chart.
    const std::vector<CHydroJacketSample>& GetSamples() const { return m_samples; }
    int GetSampleCount() const { return static_cast<int>(m_samples.size()); }
    const std::vector<CHydroJacketResult>& GetResults() const { return m_results; }
    const CHydroJacketResult* GetResult(int jacket) const;
    // The samples the chart shows, by index into GetSamples: the ticks that
    // ran to their end (not the one that stopped the test).
    const std::vector<int>& GetChartSamples() const { return m_chartSamples; }
    // The test ran past the chart's fixed time range.
    bool IsChartScaleReleased() const { return m_bChartScaleReleased; }

private:
    void Stop(int state, LPCTSTR status);
    void StopWithMessage(LPCTSTR reason, const CString& message);
    bool ReadJackets(IHydroTestInputs& inputs, CHydroJacketSample& sample, bool& allStable);
    void ShowCurrentValues(const CHydroJacketSample& sample);
    void StepStabilising(double time, const CHydroJacketSample& sample, bool allStable);
    void StepTotalExpansion(double time, const CHydroJacketSample& sample, bool allStable);
    // True when the test completes in this tick.
    bool StepDump(double time, const CHydroJacketSample& sample, bool allStable);
    bool IsOverRejectLimit(const CHydroJacketSample& sample) const;
    void Complete(const CHydroJacketSample& sample);

    int m_nJacketCount = 0;
    int m_nJacketEnableMask = 0;

    double m_dTargetPressure = 0.0;
    double m_dTotalExpansionDuration = kDefaultTotalExpansionSeconds;
    double m_dDumpLimit = kDumpLimitPsi;
    double m_dRejectLimit = 0.0;
    int m_nExtendedMode = 0;
    int m_nExtendedDuration = 0;
    std::vector<int> m_loaded;

    std::vector<CHydroJacketSample> m_samples;
    std::vector<CHydroJacketResult> m_results;
    std::vector<int> m_chartSamples;

    double m_dMaxPressure = 0.0;
    DWORD m_dwStartTick = 0;
    double m_dPhaseStart = 0.0;
    int m_nState = stateCreated;
    bool m_bRunning = false;
    bool m_bStopRequest = false;
    bool m_bChartScaleReleased = false;
    bool m_bTimerActive = false;
    bool m_bInstrumentFailure = false;
    CString m_strStopReason;

    CString m_strStatus = kStartText;
    CString m_strCurrentValues;
    CString m_strButton = kAbortButton;
    CString m_strMessage;
};
