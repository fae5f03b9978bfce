/*
 * Runs CAngularTrace under gtest. CAngularTrace holds samples of a rotating probe in one array
 * indexed by turn and step, and the tests cover its whole path. They place readings by angle,
 * interpolate and fill skipped steps, and cross the seam between turns. They smooth and filter the
 * signal, measure indications and group them into cracks, and check a calibration standard. They
 * also store and load archive records of several versions, copy traces, and read while another
 * thread writes. Each test builds its own trace, so no state is shared. The helpers compute
 * indices from a turn and a step around the middle of the default array. ScriptedMessageBoxes
 * collects message box texts so failures can be checked. ByteBuilder assembles the expected
 * archive bytes by hand.
 */
#include "base/testing/ArchiveBytes.h"

#include "signal/AngularTrace.h"
#include "signal/CalibrationResult.h"
#include "signal/SampleCodec.h"
#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The default array size. The first test shows it is 144000 entries.
constexpr int kCount = CAngularTrace::kDefaultCount;
// Step 0 of turn 0 sits here. The SplitIndex cases show index 0 is turn -50 and kCount - 1 is turn
// 49, so the array spans 100 turns.
constexpr int kMiddle = kCount / 2;
// Steps in one turn. The tests treat 4 steps as a degree, so step 400 is 100 degrees.
constexpr int kTurn = CAngularTrace::kStepsPerTurn;

// The step is not reduced modulo a turn, so Index(1, c.to + 1) simply adds. For example, Index(-1,
// 1430) = 72000 - 1440 + 1430 = 71990.
int Index(int turn, int step)
{
    return kMiddle + turn * kTurn + step;
}

// Both ends are included, so the result holds to - from + 1 raw values. It is empty when from is
// greater than to.
std::vector<int> RawRange(const CAngularTrace& trace, int from, int to)
{
    std::vector<int> values;
    for (int i = from; i <= to; ++i)
        values.push_back(trace.GetRawSample(i));
    return values;
}

// ---- construction, placing samples

TEST(AngularTraceTest, NewTraceIsEmptyAroundTheMiddle)
{
    CAngularTrace trace;
    EXPECT_EQ(trace.GetCount(), 144000);
    EXPECT_EQ(trace.GetFirstIndex(), kMiddle);
    EXPECT_EQ(trace.GetLastIndex(), kMiddle);
    EXPECT_TRUE(trace.IsRawValues());
    EXPECT_EQ(trace.GetLastAngle(), CAngularTrace::kNoAngle);
    // The ends -1 and kCount lie outside the array, yet GetValue still answers -1 for them and
    // does not fail.
    for (int index : {-1, 0, kMiddle, kCount - 1, kCount})
        EXPECT_EQ(trace.GetValue(index), -1) << index;
}

// Three rounds give several chances for a dropped trace's arrays to be reused. A sample at every
// 7th index and a check at every 97th index spread the probe over the whole array.
TEST(AngularTraceTest, TraceOnTheArraysOfADroppedOneStartsEmpty)
{
    // Released arrays are handed to the next trace: nothing of the old
    // samples, smoothed or filtered values may show through.
    for (int round = 0; round < 3; ++round)
    {
        {
            auto used = std::make_unique<CAngularTrace>();
            for (int i = 0; i < kCount; i += 7)
                used->SetSample(i, 500 + i % 300);
            // Filtering makes the dropped trace fill its smoothed and filtered arrays as well, so
            // all three kinds of stale data exist before it is destroyed.
            used->Filter();
        }
        CAngularTrace trace;
        for (int index = 0; index < kCount; index += 97)
        {
            ASSERT_EQ(trace.GetRawSample(index), -1) << index;
            ASSERT_EQ(trace.GetSmoothedSample(index), -1) << index;
            ASSERT_EQ(trace.GetFilteredSample(index), -1) << index;
        }
    }
}

TEST(AngularTraceTest, FirstSampleWritesOnlyItsOwnIndex)
{
    CAngularTrace trace;
    // AddSample takes the value first and the angle step second. The first reading has no earlier
    // position, so nothing around it is filled.
    trace.AddSample(500, 100);
    EXPECT_EQ(trace.GetRawSample(Index(0, 100)), 500);
    EXPECT_EQ(trace.GetRawSample(Index(0, 99)), -1);
    EXPECT_EQ(trace.GetRawSample(Index(0, 101)), -1);
    // The range of a new trace starts as kMiddle..kMiddle, so a reading at step 100 only moves the
    // last index.
    EXPECT_EQ(trace.GetFirstIndex(), kMiddle);
    EXPECT_EQ(trace.GetLastIndex(), Index(0, 100));
    EXPECT_EQ(trace.GetLastAngle(), 100);
    EXPECT_EQ(trace.GetTurn(), 0);

    // And the same after Clear.
    trace.Clear();
    EXPECT_EQ(trace.GetRawSample(Index(0, 100)), -1);
    // After Clear the next reading counts as the first again, so steps 6 and 8 stay empty.
    trace.AddSample(300, 7);
    EXPECT_EQ(RawRange(trace, Index(0, 6), Index(0, 8)), (std::vector<int>{-1, 300, -1}));
}

TEST(AngularTraceTest, SkippedPositionsAreInterpolatedBothEndsIncluded)
{
    CAngularTrace trace;
    trace.AddSample(100, 0);
    trace.AddSample(200, 4);
    // Entry l of the stretch is 100 + l * (200 - 100) / 4, which is 25 per step.
    EXPECT_EQ(RawRange(trace, Index(0, 0), Index(0, 4)),
              (std::vector<int>{100, 125, 150, 175, 200}));
    // Downwards, with truncation toward zero of each step: 200 + l * (-100 / 3).
    trace.AddSample(100, 7);
    // For example, entry l = 2 is 200 - 66.67, which is kept as 133.
    EXPECT_EQ(RawRange(trace, Index(0, 4), Index(0, 7)), (std::vector<int>{200, 166, 133, 100}));
}

TEST(AngularTraceTest, NeighbourOfMinusOneOrZeroFillsTheStretchWithTheNewValue)
{
    CAngularTrace trace;
    trace.AddSample(100, 10);
    // SetSample overwrites the stored value and leaves the last angle at step 10. The next
    // AddSample therefore starts its stretch from there.
    trace.SetSample(Index(0, 10), 0);
    trace.AddSample(200, 14);
    // The old end is included and is overwritten, so all five entries take 200.
    EXPECT_EQ(RawRange(trace, Index(0, 10), Index(0, 14)),
              (std::vector<int>{200, 200, 200, 200, 200}));

    // A new value of 0 is not interpolated towards either.
    trace.AddSample(0, 16);
    // The old end at step 14 is overwritten as well, so 200 becomes 0.
    EXPECT_EQ(RawRange(trace, Index(0, 14), Index(0, 16)), (std::vector<int>{0, 0, 0}));

    // The old position emptied (-1) behind the probe's back.
    CAngularTrace other;
    other.AddSample(100, 20);
    // Emptying the entry with -1 has the same effect as 0: the old end gives no value to
    // interpolate from.
    other.SetSample(Index(0, 20), -1);
    other.AddSample(300, 22);
    EXPECT_EQ(RawRange(other, Index(0, 20), Index(0, 22)), (std::vector<int>{300, 300, 300}));
}

TEST(AngularTraceTest, BackwardMovementOverwritesBetweenThePositions)
{
    CAngularTrace trace;
    trace.AddSample(100, 10);
    trace.AddSample(100, 20);
    // The probe moves back from step 20 to step 12. The stretch 12..20 is rewritten from 300 down
    // to the value at step 20, which is 25 per step over 8 steps.
    trace.AddSample(300, 12);
    // From 300 at step 12 up to 100 at step 20.
    EXPECT_EQ(RawRange(trace, Index(0, 12), Index(0, 20)),
              (std::vector<int>{300, 275, 250, 225, 200, 175, 150, 125, 100}));
    // Step 11 lies outside the rewritten stretch and keeps the 100 written when the probe went
    // from 10 to 20.
    EXPECT_EQ(trace.GetRawSample(Index(0, 11)), 100);
}

TEST(AngularTraceTest, CrossingTheSeamForwardGoesToTheNextTurn)
{
    CAngularTrace trace;
    // Going from 1430 to 5, the short way is forward through the seam: 9 steps to 1439, then 6
    // more to step 5 of the next turn, 15 steps in all.
    trace.AddSample(100, 1430);
    trace.AddSample(250, 5);
    EXPECT_EQ(trace.GetTurn(), 1);
    // Sixteen entries, from Index(0, 1430) to Index(1, 5) inclusive, each 10 above the one before:
    // 100 + l * 150 / 15.
    const std::vector<int> values = RawRange(trace, Index(0, 1430), Index(1, 5));
    ASSERT_EQ(values.size(), 16u);
    for (size_t l = 0; l < values.size(); ++l)
        EXPECT_EQ(values[l], static_cast<int>(l * (150.0 / 15) + 100)) << l;
    EXPECT_EQ(trace.GetLastIndex(), Index(1, 5));
}

TEST(AngularTraceTest, CrossingTheSeamBackwardGoesToThePreviousTurn)
{
    CAngularTrace trace;
    // From 5 back to 1430 is 15 steps backward through the seam, so the turn counter drops to -1.
    trace.AddSample(100, 5);
    trace.AddSample(100, 1430);
    EXPECT_EQ(trace.GetTurn(), -1);
    EXPECT_EQ(trace.GetRawSample(Index(-1, 1430)), 100);
    EXPECT_EQ(trace.GetRawSample(Index(-1, 1439)), 100);
    EXPECT_EQ(trace.GetRawSample(Index(0, 5)), 100);
    // A backward stretch widens the range downward: Index(-1, 1430) is 71990.
    EXPECT_EQ(trace.GetFirstIndex(), Index(-1, 1430));
}

TEST(AngularTraceTest, JumpOfExactlyHalfATurnIsNoSeamCrossing)
{
    // Each case gives a start step, a target step and the turn the target should land in.
    const struct
    {
        int from;
        int to;
        int turn;
    } cases[] = {
        {0, 720, 0}, {720, 0, 0}, {0, 721, -1}, {721, 0, 1}, {1439, 719, 0}, {1439, 718, 1},
    };
    // A move of exactly 720 steps either way stays in the turn. A move of 721 steps folds into 719
    // steps the other way across the seam. For example, 1439 to 718 is -721 steps, so it becomes
    // 719 steps forward into turn 1.
    for (const auto& c : cases)
    {
        CAngularTrace trace;
        trace.AddSample(100, c.from);
        trace.AddSample(100, c.to);
        EXPECT_EQ(trace.GetTurn(), c.turn) << c.from << " -> " << c.to;
    }
}

// Readings more than kFilledStepsToReport apart leave a filled stretch (the
// readings at its ends are real); neighbouring gaps with a lone reading
// between are one stretch; Clear forgets them and Copy takes them.
TEST(AngularTraceTest, StretchesFilledBetweenDistantReadingsAreKept)
{
    // The longest gap, in steps, that is still not reported as a filled stretch.
    const int limit = CAngularTrace::kFilledStepsToReport;
    const struct
    {
        const char* name;
        std::vector<int> angles;
        std::vector<FilledStretch> filled;
    } cases[] = {
        {"a reading every step", {0, 1, 2, 3, 4}, {}},
        {"a gap of the limit", {0, limit}, {}},
        {"a gap one step over it", {0, limit + 1}, {{Index(0, 0), Index(0, limit + 1)}}},
        {"backwards past the limit",
         {100, 100 - limit - 1},
         {{Index(0, 99 - limit), Index(0, 100)}}},
        {"across the seam", {1430, 30}, {{Index(0, 1430), Index(1, 30)}}},
        {"sparse readings make one stretch", {0, 30, 60, 61, 90}, {{Index(0, 0), Index(0, 90)}}},
        {"two stretches apart",
         {0, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 80},
         {{Index(0, 0), Index(0, 30)}, {Index(0, 49), Index(0, 80)}}},
    };
    // Each case is checked on the recorded trace and on a copy. The trace is then cleared, so Copy
    // and Clear are both covered by every case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAngularTrace trace;
        for (int angle : c.angles)
            trace.AddSample(300, angle);
        // FilledStretch compares by its two indices. The expected vectors list stretches in
        // ascending order.
        EXPECT_EQ(trace.GetFilledStretches(), c.filled);
        EXPECT_EQ(trace.HasFilledStretches(), !c.filled.empty());
        CAngularTrace copy;
        copy.Copy(trace);
        EXPECT_EQ(copy.GetFilledStretches(), c.filled);
        trace.Clear();
        EXPECT_FALSE(trace.HasFilledStretches());
    }
}

TEST(AngularTraceTest, FilledStepsCountOverlapsOnce)
{
    // Stretches are given directly here, so the count is tested apart from how AddSample records
    // them.
    CAngularTrace trace;
    trace.SetFilledStretches(
        {{Index(0, 0), Index(0, 100)}, {Index(0, 50), Index(0, 150)}, {Index(2, 0), Index(2, 40)}});
    // The overlapping 0..100 and 50..150 merge into 0..150, which counts 150 steps. Adding 40 for
    // the third gives 190. A stretch counts last minus first, not both ends.
    EXPECT_EQ(trace.GetFilledSteps(), 190);
}

// After a lost stretch the reading goes as many whole turns on as make the
// move nearest the expected one, where the half-turn rule would fold a lost
// turn away or run backwards over what was recorded.
TEST(AngularTraceTest, AReadingAfterAGapGoesWhereTheProbeTurnedTo)
{
    // In each case the third number is the expected move in steps. For example, 100 to 90 with
    // 2870 expected: the candidates are -10, 1430 and 2870, and 2870 is nearest, so the reading
    // lands two turns on.
    const struct
    {
        const char* name;
        int from;
        int to;
        int expected;
        int turn;
    } cases[] = {
        {"a whole turn lost", 100, 110, 1440, 1},
        {"a turn and a half", 100, 820, 2100, 1},
        {"two turns", 100, 90, 2870, 2},
        {"backwards a turn", 100, 90, -1450, -1},
        {"over half a turn on, not back", 1000, 200, 700, 1},
        {"a short gap as the half-turn rule", 100, 200, 120, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAngularTrace trace;
        trace.AddSample(300, c.from);
        // Unlike AddSample, this call does not take the half-turn rule whenever the expected move
        // points elsewhere. In the "over half a turn" case, 1000 to 200 could be -800 or +640, and
        // 700 picks +640 in turn 1.
        trace.AddSampleAfterGap(300, c.to, c.expected);
        EXPECT_EQ(trace.GetTurn(), c.turn);
        EXPECT_EQ(trace.GetLastAngle(), c.to);
        // Forward moves go from the old index up to the new one. The backward case runs from
        // Index(-1, 90) up to Index(0, 100).
        const int low = std::min(Index(0, c.from), Index(c.turn, c.to));
        const int high = std::max(Index(0, c.from), Index(c.turn, c.to));
        // The whole moved-over span is one filled stretch. Both readings are 300, so the fill is
        // 300 throughout.
        EXPECT_EQ(trace.GetFilledStretches(), (std::vector<FilledStretch>{{low, high}}));
        for (int index : {low, (low + high) / 2, high})
            EXPECT_EQ(trace.GetRawSample(index), 300) << index - kMiddle;
        // The next reading follows on from there.
        trace.AddSample(300, (c.to + 1) % kTurn);
        // GetLastIndex is the top of the written range, not the current position. After the
        // backward case, the next reading at Index(-1, 91) stays below the old top Index(0, 100).
        EXPECT_EQ(trace.GetLastIndex(), std::max(high, Index(c.turn, c.to + 1)));
    }
    // The first reading of a trace has nothing to go on from.
    CAngularTrace empty;
    // With no earlier reading the expected move of 5000 is ignored. The reading is placed like a
    // first AddSample and no stretch is recorded.
    empty.AddSampleAfterGap(300, 50, 5000);
    EXPECT_EQ(empty.GetTurn(), 0);
    EXPECT_EQ(empty.GetRawSample(Index(0, 50)), 300);
    EXPECT_EQ(empty.GetLastIndex(), Index(0, 50));
    EXPECT_FALSE(empty.HasFilledStretches());
}

TEST(AngularTraceTest, AnglesOutsideATurnAreIgnored)
{
    CAngularTrace trace;
    // kNoAngle as the very first reading leaves the trace untouched.
    trace.AddSample(100, CAngularTrace::kNoAngle);
    EXPECT_EQ(trace.GetLastAngle(), CAngularTrace::kNoAngle);
    trace.AddSample(100, 50);
    // Steps outside 0..1439 are dropped without moving anything. The 900 value never appears, and
    // the last angle stays 50.
    for (int angle : {CAngularTrace::kNoAngle, -1, 1440, 99999})
        trace.AddSample(900, angle);
    EXPECT_EQ(trace.GetLastAngle(), 50);
    EXPECT_EQ(trace.GetLastIndex(), Index(0, 50));
}

TEST(AngularTraceTest, SamplesOutsideTheArrayAreNeverWritten)
{
    CAngularTrace trace;
    // Allocating 3000 entries moves the middle to 1500. Turn 0 fills 1500..2939, and turn 1 would
    // start at 2940.
    ASSERT_TRUE(trace.Allocate(3000));
    // Ten turns forward: everything from turn 1 on lies beyond 3000 entries.
    for (int turn = 0; turn < 10; ++turn)
        for (int step = 0; step < kTurn; step += 100)
            trace.AddSample(100, step);
    // The turn counter goes on counting while the writes past the array are dropped. Only the
    // interpolation from 2940 toward 3040 reaches up to 2999.
    EXPECT_EQ(trace.GetTurn(), 9);
    EXPECT_EQ(trace.GetLastIndex(), 2999);
    EXPECT_EQ(trace.GetRawSample(2999), 100);
    EXPECT_EQ(trace.GetRawSample(3000), -1);
    // Both indices lie outside 0..2999, so neither call writes anything or moves the range.
    trace.SetSample(-1, 5);
    trace.SetSample(3000, 5);
    EXPECT_EQ(trace.GetFirstIndex(), 1500);
}

TEST(AngularTraceTest, SetSampleWidensTheRangeOnlyOverEmptyEntries)
{
    CAngularTrace trace;
    // SetSample outside the current range stretches first or last out to the written index.
    trace.SetSample(kMiddle - 10, 5);
    trace.SetSample(kMiddle + 10, 5);
    EXPECT_EQ(trace.GetFirstIndex(), kMiddle - 10);
    EXPECT_EQ(trace.GetLastIndex(), kMiddle + 10);
    // A write inside the range leaves both ends where they were.
    trace.SetSample(kMiddle + 3, 7);
    EXPECT_EQ(trace.GetFirstIndex(), kMiddle - 10);
    EXPECT_EQ(trace.GetLastIndex(), kMiddle + 10);
}

TEST(AngularTraceTest, GetValueFollowsTheRawValuesFlag)
{
    CAngularTrace trace;
    trace.SetSample(kMiddle, 42);
    EXPECT_EQ(trace.GetValue(kMiddle), 42);
    // With raw values off, GetValue reads the filtered array. Nothing has been filtered yet, so it
    // reads -1.
    trace.SetRawValues(false);
    EXPECT_EQ(trace.GetValue(kMiddle), -1);
    // Placing a sample reads the other end as GetValue reads it: here the
    // unfiltered -1, so the stretch takes the new value.
    trace.AddSample(100, 0);
    // The first AddSample only writes step 0. This second call reads step 0 through GetValue as -1
    // and fills 0..4 with 200.
    trace.AddSample(200, 4);
    EXPECT_EQ(RawRange(trace, Index(0, 0), Index(0, 4)),
              (std::vector<int>{200, 200, 200, 200, 200}));
}

// ---- positions

TEST(AngularTraceTest, SplitIndexIntoTurnAndStep)
{
    CAngularTrace trace;
    const struct
    {
        int index;
        int turn;
        int step;
    } cases[] = {
        {kMiddle, 0, 0},           {kMiddle - 1440, -1, 0},    {kMiddle - 1, -1, 1439},
        {kMiddle + 1439, 0, 1439}, {kMiddle + 1440 + 5, 1, 5}, {0, -50, 0},
        {kCount - 1, 49, 1439},
    };
    // SplitIndex floors relative to kMiddle, so kMiddle - 1 is turn -1, step 1439, not turn 0,
    // step -1. Index 0 is -72000 = -50 * 1440.
    for (const auto& c : cases)
    {
        int turn = 99;
        int step = 99;
        trace.SplitIndex(c.index, turn, step);
        EXPECT_EQ(turn, c.turn) << c.index;
        EXPECT_EQ(step, c.step) << c.index;
    }
}

TEST(AngularTraceTest, AngularWindowIsOneTurnOnPlusMinusTenDegrees)
{
    CAngularTrace trace;
    const struct
    {
        int index;
        int low;
        int high;
    } cases[] = {
        // 100 degrees on turn 0: turn 1 from 90 to 110 degrees.
        {Index(0, 400), Index(1, 360), Index(1, 440)},
        // 355 degrees on turn 0: turn 1 at 345 degrees up to turn 2 at 5 degrees.
        {Index(0, 1420), Index(1, 1380), Index(2, 20)},
        // 3 degrees on turn 0: turn 0 at 353 degrees up to turn 1 at 13 degrees.
        {Index(0, 12), Index(0, 1412), Index(1, 52)},
        // Exactly 10 and 350 degrees stay in the turn on the low and move on the high side.
        {Index(-2, 40), Index(-1, 0), Index(-1, 80)},
        {Index(-2, 1400), Index(-1, 1360), Index(0, 0)},
    };
    for (const auto& c : cases)
    {
        int low = 0;
        int high = 0;
        // The window is returned through the two references. It spans 80 steps, 40 steps either
        // side of the same step one turn on.
        trace.GetAngularWindow(c.index, low, high);
        EXPECT_EQ(low, c.low) << c.index;
        EXPECT_EQ(high, c.high) << c.index;
    }
}

// ---- smoothing and filtering

TEST(AngularTraceTest, SmoothingAveragesTheWindowOrIsEmptyWhereAnySampleIsMissing)
{
    CAngularTrace trace;
    // A tiny array keeps every smoothed entry checkable. Samples 0..9 hold 0, 10, ..., 90, and
    // entries 10 and 11 are never written.
    ASSERT_TRUE(trace.Allocate(12));
    for (int i = 0; i < 10; ++i)
        trace.SetSample(i, i * 10);
    // For example, entry 2 averages samples 0..3: (0 + 10 + 20 + 30) / 4 = 15.
    trace.Smooth(4);
    // p averages p-2..p+1 over 4; defined from 2 to 9; 10 and 11 are empty.
    const std::vector<int> expected = {-1, -1, 15, 25, 35, 45, 55, 65, 75, -1, -1, -1};
    std::vector<int> smoothed;
    for (int i = 0; i < 12; ++i)
        smoothed.push_back(trace.GetSmoothedSample(i));
    EXPECT_EQ(smoothed, expected);

    // An odd window sums 2 * (w / 2) samples but divides by w.
    trace.Smooth(5);
    EXPECT_EQ(trace.GetSmoothedSample(4), (20 + 30 + 40 + 50) / 5);

    // Below 2 the raw signal is copied into both derived signals.
    trace.Smooth(1);
    EXPECT_EQ(trace.GetSmoothedSample(3), 30);
    EXPECT_EQ(trace.GetFilteredSample(3), 30);
    // Entry 11 was never written, so its copy stays -1.
    EXPECT_EQ(trace.GetFilteredSample(11), -1);
}

TEST(AngularTraceTest, FilterIsTheCentredDifferenceOfTheSmoothedSignal)
{
    CAngularTrace trace;
    // A ramp rising by 2 a step: smoothed differences across 40 steps are 80.
    for (int i = 0; i <= 200; ++i)
        trace.SetSample(kMiddle + i, 1000 + 2 * i);
    // Filter both smooths and differences. The expected ranges show a smoothing window of 20 and a
    // difference taken 20 steps either side.
    trace.Filter();
    EXPECT_EQ(trace.GetFilteredSample(kMiddle - 1), -1);
    // Inside the raw range, entries whose difference cannot be formed read 0. Entries outside it
    // read -1.
    EXPECT_EQ(trace.GetFilteredSample(kMiddle), 0);
    // The smoothed signal is defined from 10 to 191 steps in, so the
    // differences run from 30 to 171.
    EXPECT_EQ(trace.GetFilteredSample(kMiddle + 29), 0);
    EXPECT_EQ(trace.GetFilteredSample(kMiddle + 30), 80);
    EXPECT_EQ(trace.GetFilteredSample(kMiddle + 171), 80);
    EXPECT_EQ(trace.GetFilteredSample(kMiddle + 172), 0);
    EXPECT_EQ(trace.GetFilteredSample(kMiddle + 199), 0);
    // The last raw index itself reads -1, not 0. The filtered values cover first up to but not
    // including last.
    EXPECT_EQ(trace.GetFilteredSample(kMiddle + 200), -1);
}

TEST(AngularTraceTest, MeasureIndicationOnATriangle)
{
    CAngularTrace trace;
    ASSERT_TRUE(trace.Allocate(40));
    // Baseline 100 on the left, 120 on the right, a peak of 300 at 20.
    for (int i = 0; i < 40; ++i)
        trace.SetSample(i, 100);
    // For example, i = 15 gives 300 - 20 * 5 = 200, and i = 20 gives the peak of 300.
    for (int i = 10; i <= 30; ++i)
        trace.SetSample(i, 300 - 20 * std::abs(20 - i));
    // This raises the right end above the left baseline, so the two ends differ.
    trace.SetSample(30, 120);
    // A window below 2 copies the raw samples through, so the measurement sees the exact triangle.
    trace.Smooth(1);
    // The arguments are the start and end of the measured span. The baseline is the higher end
    // value, 120 at index 30, not 100 at index 5, so the height is 300 - 120 = 180.
    const auto indication = trace.MeasureIndication(5, 30);
    ASSERT_NE(indication, nullptr);
    EXPECT_EQ(indication->m_baseline, 120);
    EXPECT_EQ(indication->m_peakIndex, 20);
    EXPECT_EQ(indication->m_height, 180);
    // Below 120: index 10 (100) on the left, 30 is 120 so the bound runs out to 31.
    EXPECT_EQ(indication->m_lowerBound, 10);
    EXPECT_EQ(indication->m_upperBound, 31);
    // Half level 210: 16 holds 220, 15 holds 200.
    EXPECT_EQ(indication->m_leftHalfPoint, 15);
    EXPECT_EQ(indication->m_rightHalfPoint, 25);
    // (25 - 15) steps / 4 steps per degree = 2.5, and integer division keeps 2.
    EXPECT_EQ(indication->m_width, 2);

    // A start below 0, an end at the array size 40, and a start after the end each give no
    // indication at all.
    EXPECT_EQ(trace.MeasureIndication(-1, 5), nullptr);
    EXPECT_EQ(trace.MeasureIndication(5, 40), nullptr);
    EXPECT_EQ(trace.MeasureIndication(6, 5), nullptr);
}

// ---- synthetic inspections

constexpr int kBaseline = 500;
constexpr int kBumpWidth = 40;

// A recorded stretch of flat signal over whole turns.
void FillTurns(CAngularTrace& trace, int firstTurn, int lastTurn, int value = kBaseline)
{
    // Every step of each turn, both ends included, is set to the value through SetSample, so the
    // range widens to cover them.
    for (int turn = firstTurn; turn <= lastTurn; ++turn)
        for (int step = 0; step < kTurn; ++step)
            trace.SetSample(Index(turn, step), value);
}

// A rectangular bump of 40 steps starting at `start`. Smoothed over 20 steps
// it becomes a trapezoid whose top is the full height 10 steps in, and whose
// half-height points are the bump's edges, so it measures as peak start + 10,
// height `height`, width 40 / 4 = 10 degrees on the baseline.
void AddBump(CAngularTrace& trace, int start, int height, int width = kBumpWidth)
{
    // Start is an absolute index, not a step. Values are kBaseline + height over start..start +
    // width - 1.
    for (int i = start; i < start + width; ++i)
        trace.SetSample(i, kBaseline + height);
}

// Bumps whose peaks sit at `peakStep` on each of the turns.
void AddCrack(CAngularTrace& trace, int peakStep, int firstTurn, int lastTurn, int height)
{
    // Starting the bump 10 steps early puts its measured peak exactly on peakStep.
    for (int turn = firstTurn; turn <= lastTurn; ++turn)
        AddBump(trace, Index(turn, peakStep - 10), height);
}

// Only height and width are set. The other fields keep what CCalibrationResult's constructor gives
// them.
CCalibrationResult Calibration(int height, int width)
{
    CCalibrationResult calibration;
    calibration.m_nHeight = height;
    calibration.m_nWidth = width;
    return calibration;
}

TEST(AngularTraceTest, EmptyTraceFindsNothingWithoutFiltering)
{
    CAngularTrace trace;
    // A leftover indication is added, so the test can show that FindIndications empties the list
    // first.
    trace.GetIndications().Add(new CIndication);
    const CCalibrationResult calibration = Calibration(600, 10);
    // With no samples, the smoothed signal has no entries to work on and the call finds nothing.
    EXPECT_EQ(trace.FindIndications(FALSE, &calibration, 2), 0);
    EXPECT_EQ(trace.GetIndications().GetSize(), 0);
    EXPECT_EQ(trace.GetSmoothedSample(kMiddle + 100), -1);
}

TEST(AngularTraceTest, FindsAndGroupsPlacedCracks)
{
    CAngularTrace trace;
    // Flat turns around the cracks give the smoothing and baseline search clean signal on both
    // sides.
    FillTurns(trace, -2, 8);
    // 100 degrees on turns 0..4, 200 degrees on turns 2..3, 300 degrees on turn 6 only.
    AddCrack(trace, 400, 0, 4, 600);
    // This adds 2 turns at 200 degrees, after 5 turns at 100 degrees. With the one turn at 300
    // degrees, that makes 5 + 2 + 1 = 8 indications.
    AddCrack(trace, 800, 2, 3, 400);
    AddCrack(trace, 1200, 6, 6, 500);
    const CCalibrationResult calibration = Calibration(1000, 20);
    ASSERT_EQ(trace.FindIndications(FALSE, &calibration, 2), 8);

    const CIndicationArray& indications = trace.GetIndications();
    // Indications come out in index order, so the first is the turn-0 peak at 100 degrees.
    const CIndication& first = *indications.GetAt(0);
    EXPECT_EQ(first.m_peakIndex, Index(0, 400));
    EXPECT_EQ(first.m_height, 600);
    EXPECT_EQ(first.m_width, 10);
    EXPECT_EQ(first.m_baseline, kBaseline);
    // The half-height points are the bump's edges, 390 and 430. Their 40 steps make the width of
    // 10 degrees.
    EXPECT_EQ(first.m_leftHalfPoint, Index(0, 390));
    EXPECT_EQ(first.m_rightHalfPoint, Index(0, 430));
    EXPECT_EQ(first.GetAngleDegrees(), 100);

    // The argument is the fewest indications a group needs. The lone one at 300 degrees on turn 6
    // forms no crack.
    ASSERT_EQ(trace.GroupIntoCracks(2), 2);
    const CDetectedCrack& large = *trace.GetCracks().GetAt(0);
    EXPECT_EQ(large.m_position, 100);
    EXPECT_EQ(large.m_height, 600);
    EXPECT_EQ(large.m_width, 10);
    // Threads are turn numbers, so the 100-degree crack runs over turns 0 to 4.
    EXPECT_EQ(large.m_firstThread, 0);
    EXPECT_EQ(large.m_lastThread, 4);
    EXPECT_EQ(large.GetIndicationCount(), 5);
    const CDetectedCrack& small = *trace.GetCracks().GetAt(1);
    EXPECT_EQ(small.m_position, 200);
    EXPECT_EQ(small.m_height, 400);
    EXPECT_EQ(small.m_firstThread, 2);
    EXPECT_EQ(small.m_lastThread, 3);

    // Three in a row: the two-turn group no longer counts.
    ASSERT_EQ(trace.GroupIntoCracks(3), 1);
    EXPECT_EQ(trace.GetCracks().GetAt(0)->m_position, 100);
}

TEST(AngularTraceTest, ThresholdsFollowTheCalibrationAndTheAlloy)
{
    CAngularTrace trace;
    FillTurns(trace, -1, 4);
    // Heights above the 500 baseline, against a calibration height of 1000.
    AddCrack(trace, 400, 0, 0, 280); // 28% of the calibration height
    AddCrack(trace, 800, 0, 0, 320); // 32%
    const CCalibrationResult calibration = Calibration(1000, 20);
    // Alloy 6061 (code 1) needs 30% of the calibration height; the others 25%.
    EXPECT_EQ(trace.FindIndications(FALSE, &calibration, 1), 1);
    EXPECT_EQ(trace.GetIndications().GetAt(0)->m_height, 320);
    EXPECT_EQ(trace.FindIndications(FALSE, &calibration, 2), 2);
    EXPECT_EQ(trace.FindIndications(FALSE, &calibration, 3), 2);
    EXPECT_EQ(trace.FindIndications(FALSE, &calibration, 0), 2);

    // Width 10 against max(calibration width + 5, 20) for 6061 and
    // max(calibration width + 8, 20) for the others.
    const CCalibrationResult narrow = Calibration(1000, 4);
    EXPECT_EQ(trace.FindIndications(FALSE, &narrow, 1), 1);
    const CCalibrationResult tooNarrow = Calibration(1000, 1);
    CAngularTrace wide;
    FillTurns(wide, -1, 4);
    // 84 steps / 4 = 21 degrees, just above the 20-degree floor of both rules.
    AddBump(wide, Index(0, 400), 600, 84); // 21 degrees wide
    // Calibration width 1 gives max(9, 20) = 20 for code 2, which is below 21.
    EXPECT_EQ(wide.FindIndications(FALSE, &tooNarrow, 2), 0);
    const CCalibrationResult wider = Calibration(1000, 14);
    // Width 14 gives max(22, 20) = 22 for code 2, so the peak passes. For code 1 it gives max(19,
    // 20) = 20, so the peak fails.
    EXPECT_EQ(wide.FindIndications(FALSE, &wider, 2), 1);
    EXPECT_EQ(wide.FindIndications(FALSE, &wider, 1), 0);
    // Without a calibration in non-statistics mode, no peak qualifies.
    EXPECT_EQ(wide.FindIndications(FALSE, nullptr, 2), 0);
}

TEST(AngularTraceTest, GroupingCrossesTheSeamIntoTheNextTurn)
{
    CAngularTrace trace;
    FillTurns(trace, -1, 5);
    // 355 degrees on turn 1, then 3 degrees on turn 3: one turn and 8 degrees on.
    AddCrack(trace, 1420, 1, 1, 600);
    // Index(1, 1420) and Index(3, 12) lie 1472 steps apart, which is one turn and 32 steps. The
    // group follows the absolute index, not equal turn numbers.
    AddCrack(trace, 12, 3, 3, 600);
    const CCalibrationResult calibration = Calibration(1000, 20);
    ASSERT_EQ(trace.FindIndications(FALSE, &calibration, 2), 2);
    ASSERT_EQ(trace.GroupIntoCracks(2), 1);
    const CDetectedCrack& crack = *trace.GetCracks().GetAt(0);
    EXPECT_EQ(crack.m_firstThread, 1);
    EXPECT_EQ(crack.m_lastThread, 3);
    // Steps 1420 and 12 + 1440 average to 1436, which is 359 degrees.
    EXPECT_EQ(crack.m_position, 359);
}

TEST(AngularTraceTest, GroupFollowsADriftingAngleAndDropsContainedGroups)
{
    CAngularTrace trace;
    FillTurns(trace, -1, 8);
    // Each one a turn and 8 degrees on from the one before: 350 and 358
    // degrees, then across the seam 6, 14 and 22 degrees.
    const std::pair<int, int> peaks[] = {{1, 1400}, {2, 1432}, {4, 24}, {5, 56}, {6, 88}};
    // Each peak is 1472 steps after the one before. The first and last are 128 steps apart in step
    // terms, which is 32 degrees.
    for (const auto& [turn, step] : peaks)
        AddCrack(trace, step, turn, turn, 600);
    const CCalibrationResult calibration = Calibration(1000, 20);
    ASSERT_EQ(trace.FindIndications(FALSE, &calibration, 2), 5);
    // All five join one group although the ends differ by 32 degrees, so each indication is
    // matched against its neighbour and not against the first.
    ASSERT_EQ(trace.GroupIntoCracks(2), 1);
    const CDetectedCrack& crack = *trace.GetCracks().GetAt(0);
    EXPECT_EQ(crack.GetIndicationCount(), 5);
    EXPECT_EQ(crack.m_firstThread, 1);
    EXPECT_EQ(crack.m_lastThread, 6);
    // 1400, 1432, 1464, 1496, 1528 → 1464 → 366 degrees → 6.
    EXPECT_EQ(crack.m_position, 6);
}

TEST(AngularTraceTest, StatisticsModeRejectsWideAndLowPeaks)
{
    CAngularTrace trace;
    FillTurns(trace, -1, 9);
    AddCrack(trace, 400, 0, 6, 600);
    AddBump(trace, Index(1, 1000), 80);       // too low
    AddBump(trace, Index(2, 1000), 600, 140); // 35 degrees: too wide
    // Statistics mode needs no calibration. The seven turn-wise cracks are kept, and the 80-high
    // bump and the 140-step bump are not counted.
    EXPECT_EQ(trace.FindIndications(TRUE, nullptr, 0), 7);
}

// ---- calibration standard

struct CalibrationCase
{
    // Used as the case label in failure output.
    const char* what;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    void (*build)(CAngularTrace&);
    std::vector<std::string> messages;
};

TEST(AngularTraceTest, CalibrationStandardPassesWithOneCrackOfFiveOrMore)
{
    ScriptedMessageBoxes boxes;
    CAngularTrace trace;
    FillTurns(trace, -1, 9);
    AddCrack(trace, 400, 0, 6, 600);
    // Height, width and baseline start at 1, so the test can show each one replaced by the
    // measured values.
    CCalibrationResult result = Calibration(1, 1);
    result.m_nBaseline = 1;
    result.m_nFrequency = 12000;
    // Seven turns at 600 form one crack of seven indications, which passes with no message.
    EXPECT_TRUE(trace.CheckCalibrationStandard(result));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(result.m_nHeight, 600);
    EXPECT_EQ(result.m_nWidth, 10);
    EXPECT_EQ(result.m_nBaseline, kBaseline);
    // The frequency is not touched by the check.
    EXPECT_EQ(result.m_nFrequency, 12000);
}

TEST(AngularTraceTest, CalibrationStandardAveragesTheThreeMiddleIndications)
{
    ScriptedMessageBoxes boxes;
    CAngularTrace trace;
    FillTurns(trace, -1, 9);
    // Six indications: the middle three are positions 2, 3 and 4.
    const int heights[] = {200, 300, 400, 500, 900, 1000};
    // Every bump starts at step 390, so all six peaks sit at step 400 on turns 0..5 and form one
    // crack.
    for (int turn = 0; turn < 6; ++turn)
        AddBump(trace, Index(turn, 390), heights[turn]);
    CCalibrationResult result;
    EXPECT_TRUE(trace.CheckCalibrationStandard(result));
    // 1800 / 3 = 600. The two lowest and the highest indication are left out.
    EXPECT_EQ(result.m_nHeight, (400 + 500 + 900) / 3);
}

TEST(AngularTraceTest, CalibrationStandardFailures)
{
    // Each case gives the exact message box texts expected, in order.
    const CalibrationCase cases[] = {
        {"flat signal",
         [](CAngularTrace& trace) { FillTurns(trace, -1, 9); },
         {"The signal for calibration standard is too low for accurate detection. Please check "
          "the probe.",
          "Detected 0 cracks in the calibration standard, there should only be a single crack. "
          "Please check the calibration standard and probe to make sure that there is no "
          "contamination."}},
        {"two cracks",
         [](CAngularTrace& trace)
         {
             FillTurns(trace, -1, 9);
             AddCrack(trace, 400, 0, 6, 600);
             AddCrack(trace, 1000, 0, 6, 600);
         },
         {"Detected 2 cracks in the calibration standard, there should only be a single crack. "
          "Please check the calibration standard and probe to make sure that there is no "
          "contamination."}},
        {"crack of four",
         [](CAngularTrace& trace)
         {
             FillTurns(trace, -1, 9);
             AddCrack(trace, 400, 0, 3, 600);
         },
         {"Detected 4 indications in the calibration crack, there should be at least 5. Please "
          "run calibration again, make sure that you start with the probe all the way in the "
          "standard and you back it all the way out when recording trace."}},
    };
    for (const auto& c : cases)
    {
        ScriptedMessageBoxes boxes;
        CAngularTrace trace;
        c.build(trace);
        // Height and width start at 7, so a failed check visibly resets them to 0.
        CCalibrationResult result = Calibration(7, 7);
        EXPECT_FALSE(trace.CheckCalibrationStandard(result)) << c.what;
        std::vector<std::string> texts;
        // Texts() yields CString values, which are converted for comparison with the expected
        // std::string list.
        for (const CString& text : boxes.Texts())
            texts.emplace_back(text);
        EXPECT_EQ(texts, c.messages) << c.what;
        EXPECT_EQ(result.m_nHeight, 0) << c.what;
        EXPECT_EQ(result.m_nWidth, 0) << c.what;
    }
}

// ---- archived record

// The differences 100, +2, -1 of the samples 100, 102, 101, coded by hand:
// mapped 200, 4, 3 with bit lengths 8, 3, 2 give k0 = (13 + 1) / 3 = 4;
// 200 has quotient 12 (eight ones, L(4) = 3 more ones, a zero, the bits 00)
// and remainder 1000; 4 and 3 have quotient 0 (a zero) and remainders 0100
// and 0011: 11111111 11100010 00001000 0011(0000).
const Bytes kCodedSamples = {0x04, 0xFF, 0xE2, 0x08, 0x30};

// The stored form of the two indications FillSmallTrace adds, in CArchive object form.
Bytes IndicationsRecord()
{
    return ByteBuilder()
        .w(2)
        .newClass(2, "CIndication")
        .ints({2, kMiddle - 1, kMiddle + 3, kMiddle + 1, 50, 3, kMiddle, kMiddle + 2, 100})
        .w(0x8001)
        .ints({2, 1, 2, 3, 4, 5, 6, 7, 8})
        .i(2);
}

// Within the trace's record the crack class comes after the indication
// class and its two objects: index 4.
Bytes CracksRecord()
{
    // The stored form of the one crack FillSmallTrace adds.
    return ByteBuilder()
        .w(1)
        .newClass(3, "CDetectedCrack")
        .ints({3, 90, -1, 1})
        .w(2)
        .ints({0, 1})
        .ints({27, 2})
        .i(1);
}

// Samples 100, 102 and 101 at kMiddle..kMiddle + 2 match the differences coded in kCodedSamples.
void FillSmallTrace(CAngularTrace& trace)
{
    trace.SetSample(kMiddle, 100);
    trace.SetSample(kMiddle + 1, 102);
    trace.SetSample(kMiddle + 2, 101);
    trace.GetIndications().Add(
        new CIndication(kMiddle - 1, kMiddle + 3, kMiddle + 1, 50, 3, kMiddle, kMiddle + 2, 100));
    trace.GetIndications().Add(new CIndication(1, 2, 3, 4, 5, 6, 7, 8));
    // The crack lists indications 0 and 1 by position. release hands the raw pointer to the
    // trace's crack array.
    auto crack = std::make_unique<CDetectedCrack>();
    crack->m_position = 90;
    crack->m_firstThread = -1;
    crack->m_lastThread = 1;
    crack->m_indications.Add(0);
    crack->m_indications.Add(1);
    crack->m_height = 27;
    crack->m_width = 2;
    // Add takes the pointer. From here the array holds the crack.
    trace.GetCracks().Add(crack.release());
}

// Checks that a loaded trace matches what FillSmallTrace built, including -1 just outside the
// three samples.
void ExpectSmallTrace(const CAngularTrace& trace)
{
    EXPECT_EQ(trace.GetCount(), kCount);
    EXPECT_EQ(trace.GetFirstIndex(), kMiddle);
    EXPECT_EQ(trace.GetLastIndex(), kMiddle + 2);
    EXPECT_EQ(RawRange(trace, kMiddle - 1, kMiddle + 3), (std::vector<int>{-1, 100, 102, 101, -1}));
    ASSERT_EQ(trace.GetIndications().GetSize(), 2);
    EXPECT_EQ(trace.GetIndications().GetAt(0)->m_peakIndex, kMiddle + 1);
    EXPECT_EQ(trace.GetIndications().GetAt(1)->m_baseline, 8);
    ASSERT_EQ(trace.GetCracks().GetSize(), 1);
    EXPECT_EQ(trace.GetCracks().GetAt(0)->m_position, 90);
    EXPECT_EQ(trace.GetCracks().GetAt(0)->m_width, 2);
}

TEST(AngularTraceArchiveTest, CodedSamplesAreWhatTheCodecReads)
{
    // Three 32-bit signed values take 12 bytes, which is the size passed as the output length.
    std::vector<BYTE> decoded(12);
    ASSERT_TRUE(SampleCodec::DecodeSamples(kCodedSamples.data(), decoded.data(),
                                           static_cast<UINT>(kCodedSamples.size()), 12,
                                           SampleCodec::SignedLong));
    EXPECT_EQ(decoded, Bytes(ByteBuilder().ints({100, 2, -1})));
}

TEST(AngularTraceArchiveTest, VersionEightLayout)
{
    // The header holds the version, count, first and last index, then the coded length 5, which is
    // the size of kCodedSamples.
    const Bytes expected = ByteBuilder()
                               .ints({8, kCount, kMiddle, kMiddle + 2, 5})
                               .append(kCodedSamples)
                               .append(IndicationsRecord())
                               .append(CracksRecord());
    CAngularTrace trace;
    FillSmallTrace(trace);
    // The store must produce exactly the hand-built bytes, so any change of layout fails here.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { trace.Serialize(ar); }), expected);

    CAngularTrace loaded;
    // LoadBytes returns how many bytes were consumed. The whole record must be read.
    EXPECT_EQ(LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), expected.size());
    ExpectSmallTrace(loaded);
    // The version read from the record stays available after loading.
    EXPECT_EQ(loaded.GetLoadedVersion(), 8);
}

TEST(AngularTraceArchiveTest, OlderVersionsLoad)
{
    // Versions below 8 store the count, first and last index, then each sample from first to last
    // as a plain integer.
    const Bytes rawRange = ByteBuilder().ints({kCount, kMiddle, kMiddle + 2, 100, 102, 101});
    const struct
    {
        int version;
        Bytes tail;
        bool indications;
        bool cracks;
    } cases[] = {
        {3, {}, false, false},
        {6, IndicationsRecord(), true, false},
        {7, ByteBuilder().append(IndicationsRecord()).append(CracksRecord()), true, true},
    };
    // Version 3 has no indication or crack record, version 6 adds indications, and version 7 adds
    // cracks.
    for (const auto& c : cases)
    {
        const Bytes stored = ByteBuilder().i(c.version).append(rawRange).append(c.tail);
        CAngularTrace loaded;
        // A leftover indication shows that loading replaces the list even when the record has
        // none, as in version 3.
        loaded.GetIndications().Add(new CIndication);
        EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), stored.size())
            << "version " << c.version;
        EXPECT_EQ(loaded.GetFirstIndex(), kMiddle);
        EXPECT_EQ(loaded.GetLastIndex(), kMiddle + 2);
        EXPECT_EQ(RawRange(loaded, kMiddle, kMiddle + 2), (std::vector<int>{100, 102, 101}));
        // Version 3 loads with 0 indications, so the leftover one was removed.
        EXPECT_EQ(loaded.GetIndications().GetSize(), c.indications ? 2 : 0);
        EXPECT_EQ(loaded.GetCracks().GetSize(), c.cracks ? 1 : 0);
        // Stored again, it is the version 8 record of the same data.
        if (c.cracks)
        {
            const Bytes current = ByteBuilder()
                                      .ints({8, kCount, kMiddle, kMiddle + 2, 5})
                                      .append(kCodedSamples)
                                      .append(IndicationsRecord())
                                      .append(CracksRecord());
            EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), current);
        }
    }
}

TEST(AngularTraceArchiveTest, VersionsOneAndTwoHoldEveryEntry)
{
    for (int version : {1, 2})
    {
        // The record holds the version and count 8, then all eight entries, then first 4 and last
        // 6.
        const Bytes stored = ByteBuilder().ints({version, 8, -1, -1, -1, -1, 40, 41, 42, -1, 4, 6});
        CAngularTrace loaded;
        EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), stored.size());
        EXPECT_EQ(loaded.GetCount(), 8);
        EXPECT_EQ(loaded.GetFirstIndex(), 4);
        EXPECT_EQ(loaded.GetLastIndex(), 6);
        // Entries outside 4..6 come back as the -1 stored for them.
        EXPECT_EQ(RawRange(loaded, 0, 7), (std::vector<int>{-1, -1, -1, -1, 40, 41, 42, -1}));
    }
}

TEST(AngularTraceArchiveTest, VersionFourShowsItsMessageAndKeepsTheSamples)
{
    for (int version : {4, 5})
    {
        ScriptedMessageBoxes boxes;
        // The indication record after the samples is left unread.
        const Bytes stored = ByteBuilder()
                                 .ints({version, kCount, kMiddle, kMiddle + 2, 100, 102, 101})
                                 .append(IndicationsRecord());
        CAngularTrace loaded;
        // Nothing after the samples is read.
        EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), 28u);
        EXPECT_EQ(std::string(boxes.Last()),
                  "This version (#" + std::to_string(version) + ") of the file is not supported.");
        EXPECT_EQ(RawRange(loaded, kMiddle, kMiddle + 2), (std::vector<int>{100, 102, 101}));
        EXPECT_EQ(loaded.GetLastIndex(), kMiddle + 2);
        EXPECT_EQ(loaded.GetLoadedVersion(), version);
        EXPECT_EQ(loaded.GetIndications().GetSize(), 0);
    }
}

TEST(AngularTraceArchiveTest, SingleSampleStoresNoSampleData)
{
    CAngularTrace trace;
    trace.SetSample(kMiddle, 77);
    // With first equal to last, no coded length or samples are written. The two trailing pairs
    // have the shape of IndicationsRecord and CracksRecord with no objects.
    const Bytes expected = ByteBuilder().ints({8, kCount, kMiddle, kMiddle}).w(0).i(2).w(0).i(1);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { trace.Serialize(ar); }), expected);
    CAngularTrace loaded;
    LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); });
    // The lone sample is not restored, since no sample data was stored for it.
    EXPECT_EQ(loaded.GetRawSample(kMiddle), -1);
    EXPECT_EQ(loaded.GetFirstIndex(), kMiddle);
}

TEST(AngularTraceArchiveTest, RangeStoredHighEndFirstMeansTheSameRange)
{
    // Version 8 with first and last the other way round.
    const Bytes stored = ByteBuilder()
                             .ints({8, kCount, kMiddle + 2, kMiddle, 5})
                             .append(kCodedSamples)
                             .w(0)
                             .i(2)
                             .w(0)
                             .i(1);
    // The reversed bounds are swapped on load and the coded samples still land at kMiddle..kMiddle
    // + 2.
    CAngularTrace loaded;
    LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetFirstIndex(), kMiddle);
    EXPECT_EQ(loaded.GetLastIndex(), kMiddle + 2);
    EXPECT_EQ(RawRange(loaded, kMiddle, kMiddle + 2), (std::vector<int>{100, 102, 101}));

    // Version 3 reads no samples for such a range (first..last is empty) and
    // keeps the range the right way round.
    const Bytes old = ByteBuilder().ints({3, kCount, kMiddle + 2, kMiddle});
    // For version 3 the reversed range is an empty loop over samples, so the stream ends right
    // after the header.
    CAngularTrace oldLoaded;
    EXPECT_EQ(LoadBytes(old, [&](CArchive& ar) { oldLoaded.Serialize(ar); }), old.size());
    EXPECT_EQ(oldLoaded.GetFirstIndex(), kMiddle);
    EXPECT_EQ(oldLoaded.GetLastIndex(), kMiddle + 2);
    EXPECT_EQ(oldLoaded.GetRawSample(kMiddle), -1);
}

TEST(AngularTraceArchiveTest, SamplesOutsideTheArrayAreSkippedAndTheRangeKeptInside)
{
    // Version 3: samples -2..2 of an array of 4.
    const Bytes stored = ByteBuilder().ints({3, 4, -2, 2, 10, 11, 12, 13, 14});
    // The five values cover indices -2..2. The first two fall before the array and are read but
    // dropped.
    CAngularTrace loaded;
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), stored.size());
    EXPECT_EQ(RawRange(loaded, 0, 3), (std::vector<int>{12, 13, 14, -1}));
    EXPECT_EQ(loaded.GetFirstIndex(), 0);
    EXPECT_EQ(loaded.GetLastIndex(), 2);

    // Version 8: the coded samples at 2..4 of an array of 4.
    const Bytes coded =
        ByteBuilder().ints({8, 4, 2, 4, 5}).append(kCodedSamples).w(0).i(2).w(0).i(1);
    CAngularTrace codedLoaded;
    LoadBytes(coded, [&](CArchive& ar) { codedLoaded.Serialize(ar); });
    // Index 4 is beyond the array of 4, so 101 is dropped and the last index is clamped to 3.
    EXPECT_EQ(RawRange(codedLoaded, 0, 3), (std::vector<int>{-1, -1, 100, 102}));
    EXPECT_EQ(codedLoaded.GetFirstIndex(), 2);
    EXPECT_EQ(codedLoaded.GetLastIndex(), 3);

    // Version 1 whose range lies wholly outside: the trace counts as empty.
    const Bytes outside = ByteBuilder().ints({1, 2, 5, 6, 50, 60});
    // The record is count 2, entries 50 and 60, then range 5..6.
    CAngularTrace outsideLoaded;
    LoadBytes(outside, [&](CArchive& ar) { outsideLoaded.Serialize(ar); });
    // A range wholly outside collapses to the middle of the array, 2 / 2 = 1, as a fresh trace
    // would.
    EXPECT_EQ(outsideLoaded.GetFirstIndex(), 1);
    EXPECT_EQ(outsideLoaded.GetLastIndex(), 1);
}

TEST(AngularTraceArchiveTest, DamagedRecordsFailWithAClearCause)
{
    // Appends empty indication and crack records, so a failure can only come from the sample part.
    const auto tail = [](ByteBuilder builder) { return builder.w(0).i(2).w(0).i(1).bytes(); };
    const struct
    {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"negative count", ByteBuilder().ints({8, -1, 0, 0}), CArchiveException::badIndex},
        {"huge count", ByteBuilder().ints({3, 0x7FFFFFFF, 0, 0}), CArchiveException::badIndex},
        {"count just above the limit", ByteBuilder().ints({8, CAngularTrace::kMaxCount + 1, 0, 0}),
         CArchiveException::badIndex},
        {"version 1 count beyond the stream", ByteBuilder().ints({1, 1000, 1, 2}),
         CArchiveException::endOfFile},
        {"version 3 range beyond the stream", ByteBuilder().ints({3, kCount, 0, kCount - 1, 5}),
         CArchiveException::endOfFile},
        {"version 3 range of the whole integer line",
         ByteBuilder().ints({3, kCount, INT_MIN, INT_MAX, 5}), CArchiveException::endOfFile},
        {"coded range longer than the array",
         tail(ByteBuilder().ints({8, 100, 0, 100, 5}).append(kCodedSamples)),
         CArchiveException::badIndex},
        {"coded range of the whole integer line",
         tail(ByteBuilder().ints({8, kCount, INT_MIN, INT_MAX, 5}).append(kCodedSamples)),
         CArchiveException::badIndex},
        {"coded length beyond the stream",
         tail(ByteBuilder().ints({8, kCount, kMiddle, kMiddle + 2000, 6000}).append(kCodedSamples)),
         CArchiveException::endOfFile},
        {"coded length above what the range can take",
         tail(ByteBuilder().ints({8, kCount, kMiddle, kMiddle + 2, 14}).append(kCodedSamples)),
         CArchiveException::badIndex},
        {"negative coded length", tail(ByteBuilder().ints({8, kCount, kMiddle, kMiddle + 2, -5})),
         CArchiveException::badIndex},
        {"zero coded length", tail(ByteBuilder().ints({8, kCount, kMiddle, kMiddle + 2, 0})),
         CArchiveException::badIndex},
        {"coded stream that runs out",
         tail(ByteBuilder().ints({8, kCount, kMiddle, kMiddle + 200, 2}).raw({0x04, 0xFF})),
         CArchiveException::badIndex},
        {"cut after the samples",
         ByteBuilder().ints({8, kCount, kMiddle, kMiddle + 2, 5}).append(kCodedSamples),
         CArchiveException::endOfFile},
        {"cut in the header", ByteBuilder().ints({8, kCount}), CArchiveException::endOfFile},
    };
    // Each damaged record must throw a CArchiveException with the listed cause. ArchiveCause
    // returns that cause.
    for (const auto& c : cases)
    {
        // Unseekable streams cannot check the remaining length in advance, so both kinds are run.
        for (bool seekable : {true, false})
        {
            CAngularTrace loaded;
            EXPECT_EQ(ArchiveCause(
                          [&]
                          {
                              LoadBytes(
                                  c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }, seekable);
                          }),
                      c.cause)
                << c.what << (seekable ? "" : " (unseekable)");
            // Whatever was read, the trace stays usable.
            EXPECT_LE(loaded.GetFirstIndex(), loaded.GetLastIndex()) << c.what;
            // After the exception, the range still satisfies first <= last, and reads outside the
            // array still answer -1.
            EXPECT_EQ(loaded.GetValue(-5), -1);
        }
    }
}

// A recording as the probe makes it: about 1.2 samples a step with jitter
// in the angle, a slowly wandering baseline, noise and a few cracks.
void RecordRealisticTrace(CAngularTrace& trace, int turns, unsigned seed)
{
    // A fixed seed makes every run record the same trace.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    // Each sample moves the angle by 0, 1 or 2 steps. An advance of 0 places another reading at
    // the same step.
    std::uniform_int_distribution<int> advance(0, 2);
    double angle = 0;
    int turn = 0;
    while (turn < turns)
    {
        // The angle is kept below a full turn by the wrap below, so the modulo only guards the
        // cast.
        const int step = static_cast<int>(angle) % kTurn;
        const double position = turn * kTurn + angle;
        // The slow sine wanders by ±30 around 520, and the noise has a standard deviation of 4.
        double value = 520 + 30 * std::sin(position / 5000.0) + noise(random);
        for (int crackStep : {300, 900})
        {
            const int distance = std::abs(step - crackStep);
            // Within 30 steps of steps 300 and 900, on five of every seven turns, a triangle up to
            // 400 high is added.
            if (distance < 30 && turn % 7 < 5)
                value += 400.0 * (30 - distance) / 30;
        }
        // Clamping to 0..1023 keeps every raw value inside the range the concurrency tests check.
        trace.AddSample(static_cast<WORD>(std::clamp(value, 0.0, 1023.0)), step);
        angle += advance(random);
        // The loop stops once the turn reaches the requested count, so the last reading lies in
        // turn turns - 1.
        if (angle >= kTurn)
        {
            angle -= kTurn;
            ++turn;
        }
    }
}

TEST(AngularTraceArchiveTest, FullTraceRoundTripsByteForByte)
{
    CAngularTrace trace;
    // 49 turns fit above the middle, which holds 50 turns.
    RecordRealisticTrace(trace, 49, 7);
    // The recording must span nearly all 49 turns, so the coded sample record is large.
    ASSERT_GT(trace.GetLastIndex() - trace.GetFirstIndex(), 49 * kTurn - 10);
    const CCalibrationResult calibration = Calibration(400, 10);
    ASSERT_GT(trace.FindIndications(FALSE, &calibration, 2), 20);
    ASSERT_GT(trace.GroupIntoCracks(2), 0);

    const Bytes stored = StoreBytes([&](CArchive& ar) { trace.Serialize(ar); });
    CAngularTrace loaded;
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), stored.size());
    // Storing the loaded trace again must give identical bytes, so load and store are exact
    // inverses.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), stored);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(loaded.GetRawSample(i), trace.GetRawSample(i)) << i;
    EXPECT_EQ(loaded.GetFirstIndex(), trace.GetFirstIndex());
    EXPECT_EQ(loaded.GetLastIndex(), trace.GetLastIndex());
    EXPECT_EQ(loaded.GetCracks().GetSize(), trace.GetCracks().GetSize());
    // The analysis of the loaded trace finds the same.
    EXPECT_EQ(loaded.FindIndications(FALSE, &calibration, 2), trace.GetIndications().GetSize());
}

TEST(AngularTraceTest, CopyTakesEverything)
{
    CAngularTrace source;
    FillSmallTrace(source);
    source.AddSample(300, 1000);
    source.SetRawValues(false);
    CAngularTrace copy;
    // The smaller array is replaced by the source's count on Copy.
    ASSERT_TRUE(copy.Allocate(10));
    copy.Copy(source);
    EXPECT_EQ(copy.GetCount(), kCount);
    EXPECT_EQ(copy.GetLastAngle(), 1000);
    EXPECT_FALSE(copy.IsRawValues());
    EXPECT_EQ(copy.GetLastIndex(), source.GetLastIndex());
    EXPECT_EQ(copy.GetRawSample(Index(0, 1000)), 300);
    ASSERT_EQ(copy.GetIndications().GetSize(), 2);
    // The indications are separate objects, not shared pointers.
    EXPECT_NE(copy.GetIndications().GetAt(0), source.GetIndications().GetAt(0));
    EXPECT_EQ(copy.GetCracks().GetAt(0)->m_position, 90);
    // Clearing the source afterward must leave the copy's samples intact.
    source.Clear();
    EXPECT_EQ(copy.GetRawSample(kMiddle + 1), 102);
}

TEST(AngularTraceTest, AllocationFailureLeavesAnEmptyTrace)
{
    ScriptedMessageBoxes boxes;
    CAngularTrace trace;
    // A negative size fails, shows the message, and leaves count 0.
    EXPECT_FALSE(trace.Allocate(-5));
    EXPECT_EQ(std::string(boxes.Last()), "Error allocating memory for the thread data array.");
    EXPECT_EQ(trace.GetCount(), 0);
    // With no array, placing, filtering and finding all do nothing, and reads answer -1.
    trace.AddSample(100, 5);
    trace.AddSample(100, 9);
    trace.Filter();
    EXPECT_EQ(trace.GetValue(0), -1);
    EXPECT_EQ(trace.FindIndications(TRUE, nullptr, 0), 0);
}

// One thread records while another reads values and filters, as the
// acquisition thread and the graph view do.
TEST(AngularTraceTest, ReadersAndFiltersRunWhileSamplesAreAdded)
{
    // The writer records 20 turns while this thread reads at random indices, including 10 beyond
    // each end, and filters.
    CAngularTrace trace;
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            RecordRealisticTrace(trace, 20, 3);
            done = true;
        });
    int filters = 0;
    long long badValues = 0;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> anyIndex(-10, kCount + 10);
    // The loop also runs until at least one Filter has happened, even if the writer finishes
    // first.
    while (!done || filters == 0)
    {
        for (int i = 0; i < 2000; ++i)
        {
            const int value = trace.GetValue(anyIndex(random));
            // Raw values are always either -1 or within the clamped 0..1023, whatever the state of
            // the writer.
            badValues += value < -1 || value > 1023 ? 1 : 0;
        }
        const int first = trace.GetFirstIndex();
        const int last = trace.GetLastIndex();
        EXPECT_LE(first, last);
        EXPECT_GE(first, 0);
        EXPECT_LT(last, kCount);
        // Filtering runs alongside AddSample and must not disturb the range checks above.
        trace.Filter();
        ++filters;
    }
    // Once joined, the turn is 19, and every entry strictly inside the range holds a reading.
    writer.join();
    EXPECT_EQ(badValues, 0);
    EXPECT_GT(filters, 0);
    // The last turn ends without a sample past the seam.
    EXPECT_EQ(trace.GetTurn(), 19);
    // Every entry inside the recorded range was written once the writer finished.
    for (int i = trace.GetFirstIndex() + 1; i < trace.GetLastIndex(); ++i)
        ASSERT_NE(trace.GetRawSample(i), -1) << i;
}

// The graph view reads single filtered samples while the analysis, with and
// without statistics, rewrites them.
TEST(AngularTraceTest, FilteredSamplesAreReadWhileTheAnalysisRuns)
{
    // The trace is fully recorded before the reader starts, so only the analysis rewrites data.
    CAngularTrace trace;
    RecordRealisticTrace(trace, 20, 3);
    // With raw values off, GetValue reads filtered samples, which are differences and may be
    // negative.
    trace.SetRawValues(false);
    std::atomic<bool> done{false};
    std::atomic<long long> badValues{0};
    std::thread reader(
        [&]
        {
            std::mt19937 random(2);
            std::uniform_int_distribution<int> anyIndex(0, kCount - 1);
            while (!done)
            {
                const int value = trace.GetValue(anyIndex(random));
                // Differences of values in 0..1023 lie within ±1023, so any value outside that
                // range counts as bad.
                badValues += value < -1023 || value > 1023 ? 1 : 0;
            }
        });
    ScriptedMessageBoxes boxes;
    CCalibrationResult calibration;
    calibration.m_nHeight = 300;
    calibration.m_nWidth = 10;
    // Both modes run ten times each while the reader keeps reading. Any message box raised along
    // the way is taken by ScriptedMessageBoxes.
    for (int run = 0; run < 10; ++run)
    {
        trace.FindIndications(TRUE, nullptr, 0);
        trace.FindIndications(FALSE, &calibration, 2);
    }
    done = true;
    reader.join();
    EXPECT_EQ(badValues, 0);
}

} // namespace
