/*
 * Checks CCalibrationResult: that it starts zeroed, its validity rule, Clear, Copy, its text
 * description, and its versioned archive record. Sample fills every field with a distinct non-zero
 * value, so ExpectSameFields shows any field that Copy, Clear or a load misses or swaps.
 */
#include "signal/CalibrationResult.h"
#include "signal/tests/RecordBytes.h"

#include <gtest/gtest.h>

namespace
{

CCalibrationResult Sample()
{
    CCalibrationResult result;
    result.m_nHeight = 345;
    result.m_nWidth = 12;
    result.m_nBaseline = 67;
    result.m_nAccelMinX = 900;
    result.m_nAccelMaxX = 3100;
    result.m_nAccelMinY = 950;
    result.m_nAccelMaxY = 3050;
    result.m_nFrequency = 180500;
    return result;
}

// Compares all eight fields one by one; used after Copy and after loads.
void ExpectSameFields(const CCalibrationResult& a, const CCalibrationResult& b)
{
    EXPECT_EQ(a.m_nHeight, b.m_nHeight);
    EXPECT_EQ(a.m_nWidth, b.m_nWidth);
    EXPECT_EQ(a.m_nBaseline, b.m_nBaseline);
    EXPECT_EQ(a.m_nAccelMinX, b.m_nAccelMinX);
    EXPECT_EQ(a.m_nAccelMaxX, b.m_nAccelMaxX);
    EXPECT_EQ(a.m_nAccelMinY, b.m_nAccelMinY);
    EXPECT_EQ(a.m_nAccelMaxY, b.m_nAccelMaxY);
    EXPECT_EQ(a.m_nFrequency, b.m_nFrequency);
}

TEST(CalibrationResultTest, NewResultHasAllFieldsZero)
{
    const CCalibrationResult result;
    for (int CCalibrationResult::*field :
         {&CCalibrationResult::m_nHeight, &CCalibrationResult::m_nWidth,
          &CCalibrationResult::m_nBaseline, &CCalibrationResult::m_nAccelMinX,
          &CCalibrationResult::m_nAccelMaxX, &CCalibrationResult::m_nAccelMinY,
          &CCalibrationResult::m_nAccelMaxY, &CCalibrationResult::m_nFrequency})
        EXPECT_EQ(result.*field, 0);
    // All fields zero means not valid.
    EXPECT_FALSE(result.IsValid());
}

TEST(CalibrationResultTest, ValidOnlyWithPositiveHeightAndWidth)
{
    struct Case
    {
        int height, width;
        bool valid;
    };
    // Only height and width decide validity; both must be above zero, and zero or negative in
    // either fails.
    const Case cases[] = {{1, 1, true},   {500, 0, false}, {0, 5, false},
                          {-1, 5, false}, {5, -1, false},  {100, 30, true}};
    for (const Case& c : cases)
    {
        CCalibrationResult result;
        result.m_nHeight = c.height;
        result.m_nWidth = c.width;
        EXPECT_EQ(result.IsValid(), c.valid) << c.height << " x " << c.width;
    }
}

TEST(CalibrationResultTest, ClearForgetsTheCrackButKeepsTheOperatingPoint)
{
    CCalibrationResult result = Sample();
    // Clear zeroes height, width and baseline; the four acceleration extremes and the frequency
    // keep their values.
    result.Clear();
    EXPECT_EQ(result.m_nHeight, 0);
    EXPECT_EQ(result.m_nWidth, 0);
    EXPECT_EQ(result.m_nBaseline, 0);
    EXPECT_EQ(result.m_nAccelMinX, 900);
    EXPECT_EQ(result.m_nAccelMaxY, 3050);
    EXPECT_EQ(result.m_nFrequency, 180500);
}

TEST(CalibrationResultTest, CopyTakesAllEightFields)
{
    CCalibrationResult copy;
    copy.Copy(Sample());
    ExpectSameFields(copy, Sample());
}

TEST(CalibrationResultTest, DescriptionsCarryTheDegreeSignByte)
{
    const CCalibrationResult result = Sample();
    // Frequency 180500 prints as 180.50kHz, divided by 1000 and shown to two decimals; passing
    // false puts a fixed label before the same text.
    EXPECT_EQ(result.GetDescription(true),
              CString("12\xB0 wide, 345 high, 67 baseline @ 180.50kHz"));
    EXPECT_EQ(result.GetDescription(false),
              CString("Cal Standard Crack: 12\xB0 wide, 345 high, 67 baseline @ 180.50kHz"));
    EXPECT_EQ(CCalibrationResult().GetDescription(true),
              CString("0\xB0 wide, 0 high, 0 baseline @ 0.00kHz"));
}

TEST(CalibrationResultTest, StoresVersion2WithAllFields)
{
    CCalibrationResult result = Sample();
    // The version 2 comes first, then the eight fields in the order Sample sets them.
    const Bytes expected =
        RecordBytes().i(2).i(345).i(12).i(67).i(900).i(3100).i(950).i(3050).i(180500);
    EXPECT_EQ(StoreRecord(result), expected);
}

TEST(CalibrationResultTest, LoadsVersion2)
{
    CCalibrationResult result;
    const Bytes record =
        RecordBytes().i(2).i(345).i(12).i(67).i(900).i(3100).i(950).i(3050).i(180500);
    EXPECT_EQ(LoadRecord(result, record), 0u);
    ExpectSameFields(result, Sample());
}

TEST(CalibrationResultTest, Version1RecordKeepsTheExtremesAndFrequency)
{
    CCalibrationResult result = Sample();
    // Version 1: height, width and baseline only; the next bytes belong to
    // whatever follows in the file.
    const Bytes record = RecordBytes().i(1).i(150).i(9).i(40).i(0x12345678);
    // A version-1 record holds only three fields, so the four bytes of the next int stay unread
    // and the other five fields keep their earlier values.
    EXPECT_EQ(LoadRecord(result, record), 4u);
    EXPECT_EQ(result.m_nHeight, 150);
    EXPECT_EQ(result.m_nWidth, 9);
    EXPECT_EQ(result.m_nBaseline, 40);
    EXPECT_EQ(result.m_nAccelMinX, 900);
    EXPECT_EQ(result.m_nAccelMaxX, 3100);
    EXPECT_EQ(result.m_nAccelMinY, 950);
    EXPECT_EQ(result.m_nAccelMaxY, 3050);
    EXPECT_EQ(result.m_nFrequency, 180500);
}

TEST(CalibrationResultTest, CutRecordFailsAndChangesNothing)
{
    // Records cut after two fields, after five fields, and inside the version itself; each must
    // fail with end of file and leave every field as it was.
    for (const Bytes& record : {Bytes(RecordBytes().i(2).i(1).i(2)),
                                Bytes(RecordBytes().i(2).i(1).i(2).i(3).i(4).i(5)), Bytes{0x02}})
    {
        CCalibrationResult result = Sample();
        EXPECT_EQ(LoadFailureCause(result, record), CArchiveException::endOfFile);
        ExpectSameFields(result, Sample());
    }
}

} // namespace
