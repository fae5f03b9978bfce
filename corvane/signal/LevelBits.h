#pragma once
// Which filtered samples of a trace lie above the two levels of a scan for
// indications, one bit a position. The scan's phases each look for the next
// sample on the other side of a level; on these bits that is a search for
// the next bit set or clear, sixteen positions a step, where a comparison of
// every sample in turn costs a branch a sample. The trace marks the bits
// as it writes the filtered samples (or once after, when the levels follow
// from them), under its lock.

#include <cstdint>
#include <vector>

class LevelBits
{
public:
    // Room for positions 0 .. count - 1.
    void Resize(int count);
    // Marks positions start .. end - 1 from their filtered samples;
    // filtered[0] is position start's.
    void Mark(const std::int32_t* filtered, int start, int end, int upper, int lower);
    // The first position of from .. end - 1 whose sample is above the upper
    // level, above the lower level, or not above the lower level; end when
    // there is none. Only marked positions are asked about.
    int NextAboveUpper(int from, int end) const { return Next(m_upper, from, end, 0); }
    int NextAboveLower(int from, int end) const { return Next(m_lower, from, end, 0); }
    int NextNotAboveLower(int from, int end) const { return Next(m_lower, from, end, 0xFFFF); }

private:
    static int Next(const std::vector<std::uint16_t>& units, int from, int end,
                    std::uint32_t flip);
    void MarkOne(int position, int sample, int upper, int lower);

    // Bit b of unit u stands for position 16u + b.
    std::vector<std::uint16_t> m_upper;
    std::vector<std::uint16_t> m_lower;
};
