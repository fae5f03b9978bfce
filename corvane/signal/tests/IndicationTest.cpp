/*
 * Tests the archive records and helpers of CIndication, CIndicationArray, CDetectedCrack and
 * CDetectedCrackArray. Records are built with ByteBuilder and checked through StoreBytes and
 * LoadBytes from ArchiveBytes.h. LoadBytes returns the bytes consumed, and ArchiveCause returns
 * the cause of the archive exception a load throws. Each element writes its own version first. An
 * array writes a count word, then each element tagged with its class (a new-class tag on first
 * use, a class-index reference after), then a trailing int. Cases cover older versions leaving
 * missing fields zero, empty slots, damaged records failing with a set cause, deep copies,
 * ownership on replacement, containment, descriptions and choosing the largest crack.
 */
#include "base/testing/ArchiveBytes.h"

#include "signal/DetectedCrackArray.h"
#include "signal/IndicationArray.h"
#include "base/InvalidArgException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{


// The eight constructor arguments run seed to seed + 7; the stored record in the first test shows
// they land in the same order ExpectIndication reads.
std::unique_ptr<CIndication> MakeIndication(int seed)
{
    return std::make_unique<CIndication>(seed, seed + 1, seed + 2, seed + 3, seed + 4, seed + 5,
                                         seed + 6, seed + 7);
}

// All eight fields go into one vector so a mismatch prints the whole record at once.
void ExpectIndication(const CIndication& indication, std::initializer_list<int> fields)
{
    const std::vector<int> expected(fields);
    const std::vector<int> actual = {indication.m_lowerBound,     indication.m_upperBound,
                                     indication.m_peakIndex,      indication.m_height,
                                     indication.m_width,          indication.m_leftHalfPoint,
                                     indication.m_rightHalfPoint, indication.m_baseline};
    EXPECT_EQ(actual, expected);
}

// Only the index list is set; position, threads, height and width keep their defaults.
std::unique_ptr<CDetectedCrack> MakeCrack(std::initializer_list<DWORD> indices)
{
    auto crack = std::make_unique<CDetectedCrack>();
    for (DWORD index : indices)
        crack->m_indications.Add(index);
    return crack;
}

// ---- CIndication

TEST(IndicationTest, RecordOfVersionTwoHasTheEightFieldsAfterTheVersion)
{
    const Bytes expected = ByteBuilder().ints({2, 10, 11, 12, 13, 14, 15, 16, 17});
    // MakeIndication(10) stores as version 2 followed by 10 through 17.
    EXPECT_EQ(StoreBytes([](CArchive& ar) { MakeIndication(10)->Serialize(ar); }), expected);

    CIndication loaded;
    EXPECT_EQ(LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), expected.size());
    ExpectIndication(loaded, {10, 11, 12, 13, 14, 15, 16, 17});
}

TEST(IndicationTest, RecordOfVersionOneEndsBeforeTheBaseline)
{
    const Bytes stored = ByteBuilder().ints({1, 10, 11, 12, 13, 14, 15, 16, 99});
    CIndication loaded;
    loaded.m_baseline = 55;
    // Version 1 has seven fields, so 8 ints make 32 bytes consumed and the trailing 99 stays
    // unread.
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), 32u);
    // The baseline was set to 55 beforehand and comes out 0, so a version 1 load resets it rather
    // than keeping the old value.
    ExpectIndication(loaded, {10, 11, 12, 13, 14, 15, 16, 0});
}

TEST(IndicationTest, AngleOfThePeakInWholeDegrees)
{
    // The cases fit (peak / 4) mod 360 with truncation: 4 gives 1, 1440 wraps to 0, and 73436 / 4
    // = 18359, which is 359 after removing 50 turns.
    const std::pair<int, int> cases[] = {
        {0, 0}, {3, 0}, {4, 1}, {720, 180}, {1439, 359}, {1440, 0}, {72000 + 1436, 359}};
    for (const auto& [peak, degrees] : cases)
    {
        CIndication indication;
        indication.m_peakIndex = peak;
        EXPECT_EQ(indication.GetAngleDegrees(), degrees) << "peak " << peak;
    }
}

// ---- CIndicationArray

Bytes TwoIndicationsRecord()
{
    // The second element refers to the class by its index: the class took
    // index 1 and the first object index 2.
    return ByteBuilder()
        .w(2)
        .newClass(2, "CIndication")
        .ints({2, 1, 2, 3, 4, 5, 6, 7, 8})
        .w(0x8001)
        .ints({2, 11, 12, 13, 14, 15, 16, 17, 18})
        .i(2);
}

TEST(IndicationArrayTest, StoresCountTaggedElementsAndTheTrailingNumber)
{
    CIndicationArray array;
    array.Add(new CIndication(1, 2, 3, 4, 5, 6, 7, 8));
    array.Add(new CIndication(11, 12, 13, 14, 15, 16, 17, 18));
    // Here the array writes 2 as its trailing int, after the class tag for the first element and
    // the 0x8001 reference for the second.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { array.Serialize(ar); }), TwoIndicationsRecord());
}

TEST(IndicationArrayTest, LoadsTaggedElementsAndSkipsTheTrailingNumber)
{
    CIndicationArray array;
    // Ownership passes to the array here; the load must drop this element, since the size
    // afterwards is 2.
    array.Add(MakeIndication(500).release()); // replaced by the load
    const Bytes stored = ByteBuilder().append(TwoIndicationsRecord()).i(0x5A5A5A5A);
    // The array's own trailing int is consumed; only the appended 0x5A5A5A5A is left, hence size
    // minus 4.
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { array.Serialize(ar); }), stored.size() - 4);
    ASSERT_EQ(array.GetSize(), 2);
    ExpectIndication(*array.GetAt(0), {1, 2, 3, 4, 5, 6, 7, 8});
    ExpectIndication(*array.GetAt(1), {11, 12, 13, 14, 15, 16, 17, 18});
}

TEST(IndicationArrayTest, OlderElementRecordsAndEmptySlotsLoad)
{
    // Class schema 1, element version 1 (no baseline), then an empty slot.
    const Bytes stored =
        ByteBuilder().w(2).newClass(1, "CIndication").ints({1, 1, 2, 3, 4, 5, 6, 7}).w(0x0000).i(2);
    CIndicationArray array;
    // Class schema 1 with element version 1 loads the seven fields; the 0 word reads as a null
    // slot.
    LoadBytes(stored, [&](CArchive& ar) { array.Serialize(ar); });
    ASSERT_EQ(array.GetSize(), 2);
    ExpectIndication(*array.GetAt(0), {1, 2, 3, 4, 5, 6, 7, 0});
    EXPECT_EQ(array.GetAt(1), nullptr);
    // And it is stored back as an empty slot.
    const Bytes restored = StoreBytes([&](CArchive& ar) { array.Serialize(ar); });
    // Storing again writes the current schema 2 and version 2 with baseline 0, and the null slot
    // goes back out as a 0 word.
    EXPECT_EQ(restored, Bytes(ByteBuilder()
                                  .w(2)
                                  .newClass(2, "CIndication")
                                  .ints({2, 1, 2, 3, 4, 5, 6, 7, 0})
                                  .w(0)
                                  .i(2)));
}

TEST(IndicationArrayTest, DamagedRecordsFailWithTheirCause)
{
    const struct
    {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        // An element referring back to the first one would give it two owners.
        {"back reference",
         ByteBuilder().w(2).newClass(2, "CIndication").ints({2, 1, 2, 3, 4, 5, 6, 7, 8}).w(2).i(2),
         CArchiveException::badIndex},
        {"count beyond the stream", ByteBuilder().w(0xFFFF).i(0x7FFFFFFF).w(0),
         CArchiveException::endOfFile},
        {"big count with no elements", ByteBuilder().w(3).w(0), CArchiveException::endOfFile},
        {"unknown class", ByteBuilder().w(1).newClass(2, "CNoSuchThing").ints({2, 1}),
         CArchiveException::badClass},
        {"class of another kind", ByteBuilder().w(1).newClass(3, "CDetectedCrack").ints({3, 0}),
         CArchiveException::badClass},
        {"class reference to nothing", ByteBuilder().w(1).w(0x8005).ints({2}),
         CArchiveException::badIndex},
        {"record cut short", ByteBuilder().w(1).newClass(2, "CIndication").ints({2, 1, 2}),
         CArchiveException::endOfFile},
        {"no trailing number", ByteBuilder().w(0), CArchiveException::endOfFile},
    };
    for (const auto& c : cases)
    {
        CIndicationArray array;
        // Each case uses a fresh array so an earlier failed load leaves nothing behind.
        EXPECT_EQ(
            ArchiveCause([&] { LoadBytes(c.bytes, [&](CArchive& ar) { array.Serialize(ar); }); }),
            c.cause)
            << c.what;
    }
}

TEST(IndicationArrayTest, AccessCopyAndRemoval)
{
    CIndicationArray array;
    // GetAt throws CInvalidArgException outside 0..size-1 but returns null for a slot inside that
    // was never filled.
    EXPECT_THROW(array.GetAt(0), CInvalidArgException);
    // SetAtGrow at index 2 grows the empty array to three slots, and the first two stay null.
    array.SetAtGrow(2, MakeIndication(20).release());
    ASSERT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetAt(0), nullptr);
    array.SetAtGrow(2, MakeIndication(30).release()); // the one it replaces is deleted
    EXPECT_EQ(array.GetAt(2)->m_lowerBound, 30);
    EXPECT_THROW(array.GetAt(3), CInvalidArgException);
    EXPECT_THROW(array.GetAt(-1), CInvalidArgException);

    CIndicationArray copy;
    copy.Add(MakeIndication(1).release());
    // Copy throws away the copy's earlier element and takes the three slots. Null stays null, and
    // the filled slot gets a new object with the same fields.
    copy.Copy(array);
    ASSERT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy.GetAt(0), nullptr);
    ASSERT_NE(copy.GetAt(2), nullptr);
    EXPECT_NE(copy.GetAt(2), array.GetAt(2));
    ExpectIndication(*copy.GetAt(2), {30, 31, 32, 33, 34, 35, 36, 37});

    // Clearing the copy leaves the source's three slots, so the copy owns its own objects.
    copy.RemoveAllIndications();
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_EQ(array.GetSize(), 3);
}

// ---- CDetectedCrack

TEST(DetectedCrackTest, RecordOfVersionThreeStoresTheIndexListBeforeHeightAndWidth)
{
    CDetectedCrack crack;
    crack.m_position = 359;
    crack.m_firstThread = -3;
    crack.m_lastThread = 2;
    crack.m_height = 450;
    crack.m_width = 7;
    crack.m_indications.Add(4);
    crack.m_indications.Add(9);
    // Version 3 layout: version, position, first thread, last thread, index count word, indices,
    // then height and width.
    const Bytes expected = ByteBuilder().ints({3, 359, -3, 2}).w(2).ints({4, 9}).ints({450, 7});
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { crack.Serialize(ar); }), expected);

    CDetectedCrack loaded;
    EXPECT_EQ(LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), expected.size());
    EXPECT_EQ(loaded.m_position, 359);
    EXPECT_EQ(loaded.m_firstThread, -3);
    EXPECT_EQ(loaded.m_lastThread, 2);
    EXPECT_EQ(loaded.m_height, 450);
    EXPECT_EQ(loaded.m_width, 7);
    ASSERT_EQ(loaded.GetIndicationCount(), 2);
    EXPECT_EQ(loaded.m_indications[0], 4u);
    EXPECT_EQ(loaded.m_indications[1], 9u);
}

TEST(DetectedCrackTest, OlderRecordsLeaveTheFieldsTheyLackAtZero)
{
    const struct
    {
        int version;
        Bytes tail;
        int height;
        int width;
    } cases[] = {
        {1, {}, 0, 0},
        {2, ByteBuilder().i(300), 300, 0},
        {3, ByteBuilder().ints({300, 12}), 300, 12},
    };
    for (const auto& c : cases)
    {
        // The tail carries only the fields each version has; 0x77777777 after it stays unread,
        // hence size minus 4.
        const Bytes stored =
            ByteBuilder().ints({c.version, 45, 1, 4}).w(1).i(6).append(c.tail).i(0x77777777);
        CDetectedCrack loaded;
        // Starting at 5 shows the load writes 0 to the fields an older version lacks, rather than
        // leaving them alone.
        loaded.m_height = 5;
        loaded.m_width = 5;
        EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), stored.size() - 4)
            << "version " << c.version;
        EXPECT_EQ(loaded.m_position, 45);
        EXPECT_EQ(loaded.m_firstThread, 1);
        EXPECT_EQ(loaded.m_lastThread, 4);
        ASSERT_EQ(loaded.GetIndicationCount(), 1);
        EXPECT_EQ(loaded.m_indications[0], 6u);
        EXPECT_EQ(loaded.m_height, c.height) << "version " << c.version;
        EXPECT_EQ(loaded.m_width, c.width) << "version " << c.version;
    }
}

TEST(DetectedCrackTest, IndexListLongerThanTheStreamFails)
{
    // 0xFFFF announces a long count; 0x40000000 indices cannot come from the one int left, so the
    // load ends with endOfFile.
    const Bytes stored = ByteBuilder().ints({3, 45, 1, 4}).w(0xFFFF).i(0x40000000).i(1);
    CDetectedCrack loaded;
    EXPECT_EQ(ArchiveCause([&] { LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }); }),
              CArchiveException::endOfFile);
}

TEST(DetectedCrackTest, ContainsOtherWhenAllItsIndicesAreInIt)
{
    const struct
    {
        std::initializer_list<DWORD> outer;
        std::initializer_list<DWORD> inner;
        bool contains;
    } cases[] = {
        {{2, 3, 4}, {3, 4}, true},  {{2, 3, 4}, {3, 5}, false},
        {{2, 3, 4}, {}, true},      {{}, {}, true},
        {{3, 4}, {2, 3, 4}, false}, {{3, 4}, {4, 3}, true},
        {{1, 2}, {2, 2, 2}, false},
    };
    for (const auto& c : cases)
    {
        // Lists are streamed by size only, to tell the cases apart in a failure.
        EXPECT_EQ(MakeCrack(c.outer)->Contains(*MakeCrack(c.inner)), c.contains)
            << std::vector<DWORD>(c.outer).size() << " / " << std::vector<DWORD>(c.inner).size();
    }
}

TEST(DetectedCrackTest, DescriptionWithAndWithoutCalibrationHeight)
{
    CDetectedCrack crack;
    crack.m_position = 123;
    crack.m_height = 250;
    crack.m_width = 6;
    crack.m_firstThread = -2;
    crack.m_lastThread = 3;
    // A calibration height of 0 gives the raw height with no percentage.
    EXPECT_EQ(std::string(crack.GetDescription(0)),
              "Group of indications at position 123\xB0, height: 250, width: 6\xB0, first thread: "
              "-2, last thread: 3\r\n");
    // 250 * 100 / 300 = 83.33, truncated.
    EXPECT_EQ(std::string(crack.GetDescription(300)),
              "Group of indications at position 123\xB0, height: 83% [250], width: 6\xB0, first "
              "thread: -2, last thread: 3\r\n");
    crack.m_height = -250;
    // -25000 / 300 truncates toward zero to -83, and the sign also shows in the bracketed raw
    // height.
    EXPECT_EQ(std::string(crack.GetDescription(300)),
              "Group of indications at position 123\xB0, height: -83% [-250], width: 6\xB0, first "
              "thread: -2, last thread: 3\r\n");
}

// ---- CDetectedCrackArray

TEST(DetectedCrackArrayTest, StoresAndLoadsTaggedCracks)
{
    CDetectedCrackArray array;
    auto first = MakeCrack({0, 1, 2});
    first->m_position = 10;
    first->m_height = 200;
    first->m_width = 5;
    first->m_firstThread = 0;
    first->m_lastThread = 2;
    array.Add(first.release());
    auto second = MakeCrack({7});
    second->m_position = 350;
    array.Add(second.release());

    // The first crack brings the new-class tag at schema 3; the second refers to it by 0x8001 and
    // writes 0 for height and width. This array writes 1 as its trailing int.
    const Bytes expected = ByteBuilder()
                               .w(2)
                               .newClass(3, "CDetectedCrack")
                               .ints({3, 10, 0, 2})
                               .w(3)
                               .ints({0, 1, 2, 200, 5})
                               .w(0x8001)
                               .ints({3, 350, 0, 0})
                               .w(1)
                               .ints({7, 0, 0})
                               .i(1);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { array.Serialize(ar); }), expected);

    CDetectedCrackArray loaded;
    EXPECT_EQ(LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), expected.size());
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded.GetAt(0)->m_position, 10);
    EXPECT_EQ(loaded.GetAt(0)->GetIndicationCount(), 3);
    EXPECT_EQ(loaded.GetAt(1)->m_position, 350);
    // Storing the loaded array gives the same bytes, so nothing is dropped on the way through.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), expected);
}

TEST(DetectedCrackArrayTest, LoadsCracksOfVersionOneUnderAnOldClassSchema)
{
    const Bytes stored =
        ByteBuilder().w(1).newClass(1, "CDetectedCrack").ints({1, 90, 5, 7}).w(2).ints({3, 4}).i(1);
    CDetectedCrackArray loaded;
    LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 1);
    EXPECT_EQ(loaded.GetAt(0)->m_position, 90);
    EXPECT_EQ(loaded.GetAt(0)->m_height, 0);
    EXPECT_EQ(loaded.GetAt(0)->m_width, 0);
}

TEST(DetectedCrackArrayTest, BackReferenceAndWrongClassFail)
{
    // Object tag 2 after the first crack refers back to that crack instead of bringing a new one.
    const Bytes backReference = ByteBuilder()
                                    .w(2)
                                    .newClass(3, "CDetectedCrack")
                                    .ints({3, 1, 1, 1})
                                    .w(0)
                                    .ints({0, 0})
                                    .w(2)
                                    .i(1);
    // A CIndication is a known class but not a crack, so the crack array must refuse it.
    const Bytes wrongClass =
        ByteBuilder().w(1).newClass(2, "CIndication").ints({2, 1, 2, 3, 4, 5, 6, 7, 8}).i(1);
    for (const Bytes& bytes : {backReference, wrongClass})
    {
        CDetectedCrackArray loaded;
        // Either cause is accepted here; only -1 is ruled out.
        EXPECT_NE(
            ArchiveCause([&] { LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }); }),
            -1);
    }
}

TEST(DetectedCrackArrayTest, LargestIsTheFirstWithTheMostIndications)
{
    CDetectedCrackArray array;
    // An empty array has no largest crack and gives null.
    EXPECT_EQ(array.GetLargest(), nullptr);
    array.Add(MakeCrack({1, 2, 3, 4, 5}).release());
    array.Add(MakeCrack({1, 2, 3, 4, 5, 6, 7}).release());
    array.Add(MakeCrack({11, 12, 13, 14, 15, 16, 17}).release());
    // Cracks 1 and 2 both have seven indices; the earlier one wins the tie.
    EXPECT_EQ(array.GetLargest(), array.GetAt(1));
}

TEST(DetectedCrackArrayTest, CopyIsDeepAndCompactKeepsOrder)
{
    CDetectedCrackArray array;
    for (DWORD i = 0; i < 4; ++i)
    {
        auto crack = MakeCrack({i});
        crack->m_position = static_cast<int>(i);
        array.Add(crack.release());
    }
    CDetectedCrackArray copy;
    copy.Copy(array);
    ASSERT_EQ(copy.GetSize(), 4);
    EXPECT_NE(copy.GetAt(0), array.GetAt(0));

    // DeleteAt frees the crack but keeps the slot, now null, so the indices of later cracks do not
    // shift.
    copy.DeleteAt(1);
    EXPECT_EQ(copy.GetAt(1), nullptr);
    copy.DeleteAt(2);
    // Compact removes the null slots and keeps order, leaving the cracks at positions 0 and 3.
    copy.Compact();
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.GetAt(0)->m_position, 0);
    EXPECT_EQ(copy.GetAt(1)->m_position, 3);
    // The source still has four cracks, so deleting in the copy did not touch the source's
    // objects.
    EXPECT_EQ(array.GetSize(), 4);
}

} // namespace
