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
// calibration mode), or two one-second silences in a row. A byte resets the
// silence count; every silence still counts into RcvTimeout.

#include "instruments/CorvaneStreamDecoder.h"

#include <cstdint>

class CCorvaneDoc;
class CCorvaneLink;

class CAcquisitionStream
{
public:
    enum class Loss
    {
        None,
        ProbeMissing,
        Silence
    };

    static constexpr std::int64_t kSilenceMs = 1000;
    static constexpr int kSilencesToLose = 2;
    static constexpr std::int64_t kSpeedIntervalMs = 100;
    static constexpr std::int64_t kRateIntervalMs = 1000;
    static constexpr double kFullScale = 511.0;

    CAcquisitionStream(CCorvaneLink& link, CCorvaneDoc& document);

    // The stream (re)starts: deadlines from `nowMs`, nothing framed yet.
    void Start(std::int64_t nowMs);
    // One byte of the stream.
    Loss OnByte(BYTE byte, std::int64_t nowMs);
    // No byte was waiting.
    Loss OnIdle(std::int64_t nowMs);
    // A decoded packet (used by OnByte; public for the benchmark).
    Loss OnFrame(const CorvaneStreamFrame& frame, std::int64_t nowMs);

private:
    int ProbePosition(const CorvaneStreamFrame& frame, bool calibration);
    void MeasureSpeed(int position, bool calibration, std::int64_t nowMs);
    void Record(WORD value, int position);
    void MeasureRate(std::int64_t nowMs);

    CCorvaneLink& m_link;
    CCorvaneDoc& m_document;
    CCorvaneStreamDecoder m_decoder;
    int m_malformedSeen = 0;
    bool m_baseTaken = false;
    int m_angleBase = 0;
    int m_previousPosition = 0;
    std::int64_t m_lastSpeedMs = 0;
    std::int64_t m_silenceDeadline = 0;
    int m_silences = 0;
    std::int64_t m_rateDeadline = 0;
    int m_rateBase = 0;
};
