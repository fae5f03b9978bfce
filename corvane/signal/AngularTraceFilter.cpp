#include "signal/AngularTrace.h"

#include "signal/FilteredStatistics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Filtering: a moving average over 20 steps, then the difference across 40
// steps (10 degrees), centred.
constexpr int kSmoothingWindow = 20;
constexpr int kDifferenceSpan = 40;
constexpr int kDifferenceCentre = kDifferenceSpan / 2;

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

// SmoothSmallPositions for samples of 0 .. 1023 only; with kNarrow it also
// writes the smoothed samples as 16-bit values, position p's to
// narrow[p - narrowBase], for the filtering to take their differences eight
// at a time. False when a sample read is any other value (-1 included); what
// was written then is to be written again, and the 16-bit values are not to
// be used.
template <bool kNarrow>
bool SmoothTenBitPositions(const std::int32_t* raw, std::int32_t* smoothed, std::int16_t* narrow,
                           long long narrowBase, long long from, long long to)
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
        // Packing saturates: a sample outside 0 .. 1023 packs to a value
        // outside them as well, which the check after sees.
        const __m128i entering = _mm_packs_epi32(load(p + half), load(p + half + 4));
        anyEight = _mm_or_si128(anyEight, entering);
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
        if constexpr (kNarrow)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(narrow + (p - narrowBase)), quotients);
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
    const auto lanes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(anyEight));
    any |= (lanes | (lanes >> 16)) & 0xFFFFu;
#endif
    for (; p < to; ++p)
    {
        smoothed[p] = static_cast<std::int32_t>(sum / kSmoothingWindow);
        if constexpr (kNarrow)
            narrow[p - narrowBase] = static_cast<std::int16_t>(sum / kSmoothingWindow);
        const auto entering = static_cast<std::uint32_t>(raw[p + half]);
        sum += entering - static_cast<std::uint32_t>(raw[p - half]);
        any |= entering;
    }
    smoothed[to] = static_cast<std::int32_t>(sum / kSmoothingWindow);
    if constexpr (kNarrow)
        narrow[to - narrowBase] = static_cast<std::int16_t>(sum / kSmoothingWindow);
    return (any & kTenBitMask) == 0;
}

// Differences of the smoothed samples 20 steps ahead and 20 behind for
// positions q .. high - 1, 0 where either is not recorded; out[0] is
// position `base`'s.
void DifferencesOf(const std::int32_t* smoothed, int q, int high, std::int32_t* out, int base)
{
#if defined(__SSE2__)
    for (; q + 4 <= high; q += 4)
    {
        const __m128i ahead =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(smoothed + q + kDifferenceCentre));
        const __m128i behind =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(smoothed + q - kDifferenceCentre));
        const __m128i missing = _mm_srai_epi32(_mm_or_si128(ahead, behind), 31);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (q - base)),
                         _mm_andnot_si128(missing, _mm_sub_epi32(ahead, behind)));
    }
#endif
    for (; q < high; ++q)
    {
        const int ahead = smoothed[q + kDifferenceCentre];
        const int behind = smoothed[q - kDifferenceCentre];
        // Both are recorded when neither has its sign bit set.
        out[q - base] = (ahead | behind) >= 0 ? ahead - behind : 0;
    }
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
} // namespace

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
// part of its stretch may be smoothed on its own. Given `narrow`, true when
// the stretch's smoothed samples stand in its values too.
bool CAngularTrace::SmoothStretch(int window, long long from, long long to, NarrowSmoothed* narrow)
{
    const std::int32_t* raw = m_rawSamples.get();
    std::int32_t* smoothed = m_smoothedSamples.get();
    const long long half = window / 2;
    if (window != kSmoothingWindow)
    {
        SmoothPositions(raw, smoothed, half, from, to,
                        [window](long long sum) { return static_cast<int>(sum / window); });
        return false;
    }
    const bool tenBit = narrow != nullptr
                            ? SmoothTenBitPositions<true>(raw, smoothed, narrow->values.data(),
                                                          narrow->base, from, to)
                            : SmoothTenBitPositions<false>(raw, smoothed, nullptr, 0, from, to);
    if (tenBit)
        return narrow != nullptr;
    if (!SmoothSmallPositions(raw, smoothed, from, to))
        SmoothPositions(raw, smoothed, half, from, to,
                        [](long long sum) { return static_cast<int>(sum / kSmoothingWindow); });
    return false;
}

void CAngularTrace::NarrowSmoothed::MoveOn(long long start)
{
    const long long newBase = start - kKept;
    if (from <= to && to == start - 1)
    {
        const long long keepFrom = std::max(from, newBase);
        std::copy(values.data() + (keepFrom - base), values.data() + (to - base + 1),
                  values.data() + (keepFrom - newBase));
        from = keepFrom;
    }
    else
        Drop();
    base = newBase;
}

void CAngularTrace::NarrowSmoothed::Extend(long long start, long long end)
{
    if (from > to || to != start - 1)
        from = start;
    to = end;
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
    NarrowSmoothed narrow;
    if (PrepareSmoothing(kSmoothingWindow, from, to))
    {
        for (long long start = from; start <= to; start += NarrowSmoothed::kBlock)
        {
            const long long end = std::min(start + NarrowSmoothed::kBlock - 1, to);
            narrow.MoveOn(start);
            if (SmoothStretch(kSmoothingWindow, start, end, &narrow))
                narrow.Extend(start, end);
            else
                narrow.Drop();
            // A position is filtered once the smoothed sample 20 ahead of it
            // is final; past the stretch they all are -1.
            const long long ready =
                end == to ? last : std::min<long long>(last, end + 1 - kDifferenceCentre);
            if (ready > filteredTo)
            {
                FilterRange(first, last, filteredTo, static_cast<int>(ready), statistics, narrow);
                filteredTo = static_cast<int>(ready);
                if (scan != nullptr)
                    Scan(*scan, filteredTo);
            }
        }
    }
    FilterRange(first, last, filteredTo, last, statistics, narrow);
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
                                FilteredStatistics* statistics, const NarrowSmoothed& narrow)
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
        std::int32_t* out = block.data();
        std::fill(out, out + (low - blockStart), 0);
        // Where both ends of a difference lie in the narrow run, both are
        // recorded (ten-bit samples sum to no -1), and their 16-bit values
        // give the difference eight at a time.
        const int narrowLow =
            static_cast<int>(std::clamp<long long>(narrow.from + kDifferenceCentre, low, high));
        const int narrowHigh = static_cast<int>(
            std::clamp<long long>(narrow.to - kDifferenceCentre + 1, narrowLow, high));
        DifferencesOf(smoothed, low, narrowLow, out, blockStart);
        int q = narrowLow;
#if defined(__SSE2__)
        const auto narrowAt = [&narrow](long long position)
        {
            return _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(narrow.values.data() + (position - narrow.base)));
        };
        for (; q + 8 <= narrowHigh; q += 8)
        {
            const __m128i ahead = narrowAt(q + kDifferenceCentre);
            const __m128i behind = narrowAt(q - kDifferenceCentre);
            const __m128i difference = _mm_sub_epi16(ahead, behind);
            const __m128i sign = _mm_srai_epi16(difference, 15);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (q - blockStart)),
                             _mm_unpacklo_epi16(difference, sign));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (q - blockStart) + 4),
                             _mm_unpackhi_epi16(difference, sign));
        }
#endif
        DifferencesOf(smoothed, q, high, out, blockStart);
        std::fill(out + (high - blockStart), out + (blockEnd - blockStart), 0);
        if (statistics != nullptr)
            statistics->Add(block.data(), blockEnd - blockStart);
        Publish(shared + blockStart, block.data(), blockEnd - blockStart);
    }
}
