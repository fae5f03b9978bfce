/*
 * Tests a single measurement record: its defaults, how its depth and codes are rendered as text,
 * the preferred-unit setting, and its byte format with and without a picture. Pictures that are
 * present but do not decode are kept as raw bytes and written back unchanged. A copy carries every
 * field and its own picture. Truncated or oversized records must fail with endOfFile. Fixtures
 * come from AppendMeasurement, so loading and then storing shows the record reads and writes the
 * same bytes.
 */
#include "forms/QDMeasurement.h"
#include "forms/testing/FormRecordBytes.h"

#include <gtest/gtest.h>

using namespace formbytes;

namespace
{
Bytes Store(CQDMeasurement& measurement)
{
    return StoreBytes([&](CArchive& ar) { measurement.Serialize(ar); });
}

Bytes RecordOf(const Measurement& m)
{
    ByteBuilder bytes;
    AppendMeasurement(bytes, m);
    return bytes;
}

Bytes PictureOf(const CQDMeasurement& measurement)
{
    const auto picture = measurement.GetPicture();
    return picture ? *picture : Bytes{};
}
} // namespace

TEST(QDMeasurementTest, NewMeasurementHoldsTheDefaults)
{
    const CQDMeasurement measurement;
    EXPECT_EQ(measurement.m_depth, 0.0);
    EXPECT_EQ(measurement.m_metric, 0);
    EXPECT_TRUE(measurement.m_strDescription.IsEmpty());
    EXPECT_EQ(measurement.HasImage(), 0);
    EXPECT_EQ(measurement.GetPicture(), nullptr);
    EXPECT_EQ(measurement.m_condition, 0);
    EXPECT_EQ(measurement.m_location, 0);
}

TEST(QDMeasurementTest, DepthIsFormattedInItsDisplayUnit)
{
    struct Case
    {
        double depth;
        int metric;
        const char* text;
        const char* value;
    };
    // Inches show three decimals; millimetres are depth times 25.4 with two decimals, e.g. 1.0
    // becomes 25.40mm. Any non-zero metric value, even -7, selects millimetres.
    const Case cases[] = {
        {0.05, 0, "0.050in", "0.050"}, {0.05, 1, "1.27mm", "1.27"},
        {0.05, -7, "1.27mm", "1.27"},  {0.0, 0, "0.000in", "0.000"},
        {0.0, 1, "0.00mm", "0.00"},    {0.1234, 0, "0.123in", "0.123"},
        {1.0, 1, "25.40mm", "25.40"},  {-0.0314, 0, "-0.031in", "-0.031"},
    };
    for (const Case& c : cases)
    {
        CQDMeasurement measurement;
        measurement.m_depth = c.depth;
        measurement.m_metric = c.metric;
        EXPECT_EQ(measurement.FormatDepth(), c.text) << c.depth << " " << c.metric;
        EXPECT_EQ(measurement.FormatDepthValue(), c.value) << c.depth << " " << c.metric;
    }
}

TEST(QDMeasurementTest, CodesHaveTheirTextsAndOthersReadUnknown)
{
    // Only locations 0 to 2 and conditions 0 to 4 have names; any other code, negative or large,
    // reads "Unknown".
    const std::pair<int, const char*> locations[] = {
        {0, "Sidewall"}, {1, "Bottom"}, {2, "Crown"}, {3, "Unknown"}, {-1, "Unknown"}};
    for (auto [code, text] : locations)
    {
        CQDMeasurement measurement;
        measurement.m_location = code;
        EXPECT_EQ(measurement.GetLocationText(), text) << code;
        EXPECT_EQ(CQDMeasurement::LocationText(code), text) << code;
    }
    const std::pair<int, const char*> conditions[] = {
        {0, "Isolated Pits"}, {1, "Line Corrosion"},    {2, "General Corrosion"},
        {3, "Dents"},         {4, "Gouges/Cuts/Dings"}, {5, "Unknown"},
        {-2, "Unknown"},      {1000, "Unknown"}};
    for (auto [code, text] : conditions)
    {
        CQDMeasurement measurement;
        measurement.m_condition = code;
        EXPECT_EQ(measurement.GetConditionText(), text) << code;
        EXPECT_EQ(CQDMeasurement::ConditionText(code), text) << code;
    }
}

TEST(QDMeasurementTest, PreferredUnitIsTakenWhenTheMeasurementIsMade)
{
    // The preferred unit is static state that outlives this test; the test leaves it set to false.
    CQDMeasurement::SetPreferredUnitMetric(true);
    CQDMeasurement measurement;
    // A new measurement does not pick up the preference; it takes effect only when
    // ApplyPreferredUnit is called.
    EXPECT_EQ(measurement.m_metric, 0);
    measurement.ApplyPreferredUnit();
    EXPECT_EQ(measurement.m_metric, 1);
    CQDMeasurement::SetPreferredUnitMetric(false);
    measurement.ApplyPreferredUnit();
    EXPECT_EQ(measurement.m_metric, 0);
}

TEST(QDMeasurementTest, RecordWithPictureLoadsAndStoresTheSameBytes)
{
    // Field order: depth, metric, description, picture flag, picture bytes, condition, location.
    Measurement stored{0.031, 1, "near neck", 1, SmallJpeg(0x30, 300), 4, 2};
    const Bytes fixture = RecordOf(stored);

    CQDMeasurement measurement;
    EXPECT_EQ(fixture.size() - LoadBytes(fixture, [&](CArchive& ar) { measurement.Serialize(ar); }),
              0u);
    EXPECT_EQ(measurement.m_depth, 0.031);
    EXPECT_EQ(measurement.m_metric, 1);
    EXPECT_EQ(measurement.m_strDescription, "near neck");
    EXPECT_EQ(measurement.HasImage(), 1);
    EXPECT_EQ(PictureOf(measurement), stored.picture);
    EXPECT_EQ(measurement.m_condition, 4);
    EXPECT_EQ(measurement.m_location, 2);
    EXPECT_EQ(Store(measurement), fixture);
}

TEST(QDMeasurementTest, RecordWithoutPictureHoldsNoByteCount)
{
    CQDMeasurement measurement;
    measurement.m_depth = 0.05;
    measurement.m_condition = 3;
    measurement.m_location = 1;
    // With the flag 0, no picture byte count is written; the record goes straight from the flag to
    // the condition.
    EXPECT_EQ(Store(measurement), RecordOf({0.05, 0, "", 0, {}, 3, 1}));
}

TEST(QDMeasurementTest, CodesOutsideTheTablesAreStoredUnchanged)
{
    const Bytes fixture = RecordOf({0.2, 0, "odd", 0, {}, 17, -4});
    CQDMeasurement measurement;
    LoadBytes(fixture, [&](CArchive& ar) { measurement.Serialize(ar); });
    // Codes are kept as read, not clamped; only their text falls back to "Unknown".
    EXPECT_EQ(measurement.m_condition, 17);
    EXPECT_EQ(measurement.m_location, -4);
    EXPECT_EQ(measurement.GetConditionText(), "Unknown");
    EXPECT_EQ(Store(measurement), fixture);
}

// Any non-zero flag means a picture follows; the picture is stored back with
// the flag 1. A picture of no bytes is no picture.
TEST(QDMeasurementTest, PictureFlagIsReadAsAnyNonZeroValue)
{
    const Bytes jpeg = SmallJpeg(1);
    CQDMeasurement measurement;
    LoadBytes(RecordOf({0.1, 0, "", 7, jpeg, 0, 0}),
              [&](CArchive& ar) { measurement.Serialize(ar); });
    EXPECT_EQ(PictureOf(measurement), jpeg);
    EXPECT_EQ(Store(measurement), RecordOf({0.1, 0, "", 1, jpeg, 0, 0}));

    LoadBytes(RecordOf({0.1, 0, "", 1, {}, 0, 0}),
              [&](CArchive& ar) { measurement.Serialize(ar); });
    EXPECT_EQ(measurement.HasImage(), 0);
    // A set flag followed by zero picture bytes loads as no picture and is stored back with flag
    // 0.
    EXPECT_EQ(Store(measurement), RecordOf({0.1, 0, "", 0, {}, 0, 0}));
}

// Bytes that do not decode are no picture to anyone who asks, yet a file
// saved again holds them exactly as it did.
TEST(QDMeasurementTest, PictureThatDoesNotDecodeIsNoPictureButIsStoredBack)
{
    Bytes cut = SmallJpeg(5, 300);
    // SmallJpeg(5, 300) is 300 bytes long; keeping the first 150 leaves a JPEG start with no image
    // data.
    cut.resize(150); // ends inside the padding, before any picture data
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a JPEG file", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}},
        {"a JPEG start and nothing else", Bytes{0xFF, 0xD8, 0xFF, 0x00, 0x12}},
        {"cut before its picture", cut},
    };
    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE(what);
        const Bytes fixture = RecordOf({0.04, 0, "pit", 1, bytes, 1, 2});
        CQDMeasurement measurement;
        LoadBytes(fixture, [&](CArchive& ar) { measurement.Serialize(ar); });
        EXPECT_EQ(measurement.HasImage(), 0);
        EXPECT_EQ(measurement.GetPicture(), nullptr);
        // The condition after the undecodable picture still loads correctly, so the reader
        // consumed exactly the picture's byte count.
        EXPECT_EQ(measurement.m_condition, 1);
        EXPECT_EQ(Store(measurement), fixture);
        // A copy keeps them too; a picture taken anew replaces them.
        CQDMeasurement copy(measurement);
        EXPECT_EQ(Store(copy), fixture);
        copy.SetPicture(SmallJpeg(9));
        EXPECT_EQ(Store(copy), RecordOf({0.04, 0, "pit", 1, SmallJpeg(9), 1, 2}));
    }
    // The intact 300-byte fixture does decode, so the failures above come from the damage alone.
    EXPECT_TRUE(CQDMeasurement::PictureDecodes(SmallJpeg(5, 300)));
}

TEST(QDMeasurementTest, CopyHasEveryFieldAndThePicture)
{
    CQDMeasurement original;
    original.m_depth = 0.07;
    original.m_metric = 1;
    original.m_strDescription = "pit";
    original.m_condition = 2;
    original.m_location = 2;
    original.SetPicture(SmallJpeg(9));
    // The copy is checked after the original loses its picture and description, so it must hold
    // its own values, not share the original's.
    const CQDMeasurement copy(original);
    original.RemovePicture();
    original.m_strDescription = "changed";
    EXPECT_EQ(copy.m_depth, 0.07);
    EXPECT_EQ(copy.m_metric, 1);
    EXPECT_EQ(copy.m_strDescription, "pit");
    EXPECT_EQ(copy.m_condition, 2);
    EXPECT_EQ(copy.m_location, 2);
    EXPECT_EQ(PictureOf(copy), SmallJpeg(9));
}

TEST(QDMeasurementTest, DamagedRecordsFailCleanly)
{
    const Bytes good = RecordOf({0.031, 0, "x", 1, SmallJpeg(2), 0, 1});
    // Cutting the record at any shorter length, zero included, must raise endOfFile and never
    // anything else.
    for (size_t length = 0; length < good.size(); ++length)
    {
        CQDMeasurement measurement;
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(
            ArchiveCause([&] { LoadBytes(cut, [&](CArchive& ar) { measurement.Serialize(ar); }); }),
            CArchiveException::endOfFile)
            << length;
    }

    // A picture claiming nearly 4 GiB in a short stream, seen whole or as a
    // pipe: refused, or read in bounded steps until the stream ends.
    const Bytes absurd = ByteBuilder().i(1).f64(0.1).i(0).b(0).i(1).d(0xFFFFFFF0).raw({1, 2, 3});
    // The same endOfFile is expected whether the reader can see the stream's length or must read
    // it as it comes.
    for (bool seekable : {true, false})
    {
        CQDMeasurement measurement;
        EXPECT_EQ(ArchiveCause(
                      [&]
                      {
                          LoadBytes(
                              absurd, [&](CArchive& ar) { measurement.Serialize(ar); }, seekable);
                      }),
                  CArchiveException::endOfFile)
            << seekable;
    }
}
