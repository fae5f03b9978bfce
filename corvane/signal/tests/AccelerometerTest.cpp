/*
 * Tests for CAccelerometer. Each reading is plotted as one bit in a square picture and widens the
 * x and y extremes. ComputeAngle measures an angle about the middle of the extremes and writes it
 * into a ring of kReadingCount slots, which GetStatistics summarises. The picture and extremes are
 * stored as a record whose picture is run-length coded. The helpers build such records byte by
 * byte with RecordBytes and count set bits, so the tests can check exact stored bytes, decoding
 * limits, and that a rejected record leaves the object untouched.
 */
#include "signal/Accelerometer.h"
#include "signal/tests/RecordBytes.h"

#include "base/ArchiveException.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

constexpr int kSide = CAccelerometer::kDefaultGridSide;
// One bit per dot, so 512 * 512 / 8 = 32768 bytes. This is also the first byte index past the
// picture.
constexpr int kGridBytes = kSide * kSide / 8;

// The extremes x 1000..3000 and y 1000..3000: the centre is (2000, 2000).
void SpanSquare(CAccelerometer& accelerometer)
{
    // Each reading widens both axes at once, so two opposite corners are enough to fix all four
    // extremes.
    accelerometer.AddReading(1000, 1000);
    accelerometer.AddReading(3000, 3000);
}

int CountDots(const CAccelerometer& accelerometer)
{
    int dots = 0;
    // Summing set bits over every byte counts the dots without depending on how rows and columns
    // map to bits.
    for (BYTE cell : accelerometer.GetGridBytes())
        dots += __builtin_popcount(cell);
    return dots;
}

// Version, side, extremes, coded length and the coded picture.
Bytes Record(int version, int side, int minX, int maxX, int minY, int maxY, const Bytes& coded)
{
    // The coded length is always taken from coded.size(). Cases that need a length that disagrees
    // with the stream build the bytes with RecordBytes directly.
    return RecordBytes()
        .i(version)
        .i(side)
        .i(minX)
        .i(maxX)
        .i(minY)
        .i(maxY)
        .i(static_cast<int>(coded.size()))
        .append(coded);
}

TEST(AccelerometerTest, ConstructionGivesAnEmptyPictureOfSide512)
{
    CAccelerometer accelerometer;
    EXPECT_EQ(accelerometer.GetGridSide(), kSide);
    // 512 * 512 bits packed eight to a byte.
    EXPECT_EQ(accelerometer.GetGridByteCount(), 32768);
    EXPECT_EQ(CountDots(accelerometer), 0);
    EXPECT_FALSE(accelerometer.IsRangeValid());
    EXPECT_EQ(accelerometer.GetRingPosition(), 0);
}

TEST(AccelerometerTest, ReadingsLandOnTheirRowAndColumn)
{
    struct Case
    {
        WORD x, y;
        int row, column;
    };
    // The expected cells follow column = x / 8 and row = 511 - y / 8, each held to 0..511. For
    // example, (72, 4064) gives column 9 and row 511 - 508 = 3.
    const Case cases[] = {
        {4095, 0, 511, 511},  // low y at the bottom
        {0, 4095, 0, 0},      // high y at the top
        {65535, 0, 511, 511}, // x beyond the picture is held to the last column
        {0, 65535, 0, 0},     // y beyond the picture is held to the top row
        {7, 7, 511, 0},       // eight readings share a cell
        {8, 8, 510, 1},       {72, 4064, 3, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        CAccelerometer accelerometer;
        accelerometer.AddReading(c.x, c.y);
        EXPECT_TRUE(accelerometer.IsDotSet(c.row, c.column));
        EXPECT_EQ(CountDots(accelerometer), 1);
    }
}

TEST(AccelerometerTest, PictureBytesAreRowMajorWithTheLeftmostColumnInTheHighBit)
{
    CAccelerometer accelerometer;
    // A row of 512 bits takes 64 bytes. Column 9 is bit 1 of the row's second byte, counted from
    // the high end, which gives 0x40.
    accelerometer.AddReading(72, 4064); // row 3, column 9
    // Byte 3 * 64 + 9 / 8, bit 7 - 9 mod 8.
    EXPECT_EQ(accelerometer.GetGridByte(3 * 64 + 1), 0x40);
    accelerometer.AddReading(0, 4095); // row 0, column 0
    EXPECT_EQ(accelerometer.GetGridByte(0), 0x80);
    EXPECT_EQ(CountDots(accelerometer), 2);
    // Byte indexes outside 0..kGridBytes - 1 read as 0 instead of failing.
    EXPECT_EQ(accelerometer.GetGridByte(-1), 0);
    EXPECT_EQ(accelerometer.GetGridByte(kGridBytes), 0);
}

TEST(AccelerometerTest, FirstReadingSetsTheExtremesAndLaterOnesWidenThem)
{
    CAccelerometer accelerometer;
    // The first reading sets both minimum and maximum on each axis to itself and marks the range
    // valid.
    accelerometer.AddReading(500, 600);
    EXPECT_TRUE(accelerometer.IsRangeValid());
    EXPECT_EQ(accelerometer.GetMinX(), 500);
    EXPECT_EQ(accelerometer.GetMaxX(), 500);
    EXPECT_EQ(accelerometer.GetMinY(), 600);
    EXPECT_EQ(accelerometer.GetMaxY(), 600);

    accelerometer.AddReading(300, 900);
    accelerometer.AddReading(800, 100);
    accelerometer.AddReading(400, 400); // inside: changes nothing
    EXPECT_EQ(accelerometer.GetMinX(), 300);
    EXPECT_EQ(accelerometer.GetMaxX(), 800);
    EXPECT_EQ(accelerometer.GetMinY(), 100);
    EXPECT_EQ(accelerometer.GetMaxY(), 900);
}

TEST(AccelerometerTest, AnglesAboutTheMiddleOfTheExtremes)
{
    struct Case
    {
        WORD x, y;
        float degrees;
    };
    // The expected values match atan2(centre y - y, x - centre x) in degrees, with negative
    // results moved up by 360. For example, (1000, 3000) gives atan2(-1000, -1000) = -135,
    // expected as 225.
    const Case cases[] = {
        {3000, 2000, 0.0f},  {2000, 3000, 270.0f}, {2000, 1000, 90.0f},  {1000, 2000, 180.0f},
        {2000, 2000, 90.0f}, // at the centre: dx is 0, so straight up
        {3000, 1000, 45.0f}, {1000, 3000, 225.0f}, {1000, 1000, 135.0f}, {3000, 3000, 315.0f},
    };
    CAccelerometer accelerometer;
    SpanSquare(accelerometer);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        const float degrees = accelerometer.ComputeAngle(c.x, c.y);
        EXPECT_NEAR(degrees, c.degrees, 0.001f);
        EXPECT_GE(degrees, 0.0f);
        EXPECT_LT(degrees, 360.0f);
    }
}

TEST(AccelerometerTest, MiddleOfTheExtremesTruncatesTowardZero)
{
    CAccelerometer accelerometer;
    accelerometer.AddReading(1000, 1000);
    // With a centre of 1000, the point (1001, 1000) has dx 1 and dy 0, giving 0 degrees. A centre
    // of 1000.5 would give dx 0.5 and dy -0.5, which is 45 degrees, so this test tells the two
    // apart.
    accelerometer.AddReading(1001, 1001); // middle 1000, not 1000.5
    EXPECT_NEAR(accelerometer.ComputeAngle(1001, 1000), 0.0f, 0.001f);
}

TEST(AccelerometerTest, AnglesFillARingOfTwenty)
{
    CAccelerometer accelerometer;
    SpanSquare(accelerometer);
    // After exactly kReadingCount angles the position wraps to 0. The next angle then overwrites
    // slot 0 while slot 1 keeps its 90.
    for (int i = 0; i < CAccelerometer::kReadingCount; ++i)
        accelerometer.ComputeAngle(2000, 1000); // 90
    EXPECT_EQ(accelerometer.GetRingPosition(), 0);
    accelerometer.ComputeAngle(1000, 2000); // about 180, into slot 0
    EXPECT_EQ(accelerometer.GetRingPosition(), 1);
    EXPECT_NEAR(accelerometer.GetReading(0), 180.0f, 0.001f);
    EXPECT_NEAR(accelerometer.GetReading(1), 90.0f, 0.001f);
}

TEST(AccelerometerTest, StatisticsUseAllTwentySlotsWithTheSampleDeviation)
{
    CAccelerometer accelerometer;
    float mean = -1.0f;
    float deviation = -1.0f;
    // Starting both outputs at -1 shows that GetStatistics writes them even when no angle has been
    // computed.
    accelerometer.GetStatistics(mean, deviation);
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(deviation, 0.0f);

    SpanSquare(accelerometer);
    accelerometer.ComputeAngle(2000, 1000); // one angle of 90, nineteen slots still 0
    accelerometer.GetStatistics(mean, deviation);
    // All twenty slots count, unfilled ones as 0: 90 / 20 = 4.5. The deviation divides by 19, not
    // 20.
    EXPECT_NEAR(mean, 4.5f, 0.001f);
    // sqrt((90 - 4.5)^2 + 19 * 4.5^2) / 19)
    EXPECT_NEAR(deviation, 20.1246f, 0.001f);

    for (int i = 0; i < 10; ++i)
    {
        accelerometer.ComputeAngle(2000, 1000); // 90
        accelerometer.ComputeAngle(3000, 2000); // 0
    }
    accelerometer.GetStatistics(mean, deviation);
    EXPECT_NEAR(mean, 45.0f, 0.001f);
    // The twenty further angles overwrite every slot, leaving ten 90s and ten 0s. The mean is 45,
    // and the deviation is sqrt(20 * 45^2 / 19) = 45 * 1.02598, about 46.169.
    EXPECT_NEAR(deviation, 46.1690f, 0.001f);
}

TEST(AccelerometerTest, ResetClearsEverything)
{
    CAccelerometer accelerometer;
    SpanSquare(accelerometer);
    accelerometer.ComputeAngle(1000, 2000);
    // Reset empties the picture and the ring, zeroes the extremes and clears the range flag.
    accelerometer.Reset();
    float mean = -1.0f;
    float deviation = -1.0f;
    accelerometer.GetStatistics(mean, deviation);
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(deviation, 0.0f);
    EXPECT_EQ(CountDots(accelerometer), 0);
    EXPECT_FALSE(accelerometer.IsRangeValid());
    EXPECT_EQ(accelerometer.GetMinX(), 0);
    EXPECT_EQ(accelerometer.GetMaxY(), 0);
    EXPECT_EQ(accelerometer.GetRingPosition(), 0);
}

TEST(AccelerometerTest, CopyTakesPictureExtremesAndAnglesAndTheSourceSide)
{
    CAccelerometer source;
    // A source of side 16 (read from a record), so the copy must reallocate.
    LoadRecord(source, Record(1, 16, 1, 2, 3, 4, {0x01, 0xFF, 0x01, 0x1E, 0x00}));
    source.AddReading(0, 127); // row 0, column 0 of 16
    source.ComputeAngle(5, 5);

    CAccelerometer copy;
    copy.AddReading(4095, 0);
    // The copy held a side-512 picture with one dot. After Copy it has the source's side and
    // bytes, so its old picture is not kept.
    copy.Copy(source);
    EXPECT_EQ(copy.GetGridSide(), 16);
    EXPECT_EQ(copy.GetGridBytes(), source.GetGridBytes());
    EXPECT_EQ(copy.GetMinX(), source.GetMinX());
    EXPECT_EQ(copy.GetMaxY(), source.GetMaxY());
    EXPECT_EQ(copy.IsRangeValid(), source.IsRangeValid());
    EXPECT_EQ(copy.GetReading(0), source.GetReading(0));
    // The ring position comes across too: one ComputeAngle on the source left it at 1.
    EXPECT_EQ(copy.GetRingPosition(), 1);
}

TEST(AccelerometerTest, EmptyPictureStoresAsOneLongRun)
{
    CAccelerometer accelerometer;
    // 32768 zero bytes: marker 1, then marker, count 0x7FFF in two bytes, value 0.
    const Bytes expected = Record(1, 512, 0, 0, 0, 0, {0x01, 0x01, 0xFF, 0xFF, 0x00});
    // With no readings the range is invalid and the stored extremes are all 0.
    EXPECT_EQ(StoreRecord(accelerometer), expected);
}

TEST(AccelerometerTest, StoredRecordHoldsTheExtremesAndTheCodedPicture)
{
    CAccelerometer accelerometer;
    accelerometer.AddReading(0, 4095);    // byte 0 = 0x80
    accelerometer.AddReading(4000, 4095); // row 0, column 500: byte 62 = 0x08
    // Marker 1 (no byte is 1); 0x80; 61 zeros (marker, 60, 0); 0x08; 32705
    // zeros (marker, 0x80 | 0x7F, 0xC0, 0).
    const Bytes coded = {0x01, 0x80, 0x01, 60, 0x00, 0x08, 0x01, 0xFF, 0xC0, 0x00};
    // Stored order is minX, maxX, minY, maxY. Both readings share y 4095, so the y extremes are
    // equal.
    EXPECT_EQ(StoreRecord(accelerometer), Record(1, 512, 0, 4000, 4095, 4095, coded));
}

TEST(AccelerometerTest, LoadingReadsExtremesAndPictureAndKeepsTheAngles)
{
    CAccelerometer accelerometer;
    SpanSquare(accelerometer);
    accelerometer.ComputeAngle(1000, 2000);
    const float angle = accelerometer.GetReading(0);

    const Bytes coded = {0x01, 0x80, 0x01, 60, 0x00, 0x08, 0x01, 0xFF, 0xC0, 0x00};
    // A well-formed record is expected to load with a result of 0.
    EXPECT_EQ(LoadRecord(accelerometer, Record(1, 512, 10, 4000, 20, 4095, coded)), 0u);
    EXPECT_EQ(accelerometer.GetMinX(), 10);
    EXPECT_EQ(accelerometer.GetMaxX(), 4000);
    EXPECT_EQ(accelerometer.GetMinY(), 20);
    EXPECT_EQ(accelerometer.GetMaxY(), 4095);
    EXPECT_TRUE(accelerometer.IsDotSet(0, 0));
    EXPECT_TRUE(accelerometer.IsDotSet(0, 500));
    // The dots from SpanSquare are replaced by the record's picture, not merged with it.
    EXPECT_EQ(CountDots(accelerometer), 2); // the old dots are gone
    // Angles, ring position and range flag are not part of the record.
    EXPECT_EQ(accelerometer.GetReading(0), angle);
    EXPECT_EQ(accelerometer.GetRingPosition(), 1);
    EXPECT_TRUE(accelerometer.IsRangeValid());
}

TEST(AccelerometerTest, AnyVersionNumberReadsTheSameLayout)
{
    // The version field is read but does not change the layout. The run count 0x7FFE covers 32767
    // zeros after the single 0x80.
    for (int version : {0, 1, 2, 99})
    {
        SCOPED_TRACE(version);
        CAccelerometer accelerometer;
        LoadRecord(accelerometer,
                   Record(version, 512, 1, 2, 3, 4, {0x01, 0x80, 0x01, 0xFF, 0xFE, 0x00}));
        EXPECT_TRUE(accelerometer.IsDotSet(0, 0));
        EXPECT_EQ(CountDots(accelerometer), 1);
        EXPECT_EQ(accelerometer.GetMaxY(), 4);
    }
}

TEST(AccelerometerTest, ARecordOfAnotherSideReallocatesThePicture)
{
    CAccelerometer accelerometer;
    // Side 16: 32 bytes. 0xFF, then 31 zeros (marker, 30, 0).
    LoadRecord(accelerometer, Record(1, 16, 0, 0, 0, 0, {0x01, 0xFF, 0x01, 0x1E, 0x00}));
    EXPECT_EQ(accelerometer.GetGridSide(), 16);
    EXPECT_EQ(accelerometer.GetGridByteCount(), 32);
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(accelerometer.IsDotSet(0, column), column < 8) << column;
    EXPECT_EQ(CountDots(accelerometer), 8);
    // Readings beyond the small picture are held to its edge.
    accelerometer.AddReading(4095, 0);
    EXPECT_TRUE(accelerometer.IsDotSet(15, 15));
}

TEST(AccelerometerTest, ExpansionStopsAtThePictureSize)
{
    CAccelerometer accelerometer;
    // Side 8 holds 8 bytes; the stream says 11 bytes of 0x55.
    LoadRecord(accelerometer, Record(1, 8, 0, 0, 0, 0, {0x02, 0x02, 0x0A, 0x55}));
    // The three run bytes past the picture are dropped without an error.
    EXPECT_EQ(accelerometer.GetGridBytes(), Bytes(8, 0x55));
}

TEST(AccelerometerTest, ShortStreamLeavesTheRestOfThePictureClear)
{
    CAccelerometer accelerometer;
    accelerometer.AddReading(4095, 0);
    // Only the first byte is coded. Every other byte ends up clear, including the dot set by the
    // earlier reading at row 511, column 511.
    LoadRecord(accelerometer, Record(1, 512, 0, 0, 0, 0, {0x01, 0x80}));
    EXPECT_TRUE(accelerometer.IsDotSet(0, 0));
    EXPECT_EQ(CountDots(accelerometer), 1);
}

TEST(AccelerometerTest, RecordsRoundTrip)
{
    // A fixed seed gives the same 2000 readings on each run, so a failure can be repeated.
    std::mt19937 random(7);
    CAccelerometer accelerometer;
    for (int i = 0; i < 2000; ++i)
        accelerometer.AddReading(static_cast<WORD>(random() % 4096),
                                 static_cast<WORD>(random() % 4096));
    CAccelerometer loaded;
    EXPECT_EQ(LoadRecord(loaded, StoreRecord(accelerometer)), 0u);
    EXPECT_EQ(loaded.GetGridBytes(), accelerometer.GetGridBytes());
    EXPECT_EQ(loaded.GetMinX(), accelerometer.GetMinX());
    EXPECT_EQ(loaded.GetMaxX(), accelerometer.GetMaxX());
    EXPECT_EQ(loaded.GetMinY(), accelerometer.GetMinY());
    EXPECT_EQ(loaded.GetMaxY(), accelerometer.GetMaxY());
}

TEST(AccelerometerTest, DamagedRecordsFailAndChangeNothing)
{
    const Bytes emptyRun = {0x01, 0x01, 0xFF, 0xFF, 0x00};
    struct Case
    {
        const char* what;
        Bytes record;
        int cause;
    };
    // Sides must be positive multiples of 8 no larger than kMaxGridSide. The coded length must be
    // non-negative and within the picture, as the rejected 10 bytes for an 8-byte picture show. A
    // stream that ends early, including a 2-byte word where a 4-byte side is expected, fails with
    // endOfFile.
    const Case cases[] = {
        {"side 0", Record(1, 0, 0, 0, 0, 0, {}), CArchiveException::badIndex},
        {"negative side", Record(1, -512, 0, 0, 0, 0, emptyRun), CArchiveException::badIndex},
        {"side not a multiple of 8", Record(1, 12, 0, 0, 0, 0, {0x01}),
         CArchiveException::badIndex},
        {"side beyond the limit", Record(1, CAccelerometer::kMaxGridSide + 8, 0, 0, 0, 0, emptyRun),
         CArchiveException::badIndex},
        {"huge side", Record(1, 0x7FFFFFF8, 0, 0, 0, 0, emptyRun), CArchiveException::badIndex},
        {"negative coded length", RecordBytes().i(1).i(8).i(0).i(0).i(0).i(0).i(-1),
         CArchiveException::badIndex},
        {"coded length beyond what the picture needs", Record(1, 8, 0, 0, 0, 0, Bytes(10, 0x02)),
         CArchiveException::badIndex},
        {"coded length beyond the stream", RecordBytes().i(1).i(512).i(0).i(0).i(0).i(0).i(5).b(1),
         CArchiveException::endOfFile},
        {"cut in the extremes", RecordBytes().i(1).i(512).i(0).i(0), CArchiveException::endOfFile},
        {"cut in the side", RecordBytes().i(1).w(2), CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAccelerometer accelerometer;
        accelerometer.AddReading(100, 200);
        accelerometer.AddReading(300, 400);
        const Bytes before = accelerometer.GetGridBytes();
        // Each failure must leave the side, picture bytes and extremes exactly as they were. The
        // record therefore has to be checked in full before any state is replaced.
        EXPECT_EQ(LoadFailureCause(accelerometer, c.record), c.cause);
        EXPECT_EQ(accelerometer.GetGridSide(), kSide);
        EXPECT_EQ(accelerometer.GetGridBytes(), before);
        EXPECT_EQ(accelerometer.GetMinX(), 100);
        EXPECT_EQ(accelerometer.GetMaxY(), 400);
    }
}

} // namespace
