/*
 * Tests how a measurement list is saved and loaded: the byte layout it writes, class and object
 * back-references within one archive, null slots, and failure on damaged input. The tests also
 * cover the summary text and the copy and move operations. Fixtures are assembled with ByteBuilder
 * and the Append helpers, then loaded and stored again, so a passing round trip shows the list
 * reads and writes the same bytes. The helpers in the anonymous namespace wrap Serialize and
 * flatten a list into element pointers for checking.
 */
#include "forms/QDMeasurementList.h"
#include "forms/testing/FormRecordBytes.h"

#include <gtest/gtest.h>

using namespace formbytes;

namespace
{
// Field order, as ExpectHolds reads it: depth, metric, description, picture flag, picture bytes,
// condition, location. This one is condition 0 and location 0, which the summary names "Isolated
// Pits: Sidewall".
const Measurement kSidewallPit{0.05, 0, "", 1, SmallJpeg(0x10), 0, 0};
const Measurement kDescribedPit{0.031, 0, "near neck", 0, {}, 0, 0};
// Condition 3 at location 2, so it appears in summaries as "Dents: Crown"; its picture differs in
// size from kSidewallPit's.
const Measurement kCrownDent{0.01, 0, "", 1, SmallJpeg(0x70, 64), 3, 2};

std::unique_ptr<CQDMeasurement> MakeMeasurement(double depth, int condition, int location,
                                                const char* description = "", int metric = 0)
{
    auto measurement = std::make_unique<CQDMeasurement>();
    measurement->m_depth = depth;
    measurement->m_condition = condition;
    measurement->m_location = location;
    measurement->m_strDescription = description;
    measurement->m_metric = metric;
    return measurement;
}

Bytes Store(CQDMeasurementList& list)
{
    return StoreBytes([&](CArchive& ar) { list.Serialize(ar); });
}

// Loads `bytes` into `list`; returns how many bytes were left unread.
ULONGLONG Load(CQDMeasurementList& list, const Bytes& bytes, bool seekable = true)
{
    // LoadBytes returns how many bytes it consumed, so a result of 0 here means the whole fixture
    // was read.
    return bytes.size() - LoadBytes(
                              bytes, [&](CArchive& ar) { list.Serialize(ar); }, seekable);
}

// Walks the list from its head position until GetNextMeasurement leaves the position null; null
// slots come back as null pointers, not skipped.
std::vector<const CQDMeasurement*> Elements(const CQDMeasurementList& list)
{
    std::vector<const CQDMeasurement*> elements;
    POSITION position = list.GetHeadPosition();
    while (position != nullptr)
        elements.push_back(list.GetNextMeasurement(position));
    return elements;
}

void ExpectHolds(const CQDMeasurement* measurement, const Measurement& stored)
{
    ASSERT_NE(measurement, nullptr);
    EXPECT_EQ(measurement->m_depth, stored.depth);
    EXPECT_EQ(measurement->m_metric, stored.metric);
    EXPECT_EQ(measurement->m_strDescription.str(), stored.description);
    // The stored flag may be any non-zero value, so it is normalised to 0 or 1 before comparing
    // with HasImage.
    EXPECT_EQ(measurement->HasImage(), stored.hasImage != 0 ? 1 : 0);
    const auto picture = measurement->GetPicture();
    // A measurement with no picture is compared as an empty byte vector.
    EXPECT_EQ(picture ? *picture : Bytes{}, stored.picture);
    EXPECT_EQ(measurement->m_condition, stored.condition);
    EXPECT_EQ(measurement->m_location, stored.location);
}

// A list of two: the first measurement brings its class (index 1, itself
// object 2), the second refers back to the class with 0x8001.
Bytes TwoMeasurementList()
{
    ByteBuilder bytes;
    bytes.w(2);
    AppendNewClassMeasurement(bytes, kSidewallPit);
    AppendKnownClassMeasurement(bytes, 1, kDescribedPit);
    // Trailing int written after the elements; the empty-list bytes in the first test end with it
    // too.
    bytes.i(1);
    return bytes;
}
} // namespace

TEST(QDMeasurementListTest, EmptyListIsCountZeroAndTheTrailer)
{
    CQDMeasurementList list;
    // A list with no elements still writes a count and the trailer, and loading those same bytes
    // consumes all of them.
    EXPECT_EQ(Store(list), (Bytes{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(list.GetSummaryText(), "");
    EXPECT_EQ(Load(list, Bytes{0, 0, 1, 0, 0, 0}), 0u);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(QDMeasurementListTest, SecondMeasurementRefersBackToTheClass)
{
    const Bytes fixture = TwoMeasurementList();
    CQDMeasurementList list;
    EXPECT_EQ(Load(list, fixture), 0u);
    const auto elements = Elements(list);
    ASSERT_EQ(elements.size(), 2u);
    ExpectHolds(elements[0], kSidewallPit);
    ExpectHolds(elements[1], kDescribedPit);
    // Storing the loaded list must rebuild the new-class record and the back-reference exactly as
    // the fixture has them.
    EXPECT_EQ(Store(list), fixture);
}

// The document writes its two lists through one archive: the second list's
// measurements refer back to the class that the first list brought.
TEST(QDMeasurementListTest, TwoListsThroughOneArchiveShareTheClass)
{
    ByteBuilder bytes;
    bytes.w(1);
    AppendNewClassMeasurement(bytes, kSidewallPit); // class 1, object 2
    bytes.i(1);
    bytes.w(2);
    AppendKnownClassMeasurement(bytes, 1, kCrownDent);    // object 3
    AppendKnownClassMeasurement(bytes, 1, kDescribedPit); // object 4
    bytes.i(1);
    const Bytes fixture = bytes;

    CQDMeasurementList first;
    CQDMeasurementList second;
    // Both lists read through one archive, so the class seen in the first list is known when the
    // second list is read.
    const ULONGLONG read = LoadBytes(fixture,
                                     [&](CArchive& ar)
                                     {
                                         first.Serialize(ar);
                                         second.Serialize(ar);
                                     });
    EXPECT_EQ(read, fixture.size());
    ASSERT_EQ(first.GetCount(), 1);
    ExpectHolds(Elements(first)[0], kSidewallPit);
    ASSERT_EQ(second.GetCount(), 2);
    ExpectHolds(Elements(second)[0], kCrownDent);
    ExpectHolds(Elements(second)[1], kDescribedPit);

    // Storing through one archive must again write the class once and then refer back to it from
    // the second list.
    EXPECT_EQ(StoreBytes(
                  [&](CArchive& ar)
                  {
                      first.Serialize(ar);
                      second.Serialize(ar);
                  }),
              fixture);
}

TEST(QDMeasurementListTest, EmptySlotIsKeptAndSkippedByItsReaders)
{
    ByteBuilder bytes;
    bytes.w(3);
    AppendNewClassMeasurement(bytes, kSidewallPit);
    bytes.w(0); // the null tag
    AppendKnownClassMeasurement(bytes, 1, kCrownDent);
    bytes.i(1);
    const Bytes fixture = bytes;

    CQDMeasurementList list;
    Load(list, fixture);
    const auto elements = Elements(list);
    ASSERT_EQ(elements.size(), 3u);
    // The null tag loads as an empty slot that keeps its place rather than being dropped.
    EXPECT_EQ(elements[1], nullptr);
    // The summary passes over the null slot, and storing writes the null tag back in its place.
    EXPECT_EQ(list.GetSummaryText(), "Isolated Pits: Sidewall [0.050in], Dents: Crown [0.010in]");
    EXPECT_EQ(Store(list), fixture);

    CQDMeasurementList copy;
    copy.CopyFrom(list);
    // CopyFrom skips the null slot: three slots in, two measurements out.
    EXPECT_EQ(copy.GetCount(), 2);
}

TEST(QDMeasurementListTest, SummaryGroupsByConditionThenLocation)
{
    struct Case
    {
        const char* name;
        std::vector<std::tuple<double, int, int, const char*, int>> measurements;
        const char* summary;
    };
    // Each tuple is depth, condition, location, description, metric. Conditions are listed in
    // ascending code order, and locations in ascending order within each condition.
    const Case cases[] = {
        {"example",
         {{0.05, 0, 0, "", 0}, {0.031, 0, 0, "near neck", 0}, {0.01, 3, 2, "", 0}},
         "Isolated Pits: Sidewall [0.050in, 0.031in (near neck)], Dents: Crown [0.010in]"},
        {"order by codes, not by list",
         {{0.2, 4, 2, "", 0}, {0.1, 4, 0, "", 0}, {0.3, 1, 1, "", 0}},
         "Line Corrosion: Bottom [0.300in], Gouges/Cuts/Dings: Sidewall [0.100in], Crown "
         "[0.200in]"},
        {"millimetres", {{0.05, 2, 1, "", 1}}, "General Corrosion: Bottom [1.27mm]"},
        {"codes outside the tables are left out",
         {{0.05, 5, 0, "", 0}, {0.06, 0, 3, "", 0}, {0.07, -1, -1, "", 0}},
         ""},
    };
    for (const Case& c : cases)
    {
        CQDMeasurementList list;
        // In the "millimetres" case, 0.05in times 25.4 gives the 1.27mm shown; in the last case,
        // condition 5 and location 3 or -1 are each outside the tables, so no group is formed.
        for (auto [depth, condition, location, description, metric] : c.measurements)
            list.AddMeasurement(MakeMeasurement(depth, condition, location, description, metric));
        EXPECT_EQ(list.GetSummaryText(), c.summary) << c.name;
    }
}

TEST(QDMeasurementListTest, MetricMeasurementsKeepTheirDepthInInches)
{
    CQDMeasurementList list;
    list.AddMeasurement(MakeMeasurement(0.05, 0, 0, "", 1));
    CQDMeasurementList loaded;
    Load(loaded, Store(list));
    EXPECT_EQ(Elements(loaded)[0]->m_depth, 0.05);
    EXPECT_EQ(Elements(loaded)[0]->m_metric, 1);
    // The unit flag only changes how the depth is shown; the stored depth stays 0.05 inches.
    EXPECT_EQ(Elements(loaded)[0]->FormatDepth(), "1.27mm");
}

TEST(QDMeasurementListTest, CopyFromAppendsDeepCopies)
{
    CQDMeasurementList source;
    source.AddMeasurement(MakeMeasurement(0.1, 0, 0, "a"));
    source.AddMeasurement(MakeMeasurement(0.2, 1, 1, "b"));
    CQDMeasurementList list;
    list.AddMeasurement(MakeMeasurement(0.9, 2, 2, "old"));
    list.CopyFrom(source);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Elements(list)[0]->m_strDescription, "old");
    EXPECT_EQ(Elements(list)[1]->m_strDescription, "a");
    EXPECT_EQ(Elements(list)[2]->m_strDescription, "b");
    // The appended elements are new objects, not the source's pointers, so deleting the source
    // leaves them intact.
    EXPECT_NE(Elements(list)[1], Elements(source)[0]);

    source.DeleteAll();
    EXPECT_EQ(Elements(list)[2]->m_depth, 0.2);

    // Copying a list into itself appends a copy of each of its three elements, giving six.
    list.CopyFrom(list);
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(QDMeasurementListTest, MoveFromTakesTheMeasurements)
{
    CQDMeasurementList source;
    source.AddMeasurement(MakeMeasurement(0.1, 0, 0, "a"));
    const CQDMeasurement* moved = Elements(source)[0];
    CQDMeasurementList list;
    list.AddMeasurement(MakeMeasurement(0.9, 2, 2, "old"));
    // MoveFrom replaces the destination's contents: "old" is gone and only the moved measurement
    // remains.
    list.MoveFrom(source);
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_EQ(list.GetCount(), 1);
    // The same object is now owned by the destination, not a copy of it.
    EXPECT_EQ(Elements(list)[0], moved);
}

TEST(QDMeasurementListTest, RoundTripKeepsOrderFieldsAndPictureBytes)
{
    CQDMeasurementList list;
    for (int i = 0; i < 12; ++i)
    {
        // Condition codes 0–5 include 5, which is outside the table, and location codes 0–3
        // include 3; the bool metric stores as 1. Even indices get pictures of differing sizes.
        auto measurement = MakeMeasurement(0.01 * i, i % 6, i % 4, i % 2 ? "d" : "", i % 3 == 0);
        if (i % 2 == 0)
            measurement->SetPicture(SmallJpeg(static_cast<BYTE>(i), 100 + i));
        list.AddMeasurement(std::move(measurement));
    }
    const Bytes stored = Store(list);
    CQDMeasurementList loaded;
    // Every byte is consumed, and storing the loaded list again reproduces the first output
    // exactly.
    EXPECT_EQ(Load(loaded, stored), 0u);
    const auto before = Elements(list);
    const auto after = Elements(loaded);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(after[i]->m_depth, before[i]->m_depth);
        EXPECT_EQ(after[i]->m_metric, before[i]->m_metric);
        EXPECT_EQ(after[i]->m_strDescription, before[i]->m_strDescription);
        EXPECT_EQ(after[i]->m_condition, before[i]->m_condition);
        EXPECT_EQ(after[i]->m_location, before[i]->m_location);
        EXPECT_EQ(after[i]->HasImage(), before[i]->HasImage());
        if (before[i]->HasImage())
        {
            EXPECT_EQ(*after[i]->GetPicture(), *before[i]->GetPicture());
        }
    }
    EXPECT_EQ(Store(loaded), stored);
}

TEST(QDMeasurementListTest, DamagedListsFailCleanlyAndLeaveTheListEmpty)
{
    const Bytes good = TwoMeasurementList();
    // Every proper prefix of a good fixture, including zero bytes, must raise endOfFile.
    for (size_t length = 0; length < good.size(); ++length)
    {
        CQDMeasurementList list;
        // The list starts with a measurement, so the IsEmpty check below shows a failed load also
        // drops what the list held before.
        list.AddMeasurement(MakeMeasurement(1, 1, 1));
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(ArchiveCause([&] { Load(list, cut); }), CArchiveException::endOfFile) << length;
        EXPECT_TRUE(list.IsEmpty());
    }

    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
    };
    ByteBuilder backReference;
    backReference.w(2);
    AppendNewClassMeasurement(backReference, kSidewallPit);
    backReference.w(2).i(1); // object 2 again
    ByteBuilder absurdPicture;
    // A single record whose picture byte count far exceeds what the stream holds.
    absurdPicture.w(1).newClass(0, "CQDMeasurement").i(1).f64(0.1).i(0).b(0).i(1).d(0x7FFFFFFF);
    const Case cases[] = {
        {"count beyond the stream", ByteBuilder().w(0xFFFF).d(0x7FFFFFFF),
         CArchiveException::endOfFile},
        {"object referred to twice", backReference, CArchiveException::badIndex},
        {"another class", ByteBuilder().w(1).newClass(0, "CObList").w(0).i(1),
         CArchiveException::badClass},
        {"unknown class", ByteBuilder().w(1).newClass(0, "CNoSuchThing").i(1),
         CArchiveException::badClass},
        {"class index not there", ByteBuilder().w(1).w(0x8005).i(1), CArchiveException::badIndex},
        {"picture beyond the stream", absurdPicture, CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
    {
        // Each damaged case is run over a seekable stream and a non-seekable one, and must give
        // the same cause and leave the list empty both times.
        for (bool seekable : {true, false})
        {
            CQDMeasurementList list;
            EXPECT_EQ(ArchiveCause([&] { Load(list, c.bytes, seekable); }), c.cause)
                << c.name << " seekable " << seekable;
            EXPECT_TRUE(list.IsEmpty()) << c.name;
        }
    }
}
