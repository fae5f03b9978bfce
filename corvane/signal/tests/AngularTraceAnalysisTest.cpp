// The analysis works only on the stretch of the arrays a recording can have
// touched and compares integers. These tests hold it to the plain definition:
// every position of the array smoothed, every comparison made in doubles, on
// traces whose recorded stretch grows, has holes, reaches the array's ends,
// comes from a record that stored the whole array, or follows another
// recording.

#include "signal/tests/RecordBytes.h"

#include "signal/AngularTrace.h"
#include "signal/CalibrationResult.h"
#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace
{

constexpr int kStepsPerTurn = CAngularTrace::kStepsPerTurn;
constexpr int kWindow = 20;
constexpr int kCentre = 20;

struct Arrays
{
    std::vector<int> raw;
    std::vector<int> smoothed;
    std::vector<int> filtered;
    int first = 0;
    int last = 0;
};

Arrays Snapshot(const CAngularTrace& trace)
{
    Arrays arrays;
    for (int i = 0; i < trace.GetCount(); ++i)
    {
        arrays.raw.push_back(trace.GetRawSample(i));
        arrays.smoothed.push_back(trace.GetSmoothedSample(i));
        arrays.filtered.push_back(trace.GetFilteredSample(i));
    }
    arrays.first = trace.GetFirstIndex();
    arrays.last = trace.GetLastIndex();
    return arrays;
}

// Smoothing as defined: positions h .. count - h - 1 average raw p - h ..
// p + h - 1, or are -1 where any of them is; the rest keep their value.
void ReferenceSmooth(Arrays& a, int window)
{
    const int count = static_cast<int>(a.raw.size());
    const int half = window / 2;
    if (2 * half > count)
        return;
    for (int p = half; p <= count - half - 1; ++p)
    {
        long long sum = 0;
        bool empty = false;
        for (int i = p - half; i < p + half; ++i)
        {
            sum += a.raw[static_cast<size_t>(i)];
            empty = empty || a.raw[static_cast<size_t>(i)] == -1;
        }
        a.smoothed[static_cast<size_t>(p)] = empty ? -1 : static_cast<int>(sum / window);
    }
}

void ReferenceFilter(Arrays& a)
{
    ReferenceSmooth(a, kWindow);
    const int count = static_cast<int>(a.raw.size());
    const int first = std::max(a.first, 0);
    const int last = std::min(a.last, count - 1);
    for (int i = first; i < last; ++i)
        a.filtered[static_cast<size_t>(i)] = 0;
    for (int i = first; i + kCentre < last - kCentre; ++i)
    {
        const int ahead = a.smoothed[static_cast<size_t>(i + 2 * kCentre)];
        const int behind = a.smoothed[static_cast<size_t>(i)];
        if (ahead >= 0 && behind >= 0)
            a.filtered[static_cast<size_t>(i + kCentre)] = ahead - behind;
    }
}

using Found = std::tuple<int, int, int, int, int, int, int, int>;

Found Measure(const Arrays& a, int start, int end)
{
    const auto s = [&](int i) { return a.smoothed[static_cast<size_t>(i)]; };
    const int baseline = std::max(s(start), s(end));
    int peak = start;
    for (int i = start + 1; i <= end; ++i)
        if (s(i) > s(peak))
            peak = i;
    int lower = peak;
    while (lower >= start && s(lower) >= baseline)
        --lower;
    int upper = peak;
    while (upper <= end && s(upper) >= baseline)
        ++upper;
    const long long height = static_cast<long long>(s(peak)) - baseline;
    const long long half = baseline + height / 2;
    int left = peak;
    while (left >= start && s(left) > half)
        --left;
    int right = peak;
    while (right <= end && s(right) > half)
        ++right;
    return {lower, upper, peak,    static_cast<int>(height), (right - left) / 4,
            left,  right, baseline};
}

// The indications as defined, levels and comparisons in doubles.
std::vector<Found> ReferenceFind(Arrays& a, bool statistics, int calibrationHeight,
                                 int calibrationWidth)
{
    if (a.first == a.last)
        return {};
    ReferenceFilter(a);
    const int count = static_cast<int>(a.raw.size());
    const int first = std::max(a.first, 0);
    const int last = std::min(a.last, count - 1);
    if (first >= last)
        return {};
    const auto f = [&](int i) { return a.filtered[static_cast<size_t>(i)]; };
    double mean = 0.0;
    double deviation = 5.0;
    if (statistics)
    {
        double sum = 0.0;
        for (int i = first; i < last; ++i)
            sum += f(i);
        mean = sum / (last - first);
        double squares = 0.0;
        for (int i = first; i < last; ++i)
            squares += (f(i) - mean) * (f(i) - mean);
        deviation = std::sqrt(squares / (last - first));
        if (deviation < 5.0)
            return {};
    }
    const double upperLevel = mean + deviation * 0.5;
    const double lowerLevel = mean - deviation * 0.5;
    const long long minHeight = static_cast<long long>(calibrationHeight * 0.25);
    const long long maxWidth = std::max<long long>(calibrationWidth + 8LL, 20);
    std::vector<Found> found;
    int d = first;
    while (d < last)
    {
        if (!(f(d) > upperLevel))
        {
            ++d;
            continue;
        }
        int j = d;
        while (j < last && f(j) > lowerLevel)
            ++j;
        if (j >= last)
            break;
        while (j < last && f(j) <= lowerLevel)
            ++j;
        if (j >= last)
            break;
        const Found indication = Measure(a, d, j);
        const int height = std::get<3>(indication);
        const int width = std::get<4>(indication);
        const bool rejected =
            statistics ? width > 30 || height < 100 : height < minHeight || width >= maxWidth;
        if (!rejected)
            found.push_back(indication);
        d = j + 1;
    }
    return found;
}

std::vector<Found> Indications(const CAngularTrace& trace)
{
    std::vector<Found> found;
    const CIndicationArray& list = trace.GetIndications();
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
    {
        const CIndication* n = list.GetAt(i);
        found.emplace_back(n->m_lowerBound, n->m_upperBound, n->m_peakIndex, n->m_height,
                           n->m_width, n->m_leftHalfPoint, n->m_rightHalfPoint, n->m_baseline);
    }
    return found;
}

void ExpectSameArrays(const Arrays& expected, const CAngularTrace& trace)
{
    const Arrays actual = Snapshot(trace);
    EXPECT_EQ(actual.raw, expected.raw);
    EXPECT_EQ(actual.smoothed, expected.smoothed);
    EXPECT_EQ(actual.filtered, expected.filtered);
    EXPECT_EQ(actual.first, expected.first);
    EXPECT_EQ(actual.last, expected.last);
}

// Runs the analysis on the trace and on its snapshot by the definition.
void ExpectAnalysisAsDefined(CAngularTrace& trace, bool statistics = false)
{
    Arrays expected = Snapshot(trace);
    CCalibrationResult calibration;
    calibration.m_nHeight = 300;
    calibration.m_nWidth = 10;
    const std::vector<Found> found =
        ReferenceFind(expected, statistics, calibration.m_nHeight, calibration.m_nWidth);
    ScriptedMessageBoxes boxes;
    trace.FindIndications(statistics ? TRUE : FALSE, statistics ? nullptr : &calibration, 2);
    EXPECT_EQ(Indications(trace), found);
    ExpectSameArrays(expected, trace);
}

// Turns from `firstTurn` up to `lastTurn` at one reading a step, with noise,
// a slow drift and a crack across some of them at step 700.
void RecordTurns(CAngularTrace& trace, int firstTurn, int lastTurn, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    const int middle = trace.GetCount() / 2;
    for (int turn = firstTurn; turn <= lastTurn; ++turn)
    {
        for (int step = 0; step < kStepsPerTurn; ++step)
        {
            double value =
                520 + 30 * std::sin((turn * kStepsPerTurn + step) / 3000.0) + noise(random);
            if (turn % 3 != 0 && std::abs(step - 700) < 30)
                value += 400.0 * (30 - std::abs(step - 700)) / 30;
            const int index = middle + turn * kStepsPerTurn + step;
            if (index >= 0 && index < trace.GetCount())
                trace.SetSample(index, static_cast<int>(std::clamp(value, 0.0, 1023.0)));
        }
    }
}

TEST(AngularTraceAnalysisTest, RecordingThatGrowsAndGetsHoles)
{
    CAngularTrace trace;
    RecordTurns(trace, 0, 4, 1);
    ExpectAnalysisAsDefined(trace);
    // Further turns on both sides, after the first analysis.
    RecordTurns(trace, -3, 9, 2);
    ExpectAnalysisAsDefined(trace);
    // Missing samples inside the range.
    for (int index : {trace.GetFirstIndex() + 5, trace.GetCount() / 2 + 2000,
                      trace.GetCount() / 2 + 2010, trace.GetLastIndex() - 1})
        trace.SetSample(index, -1);
    ExpectAnalysisAsDefined(trace);
    ExpectAnalysisAsDefined(trace, true);
}

TEST(AngularTraceAnalysisTest, RecordingThatFillsTheWholeArray)
{
    CAngularTrace trace;
    ASSERT_TRUE(trace.Allocate(4 * kStepsPerTurn));
    RecordTurns(trace, -2, 1, 3);
    EXPECT_EQ(trace.GetFirstIndex(), 0);
    EXPECT_EQ(trace.GetLastIndex(), 4 * kStepsPerTurn - 1);
    ExpectAnalysisAsDefined(trace);
    ExpectAnalysisAsDefined(trace, true);

    // A recording shorter than the smoothing window, and short ones that end
    // anywhere in a group of four positions.
    for (const int length : {1, 15, 45, 46, 47, 48})
    {
        trace.Clear();
        for (int i = 0; i < length; ++i)
            trace.SetSample(10 + i, 500 + 40 * (i % 2));
        ExpectAnalysisAsDefined(trace);
    }
}

TEST(AngularTraceAnalysisTest, RecordOfTheOldestVersionWithSamplesOutsideItsRange)
{
    // Version 2 stores every sample of the array, and its range after them.
    constexpr int count = 3 * kStepsPerTurn;
    std::mt19937 random(4);
    std::uniform_int_distribution<int> value(400, 900);
    RecordBytes bytes;
    bytes.ints({2, count});
    for (int i = 0; i < count; ++i)
        bytes.i(i % 700 == 0 ? -1 : value(random));
    bytes.ints({1500, 2500});
    CAngularTrace trace;
    LoadRecord(trace, bytes.bytes());
    ASSERT_EQ(trace.GetCount(), count);
    EXPECT_NE(trace.GetRawSample(10), -1);
    ExpectAnalysisAsDefined(trace);

    // What the old record left stays out of a later recording's analysis
    // once the trace is cleared.
    trace.Clear();
    for (int i = 0; i < 300; ++i)
        trace.SetSample(2000 + i, 500);
    ExpectAnalysisAsDefined(trace);
}

TEST(AngularTraceAnalysisTest, SmoothingAfterAnotherRecordingOrWindow)
{
    CAngularTrace trace;
    RecordTurns(trace, -20, 20, 5);
    ExpectAnalysisAsDefined(trace);
    trace.Clear();
    RecordTurns(trace, 2, 3, 6);
    ExpectAnalysisAsDefined(trace);

    // A window below 2 copies the raw samples everywhere; smoothing again
    // rewrites only its own positions.
    Arrays expected = Snapshot(trace);
    trace.Smooth(1);
    expected.smoothed = expected.raw;
    expected.filtered = expected.raw;
    ExpectSameArrays(expected, trace);
    for (const int window : {kWindow, 7, 2})
    {
        trace.Smooth(window);
        ReferenceSmooth(expected, window);
        ExpectSameArrays(expected, trace);
    }
    trace.Clear();
    ExpectSameArrays(Snapshot(CAngularTrace()), trace);
}

// A signal over turns `firstTurn` .. `lastTurn`: noise around `level`, and
// a crack of `crackHeight` centred on `crackStep` (wrapping across the seam)
// in every turn but each third. Values are clamped to 0 .. `maxValue`.
struct Signal
{
    const char* name;
    int firstTurn;
    int lastTurn;
    double level;
    double noise;
    int crackStep;
    double crackHeight;
    int maxValue;
};

void RecordSignal(CAngularTrace& trace, const Signal& signal, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, signal.noise);
    const int middle = trace.GetCount() / 2;
    for (int turn = signal.firstTurn; turn <= signal.lastTurn; ++turn)
    {
        for (int step = 0; step < CAngularTrace::kStepsPerTurn; ++step)
        {
            double value = signal.level + noise(random);
            const int apart = std::abs(step - signal.crackStep);
            const int distance = std::min(apart, CAngularTrace::kStepsPerTurn - apart);
            if (turn % 3 != 0 && distance < 30)
                value += signal.crackHeight * (30 - distance) / 30;
            const int index = middle + turn * CAngularTrace::kStepsPerTurn + step;
            trace.SetSample(index, static_cast<int>(std::clamp(value, 0.0, 1.0 * signal.maxValue)));
        }
    }
}

TEST(AngularTraceAnalysisTest, TracesOfEveryKind)
{
    const Signal signals[] = {
        {"one turn", 0, 0, 520, 4, 700, 400, 1023},
        {"noise only", -10, 10, 520, 40, 700, 0, 1023},
        {"quiet", -3, 3, 520, 0, 700, 0, 1023},
        {"crack across the seam", -8, 8, 520, 4, 1435, 400, 1023},
        {"crack at the seam's start", -8, 8, 520, 4, 3, 400, 1023},
        {"readings above ten bits", -6, 6, 3000, 30, 700, 4000, 60000},
        {"readings at the ten-bit limit", -6, 6, 1000, 20, 700, 0, 1023},
        {"readings past the 32-bit sums", -2, 2, 3e8, 3e7, 700, 0, 1 << 30},
    };
    for (const Signal& signal : signals)
    {
        SCOPED_TRACE(signal.name);
        for (const bool statistics : {false, true})
        {
            CAngularTrace trace;
            ExpectAnalysisAsDefined(trace, statistics);
            RecordSignal(trace, signal, 21);
            ExpectAnalysisAsDefined(trace, statistics);
            // A hole, and readings beyond the common range, in one stretch.
            trace.SetSample(trace.GetCount() / 2 + 333, -1);
            trace.SetSample(trace.GetCount() / 2 + 2100, 5000);
            ExpectAnalysisAsDefined(trace, statistics);
        }
    }
}

// Many random recordings, each analysed with and without statistics: quiet
// and noisy, low and high, short and filling the array, with holes and
// readings beyond ten bits, held to the plain definition sample by sample.
TEST(AngularTraceAnalysisTest, RandomRecordingsAsDefined)
{
    std::mt19937 random(29);
    const auto uniform = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 150; ++trial)
    {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const int turns = uniform(2, 10);
        CAngularTrace trace;
        ASSERT_TRUE(trace.Allocate(turns * kStepsPerTurn));
        const bool wide = trial % 8 == 7;
        const int firstTurn = uniform(-turns / 2 - 1, turns / 2);
        const Signal signal = {"random",
                               firstTurn,
                               uniform(firstTurn, turns / 2 + 1),
                               wide ? 3000.0 : uniform(50, 1000),
                               uniform(0, 40) * (wide ? 10.0 : 1.0),
                               uniform(0, kStepsPerTurn - 1),
                               uniform(0, 600) * (wide ? 10.0 : 1.0),
                               wide ? 60000 : 1023};
        RecordSignal(trace, signal, static_cast<unsigned>(trial));
        for (int hole = uniform(0, 3); hole > 0; --hole)
            trace.SetSample(uniform(0, trace.GetCount() - 1), -1);
        ExpectAnalysisAsDefined(trace, false);
        ExpectAnalysisAsDefined(trace, true);
    }
}

TEST(AngularTraceAnalysisTest, CopyAndMoveCarryEveryArray)
{
    CAngularTrace source;
    RecordTurns(source, -6, 6, 7);
    source.FindIndications(FALSE, nullptr, 2);
    const Arrays expected = Snapshot(source);

    CAngularTrace copy;
    RecordTurns(copy, 20, 30, 8);
    copy.Filter();
    copy.Copy(source);
    ExpectSameArrays(expected, copy);

    CAngularTrace moved;
    RecordTurns(moved, -40, -30, 9);
    moved.Filter();
    moved.MoveFrom(copy);
    ExpectSameArrays(expected, moved);
    EXPECT_EQ(Indications(moved), Indications(source));
    // The source keeps a whole trace: the one it was given in exchange.
    copy.Clear();
    ExpectSameArrays(Snapshot(CAngularTrace()), copy);

    // Analysing the adopted trace goes as on the original.
    ExpectAnalysisAsDefined(moved);
}

// A recording of all 100 turns is smoothed and filtered in blocks, and the
// differences of ten-bit readings are taken from 16-bit copies of the
// smoothed samples, which the filtering keeps across the start of each
// block. Readings that break that (a hole, readings beyond ten bits) and
// readings at both ends of the ten-bit range, placed all about those
// starts, on the full recording and on one whose last turn is partial.
TEST(AngularTraceAnalysisTest, FullRecordingsWithOddReadingsAboutTheBlocks)
{
    const int turns = CAngularTrace::kDefaultCount / kStepsPerTurn;
    struct Case
    {
        const char* name;
        int lastSteps; // of the last turn
        int oddValue;  // placed about the blocks' starts; none when 0
    };
    const Case cases[] = {
        {"the full recording", kStepsPerTurn, 0},
        {"a partial last turn", 700, 0},
        {"holes", kStepsPerTurn, -1},
        {"readings of 1024", kStepsPerTurn, 1024},
        {"readings far beyond ten bits", 700, 40000},
        {"readings of 0", kStepsPerTurn, -2},
        {"readings of 1023", 700, 1023},
    };
    // The analysis' blocks start every 2048 positions from the first that
    // a whole window of recorded readings covers.
    constexpr int kBlock = 2048;
    constexpr int kFirstBlock = kWindow / 2;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CAngularTrace trace;
        RecordSignal(trace, {"full", -turns / 2, turns / 2 - 2, 520, 6, 900, 400, 1023}, 31);
        const int middle = trace.GetCount() / 2;
        for (int step = 0; step < test.lastSteps; ++step)
            trace.SetSample(middle + (turns / 2 - 1) * kStepsPerTurn + step, 510 + step % 7);
        ASSERT_EQ(trace.GetFirstIndex(), 0);
        if (test.oddValue != 0)
        {
            const int value = test.oddValue == -2 ? 0 : test.oddValue;
            for (int start = kFirstBlock + kBlock; start < trace.GetLastIndex();
                 start += 5 * kBlock)
                for (const int offset : {-61, -41, -40, -39, -21, -20, -1, 0, 1, 19, 20, 40})
                    trace.SetSample(start + offset, value);
        }
        ExpectAnalysisAsDefined(trace, false);
        ExpectAnalysisAsDefined(trace, true);
    }
}

} // namespace
