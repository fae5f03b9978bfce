// Frequency sweeps, the probe's frequency calibration and the check of the
// accelerometer's range after the probe was turned through full circles.

#include "signal/FrequencySweepData.h"
#include "base/MessageBox.h"
#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneReply.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
// A sweep's binary reply may take up to 20 seconds to arrive.
constexpr DWORD kSweepTimeoutMs = 20000;
// The coarse sweep covers 100 to 250 kHz in 400 points.
constexpr int kCoarseStartHz = 100000;
constexpr int kCoarseEndHz = 250000;
constexpr int kCalibrationPoints = 400;
// The fine sweep spans 10 kHz on either side of the coarse minimum.
constexpr int kFineHalfSpanHz = 10000;
// Each of the four edge rounds sweeps 200 points over the 10 kHz above the resonance, and the
// edges found are averaged.
constexpr int kEdgeSpanHz = 10000;
constexpr int kEdgePoints = 200;
constexpr int kEdgeRounds = 4;
constexpr int kLowestResonanceHz = 9999;
// The threshold is minimum + max(floor(0.35 × (max − min)), 50). Min 1000 and max 3000 give 1700;
// min 1000 and max 1100 give 1050.
constexpr double kEdgeFraction = 0.35;
constexpr DWORD kMinimumEdgeRise = 50;

// Any of the four axis values below 10 reads as a disconnected probe.
constexpr int kDisconnectedBelow = 10;
constexpr int kMagneticProbe = 3;
// The accepted ranges are 840 to 3000, or 510 to 3000 for probe type 3, with both ends included.
constexpr int kLowestRange = 840;
constexpr int kLowestMagneticRange = 510;
constexpr int kHighestRange = 3000;

constexpr const char* kMinAboveMax =
    "Could not calibrate probe, minimum frequency cannot be greater than maximum frequency.";
constexpr const char* kDisconnected =
    "Corvane encountered error during probe calibration. It appears that the probe is either "
    "disconnected or the probe cable connector is not fully plugged into Corvane. Please check "
    "connection and try again. If the problem persists please contact ZEM.";
constexpr const char* kMagneticTooSmall =
    "Magnetic sensor range for %s axis is %d, it should be at least %d. Please make sure that "
    "you are turning the PROBE during calibration, not the calibration ring. You should also "
    "try to change the probe orientation as if the probe is closely aligned with earth's "
    "magnetic field it will not work properly.";
constexpr const char* kTooSmall =
    "Accelerometer range for %s axis is %d, it should be at least %d. Please make sure that you "
    "are turning the PROBE during calibration, not the calibration ring and that the probe is "
    "HORIZONTAL.";
constexpr const char* kMagneticTooLarge =
    "Accelerometer range for %s axis is %d, it should be less than %d. Please make sure that "
    "there are no magnets or ferrous metal objects within 3ft (1 meter) of the probe.";
constexpr const char* kTooLarge =
    "Accelerometer range for %s axis is %d, it should be less than %d. Please make sure that you "
    "did not bump the probe during calibration.";

std::mutex g_handlerLock;
// A function-local static built on first use; g_handlerLock guards every access to it.
CCorvaneLink::AccelerometerErrorHandler& ErrorHandler()
{
    static CCorvaneLink::AccelerometerErrorHandler handler;
    return handler;
}

// The range's complaint, or an empty text when it is acceptable.
CString RangeProblem(const char* axis, int range, int probeType)
{
    const bool magnetic = probeType == kMagneticProbe;
    const int lowest = magnetic ? kLowestMagneticRange : kLowestRange;
    CString text;
    // A range of 800 is too small for a standard probe, 600 passes on a magnetic probe, and 3001
    // is too large for either.
    if (range < lowest)
        text.Format(magnetic ? kMagneticTooSmall : kTooSmall, axis, range, lowest);
    else if (range > kHighestRange)
        text.Format(magnetic ? kMagneticTooLarge : kTooLarge, axis, range, kHighestRange);
    return text;
}
} // namespace

CCorvaneLink::AccelerometerErrorHandler
CCorvaneLink::SetAccelerometerErrorHandler(AccelerometerErrorHandler handler)
{
    std::lock_guard<std::mutex> guard(g_handlerLock);
    // std::exchange installs the new handler and returns the old one in a single locked step.
    return std::exchange(ErrorHandler(), std::move(handler));
}

bool CCorvaneLink::FrequencySweep(CFrequencySweepData& sweep, int startHz, int endHz, int points)
{
    // Zero points is allowed; more than CorvaneReply::kMaxSweepPoints is refused before anything
    // is sent.
    if (points < 0 || points > CorvaneReply::kMaxSweepPoints)
        return false;
    // Kinds 1 and 2 both take startHz, so the operating frequency is moved to the sweep's start.
    if (!SetFrequency(1, startHz) || !SetFrequency(2, startHz) || !SetFrequency(3, endHz))
        return false;
    // These fields are set before "Z" is sent, so a sweep that fails later still leaves them
    // changed.
    m_sweepPoints = points;
    sweep.m_nStartFrequency = startHz;
    sweep.m_nEndFrequency = endHz;
    if (!SendCommandWithWord("Z", static_cast<WORD>(points)))
        return false;
    // The reply is binary: it is read by its length, since two data bytes
    // may well read as CR LF.
    std::vector<BYTE> reply(CorvaneReply::SweepReplyLength(points));
    std::vector<DWORD> values;
    if (!ReadExactly(reply.data(), static_cast<DWORD>(reply.size()), kSweepTimeoutMs) ||
        !CorvaneReply::ParseSweepReply(reply, points, values))
    {
        // Purging drops a partial or damaged reply, so it cannot be read as the next command's
        // answer.
        Purge();
        return false;
    }
    // The amplitudes are replaced only after the whole reply has parsed.
    sweep.m_amplitudes.RemoveAll();
    sweep.m_amplitudes.SetSize(points);
    for (int k = 0; k < points; ++k)
        sweep.m_amplitudes.SetAt(k, values[static_cast<std::size_t>(k)]);
    return true;
}

bool CCorvaneLink::CalibrateProbe(CFrequencySweepData& result)
{
    CFrequencySweepData working;
    if (!FrequencySweep(working, kCoarseStartHz, kCoarseEndHz, kCalibrationPoints))
        return false;
    DWORD minimum = 0;
    DWORD maximum = 0;
    int minimumHz = 0;
    int maximumHz = 0;
    working.GetMinMax(minimum, minimumHz, maximum, maximumHz);
    // A coarse minimum at or below 9999 Hz fails the calibration.
    if (minimumHz <= kLowestResonanceHz)
        return false;
    // A coarse minimum at 150000 Hz gives a fine sweep from 140000 to 160000 Hz; the fine minimum
    // becomes the resonance.
    if (!FrequencySweep(result, minimumHz - kFineHalfSpanHz, minimumHz + kFineHalfSpanHz,
                        kCalibrationPoints))
        return false;
    result.GetMinMax(minimum, minimumHz, maximum, maximumHz);
    const int resonanceHz = minimumHz;

    long long edges = 0;
    for (int round = 0; round < kEdgeRounds; ++round)
    {
        // Each round reuses the working sweep, and a failed sweep ends the calibration.
        if (!FrequencySweep(working, resonanceHz, resonanceHz + kEdgeSpanHz, kEdgePoints))
            return false;
        working.GetMinMax(minimum, minimumHz, maximum, maximumHz);
        if (maximum < minimum)
        {
            AfxMessageBox(kMinAboveMax, MB_OK | MB_ICONERROR);
            return false;
        }
        // The check above keeps maximum − minimum from wrapping around as an unsigned value.
        const auto rise = static_cast<DWORD>(std::floor(kEdgeFraction * (maximum - minimum)));
        const DWORD threshold = minimum + std::max(rise, kMinimumEdgeRise);
        // A round without an edge fails the calibration: counting it as 0
        // would pull the averaged operating frequency far below the probe's.
        int edge = 0;
        // The edge search starts at this round's minimum frequency.
        if (!working.FindFrequencyAbove(static_cast<DWORD>(minimumHz), threshold, edge) ||
            edge <= 0)
            return false;
        // The four edges are summed in a long long before averaging.
        edges += edge;
    }
    // Edges of 151200, 151300, 151250 and 151250 average to 151250 Hz, which becomes the operating
    // frequency.
    const double operating = static_cast<double>(edges) / kEdgeRounds;
    return SetFrequency(1, operating);
}

bool CCorvaneLink::CheckAccelerometerRange(int minX, int maxX, int minY, int maxY, int probeType)
{
    AccelerometerRangeError error;
    error.minX = minX;
    error.maxX = maxX;
    error.minY = minY;
    error.maxY = maxY;
    error.probeType = probeType;
    // A disconnected probe skips the range checks.
    if (std::min({minX, maxX, minY, maxY}) < kDisconnectedBelow)
    {
        error.message = kDisconnected;
        error.disconnected = true;
    }
    else
    {
        // X is checked first and Y only when X passed, so at most one complaint is shown.
        error.message = RangeProblem("X", maxX - minX, probeType);
        if (error.message.IsEmpty())
            error.message = RangeProblem("Y", maxY - minY, probeType);
    }
    if (error.message.IsEmpty())
        return true;
    AccelerometerErrorHandler handler;
    {
        std::lock_guard<std::mutex> guard(g_handlerLock);
        // The handler is copied under the lock and called outside it, so it may install another
        // handler.
        handler = ErrorHandler();
    }
    if (handler)
        handler(error);
    else
        AfxMessageBox(error.message, MB_OK | MB_ICONEXCLAMATION);
    // Any complaint fails the check, whether the handler or the message box showed it.
    return false;
}
