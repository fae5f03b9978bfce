#include "signal/FilteredStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Samples are added in chunks of at most this many, and their moments are
// exact while every sample lies within kMomentLimit of 0: the chunk's 32-bit
// lane sums below stay far from overflowing, and so do the 64-bit totals of
// the largest trace.
constexpr int kMomentChunk = 1024;
constexpr int kMomentLimit = 2048;
constexpr long long kMaxMomentCount = 1LL << 24;

// The unit roundoff of a double.
constexpr double kDoubleRoundoff = std::numeric_limits<double>::epsilon() / 2;
} // namespace

FilteredStatistics::Levels FilteredStatistics::FromDeviation(double mean, double deviation)
{
    Levels levels;
    levels.m_tooLow = deviation < kMinDeviation;
    levels.m_upper = static_cast<long long>(std::floor(mean + deviation * kLevelFactor));
    levels.m_lower = static_cast<long long>(std::floor(mean - deviation * kLevelFactor));
    return levels;
}

FilteredStatistics::Levels FilteredStatistics::FromOrderedSum(const std::int32_t* filtered,
                                                              int count)
{
    // The plain sum is exact as integers: every partial sum stays below
    // 2^53, so the mean is the one a running double sum gives.
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += filtered[i];
    const double mean = static_cast<double>(sum) / count;
    double squares = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double difference = filtered[i] - mean;
        squares += difference * difference;
    }
    return FromDeviation(mean, std::sqrt(squares / count));
}

void FilteredStatistics::Add(const std::int32_t* filtered, int count)
{
    for (int done = 0; done < count; done += kMomentChunk)
        AddChunk(filtered + done, std::min(kMomentChunk, count - done));
}

void FilteredStatistics::AddChunk(const std::int32_t* filtered, int count)
{
    m_count += count;
    long long sum = 0;
    long long squares = 0;
    bool inside = true;
    int i = 0;
#if defined(__SSE2__)
    // Eight samples a step, packed to 16 bits (saturating, so that a sample
    // out of bounds stays out of them) and multiplied pairwise into 32-bit
    // lanes: 128 steps of two squares of at most 2048 stay below 2^31.
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    // A sample within the bounds, raised by the limit less one, has no bit
    // from 2^12 up.
    const __m128i bias = _mm_set1_epi16(kMomentLimit - 1);
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xF000));
    __m128i sums = zero;
    __m128i squareSums = zero;
    __m128i outside = zero;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i eight =
            _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(filtered + i)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(filtered + i + 4)));
        outside = _mm_or_si128(outside, _mm_add_epi16(eight, bias));
        sums = _mm_add_epi32(sums, _mm_madd_epi16(eight, ones));
        squareSums = _mm_add_epi32(squareSums, _mm_madd_epi16(eight, eight));
    }
    inside = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(outside, highBits), zero)) == 0xFFFF;
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
    sum = static_cast<long long>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), squareSums);
    squares = static_cast<long long>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
#endif
    for (; i < count; ++i)
    {
        const long long value = filtered[i];
        inside = inside && std::llabs(value) <= kMomentLimit;
        sum += value;
        squares += value * value;
    }
    m_exact = m_exact && inside;
    if (m_exact)
    {
        m_sum += sum;
        m_squares += squares;
    }
}

// The ordered sum Q of the terms t = fl(fl(x - m)²) lies close to the exact
// sum E of (x - μ)² (μ the exact mean, m the mean in doubles):
// - the sum of (x - m)² is E + n(μ - m)², the cross term vanishing, with
//   |μ - m| at most u|m| (u the unit roundoff);
// - each t is (x - m)² within a factor (1 ± u)³;
// - summing n nonnegative terms one after another errs by at most
//   (n - 1)u / (1 - (n - 1)u) of their sum.
// So Q lies within E(1 - r) .. (E + nu²m²)(1 + r) for r somewhat above
// (n + 2)u; the bounds below take twice that and more, which also covers
// the rounding of their own few operations. Division by n, the square root,
// halving, adding to or taking from the mean and the floor never turn a
// larger sum into a smaller level or the other way round, so levels that
// agree at both bounds are those of every sum between them.
bool FilteredStatistics::Settle(int count, Levels& levels) const
{
    if (!m_exact || count <= 0 || m_count != count || m_count > kMaxMomentCount)
        return false;
    const double mean = static_cast<double>(m_sum) / count;
    const __int128 spread =
        static_cast<__int128>(m_count) * m_squares - static_cast<__int128>(m_sum) * m_sum;
    if (spread < 0)
        return false;
    const double n = static_cast<double>(m_count);
    const double exact = static_cast<double>(spread) / n;
    const double relative = 2.0 * (n + 16.0) * kDoubleRoundoff;
    const double meanShift = n * mean * mean * 4.0 * kDoubleRoundoff * kDoubleRoundoff;
    const double low = std::max(0.0, exact * (1.0 - relative));
    const double high = (exact + meanShift) * (1.0 + relative);

    const Levels lowest = FromDeviation(mean, std::sqrt(low / count));
    const Levels highest = FromDeviation(mean, std::sqrt(high / count));
    if (lowest.m_tooLow != highest.m_tooLow)
        return false;
    if (!lowest.m_tooLow &&
        (lowest.m_upper != highest.m_upper || lowest.m_lower != highest.m_lower))
        return false;
    levels = highest;
    return true;
}
