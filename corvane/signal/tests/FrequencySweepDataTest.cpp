/*
 * Tests how CFrequencySweepData maps amplitudes to frequencies, searches upward for an amplitude
 * above a level, finds extremes, copies, exports CSV and reads and writes its archive record.
 * Sweep and HundredSteps set the public fields directly. RecordBytes, StoreRecord, LoadRecord and
 * LoadFailureCause from the shared test header give byte-exact records, and LoadRecord returns the
 * count of bytes left unread. A sweep with fewer than three amplitudes acts as empty in lookup,
 * search, min/max and export, and several cases pin that down. Version 1 records derive the end
 * from start plus step times count, while version 2 stores the end last.
 */
#include "signal/FrequencySweepData.h"
#include "signal/tests/RecordBytes.h"
#include "signal/testing/TempFolder.h"

#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

// Fields are set directly rather than loaded, so each test controls start, end and the amplitude
// count exactly.
CFrequencySweepData Sweep(int start, int end, const std::vector<DWORD>& amplitudes)
{
    CFrequencySweepData sweep;
    sweep.m_nStartFrequency = start;
    sweep.m_nEndFrequency = end;
    for (DWORD amplitude : amplitudes)
        sweep.m_amplitudes.Add(amplitude);
    return sweep;
}

// 101 amplitudes from 100 to 200 Hz: amplitude i stands at 100 + i Hz.
CFrequencySweepData HundredSteps(std::vector<DWORD> amplitudes = {})
{
    // resize pads with zeros or cuts to 101, so the step is (200 - 100) / (101 - 1) = 1 Hz.
    amplitudes.resize(101, 0);
    return Sweep(100, 200, amplitudes);
}

TEST(FrequencySweepDataTest, NewSweepIsEmpty)
{
    const CFrequencySweepData sweep;
    EXPECT_EQ(sweep.m_amplitudes.GetSize(), 0);
    EXPECT_EQ(sweep.m_nStartFrequency, 0);
    EXPECT_EQ(sweep.m_nEndFrequency, 0);
    EXPECT_EQ(sweep.m_nOperatingFrequency, 0);
}

TEST(FrequencySweepDataTest, FrequenciesAreSpreadEvenlyInIntegers)
{
    struct Case
    {
        int start, end, count;
        INT_PTR index;
        int frequency;
    };
    // The cases fit start + (end - start) * index / (count - 1) in integer division: 100..200 of 4
    // at index 1 gives 100 + 100 / 3 = 133, and 100000..250000 of 400 at index 1 gives 100000 +
    // 150000 / 399 = 100375.
    const Case cases[] = {
        {100, 200, 101, 0, 100},
        {100, 200, 101, 1, 101},
        {100, 200, 101, 100, 200},
        {100, 200, 3, 1, 150},
        {100, 200, 4, 1, 133},
        {100, 200, 4, 2, 166},
        {100, 200, 2, 1, 0},
        {100, 200, 2, 0, 0}, // fewer than 3: empty sweep
        {100000, 250000, 400, 399, 250000},
        {100000, 250000, 400, 1, 100375},
        {500, 500, 5, 3, 500}, // step 0 of an old record
    };
    for (const Case& c : cases)
    {
        const CFrequencySweepData sweep = Sweep(c.start, c.end, std::vector<DWORD>(c.count, 0));
        EXPECT_EQ(sweep.GetFrequency(c.index), c.frequency)
            << c.start << ".." << c.end << " of " << c.count << " at " << c.index;
    }
}

TEST(FrequencySweepDataTest, FindFrequencyAboveSearchesUpwardFromTheGivenFrequency)
{
    std::vector<DWORD> amplitudes(101, 0);
    amplitudes[40] = 50;
    amplitudes[60] = 50;
    amplitudes[61] = 80;
    const CFrequencySweepData sweep = HundredSteps(amplitudes);
    struct Case
    {
        DWORD frequency, level;
        bool found;
        int result;
    };
    // From 100 the first amplitude above 10 is index 40, so 140. From 141 index 40 is passed and
    // 160 is found. At level 60 index 60 (50) fails and index 61 (80) gives 161.
    const Case cases[] = {
        {100, 10, true, 140}, {141, 10, true, 160}, {150, 60, true, 161},
        {162, 10, false, 0},  {150, 80, false, 0}, // "above" is strictly greater
        {99, 0, false, 0},    {201, 0, false, 0},  // outside the sweep
    };
    for (const Case& c : cases)
    {
        int found = -1;
        EXPECT_EQ(sweep.FindFrequencyAbove(c.frequency, c.level, found), c.found)
            << c.frequency << " above " << c.level;
        // found starts at -1 and ends at 0 in every failing case, so a failed search writes 0 to
        // it.
        EXPECT_EQ(found, c.result);
    }
}

TEST(FrequencySweepDataTest, FindFrequencyAboveAtTheEndLooksOnlyAtTheLastAmplitude)
{
    std::vector<DWORD> amplitudes(101, 99);
    amplitudes[100] = 5;
    int found = -1;
    // Searching from the end frequency leaves only amplitude 100 to test: 5 is not above 10, and
    // 11 is.
    EXPECT_FALSE(HundredSteps(amplitudes).FindFrequencyAbove(200, 10, found));
    amplitudes[100] = 11;
    EXPECT_TRUE(HundredSteps(amplitudes).FindFrequencyAbove(200, 10, found));
    EXPECT_EQ(found, 200);
}

TEST(FrequencySweepDataTest, FindFrequencyAboveNeedsThreeAmplitudes)
{
    int found = -1;
    // Two amplitudes are refused even at level 0, the same threshold as GetFrequency.
    EXPECT_FALSE(Sweep(100, 200, {50, 50}).FindFrequencyAbove(100, 0, found));
    EXPECT_TRUE(Sweep(100, 200, {50, 50, 50}).FindFrequencyAbove(100, 0, found));
    EXPECT_EQ(found, 100);
}

TEST(FrequencySweepDataTest, FindFrequencyAboveOnAStepZeroRecordDoesNotDivideByZero)
{
    // A version-1 record with step 0 loads with end = start.
    CFrequencySweepData sweep;
    // Fields in order: version 1, start 150000, step 0, operating 0, word count 4, then the
    // amplitudes 1, 2, 30 and 4. The end is 150000 + 0 * 4.
    LoadRecord(sweep, RecordBytes().i(1).i(150000).i(0).i(0).w(4).i(1).i(2).i(30).i(4));
    ASSERT_EQ(sweep.m_nEndFrequency, 150000);
    int found = -1;
    EXPECT_TRUE(sweep.FindFrequencyAbove(150000, 10, found));
    EXPECT_EQ(found, 150000);
    // 30 is the largest amplitude and the test is strictly greater, so level 30 finds nothing.
    EXPECT_FALSE(sweep.FindFrequencyAbove(150000, 30, found));
    EXPECT_FALSE(sweep.FindFrequencyAbove(150001, 0, found));
}

TEST(FrequencySweepDataTest, MinMaxKeepTheFirstOfEqualAmplitudes)
{
    std::vector<DWORD> amplitudes(101, 500);
    amplitudes[10] = 100;
    amplitudes[20] = 100;
    amplitudes[30] = 900;
    amplitudes[40] = 900;
    DWORD minimum = 1;
    DWORD maximum = 1;
    int minimumFrequency = 1;
    int maximumFrequency = 1;
    // Each output starts at 1 so that a call that wrote nothing would show.
    HundredSteps(amplitudes).GetMinMax(minimum, minimumFrequency, maximum, maximumFrequency);
    EXPECT_EQ(minimum, 100u);
    EXPECT_EQ(minimumFrequency, 110);
    EXPECT_EQ(maximum, 900u);
    EXPECT_EQ(maximumFrequency, 130);

    // The first amplitude is both extremes of a flat sweep, at the start.
    Sweep(100, 200, {7, 7, 7}).GetMinMax(minimum, minimumFrequency, maximum, maximumFrequency);
    EXPECT_EQ(minimum, 7u);
    EXPECT_EQ(maximum, 7u);
    EXPECT_EQ(minimumFrequency, 100);
    EXPECT_EQ(maximumFrequency, 100);

    Sweep(100, 200, {1, 9}).GetMinMax(minimum, minimumFrequency, maximum, maximumFrequency);
    // With two amplitudes all four outputs are set to zero.
    EXPECT_EQ(minimum, 0u);
    EXPECT_EQ(minimumFrequency, 0);
    EXPECT_EQ(maximum, 0u);
    EXPECT_EQ(maximumFrequency, 0);
}

TEST(FrequencySweepDataTest, ClearAndCopy)
{
    CFrequencySweepData source = Sweep(100, 200, {1, 2, 3});
    source.m_nOperatingFrequency = 170;
    CFrequencySweepData copy = Sweep(5, 6, {9});
    copy.Copy(source);
    EXPECT_EQ(copy.m_amplitudes.GetSize(), 3);
    EXPECT_EQ(copy.m_amplitudes[2], 3u);
    EXPECT_EQ(copy.m_nStartFrequency, 100);
    EXPECT_EQ(copy.m_nEndFrequency, 200);
    EXPECT_EQ(copy.m_nOperatingFrequency, 170);
    // Clear empties only the amplitudes; the operating frequency copied in stays at 170.
    copy.Clear();
    EXPECT_EQ(copy.m_amplitudes.GetSize(), 0);
    EXPECT_EQ(copy.m_nOperatingFrequency, 170);
}

TEST(FrequencySweepDataTest, ExportWritesOneLinePerAmplitude)
{
    TempFolder folder;
    const std::string path = folder.Write("sweep.csv", "old contents that must go away\n");
    // The file already holds text, so passing shows that export replaces it.
    EXPECT_TRUE(Sweep(100, 200, {5, 7, 4000000000u}).ExportCSV(path.c_str()));
    // Amplitudes are written as signed numbers, as the file always had them.
    EXPECT_EQ(TempFolder::Read(path), "100,5\n150,7\n200,-294967296\n");

    EXPECT_TRUE(Sweep(100, 200, {5, 7}).ExportCSV(path.c_str()));
    // Two amplitudes give frequency 0 on each line, because GetFrequency returns 0 below three
    // amplitudes.
    EXPECT_EQ(TempFolder::Read(path), "0,5\n0,7\n");

    EXPECT_TRUE(CFrequencySweepData().ExportCSV(path.c_str()));
    EXPECT_EQ(TempFolder::Read(path), "");
}

TEST(FrequencySweepDataTest, ExportToAnUnopenablePathShowsTheError)
{
    TempFolder folder;
    // ScriptedMessageBoxes captures message boxes so the test can count them and read their text.
    ScriptedMessageBoxes boxes;
    const std::string path = folder.Path("missing/sweep.csv");
    EXPECT_FALSE(Sweep(100, 200, {5, 7, 9}).ExportCSV(path.c_str()));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last(), CString("Error opening file '") + path.c_str() + "'");
}

TEST(FrequencySweepDataTest, StoresVersion2WithAStepOfZeroAndTheEndLast)
{
    CFrequencySweepData sweep = Sweep(100000, 250000, {10, 20, 30});
    sweep.m_nOperatingFrequency = 180000;
    const Bytes expected =
        RecordBytes().i(2).i(100000).i(0).i(180000).w(3).i(10).i(20).i(30).i(250000);
    EXPECT_EQ(StoreRecord(sweep), expected);
}

TEST(FrequencySweepDataTest, LargeAmplitudeCountsUseTheLongCount)
{
    CFrequencySweepData sweep = Sweep(1, 2, std::vector<DWORD>(0xFFFF, 3));
    const Bytes stored = StoreRecord(sweep);
    const Bytes head = RecordBytes().i(2).i(1).i(0).i(0).w(0xFFFF).i(0xFFFF).i(3);
    // 16 bytes for the four header ints, 6 for the 0xFFFF word plus the long count, 4 for each
    // amplitude and 4 for the end.
    ASSERT_EQ(stored.size(), 4u * 4 + 6 + 0xFFFF * 4 + 4);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), stored.begin()));

    CFrequencySweepData loaded;
    EXPECT_EQ(LoadRecord(loaded, stored), 0u);
    EXPECT_EQ(loaded.m_amplitudes.GetSize(), 0xFFFF);
    EXPECT_EQ(loaded.m_nEndFrequency, 2);
}

TEST(FrequencySweepDataTest, LoadsVersion2TakingTheEndFromTheRecord)
{
    CFrequencySweepData sweep;
    // A step that does not fit the end: the stored end wins.
    const Bytes record = RecordBytes().i(2).i(100).i(7).i(150).w(3).i(1).i(2).i(3).i(300);
    EXPECT_EQ(LoadRecord(sweep, record), 0u);
    EXPECT_EQ(sweep.m_nStartFrequency, 100);
    EXPECT_EQ(sweep.m_nEndFrequency, 300);
    EXPECT_EQ(sweep.m_nOperatingFrequency, 150);
    ASSERT_EQ(sweep.m_amplitudes.GetSize(), 3);
    EXPECT_EQ(sweep.m_amplitudes[0], 1u);
    EXPECT_EQ(sweep.m_amplitudes[2], 3u);
}

TEST(FrequencySweepDataTest, Version1EndIsStartPlusStepTimesCount)
{
    RecordBytes record;
    record.i(1).i(100).i(5).i(0).w(21);
    for (int i = 0; i < 21; ++i)
        record.i(i);
    record.i(0x7777); // the next field of the file: not read
    CFrequencySweepData sweep;
    // 100 + 5 * 21 = 205; the 4 unread bytes are the trailing int.
    EXPECT_EQ(LoadRecord(sweep, record), 4u);
    EXPECT_EQ(sweep.m_nEndFrequency, 205);
    EXPECT_EQ(sweep.m_amplitudes.GetSize(), 21);
}

TEST(FrequencySweepDataTest, RecordsRoundTrip)
{
    CFrequencySweepData sweep = HundredSteps({3, 1, 4, 1, 5, 9, 2, 6});
    sweep.m_nOperatingFrequency = 133;
    CFrequencySweepData loaded;
    EXPECT_EQ(LoadRecord(loaded, StoreRecord(sweep)), 0u);
    // Storing again byte for byte shows no field is lost or altered by a load.
    EXPECT_EQ(StoreRecord(loaded), StoreRecord(sweep));
}

TEST(FrequencySweepDataTest, DamagedRecordsFailAndChangeNothing)
{
    const std::pair<const char*, Bytes> cases[] = {
        {"count beyond the stream", RecordBytes().i(2).i(1).i(0).i(0).w(1000).i(1).i(2).i(3)},
        {"huge long count", RecordBytes().i(2).i(1).i(0).i(0).w(0xFFFF).i(0x7FFFFFFF).i(1)},
        {"end frequency missing", RecordBytes().i(2).i(1).i(0).i(0).w(1).i(1)},
        {"cut in the header", RecordBytes().i(2).i(1)},
    };
    for (const auto& [what, record] : cases)
    {
        SCOPED_TRACE(what);
        CFrequencySweepData sweep = Sweep(100, 200, {1, 2, 3});
        // Each record runs out before it is complete, so the cause is endOfFile. The checks after
        // it show that the earlier three amplitudes and 100..200 are kept.
        EXPECT_EQ(LoadFailureCause(sweep, record), CArchiveException::endOfFile);
        EXPECT_EQ(sweep.m_amplitudes.GetSize(), 3);
        EXPECT_EQ(sweep.m_nStartFrequency, 100);
        EXPECT_EQ(sweep.m_nEndFrequency, 200);
    }
}

TEST(FrequencySweepDataTest, ExtremeStoredFrequenciesDoNotOverflow)
{
    CFrequencySweepData sweep;
    // Version 1 with a step that overflows 32 bits when multiplied out.
    LoadRecord(sweep, RecordBytes().i(1).i(0x7FFFFFFF).i(0x7FFFFFFF).i(0).w(3).i(1).i(2).i(3));
    // The end wraps to 32 bits as the stored field would: 4 * 0x7FFFFFFF.
    EXPECT_EQ(sweep.m_nEndFrequency, -4);
    int found = -1;
    // Start 0x7FFFFFFF lies above the wrapped end of -4, and the search returns false.
    EXPECT_FALSE(sweep.FindFrequencyAbove(0x7FFFFFFFu, 0, found));
    // The span of 4000000000 exceeds int, yet index 3 of 4 comes out exactly at the end, and the
    // midpoint of 3 comes out at 0.
    EXPECT_EQ(Sweep(-2000000000, 2000000000, {1, 2, 3, 4}).GetFrequency(3), 2000000000);
    EXPECT_EQ(Sweep(-2000000000, 2000000000, {1, 2, 3}).GetFrequency(1), 0);
}

} // namespace
