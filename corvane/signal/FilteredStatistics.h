#pragma once
// The levels a statistics scan for indications compares the filtered samples
// with: the floors of mean ± deviation / 2, where the deviation is the square
// root of the squared differences from the mean, summed one after another in
// doubles, over their number. That ordered sum is a long chain of dependent
// additions; its last bits can move a level only when a level lies within a
// hair of an integer. So the filtering hands each block of samples it writes
// to Add, which keeps their exact integer moments, and Settle derives bounds
// that the ordered sum provably lies between. When the levels agree at both
// bounds they are the ordered sum's; otherwise (or when a sample was too
// large for the moments to stay exact) the caller sums in order after all.

#include <cstdint>

class FilteredStatistics
{
public:
    static constexpr double kMinDeviation = 5.0;
    static constexpr double kLevelFactor = 0.5;

    struct Levels
    {
        // The deviation is below kMinDeviation: the signal is too weak for
        // the statistics, and the levels are not used.
        bool m_tooLow = false;
        long long m_upper = 0;
        long long m_lower = 0;
    };

    // The levels of a mean and deviation: an integer lies above a level
    // exactly when it lies above the level's floor.
    static Levels FromDeviation(double mean, double deviation);
    // The levels by their definition, the squares summed in order.
    static Levels FromOrderedSum(const std::int32_t* filtered, int count);

    void Add(const std::int32_t* filtered, int count);
    // The levels of the `count` samples added, as FromOrderedSum gives them;
    // false when the bounds leave them open.
    bool Settle(int count, Levels& levels) const;

private:
    void AddChunk(const std::int32_t* filtered, int count);

    long long m_count = 0;
    long long m_sum = 0;
    long long m_squares = 0;
    bool m_exact = true;
};
