/*
 * Keeps one bit per sample for each of two levels and finds the next set or clear bit. Mark
 * handles the samples before the first unit boundary and after the last whole unit one at a time.
 * It compares whole 16-sample units with SSE2, packed to 16 bits when both levels fit that range
 * and at full 32 bits otherwise. Next masks off the bits before `from` and flips the bits to
 * search for clear ones, then walks unit by unit.
 */
#include "signal/LevelBits.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr int kUnitBits = 16;

#if defined(__SSE2__)
// Bit i of the result is set when sample i of the sixteen is above the level.
std::uint16_t AboveBits(__m128i a, __m128i b, __m128i c, __m128i d, __m128i level)
{
    const __m128i low = _mm_packs_epi32(_mm_cmpgt_epi32(a, level), _mm_cmpgt_epi32(b, level));
    const __m128i high = _mm_packs_epi32(_mm_cmpgt_epi32(c, level), _mm_cmpgt_epi32(d, level));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}

// The same for samples packed to 16 bits with saturation, which keeps a
// sample's side of any level from -32768 to 32766: one above such a level
// packs to a value above it, and one not above it to one not above it.
std::uint16_t AboveBits16(__m128i low, __m128i high, __m128i level)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(
        _mm_packs_epi16(_mm_cmpgt_epi16(low, level), _mm_cmpgt_epi16(high, level))));
}

constexpr int kLowest16 = -32768;
constexpr int kHighest16 = 32766;
#endif
} // namespace

void LevelBits::Resize(int count)
{
    // Rounds up to whole units: a count of 17 needs 2 units, and a negative count gives none.
    const std::size_t units = static_cast<std::size_t>(std::max(count, 0) + kUnitBits - 1) / kUnitBits;
    m_upper.resize(units);
    m_lower.resize(units);
}

void LevelBits::MarkOne(int position, int sample, int upper, int lower)
{
    const auto unit = static_cast<std::size_t>(position / kUnitBits);
    const auto bit = static_cast<std::uint16_t>(1u << (position % kUnitBits));
    // Sets or clears the bit, so marking a position again overwrites what it held before.
    const auto set = [unit, bit](std::vector<std::uint16_t>& units, bool above)
    { units[unit] = static_cast<std::uint16_t>(above ? units[unit] | bit : units[unit] & ~bit); };
    set(m_upper, sample > upper);
    set(m_lower, sample > lower);
}

void LevelBits::Mark(const std::int32_t* filtered, int start, int end, int upper, int lower)
{
    int p = start;
    // One at a time up to a whole unit, then a unit a step.
    for (; p < end && p % kUnitBits != 0; ++p)
        MarkOne(p, filtered[p - start], upper, lower);
#if defined(__SSE2__)
    const auto load = [filtered, start](int position)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(filtered + (position - start))); };
    // 32767 is excluded: a sample above it saturates to 32767, which is not above a level of
    // 32767. At -32768, a saturated sample correctly stays not above the level.
    if (upper >= kLowest16 && upper <= kHighest16 && lower >= kLowest16 && lower <= kHighest16)
    {
        const __m128i uppers = _mm_set1_epi16(static_cast<short>(upper));
        const __m128i lowers = _mm_set1_epi16(static_cast<short>(lower));
        for (; p + kUnitBits <= end; p += kUnitBits)
        {
            const __m128i low = _mm_packs_epi32(load(p), load(p + 4));
            const __m128i high = _mm_packs_epi32(load(p + 8), load(p + 12));
            // Here p is a multiple of 16, so the whole unit is overwritten at once. The 32-bit
            // loop below then finds no whole unit left.
            const auto unit = static_cast<std::size_t>(p / kUnitBits);
            m_upper[unit] = AboveBits16(low, high, uppers);
            m_lower[unit] = AboveBits16(low, high, lowers);
        }
    }
    const __m128i uppers = _mm_set1_epi32(upper);
    const __m128i lowers = _mm_set1_epi32(lower);
    for (; p + kUnitBits <= end; p += kUnitBits)
    {
        const __m128i a = load(p);
        const __m128i b = load(p + 4);
        const __m128i c = load(p + 8);
        const __m128i d = load(p + 12);
        const auto unit = static_cast<std::size_t>(p / kUnitBits);
        m_upper[unit] = AboveBits(a, b, c, d, uppers);
        m_lower[unit] = AboveBits(a, b, c, d, lowers);
    }
#endif
    // The samples after the last whole unit.
    for (; p < end; ++p)
        MarkOne(p, filtered[p - start], upper, lower);
}

int LevelBits::Next(const std::vector<std::uint16_t>& units, int from, int end,
                    std::uint32_t flip)
{
    if (from >= end)
        return end;
    auto unit = static_cast<std::size_t>(from / kUnitBits);
    const auto lastUnit = static_cast<std::size_t>((end - 1) / kUnitBits);
    // Clears the bits before `from`: from = 20 is unit 1 with mask 0xFFF0, leaving positions 20 to
    // 31. A flip of 0xFFFF turns clear bits into set ones.
    std::uint32_t bits = (units[unit] ^ flip) & (0xFFFFu << (from % kUnitBits));
    while (bits == 0)
    {
        // The unit holding end - 1 is the last one looked at.
        if (++unit > lastUnit)
            return end;
        bits = units[unit] ^ flip;
    }
    // The last unit can hold positions from end on, whose bits are unmarked or inverted by the
    // flip. The found position is therefore capped at end: with end = 20, a hit at 25 returns 20.
    const int found = static_cast<int>(unit) * kUnitBits + __builtin_ctz(bits);
    return std::min(found, end);
}
