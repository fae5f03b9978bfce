// The statistics scan's levels from integer moments must be exactly those of
// the squares summed one after another, or be refused.

#include "signal/FilteredStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace
{

using LevelTuple = std::tuple<bool, long long, long long>;

LevelTuple Tuple(const FilteredStatistics::Levels& levels)
{
    return {levels.m_tooLow, levels.m_upper, levels.m_lower};
}

// The levels as the analysis first computed them: a running double sum for
// the mean, then the squared differences summed in order.
LevelTuple ReferenceLevels(const std::vector<std::int32_t>& samples)
{
    const int count = static_cast<int>(samples.size());
    double sum = 0.0;
    for (const int x : samples)
        sum += x;
    const double mean = sum / count;
    double squares = 0.0;
    for (const int x : samples)
        squares += (x - mean) * (x - mean);
    const double deviation = std::sqrt(squares / count);
    if (deviation < 5.0)
        return {true, 0, 0};
    return {false, static_cast<long long>(std::floor(mean + deviation * 0.5)),
            static_cast<long long>(std::floor(mean - deviation * 0.5))};
}

LevelTuple Comparable(LevelTuple levels)
{
    if (std::get<0>(levels))
        return {true, 0, 0};
    return levels;
}

// Adds the samples in blocks of random length, as the filtering does.
FilteredStatistics Gather(const std::vector<std::int32_t>& samples, std::mt19937& random)
{
    FilteredStatistics statistics;
    std::uniform_int_distribution<int> block(1, 2500);
    size_t done = 0;
    while (done < samples.size())
    {
        const size_t length = std::min(samples.size() - done, static_cast<size_t>(block(random)));
        statistics.Add(samples.data() + done, static_cast<int>(length));
        done += length;
    }
    return statistics;
}

TEST(FilteredStatisticsTest, SettledLevelsAreThoseOfTheOrderedSum)
{
    std::mt19937 random(17);
    int settled = 0;
    int traces = 0;
    for (int trial = 0; trial < 400; ++trial)
    {
        std::uniform_int_distribution<int> length(1, trial % 10 == 0 ? 150000 : 6000);
        std::uniform_real_distribution<double> mean(-40.0, 40.0);
        std::uniform_real_distribution<double> spread(0.0, 30.0);
        std::normal_distribution<double> noise(mean(random), spread(random));
        std::bernoulli_distribution zero(0.3);
        std::vector<std::int32_t> samples(static_cast<size_t>(length(random)));
        for (std::int32_t& x : samples)
            x = zero(random) ? 0 : static_cast<std::int32_t>(std::lround(noise(random)));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << samples.size());

        const LevelTuple expected = Comparable(ReferenceLevels(samples));
        EXPECT_EQ(Comparable(Tuple(FilteredStatistics::FromOrderedSum(
                      samples.data(), static_cast<int>(samples.size())))),
                  expected);
        FilteredStatistics::Levels levels;
        const FilteredStatistics statistics = Gather(samples, random);
        if (statistics.Settle(static_cast<int>(samples.size()), levels))
        {
            EXPECT_EQ(Comparable(Tuple(levels)), expected);
            ++settled;
        }
        ++traces;
    }
    // The moments settle all but the rare level within a hair of an
    // integer; were they to settle none, nothing would be gained.
    EXPECT_GT(settled, traces * 9 / 10);
}

TEST(FilteredStatisticsTest, LevelsOnAnIntegerOrSamplesOutOfBoundsAreLeftToTheOrderedSum)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> pattern;
        int repeats;
    };
    const Case cases[] = {
        // Mean 0, deviation 10: the levels are exactly 5 and -5.
        {"levels on integers", {-10, 10}, 5000},
        // Deviation exactly the least accepted.
        {"deviation at the limit", {-5, 5}, 7000},
        // A sample beyond the moments' bounds, either side.
        {"large sample", {3, -4, 2049, 0}, 100},
        {"large negative sample", {3, -4, -2049, 0}, 100},
        {"saturating sample", {3, -4, 70000, 0}, 100},
        {"large sample in a short block", {1, 2049, 3}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> samples;
        for (int r = 0; r < c.repeats; ++r)
            samples.insert(samples.end(), c.pattern.begin(), c.pattern.end());
        FilteredStatistics statistics;
        statistics.Add(samples.data(), static_cast<int>(samples.size()));
        FilteredStatistics::Levels levels;
        EXPECT_FALSE(statistics.Settle(static_cast<int>(samples.size()), levels));
        EXPECT_EQ(Comparable(Tuple(FilteredStatistics::FromOrderedSum(
                      samples.data(), static_cast<int>(samples.size())))),
                  Comparable(ReferenceLevels(samples)));
    }

    // Settling asks for the samples it was given, no other number.
    const std::vector<std::int32_t> samples(100, 7);
    FilteredStatistics statistics;
    statistics.Add(samples.data(), 100);
    FilteredStatistics::Levels levels;
    EXPECT_FALSE(statistics.Settle(99, levels));
    EXPECT_TRUE(statistics.Settle(100, levels));
    EXPECT_TRUE(levels.m_tooLow);
}

} // namespace
