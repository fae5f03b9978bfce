/*
 * Records a probe's signal against angle and turn, then finds cracks in it. Three parallel int
 * arrays (raw, smoothed and filtered) are indexed by middle + turn * kStepsPerTurn + angle, so
 * turns in either direction from the start fit in one array. AddSample places readings and
 * interpolates the gaps between them. Filter smooths the raw samples and differences them;
 * FindIndications finds peaks in the result, and GroupIntoCracks chains peaks that recur at about
 * the same angle on successive turns. CheckCalibrationStandard runs both on a calibration
 * standard, and Serialize writes or reads versioned records. Samples are read and written through
 * relaxed atomic references, and the writers hold m_lock, which the same thread may take again
 * (Filter holds it while calling Smooth).
 */
#include "app/AngularTrace.h"

#include "app/CalibrationResult.h"
#include "app/SampleCodec.h"
#include "base/Archive.h"
#include "base/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

// VERSIONABLE_SCHEMA lets records of any schema number reach Serialize; LoadRecord then tells the
// layouts apart by the version field it reads first.
IMPLEMENT_SERIAL(CAngularTrace, CObject, VERSIONABLE_SCHEMA | CAngularTrace::kVersion)

namespace
{
// An angle jump larger than this is taken as a crossing of the turn's seam in PlaceSample.
constexpr int kHalfTurn = CAngularTrace::kStepsPerTurn / 2;
constexpr int kDegreesPerTurn = 360;

// Filtering: a moving average over 20 steps, then the difference across 40
// steps (10 degrees), centred.
constexpr int kSmoothingWindow = 20;
constexpr int kDifferenceSpan = 40;
// The difference over the span is stored at its middle, 20 steps after the earlier sample.
constexpr int kDifferenceCentre = kDifferenceSpan / 2;

// Indication detection.
constexpr double kMinSignalDeviation = 5.0;
// Without statistics the mean is 0 and this deviation gives detection levels of +2.5 and -2.5.
constexpr double kDefaultDeviation = 5.0;
// The detection levels sit at the mean plus and minus half a standard deviation.
constexpr double kLevelFactor = 0.5;
constexpr int kStatisticsMaxWidth = 30;
constexpr int kStatisticsMinHeight = 100;
// Alloy code 1 gets a larger share of the calibration height and a smaller width margin; every
// other code uses the second pair. For example, a calibration height of 400 and width of 12 give a
// minimum height of 120 and a width limit of max(12 + 5, 20) = 20 for code 1.
constexpr int kAlloy6061 = 1;
constexpr double kHeightFraction6061 = 0.3;
constexpr double kHeightFractionOther = 0.25;
constexpr int kWidthMargin6061 = 5;
constexpr int kWidthMarginOther = 8;
constexpr int kMinWidthLimit = 20;

// Crack grouping: the window one turn on spans this many degrees each side,
// and indications further than this many steps from the group's first are
// taken from the neighbouring turn's side of the seam.
constexpr int kWindowDegrees = 10;
// At 4 steps per degree, 180 steps is 45 degrees.
constexpr int kSameSideSteps = 180;

// Calibration standard.
constexpr int kCalibrationGroupMinimum = 3;
constexpr int kCalibrationMinIndications = 5;
constexpr int kCalibrationMaxWidth = 30;
constexpr int kCalibrationMinHeight = 100;
// CheckCalibrationStandard averages this many indications from the middle of the crack, and it
// divides by this number rather than by a count.
constexpr int kAveragedIndications = 3;

// Record versions that changed the layout.
constexpr int kFirstRangeVersion = 3;
constexpr int kFirstUnsupportedVersion = 4;
constexpr int kLastUnsupportedVersion = 5;
constexpr int kFirstVersionWithIndications = 6;
constexpr int kFirstVersionWithCracks = 7;
// From this version on the samples are stored as coded differences, not as plain 32-bit values.
constexpr int kFirstCodedVersion = 8;

// Raw samples are read from a stream in blocks of this many.
constexpr int kReadBlock = 4096;
// Each sample is stored as 4 little-endian bytes, whatever the host's byte order.
constexpr UINT kSampleBytes = 4;

// Shown when the coded samples do not decode back to the trace; an archive exception follows, so
// nothing of the record is written.
const char kEncodeFailedMessage[] = "Unable to encode data correctly. Aborting save operation. "
                                    "Please contact ZEM with this error message.";

// Rounds towards negative infinity, unlike the built-in division. For example, -1 / 1440 truncates
// to 0, but the remainder is non-zero and the signs differ, so the result is -1. Positions just
// below the middle therefore fall in turn -1.
long long FloorDiv(long long value, long long divisor)
{
    long long quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// Narrows a 64-bit index or sum by clamping it to the int range instead of wrapping.
int SaturateToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Writes the low byte first, so the stored layout does not depend on the host.
void PutLittle32(BYTE* bytes, std::uint32_t value)
{
    bytes[0] = static_cast<BYTE>(value);
    bytes[1] = static_cast<BYTE>(value >> 8);
    bytes[2] = static_cast<BYTE>(value >> 16);
    bytes[3] = static_cast<BYTE>(value >> 24);
}

// Inverse of PutLittle32.
std::uint32_t GetLittle32(const BYTE* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The coded block holds the differences of consecutive samples. They are
// taken and summed in unsigned arithmetic: the stored format is two's
// complement, and a damaged stream must not make the sum overflow a signed
// integer.
std::vector<BYTE> Differences(const std::vector<int>& samples)
{
    // The first difference is the first sample itself, because previous starts at 0. For example,
    // samples 100, 103 and 98 become 100, 3 and -5, the last stored as 0xFFFFFFFB.
    std::vector<BYTE> bytes(samples.size() * kSampleBytes);
    std::uint32_t previous = 0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto current = static_cast<std::uint32_t>(samples[i]);
        PutLittle32(bytes.data() + i * kSampleBytes, current - previous);
        previous = current;
    }
    return bytes;
}

// Inverse of Differences: it rebuilds each sample by adding up the differences and passes it to
// visit with its position. Wrapping in the unsigned sum cancels out, so the cast back to int
// restores the original value.
template <class Visit> void RunningSum(const BYTE* differences, size_t count, Visit visit)
{
    std::uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
    {
        sum += GetLittle32(differences + i * kSampleBytes);
        visit(i, static_cast<int>(sum));
    }
}

// Throws the archive exception with the file name attached; it never returns, so callers need no
// path after it.
[[noreturn]] void ThrowBadRecord(CArchive& ar, int cause)
{
    AfxThrowArchiveException(cause, ar.m_strFileName);
}
} // namespace

CAngularTrace::CAngularTrace()
{
    // If this allocation fails, a message is shown and the trace starts with a count of 0.
    Allocate(kDefaultCount);
}

CAngularTrace::~CAngularTrace() = default;

// ---- samples

int CAngularTrace::Load(const SampleArray& array, long long index)
{
    // Reads one element atomically so that readers do not see a torn value. There is no range
    // check here, so callers must pass an index inside the array.
    return std::atomic_ref<std::int32_t>(array[static_cast<size_t>(index)])
        .load(std::memory_order_relaxed);
}

void CAngularTrace::Store(const SampleArray& array, long long index, int value)
{
    std::atomic_ref<std::int32_t>(array[static_cast<size_t>(index)])
        .store(value, std::memory_order_relaxed);
}

// When the size is unchanged and all three arrays exist, only the contents are reset. Otherwise
// new arrays are built into locals first, and the failure text follows each step, so the message
// names the array that could not be had. A negative count takes the same failure path.
BOOL CAngularTrace::Allocate(int count)
{
    std::lock_guard lock(m_lock);
    if (count == GetCount() && m_rawSamples && m_smoothedSamples && m_filteredSamples)
    {
        FillEmpty();
        return TRUE;
    }

    SampleArray raw;
    SampleArray filtered;
    SampleArray smoothed;
    const char* failure = nullptr;
    try
    {
        failure = "Error allocating memory for the thread data array.";
        if (count < 0)
            throw std::bad_alloc();
        const auto size = static_cast<size_t>(count);
        raw = std::make_unique_for_overwrite<std::int32_t[]>(size);
        failure = "Error allocating memory for the filtered thread data array.";
        filtered = std::make_unique_for_overwrite<std::int32_t[]>(size);
        failure = "Error allocating memory for the smoothed thread data array.";
        smoothed = std::make_unique_for_overwrite<std::int32_t[]>(size);
        failure = nullptr;
    }
    catch (const std::bad_alloc&)
    {
    }

    if (failure != nullptr)
    {
        // All three arrays go, so that they never differ in size.
        m_count.store(0, std::memory_order_relaxed);
        m_rawSamples.reset();
        m_filteredSamples.reset();
        m_smoothedSamples.reset();
        m_firstIndex.store(0, std::memory_order_relaxed);
        m_lastIndex.store(0, std::memory_order_relaxed);
        AfxMessageBox(failure);
        return FALSE;
    }

    // The count is 0 while the pointers are replaced, and it takes the new size only once all
    // three arrays are in place.
    m_count.store(0, std::memory_order_relaxed);
    m_rawSamples = std::move(raw);
    m_filteredSamples = std::move(filtered);
    m_smoothedSamples = std::move(smoothed);
    m_count.store(count, std::memory_order_relaxed);
    FillEmpty();
    return TRUE;
}

// Resets every sample to empty and both range ends to the middle. A range with first equal to last
// is what FindIndications and StoreRecord treat as an empty trace.
void CAngularTrace::FillEmpty()
{
    // -1 is all one bits, so the arrays are filled bytewise.
    static_assert(kEmptySample == -1);
    const size_t bytes = static_cast<size_t>(GetCount()) * sizeof(std::int32_t);
    if (bytes > 0)
    {
        std::memset(m_rawSamples.get(), 0xFF, bytes);
        std::memset(m_smoothedSamples.get(), 0xFF, bytes);
        std::memset(m_filteredSamples.get(), 0xFF, bytes);
    }
    m_firstIndex.store(GetCount() / 2, std::memory_order_relaxed);
    m_lastIndex.store(GetCount() / 2, std::memory_order_relaxed);
}

// Copies GetCount() elements of each array, so this trace must already have the source's size
// (Copy allocates it first).
void CAngularTrace::CopySamples(const CAngularTrace& source)
{
    // The source's writers hold its lock, which the caller has taken.
    const auto count = static_cast<size_t>(GetCount());
    if (count > 0)
    {
        std::copy_n(source.m_rawSamples.get(), count, m_rawSamples.get());
        std::copy_n(source.m_smoothedSamples.get(), count, m_smoothedSamples.get());
        std::copy_n(source.m_filteredSamples.get(), count, m_filteredSamples.get());
    }
}

void CAngularTrace::Clear()
{
    // Turn 0 and no last angle make the next sample start a new trace at the middle of the array.
    std::lock_guard lock(m_lock);
    FillEmpty();
    m_turn.store(0, std::memory_order_relaxed);
    m_lastAngle.store(kNoAngle, std::memory_order_relaxed);
    m_indications.RemoveAllIndications();
    m_cracks.RemoveAllCracks();
}

void CAngularTrace::Copy(const CAngularTrace& source)
{
    if (&source == this)
        return;
    // scoped_lock takes both locks without risk of deadlock whatever order two threads copy in.
    // Allocate takes m_lock again.
    std::scoped_lock lock(m_lock, source.m_lock);
    // If allocation fails, this trace is left with a count of 0 and nothing else is copied.
    if (!Allocate(source.GetCount()))
        return;
    CopySamples(source);
    m_rawValues.store(source.IsRawValues(), std::memory_order_relaxed);
    m_lastAngle.store(source.GetLastAngle(), std::memory_order_relaxed);
    m_turn.store(source.GetTurn(), std::memory_order_relaxed);
    m_pendingValue.store(source.m_pendingValue.load(std::memory_order_relaxed));
    m_pendingAngle.store(source.m_pendingAngle.load(std::memory_order_relaxed));
    m_pendingCount.store(source.m_pendingCount.load(std::memory_order_relaxed));
    m_firstIndex.store(source.GetFirstIndex(), std::memory_order_relaxed);
    m_lastIndex.store(source.GetLastIndex(), std::memory_order_relaxed);
    m_indications.Copy(source.m_indications);
    m_cracks.Copy(source.m_cracks);
}

void CAngularTrace::AddSample(WORD value, int angle)
{
    // The pending fields describe the reading being placed, and m_pendingCount is 1 only while
    // PlaceSample runs.
    m_pendingValue.store(value, std::memory_order_relaxed);
    m_pendingAngle.store(angle, std::memory_order_relaxed);
    m_pendingCount.store(1, std::memory_order_relaxed);
    PlaceSample(value, angle);
    m_pendingCount.store(0, std::memory_order_relaxed);
}

// The position moves from the last angle on the current turn to the new angle, and every index
// between the two is written. For example, last angle 1439 on turn 0 followed by angle 2 is a jump
// of 1437, more than half a turn, with the new angle lower, so the turn becomes 1. That writes
// indices middle + 1439 through middle + 1442. Going back from 2 to 1439 instead gives turn -1 and
// index middle - 1.
void CAngularTrace::PlaceSample(int value, int angle)
{
    // Only angles of a turn can be placed; that also drops the "no angle"
    // marker and anything a garbled reading might carry.
    if (angle < 0 || angle >= kStepsPerTurn)
        return;
    // On the first reading the old and new positions coincide, so low equals high and only that
    // one index is written.
    if (GetLastAngle() == kNoAngle)
        m_lastAngle.store(angle, std::memory_order_relaxed);

    const int previousAngle = GetLastAngle();
    const int previousTurn = GetTurn();
    int turn = previousTurn;
    // A jump of more than half a turn is the probe crossing the 0/1440 seam,
    // never a fast turn.
    if (std::abs(previousAngle - angle) > kHalfTurn)
        turn = angle < previousAngle ? previousTurn + 1 : previousTurn - 1;
    m_turn.store(turn, std::memory_order_relaxed);

    const long long middle = GetCount() / 2;
    const long long oldIndex =
        middle + static_cast<long long>(previousTurn) * kStepsPerTurn + previousAngle;
    const long long newIndex = middle + static_cast<long long>(turn) * kStepsPerTurn + angle;
    const long long low = std::min(oldIndex, newIndex);
    const long long high = std::max(oldIndex, newIndex);
    // The other end is the recorded signal there: interpolating towards a
    // filtered value would write a ramp that was never measured.
    const int oldValue = GetRawSample(SaturateToInt(oldIndex));
    const int lowValue = low == newIndex ? value : oldValue;
    const int highValue = high == newIndex ? value : oldValue;

    // Interpolation needs both ends positive. If the old position is still empty (-1), the whole
    // stretch takes the new value. For example, 100 at index i and 120 at i + 4 give a slope of 5
    // and the values 100, 105, 110, 115 and 120. The int cast truncates towards zero.
    if (lowValue > 0 && highValue > 0 && low != high)
    {
        // The positions skipped between two readings are filled by linear
        // interpolation, both ends included.
        const double slope = static_cast<double>(static_cast<long long>(highValue) - lowValue) /
                             static_cast<double>(high - low);
        for (long long step = 0; step <= high - low; ++step)
            SetSampleAt(low + step, static_cast<int>(static_cast<double>(step) * slope + lowValue));
    }
    else
    {
        for (long long index = low; index <= high; ++index)
            SetSampleAt(index, value);
    }
    m_lastAngle.store(angle, std::memory_order_relaxed);
}

void CAngularTrace::SetSample(int index, int value)
{
    SetSampleAt(index, value);
}

void CAngularTrace::SetSampleAt(long long index, int value)
{
    // Indices outside the array are dropped silently. The range only grows when an empty slot is
    // filled, because a slot that is already filled already lies inside the range.
    std::lock_guard lock(m_lock);
    if (!InArray(index))
        return;
    if (Load(m_rawSamples, index) == kEmptySample)
    {
        const int position = static_cast<int>(index);
        if (position < GetFirstIndex())
            m_firstIndex.store(position, std::memory_order_relaxed);
        if (position > GetLastIndex())
            m_lastIndex.store(position, std::memory_order_relaxed);
    }
    Store(m_rawSamples, index, value);
}

int CAngularTrace::GetValue(int index) const
{
    // m_rawValues chooses whether callers see the raw trace or the differenced one.
    return IsRawValues() ? GetRawSample(index) : GetFilteredSample(index);
}

int CAngularTrace::GetRawSample(int index) const
{
    // Out-of-array reads return the empty marker, so callers can probe past either end.
    return InArray(index) ? Load(m_rawSamples, index) : kEmptySample;
}

int CAngularTrace::GetSmoothedSample(int index) const
{
    return InArray(index) ? Load(m_smoothedSamples, index) : kEmptySample;
}

int CAngularTrace::GetFilteredSample(int index) const
{
    return InArray(index) ? Load(m_filteredSamples, index) : kEmptySample;
}

// ---- positions

void CAngularTrace::SplitIndex64(long long index, long long& turn, int& angle) const
{
    // For example, index middle - 1 gives offset -1, turn -1 and angle 1439; index middle + 1442
    // gives turn 1 and angle 2.
    const long long offset = index - GetCount() / 2;
    turn = FloorDiv(offset, kStepsPerTurn);
    angle = static_cast<int>(offset - turn * kStepsPerTurn);
}

void CAngularTrace::SplitIndex(int index, int& turn, int& angle) const
{
    long long wideTurn = 0;
    SplitIndex64(index, wideTurn, angle);
    turn = static_cast<int>(wideTurn);
}

// Gives the index range one turn on from index, 10 whole degrees either side of its angle. The
// angle is truncated to whole degrees first, so steps 0 to 3 all count as degree 0. For example,
// index middle + 2 becomes turn 1 at degree 0. The low end wraps back to degree 350 of turn 0
// (middle + 1400), and the high end is degree 10 of turn 1 (middle + 1480).
void CAngularTrace::GetAngularWindow64(long long index, long long& lowIndex,
                                       long long& highIndex) const
{
    long long turn = 0;
    int step = 0;
    SplitIndex64(index + kStepsPerTurn, turn, step);
    const int degrees = step * kDegreesPerTurn / kStepsPerTurn;
    const long long middle = GetCount() / 2;

    const long long lowTurn = degrees < kWindowDegrees ? turn - 1 : turn;
    const int lowDegrees = degrees >= kWindowDegrees ? degrees - kWindowDegrees
                                                     : degrees + kDegreesPerTurn - kWindowDegrees;
    lowIndex = lowTurn * kStepsPerTurn + lowDegrees * kStepsPerTurn / kDegreesPerTurn + middle;

    const long long highTurn = degrees >= kDegreesPerTurn - kWindowDegrees ? turn + 1 : turn;
    const int highDegrees = (degrees + kWindowDegrees) % kDegreesPerTurn;
    highIndex = highTurn * kStepsPerTurn + highDegrees * kStepsPerTurn / kDegreesPerTurn + middle;
}

void CAngularTrace::GetAngularWindow(int index, int& lowIndex, int& highIndex) const
{
    long long low = 0;
    long long high = 0;
    GetAngularWindow64(index, low, high);
    lowIndex = SaturateToInt(low);
    highIndex = SaturateToInt(high);
}

// ---- signal processing

void CAngularTrace::Smooth(int window)
{
    // A window below 2 copies the raw samples straight into both the smoothed and filtered arrays.
    // If the window spans more than the array, the smoothed samples are left as they were.
    // Positions closer than half a window to either end are never written by the sliding loop.
    std::lock_guard lock(m_lock);
    const int count = GetCount();
    if (window < 2)
    {
        for (int i = 0; i < count; ++i)
        {
            const int value = Load(m_rawSamples, i);
            Store(m_smoothedSamples, i, value);
            Store(m_filteredSamples, i, value);
        }
        return;
    }

    // Position p averages the 2h raw samples p - h .. p + h - 1 (divided by
    // the window, also when it is odd), or is -1 when any of them is -1. The
    // sum and the number of empty samples slide along with p.
    const long long half = window / 2;
    const long long span = 2 * half;
    if (span > count)
        return;
    long long sum = 0;
    long long empty = 0;
    for (long long i = 0; i < span; ++i)
    {
        const int value = Load(m_rawSamples, i);
        sum += value;
        empty += value == kEmptySample ? 1 : 0;
    }
    for (long long p = half; p <= count - half - 1; ++p)
    {
        Store(m_smoothedSamples, p, empty > 0 ? kEmptySample : static_cast<int>(sum / window));
        if (p + half >= count)
            break;
        // For window 20 the average at p covers p - 10 to p + 9. Moving to p + 1 drops p - 10 and
        // adds p + 10.
        const int leaving = Load(m_rawSamples, p - half);
        const int entering = Load(m_rawSamples, p + half);
        sum += static_cast<long long>(entering) - leaving;
        empty += (entering == kEmptySample ? 1 : 0) - (leaving == kEmptySample ? 1 : 0);
    }
}

// Positions first to last - 1 are zeroed, then each gets smoothed[i + 40] - smoothed[i] at i + 20
// where both are non-negative. A gap in the smoothed samples therefore reads as 0. For example,
// with first 1000 and last 2000, i runs from 1000 to 1959 and writes positions 1020 to 1979.
void CAngularTrace::Filter()
{
    std::lock_guard lock(m_lock);
    Smooth(kSmoothingWindow);
    const int first = std::max(GetFirstIndex(), 0);
    const int last = std::min(GetLastIndex(), GetCount() - 1);
    for (int i = first; i < last; ++i)
        Store(m_filteredSamples, i, 0);
    for (int i = first; i + kDifferenceCentre < last - kDifferenceCentre; ++i)
    {
        const int ahead = Load(m_smoothedSamples, i + kDifferenceSpan);
        const int behind = Load(m_smoothedSamples, i);
        if (ahead >= 0 && behind >= 0)
            Store(m_filteredSamples, i + kDifferenceCentre, ahead - behind);
    }
}

// Measures on the smoothed samples, although detection runs on the filtered ones. The baseline is
// the higher of the two ends, and the peak is the first position of largest value. Bounds and
// half-height edges walk out from the peak and stop on the first position past the level. That
// position can be startIndex - 1 or endIndex + 1, but the range test runs first, so nothing
// outside the range is read.
std::unique_ptr<CIndication> CAngularTrace::MeasureIndication(int startIndex, int endIndex) const
{
    std::lock_guard lock(m_lock);
    if (startIndex < 0 || endIndex >= GetCount() || startIndex > endIndex)
        return nullptr;
    const auto smoothed = [this](int index) { return Load(m_smoothedSamples, index); };

    const int baseline = std::max(smoothed(startIndex), smoothed(endIndex));
    int peak = startIndex;
    for (int i = startIndex + 1; i <= endIndex; ++i)
    {
        if (smoothed(i) > smoothed(peak))
            peak = i;
    }
    const int peakValue = smoothed(peak);

    int lowerBound = peak;
    while (lowerBound >= startIndex && smoothed(lowerBound) >= baseline)
        --lowerBound;
    int upperBound = peak;
    while (upperBound <= endIndex && smoothed(upperBound) >= baseline)
        ++upperBound;

    // For example, peak 300 over baseline 100 gives height 200 and a half level of 200. If values
    // stay above 200 from peak - 10 to peak + 9, the edges are peak - 11 and peak + 10, and the
    // width is 21 / 4 = 5 degrees.
    const long long height = static_cast<long long>(peakValue) - baseline;
    const long long halfLevel = baseline + height / 2;
    int leftHalf = peak;
    while (leftHalf >= startIndex && smoothed(leftHalf) > halfLevel)
        --leftHalf;
    int rightHalf = peak;
    while (rightHalf <= endIndex && smoothed(rightHalf) > halfLevel)
        ++rightHalf;

    const int width = (rightHalf - leftHalf) / (kStepsPerTurn / kDegreesPerTurn);
    return std::make_unique<CIndication>(lowerBound, upperBound, peak, SaturateToInt(height), width,
                                         leftHalf, rightHalf, baseline);
}

// Replaces any previous indications. In statistics mode the levels come from the filtered signal
// itself and the size limits are fixed. Otherwise the levels are fixed and the limits are scaled
// from the calibration result, or from a default-constructed one when none is given.
int CAngularTrace::FindIndications(BOOL statistics, const CCalibrationResult* calibration,
                                   int alloyCode)
{
    std::lock_guard lock(m_lock);
    m_indications.RemoveAllIndications();
    // An empty trace (first equal to last) yields no indications and leaves the filtered array
    // untouched.
    if (GetFirstIndex() == GetLastIndex())
        return 0;
    Filter();
    const int first = std::max(GetFirstIndex(), 0);
    const int last = std::min(GetLastIndex(), GetCount() - 1);
    if (first >= last)
        return 0;
    const auto filtered = [this](int index) { return Load(m_filteredSamples, index); };

    double mean = 0.0;
    double deviation = kDefaultDeviation;
    if (statistics)
    {
        const int n = last - first;
        double sum = 0.0;
        for (int i = first; i < last; ++i)
            sum += filtered(i);
        mean = sum / n;
        double squares = 0.0;
        for (int i = first; i < last; ++i)
            squares += (filtered(i) - mean) * (filtered(i) - mean);
        // This is the population deviation over first to last - 1. If it is too low, detection
        // gives up with a message rather than taking noise as indications.
        deviation = std::sqrt(squares / n);
        if (deviation < kMinSignalDeviation)
        {
            AfxMessageBox("The signal for calibration standard is too low for accurate detection. "
                          "Please check the probe.");
            return 0;
        }
    }
    const double upperLevel = mean + deviation * kLevelFactor;
    const double lowerLevel = mean - deviation * kLevelFactor;

    const CCalibrationResult noCalibration;
    const CCalibrationResult& standard = calibration != nullptr ? *calibration : noCalibration;
    const bool alloy6061 = alloyCode == kAlloy6061;
    const long long minHeight = static_cast<long long>(
        standard.m_nHeight * (alloy6061 ? kHeightFraction6061 : kHeightFractionOther));
    const long long maxWidth =
        std::max<long long>(static_cast<long long>(standard.m_nWidth) +
                                (alloy6061 ? kWidthMargin6061 : kWidthMarginOther),
                            kMinWidthLimit);

    // A candidate runs from the first sample above the upper level, through the fall to the lower
    // level, and to the end of the dip below it. A candidate cut off by the end of the range is
    // not measured. Scanning resumes after the candidate, so candidates never overlap and are
    // added in increasing position.
    int d = first;
    while (d < last)
    {
        if (!(filtered(d) > upperLevel))
        {
            ++d;
            continue;
        }
        int j = d;
        while (j < last && filtered(j) > lowerLevel)
            ++j;
        if (j >= last)
            break;
        while (j < last && filtered(j) <= lowerLevel)
            ++j;
        if (j >= last)
            break;

        std::unique_ptr<CIndication> indication = MeasureIndication(d, j);
        if (!indication)
            break;
        bool rejected = false;
        if (statistics)
            rejected = indication->m_width > kStatisticsMaxWidth ||
                       indication->m_height < kStatisticsMinHeight;
        else
            rejected = indication->m_height < minHeight || indication->m_width >= maxWidth;
        if (!rejected)
            m_indications.Add(indication.release());
        d = j + 1;
    }
    return static_cast<int>(m_indications.GetSize());
}

// Each indication starts a group. A later indication joins when its peak lies inside the current
// window, which is one turn on from the last member and within 10 degrees, so a crack is a chain
// of about one indication per turn. Groups smaller than minimumIndications are dropped. Position,
// height and width are member averages, and position is in whole degrees from 0 to 359.
int CAngularTrace::GroupIntoCracks(int minimumIndications)
{
    std::lock_guard lock(m_lock);
    m_cracks.RemoveAllCracks();
    const INT_PTR total = m_indications.GetSize();
    for (INT_PTR i = 0; i < total; ++i)
    {
        const CIndication* start = m_indications.GetAt(i);
        if (start == nullptr)
            continue;
        auto crack = std::make_unique<CDetectedCrack>();
        crack->m_indications.Add(static_cast<DWORD>(i));
        long long turn = 0;
        int firstStep = 0;
        SplitIndex64(start->m_peakIndex, turn, firstStep);
        long long angleSum = firstStep;
        long long heightSum = start->m_height;
        long long widthSum = start->m_width;
        long long members = 1;
        crack->m_firstThread = static_cast<int>(turn);
        crack->m_lastThread = static_cast<int>(turn);
        long long low = 0;
        long long high = 0;
        GetAngularWindow64(start->m_peakIndex, low, high);

        for (INT_PTR k = i + 1; k < total; ++k)
        {
            const CIndication* next = m_indications.GetAt(k);
            if (next == nullptr || next->m_peakIndex < low || next->m_peakIndex > high)
                continue;
            int step = 0;
            SplitIndex64(next->m_peakIndex, turn, step);
            // A group that drifts across the seam keeps counting its angles
            // on the side of its first indication.
            if (std::abs(step - firstStep) <= kSameSideSteps)
                angleSum += step;
            else if (step > firstStep)
                angleSum += step - kStepsPerTurn;
            else
                angleSum += step + kStepsPerTurn;
            heightSum += next->m_height;
            widthSum += next->m_width;
            crack->m_lastThread = static_cast<int>(turn);
            ++members;
            crack->m_indications.Add(static_cast<DWORD>(k));
            GetAngularWindow64(next->m_peakIndex, low, high);
        }

        if (members < minimumIndications)
            continue;
        long long position = (angleSum / members) * kDegreesPerTurn / kStepsPerTurn;
        // A mean below zero from counting across the seam is brought back into 0 to 359.
        if (position < 0)
            position += kDegreesPerTurn;
        crack->m_position = static_cast<int>(position % kDegreesPerTurn);
        crack->m_height = SaturateToInt(heightSum / members);
        crack->m_width = SaturateToInt(widthSum / members);
        m_cracks.Add(crack.release());
    }

    // A group that lies wholly inside an earlier one is the same crack seen
    // from a later start.
    for (INT_PTR i = 0; i < m_cracks.GetSize(); ++i)
    {
        const CDetectedCrack* container = m_cracks.GetAt(i);
        if (container == nullptr)
            continue;
        for (INT_PTR k = i + 1; k < m_cracks.GetSize(); ++k)
        {
            const CDetectedCrack* other = m_cracks.GetAt(k);
            if (other != nullptr && container->Contains(*other))
                m_cracks.DeleteAt(k);
        }
    }
    m_cracks.Compact();
    return static_cast<int>(m_cracks.GetSize());
}

const CIndication* CAngularTrace::IndicationAt(DWORD index) const
{
    // Indices past the end give null, which CheckCalibrationStandard treats as missing data.
    if (index >= static_cast<DWORD>(m_indications.GetSize()))
        return nullptr;
    return m_indications.GetAt(static_cast<INT_PTR>(index));
}

// Needs exactly one crack of at least three indications, with five or more members. The result is
// cleared first. On the width and height failures it still holds the measured averages.
BOOL CAngularTrace::CheckCalibrationStandard(CCalibrationResult& result)
{
    std::lock_guard lock(m_lock);
    result.Clear();
    FindIndications(TRUE, nullptr, 0);
    const int cracks = GroupIntoCracks(kCalibrationGroupMinimum);
    CString text;
    if (cracks != 1)
    {
        text.Format("Detected %d cracks in the calibration standard, there should only be a single "
                    "crack. Please check the calibration standard and probe to make sure that "
                    "there is no contamination.",
                    cracks);
        AfxMessageBox(text);
        return FALSE;
    }

    const CDetectedCrack* crack = m_cracks.GetLargest();
    const auto count = crack != nullptr ? crack->GetIndicationCount() : 0;
    if (crack == nullptr)
    {
        AfxMessageBox("Could not find the calibration crack information. Please try calibration "
                      "again.");
        return FALSE;
    }
    if (count < kCalibrationMinIndications)
    {
        text.Format("Detected %d indications in the calibration crack, there should be at least "
                    "%d. Please run calibration again, make sure that you start with the probe all "
                    "the way in the standard and you back it all the way out when recording trace.",
                    static_cast<int>(count), kCalibrationMinIndications);
        AfxMessageBox(text);
        return FALSE;
    }

    // The three middle indications of the crack stand for it: the ends of
    // the standard's slot read lower as the probe enters and leaves it.
    long long heightSum = 0;
    long long widthSum = 0;
    long long baselineSum = 0;
    // For example, 7 members give positions 2, 3 and 4, and 6 members give 2, 3 and 4 as well.
    for (INT_PTR position = count / 2 - 1; position <= count / 2 + 1; ++position)
    {
        const CIndication* indication = IndicationAt(crack->m_indications.GetAt(position));
        if (indication == nullptr)
        {
            AfxMessageBox("Could not find the calibration crack information. Please try "
                          "calibration again.");
            return FALSE;
        }
        heightSum += indication->m_height;
        widthSum += indication->m_width;
        baselineSum += indication->m_baseline;
    }
    result.m_nHeight = SaturateToInt(heightSum / kAveragedIndications);
    result.m_nWidth = SaturateToInt(widthSum / kAveragedIndications);
    result.m_nBaseline = SaturateToInt(baselineSum / kAveragedIndications);

    if (result.m_nWidth > kCalibrationMaxWidth)
    {
        text.Format("Detected calibration crack width of %d\xB0, the calibration crack should be "
                    "less than %d\xB0. Please run calibration again, make sure that the probe and "
                    "calibration standard are clean.",
                    result.m_nWidth, kCalibrationMaxWidth);
        AfxMessageBox(text);
        return FALSE;
    }
    if (result.m_nHeight < kCalibrationMinHeight)
    {
        text.Format("Detected calibration crack height of %d, the calibration crack height should "
                    "be greater than %d. Please run calibration again, make sure that the probe "
                    "and calibration standard are clean.",
                    result.m_nHeight, kCalibrationMinHeight);
        AfxMessageBox(text);
        return FALSE;
    }
    return TRUE;
}

// ---- archive

void CAngularTrace::Serialize(CArchive& ar)
{
    // The lock is held for the whole record, so samples and range cannot change while they are
    // written or read.
    std::lock_guard lock(m_lock);
    if (ar.IsStoring())
        StoreRecord(ar);
    else
        LoadRecord(ar);
}

void CAngularTrace::StoreRecord(CArchive& ar)
{
    // A reversed range is put in order both here and in the members, so the stored first is never
    // greater than last.
    int first = GetFirstIndex();
    int last = GetLastIndex();
    if (last < first)
    {
        std::swap(first, last);
        m_firstIndex.store(first, std::memory_order_relaxed);
        m_lastIndex.store(last, std::memory_order_relaxed);
    }

    std::vector<BYTE> coded;
    // When first equals last no samples are written, only the header, indications and cracks.
    if (first != last)
    {
        // The samples are coded as their differences; the coded block is
        // decoded again and checked before anything of it is written, so a
        // failure leaves no partial record behind.
        std::vector<int> samples(static_cast<size_t>(last - first + 1));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = GetRawSample(first + static_cast<int>(i));
        const std::vector<BYTE> differences = Differences(samples);
        const auto sourceLength = static_cast<UINT>(differences.size());
        // The output buffer is one byte longer than the input; the codec returns the length it
        // actually used, and the buffer is cut to that.
        coded.assign(sourceLength + 1, 0);
        const UINT codedLength = SampleCodec::EncodeSamples(differences.data(), coded.data(),
                                                            sourceLength, SampleCodec::SignedLong);
        coded.resize(codedLength);

        std::vector<BYTE> decoded(differences.size(), 0);
        const bool decodedWell =
            codedLength > 0 &&
            SampleCodec::DecodeSamples(coded.data(), decoded.data(), codedLength,
                                       static_cast<UINT>(decoded.size()), SampleCodec::SignedLong);
        bool same = decodedWell;
        if (same)
        {
            RunningSum(decoded.data(), samples.size(),
                       [&](size_t i, int value) { same = same && value == samples[i]; });
        }
        if (!same)
        {
            AfxMessageBox(kEncodeFailedMessage);
            AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        }
    }

    // Record layout: version, count, first, last, then the coded length and bytes when the range
    // is not empty, then the indications and cracks.
    ar << kVersion << GetCount() << first << last;
    if (first != last)
    {
        ar << static_cast<int>(coded.size());
        ar.Write(coded.data(), static_cast<UINT>(coded.size()));
    }
    m_indications.Serialize(ar);
    m_cracks.Serialize(ar);
}

// Loading reads every version:
//   1, 2    count; count raw samples; first; last
//   3       count; first; last; the raw samples first..last
//   4, 5    as 3, then the version is reported unsupported and the record ends
//   6       as 3; indications
//   7       as 3; indications; cracks
//   8, any  count; first; last; when first differs from last the coded
//           differences of first..last (length, bytes); indications; cracks
// Indices outside the array are never written; the first and last index are
// kept inside it. Smoothed and filtered samples are recomputed on demand.
void CAngularTrace::LoadRecord(CArchive& ar)
{
    // Indications and cracks are cleared first, so records from versions before 6 and 7 load
    // without them. ReadStoredCount reallocates and empties the arrays before any sample is read.
    int version = 0;
    ar >> version;
    m_loadedVersion = version;
    m_indications.RemoveAllIndications();
    m_cracks.RemoveAllCracks();

    const int count = ReadStoredCount(ar);
    if (version >= 1 && version < kFirstRangeVersion)
    {
        ReadAllRaw(ar, count);
        int first = 0;
        int last = 0;
        ar >> first >> last;
        SetLoadedRange(first, last);
        return;
    }

    int first = 0;
    int last = 0;
    ar >> first >> last;
    if (version >= kFirstRangeVersion && version < kFirstCodedVersion)
    {
        ReadRawRange(ar, first, last);
        SetLoadedRange(first, last);
        if (version >= kFirstUnsupportedVersion && version <= kLastUnsupportedVersion)
        {
            // The samples read so far are kept; the rest of the record is
            // not understood.
            CString text;
            text.Format("This version (#%d) of the file is not supported.", version);
            AfxMessageBox(text);
            return;
        }
        if (version >= kFirstVersionWithIndications)
            m_indications.Serialize(ar);
        if (version >= kFirstVersionWithCracks)
            m_cracks.Serialize(ar);
        return;
    }

    // The writer stores the range low end first; a record that has it the
    // other way round means the same range.
    if (last < first)
        std::swap(first, last);
    if (first != last)
        ReadCodedRange(ar, first, last);
    SetLoadedRange(first, last);
    m_indications.Serialize(ar);
    m_cracks.Serialize(ar);
}

// Rejects a negative count or one above kMaxCount before anything is allocated. A failed
// allocation also ends the load with an exception.
int CAngularTrace::ReadStoredCount(CArchive& ar)
{
    int count = 0;
    ar >> count;
    if (count < 0 || count > kMaxCount)
        ThrowBadRecord(ar, CArchiveException::badIndex);
    if (!Allocate(count))
        ThrowBadRecord(ar, CArchiveException::genericException);
    return count;
}

// Reads in blocks of 4096 samples, so the buffer stays the same size whatever count says. A short
// read throws end-of-file. Positions 0 to count - 1 all lie inside an array of count elements.
void CAngularTrace::ReadAllRaw(CArchive& ar, int count)
{
    ar.RequireAvailable(static_cast<ULONGLONG>(count), kSampleBytes);
    std::vector<BYTE> block(static_cast<size_t>(kReadBlock) * kSampleBytes);
    for (int done = 0; done < count;)
    {
        const int step = std::min(kReadBlock, count - done);
        const UINT bytes = static_cast<UINT>(step) * kSampleBytes;
        if (ar.Read(block.data(), bytes) != bytes)
            ThrowBadRecord(ar, CArchiveException::endOfFile);
        for (int i = 0; i < step; ++i)
            Store(m_rawSamples, done + i,
                  static_cast<int>(GetLittle32(block.data() + static_cast<size_t>(i) * 4)));
        done += step;
    }
}

void CAngularTrace::ReadRawRange(CArchive& ar, int first, int last)
{
    // Nothing is stored for a range written high end first.
    const long long total = static_cast<long long>(last) - first + 1;
    if (total <= 0)
        return;
    ar.RequireAvailable(static_cast<ULONGLONG>(total), kSampleBytes);
    std::vector<BYTE> block(static_cast<size_t>(kReadBlock) * kSampleBytes);
    for (long long done = 0; done < total;)
    {
        const auto step = static_cast<int>(std::min<long long>(kReadBlock, total - done));
        const UINT bytes = static_cast<UINT>(step) * kSampleBytes;
        if (ar.Read(block.data(), bytes) != bytes)
            ThrowBadRecord(ar, CArchiveException::endOfFile);
        // Samples outside the array are still read, which keeps the stream positioned at the next
        // field, but they are not stored.
        for (int i = 0; i < step; ++i)
        {
            const long long index = first + done + i;
            if (InArray(index))
                Store(m_rawSamples, index,
                      static_cast<int>(GetLittle32(block.data() + static_cast<size_t>(i) * 4)));
        }
        done += step;
    }
}

void CAngularTrace::ReadCodedRange(CArchive& ar, int first, int last)
{
    // A range longer than the array cannot come from a trace; refusing it
    // also bounds what is allocated for decoding.
    const long long total = static_cast<long long>(last) - first + 1;
    if (total > GetCount())
        ThrowBadRecord(ar, CArchiveException::badIndex);
    int codedLength = 0;
    ar >> codedLength;
    // The writer's buffer holds (last - first) * 4 + 5 bytes.
    const long long maxCodedLength = (total - 1) * kSampleBytes + 5;
    // A length outside 1 to the writer's buffer size cannot come from StoreRecord and is refused
    // before anything is allocated or read.
    if (codedLength <= 0 || codedLength > maxCodedLength)
        ThrowBadRecord(ar, CArchiveException::badIndex);
    ar.RequireAvailable(static_cast<ULONGLONG>(codedLength));

    std::vector<BYTE> coded(static_cast<size_t>(codedLength));
    if (ar.Read(coded.data(), static_cast<UINT>(coded.size())) != coded.size())
        ThrowBadRecord(ar, CArchiveException::endOfFile);
    // Each sample decodes to 4 bytes of difference. A decode failure is reported as a bad record.
    std::vector<BYTE> differences(static_cast<size_t>(total) * kSampleBytes, 0);
    if (!SampleCodec::DecodeSamples(coded.data(), differences.data(),
                                    static_cast<UINT>(coded.size()),
                                    static_cast<UINT>(differences.size()), SampleCodec::SignedLong))
        ThrowBadRecord(ar, CArchiveException::badIndex);
    RunningSum(differences.data(), static_cast<size_t>(total),
               [&](size_t i, int value)
               {
                   const long long index = first + static_cast<long long>(i);
                   if (InArray(index))
                       Store(m_rawSamples, index, value);
               });
}

// Orders the range and clamps it to the array. For example, with count 10000, a range of -50 to 30
// becomes 0 to 30, while 12000 to 13000 clamps to 12000 and 9999 and falls back to 5000 and 5000,
// the empty-trace marker.
void CAngularTrace::SetLoadedRange(int first, int last)
{
    if (last < first)
        std::swap(first, last);
    const int count = GetCount();
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last)
    {
        // Nothing of the stored range lies inside the array.
        first = count / 2;
        last = count / 2;
    }
    m_firstIndex.store(first, std::memory_order_relaxed);
    m_lastIndex.store(last, std::memory_order_relaxed);
}
