#include "signal/AngularTrace.h"

#include "signal/CalibrationResult.h"
#include "signal/FilteredStatistics.h"
#include "signal/SampleCodec.h"
#include "base/Archive.h"
#include "base/MessageBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

IMPLEMENT_SERIAL(CAngularTrace, CObject, VERSIONABLE_SCHEMA | CAngularTrace::kVersion)

namespace
{
constexpr int kHalfTurn = CAngularTrace::kStepsPerTurn / 2;
constexpr int kDegreesPerTurn = 360;

// Filtering: a moving average over 20 steps, then the difference across 40
// steps (10 degrees), centred.
constexpr int kSmoothingWindow = 20;
constexpr int kDifferenceSpan = 40;
constexpr int kDifferenceCentre = kDifferenceSpan / 2;

// Indication detection.
constexpr double kDefaultDeviation = 5.0;
constexpr int kStatisticsMaxWidth = 30;
constexpr int kStatisticsMinHeight = 100;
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
constexpr int kSameSideSteps = 180;

// Calibration standard.
constexpr int kCalibrationGroupMinimum = 3;
constexpr int kCalibrationMinIndications = 5;
constexpr int kCalibrationMaxWidth = 30;
constexpr int kCalibrationMinHeight = 100;
constexpr int kAveragedIndications = 3;

// Record versions that changed the layout.
constexpr int kFirstRangeVersion = 3;
constexpr int kFirstUnsupportedVersion = 4;
constexpr int kLastUnsupportedVersion = 5;
constexpr int kFirstVersionWithIndications = 6;
constexpr int kFirstVersionWithCracks = 7;
constexpr int kFirstCodedVersion = 8;

// Raw samples are read from a stream in blocks of this many.
constexpr int kReadBlock = 4096;
constexpr UINT kSampleBytes = 4;

const char kEncodeFailedMessage[] = "Unable to encode data correctly. Aborting save operation. "
                                    "Please contact ZEM with this error message.";

long long FloorDiv(long long value, long long divisor)
{
    long long quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

int SaturateToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::uint32_t GetLittle32(const BYTE* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Slides the window's sum along positions from .. to; the caller has made
// sure that every sample read lies inside the array.
template <class Divide>
void SmoothPositions(const std::int32_t* raw, std::int32_t* smoothed, long long half,
                     long long from, long long to, Divide divide)
{
    long long sum = 0;
    int empty = 0;
    for (long long i = from - half; i < from + half; ++i)
    {
        sum += raw[i];
        empty += raw[i] == CAngularTrace::kEmptySample ? 1 : 0;
    }
    for (long long p = from;; ++p)
    {
        smoothed[p] = empty > 0 ? CAngularTrace::kEmptySample : divide(sum);
        if (p == to)
            break;
        const int leaving = raw[p - half];
        const int entering = raw[p + half];
        sum += static_cast<long long>(entering) - leaving;
        empty += (entering == CAngularTrace::kEmptySample ? 1 : 0) -
                 (leaving == CAngularTrace::kEmptySample ? 1 : 0);
    }
}

// The unit's readings are 10-bit: below this no sum of a window overflows
// 32 bits, and none is negative.
constexpr std::uint32_t kSmallSample = 1u << 24;

// SmoothPositions for the analysis' window on the common samples: 32-bit
// sums of positive values and no empty ones to count. False when a sample
// read is not such a value (-1 included); what was written then is to be
// written again.
bool SmoothSmallPositions(const std::int32_t* raw, std::int32_t* smoothed, long long from,
                          long long to)
{
    constexpr long long half = kSmoothingWindow / 2;
    std::uint32_t sum = 0;
    std::uint32_t any = 0;
    for (long long i = from - half; i < from + half; ++i)
    {
        sum += static_cast<std::uint32_t>(raw[i]);
        any |= static_cast<std::uint32_t>(raw[i]);
    }
    long long p = from;
#if defined(__SSE2__)
    // Four positions at a time: each window's sum is the one before it plus
    // the sample entering less the one leaving, so the four sums are the
    // last sum plus the running sums of four such differences. Only
    // samples the one-at-a-time loop reads are read.
    const __m128i magic = _mm_set1_epi32(static_cast<int>(0xCCCCCCCDu));
    __m128i carry = _mm_set1_epi32(static_cast<int>(sum));
    __m128i anyFour = _mm_setzero_si128();
    for (; p + 4 <= to; p += 4)
    {
        const __m128i entering = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + p + half));
        const __m128i leaving = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + p - half));
        anyFour = _mm_or_si128(anyFour, entering);
        const __m128i change = _mm_sub_epi32(entering, leaving);
        __m128i before = _mm_slli_si128(change, 4);
        before = _mm_add_epi32(before, _mm_slli_si128(before, 4));
        before = _mm_add_epi32(before, _mm_slli_si128(before, 8));
        const __m128i sums = _mm_add_epi32(carry, before);
        // sum / 20 as (sum * 0xCCCCCCCD) >> 36, exact for every 32-bit sum.
        const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sums, magic), 36);
        const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(sums, 32), magic), 36);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(smoothed + p),
                         _mm_or_si128(even, _mm_slli_epi64(odd, 32)));
        carry = _mm_shuffle_epi32(_mm_add_epi32(sums, change), 0xFF);
    }
    sum = static_cast<std::uint32_t>(_mm_cvtsi128_si32(carry));
    anyFour = _mm_or_si128(anyFour, _mm_shuffle_epi32(anyFour, 0x4E));
    anyFour = _mm_or_si128(anyFour, _mm_shuffle_epi32(anyFour, 0xB1));
    any |= static_cast<std::uint32_t>(_mm_cvtsi128_si32(anyFour));
#endif
    for (; p < to; ++p)
    {
        smoothed[p] = static_cast<std::int32_t>(sum / kSmoothingWindow);
        const auto entering = static_cast<std::uint32_t>(raw[p + half]);
        sum += entering - static_cast<std::uint32_t>(raw[p - half]);
        any |= entering;
    }
    smoothed[to] = static_cast<std::int32_t>(sum / kSmoothingWindow);
    return any < kSmallSample;
}

// The unit's readings are 10-bit: a window of 20 of them sums to less than
// 2^15, so eight windows are summed side by side in 16-bit lanes.
constexpr std::uint32_t kTenBitMask = ~std::uint32_t{1023};

// SmoothSmallPositions for samples of 0 .. 1023 only. False when a sample
// read is any other value (-1 included); what was written then is to be
// written again.
bool SmoothTenBitPositions(const std::int32_t* raw, std::int32_t* smoothed, long long from,
                           long long to)
{
    constexpr long long half = kSmoothingWindow / 2;
    std::uint32_t sum = 0;
    std::uint32_t any = 0;
    for (long long i = from - half; i < from + half; ++i)
    {
        sum += static_cast<std::uint32_t>(raw[i]);
        any |= static_cast<std::uint32_t>(raw[i]);
    }
    long long p = from;
#if defined(__SSE2__)
    // As in SmoothSmallPositions, with eight sums a step. A sum that is not
    // of ten-bit samples is wrong here, and rejected by the check after.
    const __m128i zero = _mm_setzero_si128();
    const __m128i fifth = _mm_set1_epi16(static_cast<short>(0xCCCD));
    __m128i carry = _mm_set1_epi16(static_cast<short>(sum));
    __m128i anyEight = _mm_setzero_si128();
    const auto load = [raw](long long at)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + at)); };
    for (; p + 8 <= to; p += 8)
    {
        const __m128i enteringLow = load(p + half);
        const __m128i enteringHigh = load(p + half + 4);
        anyEight = _mm_or_si128(anyEight, _mm_or_si128(enteringLow, enteringHigh));
        const __m128i entering = _mm_packs_epi32(enteringLow, enteringHigh);
        const __m128i leaving = _mm_packs_epi32(load(p - half), load(p - half + 4));
        const __m128i change = _mm_sub_epi16(entering, leaving);
        __m128i before = _mm_slli_si128(change, 2);
        before = _mm_add_epi16(before, _mm_slli_si128(before, 2));
        before = _mm_add_epi16(before, _mm_slli_si128(before, 4));
        before = _mm_add_epi16(before, _mm_slli_si128(before, 8));
        const __m128i sums = _mm_add_epi16(carry, before);
        // sum / 20 as (sum / 4) / 5, and x / 5 as (x * 0xCCCD) >> 18, exact
        // for every 16-bit x.
        const __m128i quotients =
            _mm_srli_epi16(_mm_mulhi_epu16(_mm_srli_epi16(sums, 2), fifth), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(smoothed + p),
                         _mm_unpacklo_epi16(quotients, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(smoothed + p + 4),
                         _mm_unpackhi_epi16(quotients, zero));
        // The next carry is this one plus all eight changes: their total is
        // worked out beside the sums, so that one addition a step links
        // each step to the one before.
        const __m128i total = _mm_shufflehi_epi16(_mm_add_epi16(before, change), 0xFF);
        carry = _mm_add_epi16(carry, _mm_unpackhi_epi64(total, total));
    }
    sum = static_cast<std::uint32_t>(_mm_extract_epi16(carry, 0));
    anyEight = _mm_or_si128(anyEight, _mm_shuffle_epi32(anyEight, 0x4E));
    anyEight = _mm_or_si128(anyEight, _mm_shuffle_epi32(anyEight, 0xB1));
    any |= static_cast<std::uint32_t>(_mm_cvtsi128_si32(anyEight));
#endif
    for (; p < to; ++p)
    {
        smoothed[p] = static_cast<std::int32_t>(sum / kSmoothingWindow);
        const auto entering = static_cast<std::uint32_t>(raw[p + half]);
        sum += entering - static_cast<std::uint32_t>(raw[p - half]);
        any |= entering;
    }
    smoothed[to] = static_cast<std::int32_t>(sum / kSmoothingWindow);
    return (any & kTenBitMask) == 0;
}

// Acceleration of the scan for indications: it passes over four filtered
// samples at a time while all of them keep to one side of a level, and
// leaves the sample where that changes to the caller's one-at-a-time loop.
// Without SSE2 they pass over nothing.

// The first of from .. end - 1 in a group of four with a filtered sample
// above the level.
int SkipNotAbove(const std::int32_t* filtered, int from, int end, int level)
{
#if defined(__SSE2__)
    const __m128i levels = _mm_set1_epi32(level);
    while (from + 4 <= end)
    {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(filtered + from));
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(four, levels)) != 0)
            break;
        from += 4;
    }
#else
    (void)filtered;
    (void)end;
    (void)level;
#endif
    return from;
}

// Passes over groups of four filtered samples that are all above the level
// (`above`) or all not above it, folding the smoothed samples passed over
// into `peak`; returns where it stopped.
int SkipSideWithPeak(const std::int32_t* filtered, const std::int32_t* smoothed, int from, int end,
                     int level, bool above, int& peak)
{
#if defined(__SSE2__)
    const __m128i levels = _mm_set1_epi32(level);
    const int side = above ? 0xFFFF : 0;
    __m128i highest = _mm_set1_epi32(peak);
    const auto max = [](__m128i a, __m128i b)
    {
        const __m128i greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
    };
    while (from + 4 <= end)
    {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(filtered + from));
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(four, levels)) != side)
            break;
        highest = max(highest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(smoothed + from)));
        from += 4;
    }
    highest = max(highest, _mm_shuffle_epi32(highest, 0x4E));
    highest = max(highest, _mm_shuffle_epi32(highest, 0xB1));
    peak = _mm_cvtsi128_si32(highest);
#else
    (void)filtered;
    (void)smoothed;
    (void)end;
    (void)level;
    (void)above;
    (void)peak;
#endif
    return from;
}

// Copies a block of filtered samples into the shared array, whose single
// samples other threads read without the lock: relaxed stores, eight a step
// so that the loop costs little beside the moves themselves.
void Publish(std::int32_t* shared, const std::int32_t* block, int count)
{
    const auto store = [shared, block](int i)
    { std::atomic_ref<std::int32_t>(shared[i]).store(block[i], std::memory_order_relaxed); };
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        store(i);
        store(i + 1);
        store(i + 2);
        store(i + 3);
        store(i + 4);
        store(i + 5);
        store(i + 6);
        store(i + 7);
    }
    for (; i < count; ++i)
        store(i);
}

bool FitsInt(long long value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

[[noreturn]] void ThrowBadRecord(CArchive& ar, int cause)
{
    AfxThrowArchiveException(cause, ar.m_strFileName);
}

// Opening a file builds a new document and drops the old one's traces. Fresh
// arrays from the system come as untouched pages, each faulted in on its
// first write (and under memory pressure only after reclaim): that cost more
// than decoding the file. So released arrays of the default size are kept,
// two documents' worth at most (two traces of three arrays each), and the
// next trace takes them.
constexpr std::size_t kSpareArrays = 6;

struct SpareSampleArrays
{
    SpareSampleArrays() { arrays.reserve(kSpareArrays); }
    std::mutex lock;
    std::vector<std::unique_ptr<std::int32_t[]>> arrays;
};

SpareSampleArrays& Spares()
{
    // Never destroyed: traces of static documents are released at exit,
    // after static objects may have gone.
    alignas(SpareSampleArrays) static unsigned char storage[sizeof(SpareSampleArrays)];
    static SpareSampleArrays* spares = ::new (storage) SpareSampleArrays();
    return *spares;
}
} // namespace

void CAngularTrace::SampleArrayRelease::operator()(std::int32_t* samples) const
{
    std::unique_ptr<std::int32_t[]> owned(samples);
    if (samples == nullptr || size != static_cast<std::size_t>(kDefaultCount))
        return;
    SpareSampleArrays& spares = Spares();
    std::lock_guard lock(spares.lock);
    // Within the reserved capacity: keeping one never allocates.
    if (spares.arrays.size() < kSpareArrays)
        spares.arrays.push_back(std::move(owned));
}

CAngularTrace::SampleArray CAngularTrace::NewSampleArray(std::size_t size)
{
    if (size == static_cast<std::size_t>(kDefaultCount))
    {
        SpareSampleArrays& spares = Spares();
        std::lock_guard lock(spares.lock);
        if (!spares.arrays.empty())
        {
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
    Allocate(kDefaultCount);
}

CAngularTrace::~CAngularTrace() = default;

// ---- samples

BOOL CAngularTrace::Allocate(int count)
{
    std::lock_guard lock(m_lock);
    m_filledStretches.clear();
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

    m_count.store(0, std::memory_order_relaxed);
    m_rawSamples = std::move(raw);
    m_filteredSamples = std::move(filtered);
    m_smoothedSamples = std::move(smoothed);
    m_count.store(count, std::memory_order_relaxed);
    FillEmptyAll();
    return TRUE;
}

void CAngularTrace::FillEmptyAll()
{
    m_rawBeyondRange = true;
    m_smoothedLow = 0;
    m_smoothedHigh = static_cast<long long>(GetCount()) - 1;
    FillEmpty();
}

void CAngularTrace::FillEmpty()
{
    // -1 is all one bits, so the arrays are filled bytewise; only where
    // anything else may stand.
    static_assert(kEmptySample == -1);
    const auto fill = [this](const SampleArray& array, long long low, long long high)
    {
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
    m_firstIndex.store(GetCount() / 2, std::memory_order_relaxed);
    m_lastIndex.store(GetCount() / 2, std::memory_order_relaxed);
}

// Raw and filtered samples other than -1 stand only here.
void CAngularTrace::RawExtent(long long& low, long long& high) const
{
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

void CAngularTrace::AddSample(WORD value, int angle)
{
    m_pendingValue.store(value, std::memory_order_relaxed);
    m_pendingAngle.store(angle, std::memory_order_relaxed);
    m_pendingCount.store(1, std::memory_order_relaxed);
    PlaceSample(value, angle);
    m_pendingCount.store(0, std::memory_order_relaxed);
}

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
    if (high - low > kFilledStepsToReport && InArray(low) && InArray(high))
        AddFilledStretch({static_cast<int>(low), static_cast<int>(high)});
    m_lastAngle.store(angle, std::memory_order_relaxed);
}

void CAngularTrace::SetSample(int index, int value)
{
    SetSampleAt(index, value);
}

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

// The analysis reads the arrays with plain loads: it holds the trace lock,
// which every writer of them holds too. It stores into them atomically,
// since readers of single samples do not take the lock.

void CAngularTrace::Smooth(int window)
{
    std::lock_guard lock(m_lock);
    const int count = GetCount();
    const std::int32_t* raw = m_rawSamples.get();
    if (window < 2)
    {
        std::copy(raw, raw + count, m_smoothedSamples.get());
        for (int i = 0; i < count; ++i)
            Store(m_filteredSamples, i, raw[i]);
        m_smoothedLow = 0;
        m_smoothedHigh = static_cast<long long>(count) - 1;
        return;
    }
    long long from = 0;
    long long to = -1;
    if (PrepareSmoothing(window, from, to) && from <= to)
        SmoothStretch(window, from, to);
}

// Position p averages the 2h raw samples p - h .. p + h - 1 (divided by the
// window, also when it is odd), or is -1 when any of them is -1. Positions
// h .. count - h - 1 are smoothed; only those whose samples all lie where
// raw samples are recorded can be other than -1: from .. to, which this
// finds. What an earlier smoothing left outside that stretch becomes -1
// here, and the stretch is counted as written; the caller smooths it.
// False, with nothing done, when the window is longer than the array.
bool CAngularTrace::PrepareSmoothing(int window, long long& from, long long& to)
{
    const int count = GetCount();
    const long long half = window / 2;
    const long long span = 2 * half;
    if (span > count)
        return false;
    long long rawLow = 0;
    long long rawHigh = -1;
    RawExtent(rawLow, rawHigh);
    from = std::max(half, rawLow + half);
    to = std::min<long long>(count - half - 1, rawHigh - half + 1);

    std::int32_t* smoothed = m_smoothedSamples.get();
    const auto clear = [smoothed](long long low, long long high)
    {
        if (low <= high)
            std::fill(smoothed + low, smoothed + high + 1, kEmptySample);
    };
    clear(std::max(m_smoothedLow, half), std::min(m_smoothedHigh, from - 1));
    clear(std::max(m_smoothedLow, to + 1), std::min<long long>(m_smoothedHigh, count - half - 1));
    if (from > to)
        return true;
    if (m_smoothedLow > m_smoothedHigh)
    {
        m_smoothedLow = from;
        m_smoothedHigh = to;
    }
    else
    {
        m_smoothedLow = std::min(m_smoothedLow, from);
        m_smoothedHigh = std::max(m_smoothedHigh, to);
    }
    return true;
}

// Smooths positions from .. to, which PrepareSmoothing has allowed; any
// part of its stretch may be smoothed on its own.
void CAngularTrace::SmoothStretch(int window, long long from, long long to)
{
    const std::int32_t* raw = m_rawSamples.get();
    std::int32_t* smoothed = m_smoothedSamples.get();
    const long long half = window / 2;
    if (window == kSmoothingWindow && (SmoothTenBitPositions(raw, smoothed, from, to) ||
                                       SmoothSmallPositions(raw, smoothed, from, to)))
    {
    }
    else if (window == kSmoothingWindow)
        SmoothPositions(raw, smoothed, half, from, to,
                        [](long long sum) { return static_cast<int>(sum / kSmoothingWindow); });
    else
        SmoothPositions(raw, smoothed, half, from, to,
                        [window](long long sum) { return static_cast<int>(sum / window); });
}

void CAngularTrace::Filter()
{
    std::lock_guard lock(m_lock);
    FilterRecorded(nullptr, nullptr);
}

// Smooths and filters the recorded range; returns the filtered samples,
// which the caller reads under the lock. The two go block by block, each
// block filtered as soon as the smoothed samples it needs are written, so
// that they are still in the cache: separate passes over the whole arrays
// spend most of their time fetching them. A scan whose levels are known
// before the filtering follows it the same way; statistics of the filtered
// samples are gathered as they are written.
const std::int32_t* CAngularTrace::FilterRecorded(IndicationScan* scan,
                                                  FilteredStatistics* statistics)
{
    const int first = std::max(GetFirstIndex(), 0);
    const int last = std::min(GetLastIndex(), GetCount() - 1);
    int filteredTo = first;
    long long from = 0;
    long long to = -1;
    if (PrepareSmoothing(kSmoothingWindow, from, to))
    {
        constexpr long long kSmoothBlock = 2048;
        for (long long start = from; start <= to; start += kSmoothBlock)
        {
            const long long end = std::min(start + kSmoothBlock - 1, to);
            SmoothStretch(kSmoothingWindow, start, end);
            // A position is filtered once the smoothed sample 20 ahead of it
            // is final; past the stretch they all are -1.
            const long long ready =
                end == to ? last : std::min<long long>(last, end + 1 - kDifferenceCentre);
            if (ready > filteredTo)
            {
                FilterRange(first, last, filteredTo, static_cast<int>(ready), statistics);
                filteredTo = static_cast<int>(ready);
                if (scan != nullptr)
                    Scan(*scan, filteredTo);
            }
        }
    }
    FilterRange(first, last, filteredTo, last, statistics);
    if (scan != nullptr)
        Scan(*scan, last);
    return m_filteredSamples.get();
}

// Position q of first .. last - 1 is the difference of the smoothed samples
// 20 steps ahead and 20 behind, where q has both inside the range and both
// are recorded, and 0 elsewhere; this writes positions start .. end - 1 of
// them. Each block of them is worked out in a small buffer of the
// analysis' own, where plain stores let the compiler vectorise the loop,
// and then published to the shared array, which readers of single samples
// read without the lock.
void CAngularTrace::FilterRange(int first, int last, int start, int end,
                                FilteredStatistics* statistics)
{
    if (last <= first)
        return;
    start = std::max(start, first);
    end = std::min(end, last);
    const std::int32_t* smoothed = m_smoothedSamples.get();
    std::int32_t* shared = m_filteredSamples.get();
    const int differenceLow = std::min(first + kDifferenceCentre, last);
    const int differenceHigh = std::max(differenceLow, last - kDifferenceCentre);
    constexpr int kBlock = 1024;
    std::array<std::int32_t, kBlock> block;
    for (int blockStart = start; blockStart < end; blockStart += kBlock)
    {
        const int blockEnd = std::min(blockStart + kBlock, end);
        const int low = std::clamp(differenceLow, blockStart, blockEnd);
        const int high = std::clamp(differenceHigh, low, blockEnd);
        std::fill(block.data(), block.data() + (low - blockStart), 0);
        int q = low;
#if defined(__SSE2__)
        for (; q + 4 <= high; q += 4)
        {
            const __m128i ahead =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(smoothed + q + kDifferenceCentre));
            const __m128i behind =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(smoothed + q - kDifferenceCentre));
            const __m128i missing = _mm_srai_epi32(_mm_or_si128(ahead, behind), 31);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(block.data() + (q - blockStart)),
                             _mm_andnot_si128(missing, _mm_sub_epi32(ahead, behind)));
        }
#endif
        for (; q < high; ++q)
        {
            const int ahead = smoothed[q + kDifferenceCentre];
            const int behind = smoothed[q - kDifferenceCentre];
            // Both are recorded when neither has its sign bit set.
            block[static_cast<size_t>(q - blockStart)] = (ahead | behind) >= 0 ? ahead - behind : 0;
        }
        std::fill(block.data() + (high - blockStart), block.data() + (blockEnd - blockStart), 0);
        if (statistics != nullptr)
            statistics->Add(block.data(), blockEnd - blockStart);
        Publish(shared + blockStart, block.data(), blockEnd - blockStart);
    }
}

std::unique_ptr<CIndication> CAngularTrace::MeasureIndication(int startIndex, int endIndex) const
{
    std::lock_guard lock(m_lock);
    auto indication = std::make_unique<CIndication>();
    if (!Measure(startIndex, endIndex, *indication))
        return nullptr;
    return indication;
}

// MeasureIndication under the lock, into an indication the caller holds.
bool CAngularTrace::Measure(int startIndex, int endIndex, CIndication& indication) const
{
    if (startIndex < 0 || endIndex >= GetCount() || startIndex > endIndex)
        return false;
    const std::int32_t* smoothed = m_smoothedSamples.get();

    const int baseline = std::max(smoothed[startIndex], smoothed[endIndex]);
    int peak = startIndex;
    for (int i = startIndex + 1; i <= endIndex; ++i)
    {
        if (smoothed[i] > smoothed[peak])
            peak = i;
    }
    const int peakValue = smoothed[peak];

    int lowerBound = peak;
    while (lowerBound >= startIndex && smoothed[lowerBound] >= baseline)
        --lowerBound;
    int upperBound = peak;
    while (upperBound <= endIndex && smoothed[upperBound] >= baseline)
        ++upperBound;

    const long long height = static_cast<long long>(peakValue) - baseline;
    const long long halfLevel = baseline + height / 2;
    int leftHalf = peak;
    while (leftHalf >= startIndex && smoothed[leftHalf] > halfLevel)
        --leftHalf;
    int rightHalf = peak;
    while (rightHalf <= endIndex && smoothed[rightHalf] > halfLevel)
        ++rightHalf;

    indication.m_lowerBound = lowerBound;
    indication.m_upperBound = upperBound;
    indication.m_peakIndex = peak;
    indication.m_height = SaturateToInt(height);
    indication.m_width = (rightHalf - leftHalf) / (kStepsPerTurn / kDegreesPerTurn);
    indication.m_leftHalfPoint = leftHalf;
    indication.m_rightHalfPoint = rightHalf;
    indication.m_baseline = baseline;
    return true;
}

int CAngularTrace::FindIndications(BOOL statistics, const CCalibrationResult* calibration,
                                   int alloyCode)
{
    std::lock_guard lock(m_lock);
    m_indications.RemoveAllIndications();
    if (GetFirstIndex() == GetLastIndex())
        return 0;
    const int first = std::max(GetFirstIndex(), 0);
    const int last = std::min(GetLastIndex(), GetCount() - 1);

    const CCalibrationResult noCalibration;
    const CCalibrationResult& standard = calibration != nullptr ? *calibration : noCalibration;
    const bool alloy6061 = alloyCode == kAlloy6061;
    IndicationScan scan;
    scan.m_statistics = statistics != FALSE;
    scan.m_minHeight = static_cast<long long>(
        standard.m_nHeight * (alloy6061 ? kHeightFraction6061 : kHeightFractionOther));
    scan.m_maxWidth = std::max<long long>(static_cast<long long>(standard.m_nWidth) +
                                              (alloy6061 ? kWidthMargin6061 : kWidthMarginOther),
                                          kMinWidthLimit);
    // Below this height a stretch is rejected whatever its width.
    scan.m_heightLimit = scan.m_statistics ? kStatisticsMinHeight : scan.m_minHeight;
    scan.m_start = first;

    // The scan compares integers with the levels' floors. Without
    // statistics the levels are fixed, and the scan goes along with the
    // filtering.
    const auto setLevels = [&scan](const FilteredStatistics::Levels& levels)
    {
        scan.m_upperLevel = levels.m_upper;
        scan.m_lowerLevel = levels.m_lower;
    };
    if (!scan.m_statistics)
    {
        setLevels(FilteredStatistics::FromDeviation(0.0, kDefaultDeviation));
        FilterRecorded(&scan, nullptr);
        return static_cast<int>(m_indications.GetSize());
    }

    FilteredStatistics moments;
    const std::int32_t* filtered = FilterRecorded(nullptr, &moments);
    if (first >= last)
        return 0;
    FilteredStatistics::Levels levels;
    if (!moments.Settle(last - first, levels))
        levels = FilteredStatistics::FromOrderedSum(filtered + first, last - first);
    if (levels.m_tooLow)
    {
        AfxMessageBox("The signal for calibration standard is too low for accurate detection. "
                      "Please check the probe.");
        return 0;
    }
    setLevels(levels);
    Scan(scan, last);
    return static_cast<int>(m_indications.GetSize());
}

// The stretches the scan finds: from a filtered sample above the upper level
// on while they stay above the lower one, then on while they are not, to the
// first one above it again. The scan stops where the filtered samples are
// not yet written (`end`), and goes on from there when called again; a
// stretch that reaches the range's end is no indication.
void CAngularTrace::Scan(IndicationScan& scan, int end)
{
    const std::int32_t* filtered = m_filteredSamples.get();
    const std::int32_t* smoothed = m_smoothedSamples.get();
    const long long upperLevel = scan.m_upperLevel;
    const long long lowerLevel = scan.m_lowerLevel;
    int d = scan.m_start;
    int j = scan.m_end;
    int peak = scan.m_peak;
    // Levels outside the samples' range leave the scan to its plain loops.
    const bool quick = FitsInt(upperLevel) && FitsInt(lowerLevel);
    const int upper = quick ? static_cast<int>(upperLevel) : 0;
    const int lower = quick ? static_cast<int>(lowerLevel) : 0;
    while (!scan.m_finished)
    {
        if (scan.m_phase == IndicationScan::kSeeking)
        {
            if (quick)
                d = SkipNotAbove(filtered, d, end, upper);
            while (d < end && filtered[d] <= upperLevel)
                ++d;
            if (d >= end)
                break;
            // The stretch's highest smoothed sample is followed as the scan
            // goes: PeakHeight of d .. j without a second pass over it.
            peak = smoothed[d];
            j = d;
            scan.m_phase = IndicationScan::kAbove;
        }
        if (scan.m_phase == IndicationScan::kAbove)
        {
            if (quick)
                j = SkipSideWithPeak(filtered, smoothed, j, end, lower, true, peak);
            while (j < end && filtered[j] > lowerLevel)
                peak = std::max(peak, smoothed[j++]);
            if (j >= end)
                break;
            scan.m_phase = IndicationScan::kBelow;
        }
        if (quick)
            j = SkipSideWithPeak(filtered, smoothed, j, end, lower, false, peak);
        while (j < end && filtered[j] <= lowerLevel)
            peak = std::max(peak, smoothed[j++]);
        if (j >= end)
            break;
        peak = std::max(peak, smoothed[j]);
        scan.m_finished = !TakeStretch(scan, d, j, peak);
        d = j + 1;
        scan.m_phase = IndicationScan::kSeeking;
    }
    scan.m_start = d;
    scan.m_end = j;
    scan.m_peak = peak;
}

// Measures the stretch d .. j and keeps it when it passes; false when the
// scan is to end here.
bool CAngularTrace::TakeStretch(const IndicationScan& scan, int d, int j, int peak)
{
    if (d < 0 || j >= GetCount())
        return false;
    // Most stretches are noise, rejected for their height alone: the rest
    // of their measure is not needed.
    const std::int32_t* smoothed = m_smoothedSamples.get();
    const long long height = static_cast<long long>(peak) - std::max(smoothed[d], smoothed[j]);
    if (height < scan.m_heightLimit)
        return true;
    CIndication measured;
    if (!Measure(d, j, measured))
        return false;
    bool rejected = false;
    if (scan.m_statistics)
        rejected =
            measured.m_width > kStatisticsMaxWidth || measured.m_height < kStatisticsMinHeight;
    else
        rejected = measured.m_height < scan.m_minHeight || measured.m_width >= scan.m_maxWidth;
    if (!rejected)
    {
        auto indication = std::make_unique<CIndication>();
        indication->Copy(measured);
        m_indications.Add(indication.release());
    }
    return true;
}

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
    if (index >= static_cast<DWORD>(m_indications.GetSize()))
        return nullptr;
    return m_indications.GetAt(static_cast<INT_PTR>(index));
}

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
    std::lock_guard lock(m_lock);
    if (ar.IsStoring())
        StoreCoded(ar, CodeSamples());
    else
        LoadRecord(ar);
}

CAngularTrace::CodedSamples CAngularTrace::CodeSamples() const
{
    std::lock_guard lock(m_lock);
    CodedSamples coded;
    coded.first = GetFirstIndex();
    coded.last = GetLastIndex();
    if (coded.last < coded.first)
        std::swap(coded.first, coded.last);
    if (coded.first == coded.last)
        return coded;
    // The samples are coded as their differences; the coded block is
    // decoded again and checked before anything of it is written, so a
    // failure leaves no partial record behind. The writers of the raw
    // samples hold the lock this holds.
    const std::int32_t* samples = m_rawSamples.get() + coded.first;
    const auto count = static_cast<size_t>(coded.last - coded.first + 1);
    coded.bytes = std::vector<BYTE>(count * kSampleBytes + 1);
    const UINT codedLength = SampleCodec::EncodeDifferences(samples, count, coded.bytes.data());
    coded.bytes.resize(codedLength);
    coded.failed =
        codedLength == 0 ||
        !SampleCodec::MatchesDifferences(coded.bytes.data(), codedLength, samples, count);
    return coded;
}

void CAngularTrace::StoreCoded(CArchive& ar, const CodedSamples& coded)
{
    std::lock_guard lock(m_lock);
    // A range kept high end first is stored, and kept, low end first.
    if (GetFirstIndex() == coded.last && GetLastIndex() == coded.first)
    {
        m_firstIndex.store(coded.first, std::memory_order_relaxed);
        m_lastIndex.store(coded.last, std::memory_order_relaxed);
    }
    if (coded.failed)
    {
        AfxMessageBox(kEncodeFailedMessage);
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }

    ar << kVersion << GetCount() << coded.first << coded.last;
    if (coded.first != coded.last)
    {
        ar << static_cast<int>(coded.bytes.size());
        ar.Write(coded.bytes.data(), static_cast<UINT>(coded.bytes.size()));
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
        m_rawBeyondRange = false;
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
    m_rawBeyondRange = false;
    m_indications.Serialize(ar);
    m_cracks.Serialize(ar);
}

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

void CAngularTrace::ReadAllRaw(CArchive& ar, int count)
{
    ar.RequireAvailable(static_cast<ULONGLONG>(count), kSampleBytes);
    // The whole array is stored, whatever the range says.
    m_rawBeyondRange = true;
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
    // Until the range is set after it: a short read leaves samples behind.
    m_rawBeyondRange = true;
    std::vector<BYTE> block(static_cast<size_t>(kReadBlock) * kSampleBytes);
    for (long long done = 0; done < total;)
    {
        const auto step = static_cast<int>(std::min<long long>(kReadBlock, total - done));
        const UINT bytes = static_cast<UINT>(step) * kSampleBytes;
        if (ar.Read(block.data(), bytes) != bytes)
            ThrowBadRecord(ar, CArchiveException::endOfFile);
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
    if (codedLength <= 0 || codedLength > maxCodedLength)
        ThrowBadRecord(ar, CArchiveException::badIndex);
    ar.RequireAvailable(static_cast<ULONGLONG>(codedLength));

    std::vector<BYTE> coded(static_cast<size_t>(codedLength));
    if (ar.Read(coded.data(), static_cast<UINT>(coded.size())) != coded.size())
        ThrowBadRecord(ar, CArchiveException::endOfFile);
    m_rawBeyondRange = true;
    const auto samples = static_cast<size_t>(total);
    if (first >= 0 && last < GetCount())
    {
        // Straight into the array: a trace is loaded while no other thread
        // uses it.
        if (!SampleCodec::DecodeDifferences(coded.data(), static_cast<UINT>(coded.size()),
                                            m_rawSamples.get() + first, samples))
        {
            // A damaged block leaves the array as it was before.
            std::fill_n(m_rawSamples.get() + first, samples, kEmptySample);
            ThrowBadRecord(ar, CArchiveException::badIndex);
        }
        return;
    }
    std::vector<std::int32_t> decoded(samples);
    if (!SampleCodec::DecodeDifferences(coded.data(), static_cast<UINT>(coded.size()),
                                        decoded.data(), samples))
        ThrowBadRecord(ar, CArchiveException::badIndex);
    for (size_t i = 0; i < samples; ++i)
    {
        const long long index = first + static_cast<long long>(i);
        if (InArray(index))
            Store(m_rawSamples, index, decoded[i]);
    }
}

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
