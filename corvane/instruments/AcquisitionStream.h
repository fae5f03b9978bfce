#pragma once
// What the acquisition thread does with the Corvane unit's stream, apart
// from reading the port: it frames and decodes the packets, turns the
// accelerometer readings into the probe's position (quarter degrees, 1440 a
// turn), measures the speed every 100 ms and the packet rate every second,
// feeds the calibration (accelerometer extremes, signal range) or records
// the samples into the document's inspection or calibration trace, and
// decides when the connection is lost. Times are the steady clock's
// milliseconds, given by the caller, so the stream can be driven without a
// port (tests, benchmarks).
//
// Connection lost: a packet that reports the probe missing (outside
// calibration mode), or the second one-second silence since the stream
// began, whether or not data came in between: a unit whose line falls
// silent twice is not to be trusted with a recording. Every silence counts
// into RcvTimeout; damaged packets are counted apart from RcvBad, which no
// step of the stream counts into.
//
// Speed: the short arc since the packet measured 100 ms before, over the
// time between them. Packets carry no time of their own: each takes the time
// it was read, and a stream read in bursts (a busy machine, a serial adapter
// that passes bytes on in blocks) makes one 100 ms figure read tens of
// percent high or low. The live figure is shown as it is; the peak, kept with
// the inspection and behind the slow-down warning, is the highest speed held
// over kPeakWindowMs (the figures' arcs over their times), where bursts of
// tens of milliseconds weigh a few percent. It is measured from the first packet of a stream on,
// and a jump of the probe's position that no turning hand makes between two
// packets (the probe put back at the top of the cylinder, a stream started
// again elsewhere) starts the measurement afresh instead of counting as
// speed.
//
// Noise: the packets carry no check value, so random bytes on the line can
// frame as packets with any signal and angle, and one such packet in a
// recording makes the trace jump turns. The framing is all there is to go
// by: a packet is used only when the packets around it were framed right (it
// follows a run of well-framed packets and the next one frames too, or the
// line goes quiet after it). A recording on a line that keeps bringing
// damaged packets (a one-second window with kNoisyPacketsPerSecond or more,
// several windows in a row) is stopped: a healthy line brings none, or one
// where a stream is joined in the middle of a packet.
//
// Lost stretches: the packets dropped for damage leave the trace a gap that
// it fills from the readings at its ends, and a gap of a second or so is a
// turn or more of the probe, which the trace's half-turn rule would fold
// away (the threads after it then counted one short, or a stretch already
// recorded overwritten backwards). After a gap with damage on the line, the
// reading is placed as far on as the probe turned in the time at the speed
// it had (measured over kVelocityWindowMs of clean stream), once that is
// kReckonSteps or more; the trace keeps every stretch it filled, for the
// operator to be told. A gap that comes before the probe's speed is known
// (noise as the probe starts to turn) is placed by the angles alone; once
// the speed after it is measured, the stretch the probe turned through in
// the gap is marked as filled, so the recording still says it.

#include "instruments/CorvaneStreamDecoder.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

class CAngularTrace;
class CCorvaneDoc;
class CCorvaneLink;

class CAcquisitionStream
{
public:
    enum class Loss
    {
        None,
        ProbeMissing,
        Silence,
        Noise
    };

    static constexpr std::int64_t kSilenceMs = 1000;
    static constexpr int kSilencesToLose = 2;
    static constexpr std::int64_t kSpeedIntervalMs = 100;
    static constexpr std::int64_t kPeakWindowMs = 1000;
    static constexpr std::int64_t kRateIntervalMs = 1000;
    static constexpr double kFullScale = 511.0;
    // Positions two packets apart by more than this many steps, plus what a
    // probe at kFastestTurnsPerMinute covers in the time between them, are a
    // jump, not motion.
    static constexpr int kJumpSteps = 80;
    static constexpr double kFastestTurnsPerMinute = 1200.0;
    // Packets framed right in a row, after a damaged one, before the next is
    // used again.
    static constexpr int kCleanRunToUse = 4;
    // A packet still held when the line has been quiet this long is used.
    static constexpr std::int64_t kQuietReleaseMs = 20;
    static constexpr int kNoisyPacketsPerSecond = 20;
    static constexpr int kNoisySecondsToStop = 3;
    // A gap the probe may have turned this far in (a quarter turn) is
    // placed by the time and speed; a shorter one by the angles alone, as
    // the probe turned it.
    static constexpr int kReckonSteps = 360;
    static constexpr std::int64_t kVelocityWindowMs = 200;
    // A gap with damage this long that was not reckoned is checked against
    // the speed measured after it.
    static constexpr std::int64_t kSuspectGapMs = 100;

    CAcquisitionStream(CCorvaneLink& link, CCorvaneDoc& document);

    // The stream (re)starts: deadlines from `nowMs`, nothing framed yet.
    void Start(std::int64_t nowMs);
    // One byte of the stream.
    Loss OnByte(BYTE byte, std::int64_t nowMs);
    // No byte was waiting.
    Loss OnIdle(std::int64_t nowMs);
    // A decoded packet that is to be used (OnByte passes on those the line
    // vouches for; public for the benchmark and the rules' tests).
    Loss OnFrame(const CorvaneStreamFrame& frame, std::int64_t nowMs);

private:
    void OnDamagedPacket();
    Loss OnFramedPacket(const CorvaneStreamFrame& frame, std::int64_t nowMs);
    Loss UseHeldPacket();
    int ProbePosition(const CorvaneStreamFrame& frame, bool calibration);
    void TrackSpeed(int position, bool calibration, std::int64_t nowMs);
    bool IsJump(int position, std::int64_t nowMs) const;
    void MeasureSpeed(int position, bool calibration, std::int64_t nowMs);
    void RaisePeak(double arcDegrees, std::int64_t elapsedMs);
    void Record(WORD value, int position, std::int64_t nowMs);
    void TrackVelocity(int position, bool restart, std::int64_t nowMs);
    void MarkUnreckonedGap();
    static long long LastIndex(const CAngularTrace& trace);
    Loss MeasureRate(std::int64_t nowMs);

    CCorvaneLink& m_link;
    CCorvaneDoc& m_document;
    CCorvaneStreamDecoder m_decoder;
    int m_malformedSeen = 0;
    // Well-framed packets since the last damaged one (capped).
    int m_cleanRun = kCleanRunToUse;
    // The last packet, until the next one shows the line was clean after it.
    bool m_holding = false;
    CorvaneStreamFrame m_held;
    std::int64_t m_heldMs = 0;
    int m_damagedInWindow = 0;
    int m_noisySeconds = 0;
    bool m_baseTaken = false;
    int m_angleBase = 0;
    // The packet the speed is measured from (none yet after a start).
    bool m_speedReference = false;
    int m_previousPosition = 0;
    std::int64_t m_lastSpeedMs = 0;
    // The newest speed figures (arc in degrees, milliseconds) that together
    // just cover the peak's window.
    std::deque<std::pair<double, std::int64_t>> m_recentFigures;
    // The position of the packet used last, and when it came.
    int m_lastFramePosition = 0;
    std::int64_t m_lastFrameMs = 0;
    // Packets were dropped since the last recorded one.
    bool m_lineDamaged = false;
    // Packets were dropped since the last one used.
    bool m_frameGap = true;
    // When the last reading was recorded.
    bool m_haveRecord = false;
    std::int64_t m_lastRecordMs = 0;
    // The probe's signed speed in steps a millisecond, measured over clean
    // stretches of the stream (recording or not), from the steps it turned
    // in all (m_steps) since the window began (m_anchorSteps).
    bool m_haveVelocity = false;
    double m_velocity = 0.0;
    long long m_steps = 0;
    std::int64_t m_anchorMs = 0;
    long long m_anchorSteps = 0;
    // The last gap placed by the angles alone, until a speed judges it.
    struct UnreckonedGap
    {
        CAngularTrace* trace = nullptr;
        long long fromIndex = 0;
        std::int64_t startMs = 0;
        std::int64_t endMs = 0;
    };
    std::optional<UnreckonedGap> m_unreckonedGap;
    std::int64_t m_silenceDeadline = 0;
    int m_silences = 0;
    std::int64_t m_rateDeadline = 0;
    int m_rateBase = 0;
};
