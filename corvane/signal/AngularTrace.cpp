/*
 * Places readings of a rotating probe into three equally sized sample arrays (raw, filtered,
 * smoothed) indexed by middle + turn * kStepsPerTurn + angle, so turn 0 angle 0 sits at the
 * array's middle. Each reading goes through PlaceSample or PlaceAt, which fill every position
 * between the previous and the new reading and log long filled spans as stretches. Writes take
 * m_lock per sample and move m_firstIndex and m_lastIndex outwards, and FillEmpty later clears
 * only that written extent. Default-sized arrays are recycled through a process-wide spare pool,
 * and SplitIndex and GetAngularWindow map array indices back to turns, angles and crack windows.
 */
#include "signal/AngularTrace.h"

#include "signal/AngularTraceShared.h"
#include "base/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace
{
// A move between two readings larger than this is taken as crossing the turn seam.
constexpr int kHalfTurn = CAngularTrace::kStepsPerTurn / 2;
using angulartrace::kDegreesPerTurn;
using angulartrace::SaturateToInt;

// Crack grouping: the window one turn on spans this many degrees each side.
constexpr int kWindowDegrees = 10;

// Rounds the quotient toward negative infinity, not toward zero: FloorDiv(-7, 4) starts at -1, the
// remainder -3 is nonzero and the signs differ, so it gives -2. Turn numbers below zero rely on
// this.
long long FloorDiv(long long value, long long divisor)
{
    long long quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// Opening a file builds a new document and drops the old one's traces. Fresh
// arrays from the system come as untouched pages, each faulted in on its
// first write (and under memory pressure only after reclaim): that cost more
// than decoding the file. So released arrays of the default size are kept,
// two documents' worth at most (two traces of three arrays each), and the
// next trace takes them.
constexpr std::size_t kSpareArrays = 6;

// One pool is shared by every trace and guarded by its own mutex. The reserve in the constructor
// is what lets the release path add an array without allocating.
struct SpareSampleArrays
{
    SpareSampleArrays() { arrays.reserve(kSpareArrays); }
    std::mutex lock;
    std::vector<std::unique_ptr<std::int32_t[]>> arrays;
};

// A function-local static is initialised once, even with concurrent first calls. The placement new
// into static storage leaves the pool without a destructor.
SpareSampleArrays& Spares()
{
    // Never destroyed: traces of static documents are released at exit,
    // after static objects may have gone.
    alignas(SpareSampleArrays) static unsigned char storage[sizeof(SpareSampleArrays)];
    static SpareSampleArrays* spares = ::new (storage) SpareSampleArrays();
    return *spares;
}
} // namespace

IMPLEMENT_SERIAL(CAngularTrace, CObject, VERSIONABLE_SCHEMA | CAngularTrace::kVersion)

void CAngularTrace::SampleArrayRelease::operator()(std::int32_t* samples) const
{
    // Ownership is taken first, so every array that is not kept is freed when this scope ends.
    // That covers a null pointer, a size other than kDefaultCount, and a full pool.
    std::unique_ptr<std::int32_t[]> owned(samples);
    if (samples == nullptr || size != static_cast<std::size_t>(kDefaultCount))
        return;
    SpareSampleArrays& spares = Spares();
    std::lock_guard lock(spares.lock);
    // Within the reserved capacity: keeping one never allocates.
    if (spares.arrays.size() < kSpareArrays)
        spares.arrays.push_back(std::move(owned));
}

// Only arrays of kDefaultCount come from the pool. Others are freshly allocated and uninitialised,
// and a pooled one still holds its old samples, so the caller must clear either kind. The deleter
// carries the size so that the release path knows whether to pool it.
CAngularTrace::SampleArray CAngularTrace::NewSampleArray(std::size_t size)
{
    if (size == static_cast<std::size_t>(kDefaultCount))
    {
        SpareSampleArrays& spares = Spares();
        std::lock_guard lock(spares.lock);
        if (!spares.arrays.empty())
        {
            // The pooled pointer is released before pop_back, so popping the slot does not delete
            // the array being handed out.
            SampleArray array(spares.arrays.back().release(), SampleArrayRelease{size});
            spares.arrays.pop_back();
            return array;
        }
    }
    return SampleArray(std::make_unique_for_overwrite<std::int32_t[]>(size).release(),
                       SampleArrayRelease{size});
}

CAngularTrace::CAngularTrace()
{
    // A new trace starts with kDefaultCount positions, all cleared to kEmptySample.
    Allocate(kDefaultCount);
}

CAngularTrace::~CAngularTrace() = default;

// ---- samples

BOOL CAngularTrace::Allocate(int count)
{
    std::lock_guard lock(m_lock);
    m_filledStretches.clear();
    // With the same size and all three arrays present, the arrays are kept and only their written
    // regions are cleared.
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
        // The message is set before each step, so after a bad_alloc it names the array that
        // failed. A negative count is thrown into the same path.
        failure = "Error allocating memory for the thread data array.";
        if (count < 0)
            throw std::bad_alloc();
        const auto size = static_cast<size_t>(count);
        raw = NewSampleArray(size);
        failure = "Error allocating memory for the filtered thread data array.";
        filtered = NewSampleArray(size);
        failure = "Error allocating memory for the smoothed thread data array.";
        smoothed = NewSampleArray(size);
        failure = nullptr;
    }
    catch (const std::bad_alloc&)
    {
    }

    // Any arrays already obtained in this call are released by their deleters when the locals go
    // out of scope. The trace is left with count 0, no arrays, and both indices at 0.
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

    // The count reads 0 while the arrays are exchanged and takes the new size only once all three
    // are in place.
    m_count.store(0, std::memory_order_relaxed);
    m_rawSamples = std::move(raw);
    m_filteredSamples = std::move(filtered);
    m_smoothedSamples = std::move(smoothed);
    m_count.store(count, std::memory_order_relaxed);
    // The new arrays may hold anything, either uninitialised or left over from the pool, so the
    // whole range is marked for clearing.
    FillEmptyAll();
    return TRUE;
}

// Marks every position of all three arrays as possibly written, so that the FillEmpty that follows
// clears them entirely.
void CAngularTrace::FillEmptyAll()
{
    m_rawBeyondRange = true;
    m_smoothedLow = 0;
    m_smoothedHigh = static_cast<long long>(GetCount()) - 1;
    FillEmpty();
}

// Clears the raw and filtered extent and the smoothed range, then resets the tracking to empty.
// With a count of 10, the first and last index both become 5.
void CAngularTrace::FillEmpty()
{
    // -1 is all one bits, so the arrays are filled bytewise; only where
    // anything else may stand.
    static_assert(kEmptySample == -1);
    const auto fill = [this](const SampleArray& array, long long low, long long high)
    {
        // Both ends are clamped to the array, so a stale or over-wide range cannot write out of
        // bounds.
        low = std::max(low, 0LL);
        high = std::min<long long>(high, static_cast<long long>(GetCount()) - 1);
        if (low <= high)
            std::memset(array.get() + low, 0xFF,
                        static_cast<size_t>(high - low + 1) * sizeof(std::int32_t));
    };
    long long low = 0;
    long long high = -1;
    RawExtent(low, high);
    fill(m_rawSamples, low, high);
    fill(m_filteredSamples, low, high);
    fill(m_smoothedSamples, m_smoothedLow, m_smoothedHigh);
    m_rawBeyondRange = false;
    m_smoothedLow = 0;
    m_smoothedHigh = -1;
    // The two indices meet at the middle, the position of turn 0 angle 0, which is where the first
    // reading's extent grows from.
    m_firstIndex.store(GetCount() / 2, std::memory_order_relaxed);
    m_lastIndex.store(GetCount() / 2, std::memory_order_relaxed);
}

// Raw and filtered samples other than -1 stand only here.
void CAngularTrace::RawExtent(long long& low, long long& high) const
{
    // When m_rawBeyondRange is set, the whole array counts. Otherwise the extent runs from the
    // smaller to the larger of the first and last index, clipped to the array.
    const long long count = GetCount();
    if (m_rawBeyondRange)
    {
        low = 0;
        high = count - 1;
        return;
    }
    low = std::max<long long>(std::min(GetFirstIndex(), GetLastIndex()), 0);
    high = std::min<long long>(std::max(GetFirstIndex(), GetLastIndex()), count - 1);
}

// This trace also takes the source's extent bookkeeping, so its next FillEmpty clears exactly the
// regions copied in.
void CAngularTrace::CopySamples(const CAngularTrace& source)
{
    // The source's writers hold its lock, which the caller has taken. This
    // trace has just been filled: only what the source may hold besides -1
    // is copied.
    const auto copy =
        [this](const SampleArray& from, const SampleArray& to, long long low, long long high)
    {
        low = std::max(low, 0LL);
        high = std::min<long long>(high, static_cast<long long>(GetCount()) - 1);
        if (low <= high)
            std::copy(from.get() + low, from.get() + high + 1, to.get() + low);
    };
    long long low = 0;
    long long high = -1;
    source.RawExtent(low, high);
    copy(source.m_rawSamples, m_rawSamples, low, high);
    copy(source.m_filteredSamples, m_filteredSamples, low, high);
    copy(source.m_smoothedSamples, m_smoothedSamples, source.m_smoothedLow, source.m_smoothedHigh);
    m_rawBeyondRange = source.m_rawBeyondRange;
    m_smoothedLow = source.m_smoothedLow;
    m_smoothedHigh = source.m_smoothedHigh;
}

void CAngularTrace::Clear()
{
    std::lock_guard lock(m_lock);
    FillEmpty();
    m_turn.store(0, std::memory_order_relaxed);
    m_lastAngle.store(kNoAngle, std::memory_order_relaxed);
    m_indications.RemoveAllIndications();
    m_cracks.RemoveAllCracks();
    m_filledStretches.clear();
}

void CAngularTrace::Copy(const CAngularTrace& source)
{
    if (&source == this)
        return;
    std::scoped_lock lock(m_lock, source.m_lock);
    // Allocate resizes to the source's count and clears everything. If it fails, the copy stops
    // and this trace is left empty with count 0.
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
    m_filledStretches = source.m_filledStretches;
}

void CAngularTrace::MoveFrom(CAngularTrace& source)
{
    if (&source == this)
        return;
    std::scoped_lock lock(m_lock, source.m_lock);
    // The arrays and their extent bookkeeping are swapped, so the source ends up with this trace's
    // former arrays. The remaining state is copied from the source rather than swapped.
    std::swap(m_rawSamples, source.m_rawSamples);
    std::swap(m_smoothedSamples, source.m_smoothedSamples);
    std::swap(m_filteredSamples, source.m_filteredSamples);
    const auto swapAtomic = [](auto& a, auto& b)
    {
        const auto value = a.load(std::memory_order_relaxed);
        a.store(b.load(std::memory_order_relaxed), std::memory_order_relaxed);
        b.store(value, std::memory_order_relaxed);
    };
    swapAtomic(m_count, source.m_count);
    swapAtomic(m_firstIndex, source.m_firstIndex);
    swapAtomic(m_lastIndex, source.m_lastIndex);
    std::swap(m_rawBeyondRange, source.m_rawBeyondRange);
    std::swap(m_smoothedLow, source.m_smoothedLow);
    std::swap(m_smoothedHigh, source.m_smoothedHigh);
    m_rawValues.store(source.IsRawValues(), std::memory_order_relaxed);
    m_lastAngle.store(source.GetLastAngle(), std::memory_order_relaxed);
    m_turn.store(source.GetTurn(), std::memory_order_relaxed);
    m_pendingValue.store(source.m_pendingValue.load(std::memory_order_relaxed));
    m_pendingAngle.store(source.m_pendingAngle.load(std::memory_order_relaxed));
    m_pendingCount.store(source.m_pendingCount.load(std::memory_order_relaxed));
    m_indications.Copy(source.m_indications);
    m_cracks.Copy(source.m_cracks);
    m_filledStretches = source.m_filledStretches;
}

std::vector<FilledStretch> CAngularTrace::GetFilledStretches() const
{
    std::lock_guard lock(m_lock);
    return m_filledStretches;
}

// Returns the length of the union of all stretches, each measured as lastIndex - firstIndex. For
// [10,20] and [15,30], the first adds 10 and reaches 20, the second starts from 20 and adds 10,
// for 20 in total. The result is capped at the int maximum.
int CAngularTrace::GetFilledSteps() const
{
    std::lock_guard lock(m_lock);
    std::vector<FilledStretch> sorted = m_filledStretches;
    std::sort(sorted.begin(), sorted.end(),
              [](const FilledStretch& a, const FilledStretch& b)
              { return a.firstIndex < b.firstIndex; });
    long long steps = 0;
    long long coveredTo = std::numeric_limits<long long>::min();
    for (const FilledStretch& stretch : sorted)
    {
        const long long from = std::max<long long>(stretch.firstIndex, coveredTo);
        if (stretch.lastIndex > from)
            steps += stretch.lastIndex - from;
        coveredTo = std::max<long long>(coveredTo, stretch.lastIndex);
    }
    return static_cast<int>(std::min<long long>(steps, std::numeric_limits<int>::max()));
}

bool CAngularTrace::HasFilledStretches() const
{
    std::lock_guard lock(m_lock);
    return !m_filledStretches.empty();
}

// The ends are ordered first. A stretch within kFilledStepsToReport of the last one logged widens
// that one instead of being appended, and only the last stretch is compared.
void CAngularTrace::AddFilledStretch(FilledStretch stretch)
{
    if (stretch.lastIndex < stretch.firstIndex)
        std::swap(stretch.firstIndex, stretch.lastIndex);
    std::lock_guard lock(m_lock);
    // Sparse readings through a burst of noise leave gap after gap with a
    // lone reading between: that is one stretch of lost signal.
    if (!m_filledStretches.empty())
    {
        FilledStretch& last = m_filledStretches.back();
        if (stretch.firstIndex <= last.lastIndex + kFilledStepsToReport &&
            stretch.lastIndex >= last.firstIndex - kFilledStepsToReport)
        {
            last.firstIndex = std::min(last.firstIndex, stretch.firstIndex);
            last.lastIndex = std::max(last.lastIndex, stretch.lastIndex);
            return;
        }
    }
    m_filledStretches.push_back(stretch);
}

void CAngularTrace::SetFilledStretches(std::vector<FilledStretch> stretches)
{
    std::lock_guard lock(m_lock);
    m_filledStretches = std::move(stretches);
}

// m_pendingCount is 1 only while this reading is being placed, alongside its value and angle.
void CAngularTrace::AddSample(WORD value, int angle)
{
    m_pendingValue.store(value, std::memory_order_relaxed);
    m_pendingAngle.store(angle, std::memory_order_relaxed);
    m_pendingCount.store(1, std::memory_order_relaxed);
    PlaceSample(value, angle);
    m_pendingCount.store(0, std::memory_order_relaxed);
}

// Out-of-turn angles are dropped. The first reading of a trace is placed as an ordinary sample.
void CAngularTrace::AddSampleAfterGap(WORD value, int angle, int expectedSteps)
{
    if (angle < 0 || angle >= kStepsPerTurn)
        return;
    const int previousAngle = GetLastAngle();
    if (previousAngle == kNoAngle)
    {
        AddSample(value, angle);
        return;
    }
    // Of the moves that end at this angle (whole turns apart), the one
    // nearest the expected move.
    const int forward = ((angle - previousAngle) % kStepsPerTurn + kStepsPerTurn) % kStepsPerTurn;
    const long long turns =
        std::llround(static_cast<double>(expectedSteps - forward) / kStepsPerTurn);
    const long long move = forward + turns * kStepsPerTurn;
    const long long turn =
        GetTurn() + FloorDiv(static_cast<long long>(previousAngle) + move, kStepsPerTurn);
    // The turn is clamped to about the number of whole turns the array holds, so the computed
    // index stays bounded.
    const long long limit = GetCount() / kStepsPerTurn + 1;
    m_pendingValue.store(value, std::memory_order_relaxed);
    m_pendingAngle.store(angle, std::memory_order_relaxed);
    m_pendingCount.store(1, std::memory_order_relaxed);
    PlaceAt(value, angle, static_cast<int>(std::clamp(turn, -limit, limit)));
    m_pendingCount.store(0, std::memory_order_relaxed);
}

void CAngularTrace::PlaceSample(int value, int angle)
{
    // Only angles of a turn can be placed; that also drops the "no angle"
    // marker and anything a garbled reading might carry.
    if (angle < 0 || angle >= kStepsPerTurn)
        return;
    // The first reading takes itself as the previous angle, so it fills only its own position.
    if (GetLastAngle() == kNoAngle)
        m_lastAngle.store(angle, std::memory_order_relaxed);

    const int previousAngle = GetLastAngle();
    const int previousTurn = GetTurn();
    int turn = previousTurn;
    // A jump of more than half a turn is the probe crossing the 0/1440 seam,
    // never a fast turn.
    if (std::abs(previousAngle - angle) > kHalfTurn)
        turn = angle < previousAngle ? previousTurn + 1 : previousTurn - 1;
    PlaceAt(value, angle, turn);
}

void CAngularTrace::PlaceAt(int value, int angle, int turn)
{
    const int previousAngle = GetLastAngle();
    const int previousTurn = GetTurn();
    m_turn.store(turn, std::memory_order_relaxed);

    // Both ends are computed in 64 bits. The old end uses the previous angle and turn and is read
    // through GetValue, which depends on the raw or filtered mode.
    const long long middle = GetCount() / 2;
    const long long oldIndex =
        middle + static_cast<long long>(previousTurn) * kStepsPerTurn + previousAngle;
    const long long newIndex = middle + static_cast<long long>(turn) * kStepsPerTurn + angle;
    const long long low = std::min(oldIndex, newIndex);
    const long long high = std::max(oldIndex, newIndex);
    const int oldValue = GetValue(SaturateToInt(oldIndex));
    const int lowValue = low == newIndex ? value : oldValue;
    const int highValue = high == newIndex ? value : oldValue;

    // Interpolation needs a positive value at both ends. Otherwise every position from low to
    // high, including the old end, takes the new value.
    if (lowValue > 0 && highValue > 0 && low != high)
    {
        // The positions skipped between two readings are filled by linear
        // interpolation, both ends included.
        const double slope = static_cast<double>(static_cast<long long>(highValue) - lowValue) /
                             static_cast<double>(high - low);
        // Example: ends 10 and 20 over 4 steps give a slope of 2.5 and, after truncation, the
        // values 10, 12, 15, 17 and 20.
        for (long long step = 0; step <= high - low; ++step)
            SetSampleAt(low + step, static_cast<int>(static_cast<double>(step) * slope + lowValue));
    }
    else
    {
        for (long long index = low; index <= high; ++index)
            SetSampleAt(index, value);
    }
    // Only gaps wider than kFilledStepsToReport with both ends inside the array are logged as
    // stretches.
    if (high - low > kFilledStepsToReport && InArray(low) && InArray(high))
        AddFilledStretch({static_cast<int>(low), static_cast<int>(high)});
    // The angle is stored last, since the old end above had to be computed from the previous
    // angle.
    m_lastAngle.store(angle, std::memory_order_relaxed);
}

void CAngularTrace::SetSample(int index, int value)
{
    SetSampleAt(index, value);
}

// Positions outside the array are ignored. The first and last index move outwards only when a
// position that was empty is first written, and FillEmpty relies on that extent.
void CAngularTrace::SetSampleAt(long long index, int value)
{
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
    // The raw or filtered array is chosen by the IsRawValues mode.
    return IsRawValues() ? GetRawSample(index) : GetFilteredSample(index);
}

int CAngularTrace::GetRawSample(int index) const
{
    return InArray(index) ? Load(m_rawSamples, index) : kEmptySample;
}

int CAngularTrace::GetSmoothedSample(int index) const
{
    std::lock_guard lock(m_lock);
    return InArray(index) ? m_smoothedSamples[static_cast<size_t>(index)] : kEmptySample;
}

int CAngularTrace::GetFilteredSample(int index) const
{
    return InArray(index) ? Load(m_filteredSamples, index) : kEmptySample;
}

// ---- positions

void CAngularTrace::SplitIndex64(long long index, long long& turn, int& angle) const
{
    // This reverses the index formula. One position below the middle gives turn -1 and angle
    // kStepsPerTurn - 1, because FloorDiv rounds down.
    const long long offset = index - GetCount() / 2;
    turn = FloorDiv(offset, kStepsPerTurn);
    angle = static_cast<int>(offset - turn * kStepsPerTurn);
}

void CAngularTrace::SplitIndex(int index, int& turn, int& angle) const
{
    long long wideTurn = 0;
    SplitIndex64(index, wideTurn, angle);
    // The 64-bit turn is narrowed to int without saturation.
    turn = static_cast<int>(wideTurn);
}

void CAngularTrace::GetAngularWindow64(long long index, long long& lowIndex,
                                       long long& highIndex) const
{
    long long turn = 0;
    int step = 0;
    // The index is shifted by one turn before splitting, so the window belongs to the next turn at
    // the same angle.
    SplitIndex64(index + kStepsPerTurn, turn, step);
    const int degrees = step * kDegreesPerTurn / kStepsPerTurn;
    const long long middle = GetCount() / 2;

    // Near 0 degrees the low edge wraps into the turn before. At 5 degrees, it becomes
    // kDegreesPerTurn - 5 of the previous turn, while the high edge is 15 degrees of the same
    // turn.
    const long long lowTurn = degrees < kWindowDegrees ? turn - 1 : turn;
    const int lowDegrees = degrees >= kWindowDegrees ? degrees - kWindowDegrees
                                                     : degrees + kDegreesPerTurn - kWindowDegrees;
    lowIndex = lowTurn * kStepsPerTurn + lowDegrees * kStepsPerTurn / kDegreesPerTurn + middle;

    // Near the end of a turn the high edge wraps to the turn after, and the modulo brings its
    // degrees back below kDegreesPerTurn.
    const long long highTurn = degrees >= kDegreesPerTurn - kWindowDegrees ? turn + 1 : turn;
    const int highDegrees = (degrees + kWindowDegrees) % kDegreesPerTurn;
    highIndex = highTurn * kStepsPerTurn + highDegrees * kStepsPerTurn / kDegreesPerTurn + middle;
}

void CAngularTrace::GetAngularWindow(int index, int& lowIndex, int& highIndex) const
{
    long long low = 0;
    long long high = 0;
    GetAngularWindow64(index, low, high);
    // Each edge is saturated to the int range instead of wrapping.
    lowIndex = SaturateToInt(low);
    highIndex = SaturateToInt(high);
}
