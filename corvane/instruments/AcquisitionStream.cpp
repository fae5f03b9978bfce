#include "instruments/AcquisitionStream.h"

#include "document/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kStepsPerTurn = CCorvaneLink::kStepsPerTurn;
constexpr double kDegreesPerStep = 0.25;
constexpr double kFullTurnDegrees = 360.0;
constexpr double kMsPerMinute = 60000.0;
} // namespace

CAcquisitionStream::CAcquisitionStream(CCorvaneLink& link, CCorvaneDoc& document)
    : m_link(link), m_document(document)
{
}

void CAcquisitionStream::Start(std::int64_t nowMs)
{
    m_decoder.Reset();
    m_cleanRun = kCleanRunToUse;
    m_holding = false;
    m_damagedInWindow = 0;
    m_noisySeconds = 0;
    m_lineDamaged = false;
    m_frameGap = true;
    m_haveVelocity = false;
    m_unreckonedGap.reset();
    m_silenceDeadline = nowMs + kSilenceMs;
    m_silences = 0;
    m_rateDeadline = nowMs + kRateIntervalMs;
    m_rateBase = m_link.m_rcvGood.load();
    // Where the probe stood before the stream (re)started says nothing of its speed now.
    m_speedReference = false;
    m_lastSpeedMs = nowMs;
    m_recentFigures.clear();
}

CAcquisitionStream::Loss CAcquisitionStream::OnIdle(std::int64_t nowMs)
{
    Loss loss = Loss::None;
    if (m_holding && nowMs - m_heldMs >= kQuietReleaseMs)
        loss = UseHeldPacket();
    if (loss == Loss::None && nowMs >= m_rateDeadline)
        loss = MeasureRate(nowMs);
    if (loss != Loss::None || nowMs < m_silenceDeadline)
        return loss;
    ++m_link.m_rcvTimeout;
    ++m_silences;
    m_silenceDeadline = nowMs + kSilenceMs;
    return m_silences >= kSilencesToLose ? Loss::Silence : Loss::None;
}

CAcquisitionStream::Loss CAcquisitionStream::OnByte(BYTE byte, std::int64_t nowMs)
{
    // Data puts the next silence a second off; it does not forgive the one
    // before.
    m_silenceDeadline = nowMs + kSilenceMs;
    Loss loss = Loss::None;
    CorvaneStreamFrame frame;
    if (m_decoder.Feed(byte, frame))
        loss = OnFramedPacket(frame, nowMs);
    else if (m_decoder.GetMalformedCount() != m_malformedSeen)
    {
        m_malformedSeen = m_decoder.GetMalformedCount();
        OnDamagedPacket();
    }
    if (loss == Loss::None && nowMs >= m_rateDeadline)
        loss = MeasureRate(nowMs);
    return loss;
}

void CAcquisitionStream::OnDamagedPacket()
{
    ++m_link.m_damagedPackets;
    ++m_damagedInWindow;
    // The packet before the damage may have been cut short by a stray end
    // byte: its last bytes are then the noise's.
    m_holding = false;
    m_cleanRun = 0;
    m_lineDamaged = true;
    m_frameGap = true;
}

CAcquisitionStream::Loss CAcquisitionStream::OnFramedPacket(const CorvaneStreamFrame& frame,
                                                            std::int64_t nowMs)
{
    const Loss loss = m_holding ? UseHeldPacket() : Loss::None;
    // Right after damage, the framing is not to be trusted until a few
    // packets in a row have framed right.
    const bool trusted = m_cleanRun >= kCleanRunToUse;
    if (!trusted)
    {
        ++m_cleanRun;
        m_lineDamaged = true;
        m_frameGap = true;
    }
    else
    {
        m_held = frame;
        m_heldMs = nowMs;
        m_holding = true;
    }
    return loss;
}

CAcquisitionStream::Loss CAcquisitionStream::UseHeldPacket()
{
    m_holding = false;
    return OnFrame(m_held, m_heldMs);
}

CAcquisitionStream::Loss CAcquisitionStream::OnFrame(const CorvaneStreamFrame& frame,
                                                     std::int64_t nowMs)
{
    // A reading of 0 on either axis is no reading.
    if (frame.x == 0 || frame.y == 0)
        return Loss::None;
    const bool calibration = m_link.m_calibrationMode.load();
    if (calibration)
        m_document.m_Accelerometer.AddReading(frame.x, frame.y);
    const int position = ProbePosition(frame, calibration);

    const Loss loss = !calibration && !frame.probePresent ? Loss::ProbeMissing : Loss::None;
    TrackSpeed(position, calibration, nowMs);

    if (calibration)
        m_link.UpdateSignalRange(frame.signal);
    else if (m_link.m_recording.load())
        Record(frame.signal, position, nowMs);
    m_link.m_osc = frame.signal;
    m_link.m_lastPosition = position;
    ++m_link.m_rcvGood;
    return loss;
}

int CAcquisitionStream::ProbePosition(const CorvaneStreamFrame& frame, bool calibration)
{
    const double degrees = m_document.m_Accelerometer.ComputeAngle(frame.x, frame.y);
    int position = static_cast<int>(degrees * 4.0);
    position = ((position % kStepsPerTurn) + kStepsPerTurn) % kStepsPerTurn;
    if (calibration)
        return position;
    // The recording starts at position 0 wherever the probe stands.
    if (!m_baseTaken)
    {
        m_angleBase = position;
        m_baseTaken = true;
    }
    return (position - m_angleBase + kStepsPerTurn) % kStepsPerTurn;
}

void CAcquisitionStream::TrackSpeed(int position, bool calibration, std::int64_t nowMs)
{
    const bool restart = !m_speedReference || IsJump(position, nowMs);
    TrackVelocity(position, restart, nowMs);
    if (restart)
    {
        m_speedReference = true;
        m_previousPosition = position;
        m_lastSpeedMs = nowMs;
    }
    else if (nowMs - m_lastSpeedMs > kSpeedIntervalMs)
        MeasureSpeed(position, calibration, nowMs);
    m_lastFramePosition = position;
    m_lastFrameMs = nowMs;
}

bool CAcquisitionStream::IsJump(int position, std::int64_t nowMs) const
{
    int steps = std::abs(position - m_lastFramePosition);
    steps = std::min(steps, kStepsPerTurn - steps);
    const double reachable = static_cast<double>(std::max<std::int64_t>(nowMs - m_lastFrameMs, 0)) *
                             kFastestTurnsPerMinute * kStepsPerTurn / kMsPerMinute;
    return steps > kJumpSteps + reachable;
}

void CAcquisitionStream::MeasureSpeed(int position, bool calibration, std::int64_t nowMs)
{
    double arc = std::abs(m_previousPosition - position) * kDegreesPerStep;
    if (kFullTurnDegrees - arc < arc)
        arc = kFullTurnDegrees - arc;
    const std::int64_t elapsedMs = nowMs - m_lastSpeedMs;
    const double minutes = static_cast<double>(elapsedMs) / kMsPerMinute;
    if (minutes > 0.0)
    {
        const int speed = static_cast<int>(std::floor(arc / kFullTurnDegrees / minutes));
        m_link.m_speed = speed;
        if (!calibration)
            RaisePeak(arc, elapsedMs);
    }
    m_previousPosition = position;
    m_lastSpeedMs = nowMs;
}

void CAcquisitionStream::RaisePeak(double arcDegrees, std::int64_t elapsedMs)
{
    m_recentFigures.emplace_back(arcDegrees, elapsedMs);
    double arc = 0.0;
    std::int64_t ms = 0;
    for (const auto& [figureArc, figureMs] : m_recentFigures)
    {
        arc += figureArc;
        ms += figureMs;
    }
    while (ms - m_recentFigures.front().second >= kPeakWindowMs)
    {
        arc -= m_recentFigures.front().first;
        ms -= m_recentFigures.front().second;
        m_recentFigures.pop_front();
    }
    if (ms < kPeakWindowMs)
        return;
    const int speed = static_cast<int>(
        std::floor(arc / kFullTurnDegrees / (static_cast<double>(ms) / kMsPerMinute)));
    if (speed > m_link.m_peakSpeed.load())
        m_link.m_peakSpeed = speed;
}

void CAcquisitionStream::Record(WORD value, int position, std::int64_t nowMs)
{
    if (m_document.m_nAutoZoom.load() == 0)
    {
        const int reference = m_document.m_CalibrationResult.m_nBaseline;
        m_document.m_dZoom = reference > 0 ? kFullScale / reference : 1.0;
        m_link.m_recordingMinimum = value;
        m_document.m_nAutoZoom = 1;
    }
    else if (value < m_link.m_recordingMinimum.load())
        m_link.m_recordingMinimum = value;
    CAngularTrace& trace = m_link.m_calibrationTarget.load() != 0 ? m_document.m_CalibrationTrace
                                                                  : m_document.m_InspectionTrace;
    // A trace begun afresh has nothing before it to reckon from.
    if (trace.GetLastAngle() == CAngularTrace::kNoAngle)
    {
        m_haveRecord = false;
        m_unreckonedGap.reset();
    }
    const std::int64_t gapMs = std::max<std::int64_t>(nowMs - m_lastRecordMs, 0);
    const double expectedSteps = m_velocity * static_cast<double>(gapMs);
    const bool lost = m_haveRecord && m_lineDamaged;
    if (lost && m_haveVelocity && std::abs(expectedSteps) >= kReckonSteps)
        trace.AddSampleAfterGap(value, position, static_cast<int>(std::lround(expectedSteps)));
    else
    {
        const long long before = LastIndex(trace);
        trace.AddSample(value, position);
        // Placed by the angles alone for want of a speed: once the speed
        // after the gap is known, it tells whether the probe turned on.
        if (lost && gapMs >= kSuspectGapMs)
        {
            // Sparse readings through one burst leave gap after gap: one
            // stretch from the first on.
            const long long from = std::min(before, LastIndex(trace));
            if (m_unreckonedGap && m_unreckonedGap->trace == &trace)
                m_unreckonedGap->fromIndex = std::min(m_unreckonedGap->fromIndex, from);
            else
                m_unreckonedGap = UnreckonedGap{&trace, from, m_lastRecordMs, nowMs};
            m_unreckonedGap->endMs = nowMs;
        }
    }
    m_haveRecord = true;
    m_lastRecordMs = nowMs;
    m_lineDamaged = false;
}

void CAcquisitionStream::TrackVelocity(int position, bool restart, std::int64_t nowMs)
{
    // The speed is measured over clean stretches only; across a gap or a
    // jump the one from before stands until the next is measured.
    if (restart || m_frameGap)
    {
        m_anchorMs = nowMs;
        m_anchorSteps = m_steps;
    }
    else
    {
        int move = position - m_lastFramePosition;
        if (move > kStepsPerTurn / 2)
            move -= kStepsPerTurn;
        else if (move < -kStepsPerTurn / 2)
            move += kStepsPerTurn;
        m_steps += move;
        if (nowMs - m_anchorMs >= kVelocityWindowMs)
        {
            m_velocity = static_cast<double>(m_steps - m_anchorSteps) /
                         static_cast<double>(nowMs - m_anchorMs);
            m_haveVelocity = true;
            MarkUnreckonedGap();
            m_anchorMs = nowMs;
            m_anchorSteps = m_steps;
        }
    }
    m_frameGap = false;
}

long long CAcquisitionStream::LastIndex(const CAngularTrace& trace)
{
    return trace.GetCount() / 2 + static_cast<long long>(trace.GetTurn()) * kStepsPerTurn +
           trace.GetLastAngle();
}

void CAcquisitionStream::MarkUnreckonedGap()
{
    if (!m_unreckonedGap)
        return;
    const UnreckonedGap gap = *m_unreckonedGap;
    m_unreckonedGap.reset();
    // The probe turned this far in the gap at the speed it has after it:
    // the threads from there on may be counted short, and what the gap held
    // is missing either way. Marked from the gap on, as far as it turned.
    const double turned = std::abs(m_velocity) * static_cast<double>(gap.endMs - gap.startMs);
    if (turned < kReckonSteps)
        return;
    const long long last = std::min<long long>(gap.fromIndex + std::llround(turned),
                                               static_cast<long long>(gap.trace->GetCount()) - 1);
    if (gap.fromIndex >= 0 && gap.fromIndex < last)
        gap.trace->AddFilledStretch({static_cast<int>(gap.fromIndex), static_cast<int>(last)});
}

CAcquisitionStream::Loss CAcquisitionStream::MeasureRate(std::int64_t nowMs)
{
    const int good = m_link.m_rcvGood.load();
    m_link.m_rcvGoodPerSec = good - m_rateBase;
    m_rateBase = good;
    m_rateDeadline = nowMs + kRateIntervalMs;

    const bool noisy = m_damagedInWindow >= kNoisyPacketsPerSecond;
    m_damagedInWindow = 0;
    m_noisySeconds = noisy ? m_noisySeconds + 1 : 0;
    // Only a recording is stopped: following the probe records nothing.
    if (m_noisySeconds >= kNoisySecondsToStop && m_link.m_recording.load())
        return Loss::Noise;
    return Loss::None;
}
