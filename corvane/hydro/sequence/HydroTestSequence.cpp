/*
 * Runs a hydro test as a state machine on the window's timer: Prepare tares the enabled scales,
 * then each OnTick reads time, gauge and scales through the inputs, stores a sample and steps the
 * current phase. The step methods run in turn on that one sample, and each timed phase restarts
 * m_dPhaseStart, from which its remaining time counts. Stop and StopWithMessage clear the timer
 * flag the window polls, and a message waits in m_strMessage until TakeMessage.
 */
#include "hydro/sequence/HydroTestSequence.h"

namespace
{
// Each is filled by Formatted, whose argument type must match the specifier: %.0f takes the double
// pressures, %d the int seconds and 1-based jacket numbers.
constexpr const char* kPressurizeText =
    "Please pressurize the system. Waiting to reach target pressure of %.0fpsi...";
constexpr const char* kStabilityText =
    "Waiting for scale stability at target pressure, time to completion %d sec.";
constexpr const char* kTotalExpansionText = "Measuring total expansion, time to completion %d sec.";
constexpr const char* kTotalExpansionUnstableText =
    "Measuring total expansion, waiting for scales to stabilize. If there is a leak abort the "
    "test.";
constexpr const char* kDumpText = "Measuring permanent expansion. Please dump the pressure.";
constexpr const char* kExtendedText =
    "Extended total expansion measurement, time to completion %d sec.";
constexpr const char* kMaxPressureText = "Maximum Reached Pressure: %.0fpsi (%.0f%% of target)";
constexpr const char* kTareReason = "Tare Error (#%d)";
constexpr const char* kTareMessage = "Error setting zero on scale %d.";
constexpr const char* kScaleReason = "Scale %d read error.";
constexpr const char* kScaleMessage = "Error reading data from scale %d.";

CString Formatted(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString Formatted(const char* format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}
} // namespace

CHydroTestSequence::CHydroTestSequence(int jacketCount, int jacketEnableMask)
    : m_nJacketCount(jacketCount > 0 ? jacketCount : 0), m_nJacketEnableMask(jacketEnableMask)
{
    m_loaded.assign(m_nJacketCount, 0);
    m_results.assign(m_nJacketCount, CHydroJacketResult());
}

void CHydroTestSequence::SetLoaded(int jacket, int loaded)
{
    if (jacket >= 0 && jacket < m_nJacketCount)
        m_loaded[jacket] = loaded;
}

bool CHydroTestSequence::IsEnabled(int jacket) const
{
    // Tests bit `jacket` of the mask, so mask 5 (binary 101) enables jackets 0 and 2 but not 1;
    // indexes from 32 up are never enabled.
    return jacket >= 0 && jacket < 32 && (m_nJacketEnableMask & (1 << jacket)) != 0;
}

bool CHydroTestSequence::IsLoaded(int jacket) const
{
    return jacket >= 0 && jacket < m_nJacketCount && m_loaded[jacket] != 0;
}

const CHydroJacketResult* CHydroTestSequence::GetResult(int jacket) const
{
    if (jacket < 0 || jacket >= m_nJacketCount)
        return nullptr;
    return &m_results[jacket];
}

CString CHydroTestSequence::TakeMessage()
{
    // Copied, then cleared, so each message is shown once.
    CString message = m_strMessage;
    m_strMessage.Empty();
    return message;
}

CString CHydroTestSequence::GetMaxPressureText() const
{
    // A zero target prints 0%; a maximum of 7200 against 7500 psi gives 96.
    const double percent =
        m_dTargetPressure != 0.0 ? m_dMaxPressure / m_dTargetPressure * 100.0 : 0.0;
    CString text;
    text.Format(kMaxPressureText, m_dMaxPressure, percent);
    return text;
}

bool CHydroTestSequence::Prepare(IHydroTestInputs& inputs)
{
    m_strStatus = kInitializingText;
    if (!inputs.IsSimulation())
    {
        for (int jacket = 0; jacket < m_nJacketCount; ++jacket)
        {
            if (!IsEnabled(jacket) || inputs.Tare(jacket))
                continue;
            // The test ends before any tick: m_bTimerActive is not set, and the reason and message
            // carry the 1-based jacket number.
            m_bRunning = false;
            m_nState = stateFailed;
            m_strStopReason = Formatted(kTareReason, jacket + 1);
            m_strStatus = kAbortedText;
            m_strButton = kFinishButton;
            m_strMessage = Formatted(kTareMessage, jacket + 1);
            return false;
        }
    }
    m_dMaxPressure = 0.0;
    m_bTimerActive = true;
    return true;
}

CHydroTestSequence::ButtonAction CHydroTestSequence::OnButton()
{
    if (m_nState == stateCompleted || m_nState == stateFailed)
        return ButtonAction::CloseOk;
    if (m_bRunning)
    {
        // The request is acted on at the start of the next tick, which ends the test as aborted.
        m_bStopRequest = true;
        return ButtonAction::StopPending;
    }
    m_bTimerActive = false;
    return ButtonAction::CloseCancel;
}

void CHydroTestSequence::Stop(int state, LPCTSTR status)
{
    m_bTimerActive = false;
    m_bRunning = false;
    m_bStopRequest = false;
    m_nState = state;
    m_strStatus = status;
    m_strButton = kFinishButton;
}

void CHydroTestSequence::StopWithMessage(LPCTSTR reason, const CString& message)
{
    // A failed instrument ends the test like an abort, so the caller gets
    // OK and codes each jacket with this reason instead of a bare abort.
    // The status line and the button stay as they were: the message box
    // says what went wrong.
    m_strStopReason = reason;
    m_bInstrumentFailure = true;
    m_bTimerActive = false;
    m_bRunning = false;
    m_bStopRequest = false;
    m_nState = stateFailed;
    m_strMessage = message;
}

void CHydroTestSequence::OnTick(DWORD nowMs, IHydroTestInputs& inputs)
{
    if (!m_bTimerActive)
        return;
    if (m_bStopRequest)
    {
        Stop(stateFailed, kAbortedText);
        return;
    }
    // The first tick starts the clock and rewinds the inputs, so the first sample's wall-clock
    // time is 0 s.
    if (!m_bRunning)
    {
        m_dwStartTick = nowMs;
        m_bRunning = true;
        m_nState = statePressurising;
        m_strStatus = Formatted(kPressurizeText, m_dTargetPressure);
        inputs.Restart();
    }

    // Unsigned difference: right across the tick count's wrap.
    double time = static_cast<DWORD>(nowMs - m_dwStartTick) * 0.001;
    double inputTime = 0.0;
    // Inputs that supply their own time replace the wall clock; the instrument inputs never do.
    if (inputs.ReadTime(inputTime))
        time = inputTime;

    double pressure = 0.0;
    if (!inputs.ReadPressure(pressure))
    {
        StopWithMessage(kGaugeErrorReason, kGaugeErrorMessage);
        return;
    }

    // Stored before the jackets are read, so a pressure drop or scale failure in this tick still
    // leaves it in GetSamples, with 0 cc for jackets not yet read.
    m_samples.emplace_back(m_nJacketCount, time, pressure);
    CHydroJacketSample& sample = m_samples.back();
    if (pressure > m_dMaxPressure)
        m_dMaxPressure = pressure;

    // Reaching the target starts the stability wait's clock; the drop check below cannot fire in
    // this tick, since the pressure just met the target.
    if (m_nState == statePressurising && pressure >= m_dTargetPressure)
    {
        m_dPhaseStart = time;
        m_nState = stateStabilising;
    }
    // The dump phases are not checked, as the pressure is meant to fall there.
    if ((m_nState == stateStabilising || m_nState == stateTotalExpansion) &&
        pressure < m_dTargetPressure)
    {
        m_strStopReason = kPressureDropReason;
        Stop(stateFailed, kFailedText);
        m_strMessage = kPressureDropMessage;
        return;
    }

    bool allStable = true;
    if (!ReadJackets(inputs, sample, allStable))
        return;
    // Only a fully read tick advances the inputs, so a simulation moves to its next row only here.
    inputs.EndTick();
    ShowCurrentValues(sample);

    // A phase entered in this tick is stepped in it too, e.g. the dump check runs on the very
    // sample whose total expansion was just taken.
    if (m_nState == stateStabilising)
        StepStabilising(time, sample, allStable);
    if (m_nState == stateTotalExpansion)
        StepTotalExpansion(time, sample, allStable);
    if (m_nState == statePermanentExpansion || m_nState == stateExtended)
    {
        if (StepDump(time, sample, allStable))
            Complete(sample);
    }

    // Reached only by ticks that ran to their end; the first tick past 120 s latches the release,
    // which nothing resets.
    m_chartSamples.push_back(GetSampleCount() - 1);
    if (!m_bChartScaleReleased && time > kFixedTimeRangeSeconds)
        m_bChartScaleReleased = true;
}

bool CHydroTestSequence::ReadJackets(IHydroTestInputs& inputs, CHydroJacketSample& sample,
                                     bool& allStable)
{
    allStable = true;
    for (int jacket = 0; jacket < m_nJacketCount; ++jacket)
    {
        double cc = 0.0;
        // A disabled jacket is not read: it keeps 0 cc and counts as stable, so it never holds up
        // a phase.
        int stable = 1;
        if (IsEnabled(jacket) && !inputs.ReadJacket(jacket, cc, stable))
        {
            StopWithMessage(Formatted(kScaleReason, jacket + 1),
                            Formatted(kScaleMessage, jacket + 1));
            return false;
        }
        sample.SetExpansion(jacket, cc);
        sample.SetStability(jacket, stable);
        if (stable == 0)
            allStable = false;
    }
    return true;
}

void CHydroTestSequence::ShowCurrentValues(const CHydroJacketSample& sample)
{
    m_strCurrentValues.Format("Pressure: %.0fpsi", sample.GetPressure());
    for (int jacket = 0; jacket < m_nJacketCount; ++jacket)
    {
        // A stable reading is bracketed, an unstable one padded with spaces to the same width:
        // [42.3cc] against  42.3cc .
        if (sample.GetStability(jacket) == 1)
            m_strCurrentValues.AppendFormat(", Jacket %d: [%.1fcc]", jacket + 1,
                                            sample.GetExpansion(jacket));
        else
            m_strCurrentValues.AppendFormat(", Jacket %d:  %.1fcc ", jacket + 1,
                                            sample.GetExpansion(jacket));
    }
}

void CHydroTestSequence::StepStabilising(double time, const CHydroJacketSample& sample,
                                         bool allStable)
{
    if (allStable)
    {
        m_dPhaseStart = time;
        m_nState = stateTotalExpansion;
    }
    else if (time - m_dPhaseStart >= kStabilityWaitSeconds)
    {
        // After 15 s the jackets still unstable in this sample are marked not stable, and the test
        // goes on regardless.
        for (int jacket = 0; jacket < m_nJacketCount; ++jacket)
        {
            if (sample.GetStability(jacket) == 0)
                m_results[jacket].m_nNotStable = 1;
        }
        m_dPhaseStart = time;
        m_nState = stateTotalExpansion;
    }
    else
    {
        // Whole seconds left, truncated: a wait begun at 5.0 s shows 8 at 12.0 s.
        m_strStatus = Formatted(kStabilityText,
                                static_cast<int>(kStabilityWaitSeconds - (time - m_dPhaseStart)));
    }
}

void CHydroTestSequence::StepTotalExpansion(double time, const CHydroJacketSample& sample,
                                            bool allStable)
{
    const bool timeUp = time - m_dPhaseStart >= m_dTotalExpansionDuration;
    if (timeUp && allStable)
    {
        for (int jacket = 0; jacket < m_nJacketCount; ++jacket)
        {
            m_results[jacket].m_dTestPressure = sample.GetPressure();
            m_results[jacket].m_dTotalExpansion = sample.GetExpansion(jacket);
        }
        m_strStatus = kDumpText;
        m_nState = statePermanentExpansion;
    }
    else if (timeUp)
    {
        // Time is up but a scale still moves: the test waits with no limit of its own.
        m_strStatus = kTotalExpansionUnstableText;
    }
    else
    {
        m_strStatus = Formatted(kTotalExpansionText, static_cast<int>(m_dTotalExpansionDuration -
                                                                      (time - m_dPhaseStart)));
    }
}

bool CHydroTestSequence::StepDump(double time, const CHydroJacketSample& sample, bool allStable)
{
    // Until the pressure is below the dump limit and every scale is stable, neither state nor
    // status changes.
    if (!(sample.GetPressure() < m_dDumpLimit && allStable))
        return false;
    if (m_nExtendedMode == 0)
        return true;
    const bool overLimit = IsOverRejectLimit(sample);
    // A jacket at or over the reject limit starts the extended phase with a fresh clock instead of
    // completing.
    if (m_nState == statePermanentExpansion)
    {
        if (!overLimit)
            return true;
        m_dPhaseStart = time;
        m_nState = stateExtended;
        m_strStatus = Formatted(kExtendedText, m_nExtendedDuration);
        return false;
    }
    // With 60 s begun at 100 s, time 130 shows 30 and time 160 completes; it completes earlier
    // once no loaded jacket is over the limit.
    m_strStatus =
        Formatted(kExtendedText, static_cast<int>(m_nExtendedDuration - (time - m_dPhaseStart)));
    return time - m_dPhaseStart >= m_nExtendedDuration || !overLimit;
}

bool CHydroTestSequence::IsOverRejectLimit(const CHydroJacketSample& sample) const
{
    for (int jacket = 0; jacket < m_nJacketCount; ++jacket)
    {
        const double total = m_results[jacket].m_dTotalExpansion;
        // Present expansion as a percentage of the stored total, for loaded jackets with a nonzero
        // total only: 2 cc after 40 cc is 5%, which meets a 5% limit.
        if (IsLoaded(jacket) && total != 0.0 &&
            sample.GetExpansion(jacket) * 100.0 / total >= m_dRejectLimit)
            return true;
    }
    return false;
}

void CHydroTestSequence::Complete(const CHydroJacketSample& sample)
{
    // Every jacket, loaded or not, takes its permanent expansion from the final sample.
    for (int jacket = 0; jacket < m_nJacketCount; ++jacket)
        m_results[jacket].m_dPermanentExpansion = sample.GetExpansion(jacket);
    Stop(stateCompleted, kCompletedText);
}
