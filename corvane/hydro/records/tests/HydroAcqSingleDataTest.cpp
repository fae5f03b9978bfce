#include "hydro/records/HydroAcqSingleData.h"
#include "hydro/records/testing/CommaLocale.h"
#include "hydro/records/tests/HydroSampleBytes.h"

#include "signal/testing/TempFolder.h"
#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

using namespace hydrobytes;

namespace
{
const std::vector<Sample> kThreeSamples = {
    {0.0, 12.0, 0.0, 0},
    {1.0, 3050.5, 101.25, 1},
    {2.5, 4999.0, -0.5, 1},
};

Bytes Store(CHydroAcqSingleData& data)
{
    return StoreBytes([&](CArchive& ar) { data.Serialize(ar); });
}

// Loads `bytes` into `data`; returns how many bytes were left unread.
ULONGLONG Load(CHydroAcqSingleData& data, const Bytes& bytes, bool seekable = true)
{
    return bytes.size() - LoadBytes(
                              bytes, [&](CArchive& ar) { data.Serialize(ar); }, seekable);
}

void ExpectHolds(const CHydroAcqSingleData& data, const std::vector<Sample>& samples)
{
    ASSERT_EQ(data.GetSize(), static_cast<INT_PTR>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const CHydroAcqSingleDataNode* node = data.GetAt(static_cast<INT_PTR>(i));
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(node->m_time, samples[i].time) << i;
        EXPECT_EQ(node->m_pressure, samples[i].pressure) << i;
        EXPECT_EQ(node->m_expansion, samples[i].expansion) << i;
        EXPECT_EQ(node->m_stability, samples[i].stability) << i;
    }
}

std::unique_ptr<CHydroAcqSingleDataNode> Node(double time, double pressure, double expansion,
                                              int stability)
{
    return std::make_unique<CHydroAcqSingleDataNode>(time, pressure, expansion, stability);
}
} // namespace

TEST(HydroAcqSingleDataTest, HandBuiltSamplesLoadAndStoreTheSameBytes)
{
    const Bytes fixture = SampleList(kThreeSamples);
    CHydroAcqSingleData data;
    EXPECT_EQ(Load(data, fixture), 0u);
    ExpectHolds(data, kThreeSamples);
    EXPECT_EQ(Store(data), fixture);
}

TEST(HydroAcqSingleDataTest, EmptyListIsTheVersionAndCountZero)
{
    CHydroAcqSingleData data;
    EXPECT_EQ(Store(data), (Bytes{1, 0, 0, 0, 0, 0}));
    data.Add(Node(1, 2, 3, 1));
    EXPECT_EQ(Load(data, Bytes{1, 0, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(data.GetSize(), 0);
}

// A class written earlier in the same archive is referred back to.
TEST(HydroAcqSingleDataTest, NodesReferBackToAClassAnEarlierRecordBrought)
{
    CHydroAcqSingleData first;
    CHydroAcqSingleData second;
    ByteBuilder bytes;
    bytes.append(SampleList({kThreeSamples[0]})); // class 1, object 2
    bytes.append(SampleList(kThreeSamples, 1));
    const Bytes fixture = bytes;
    const ULONGLONG read = LoadBytes(fixture,
                                     [&](CArchive& ar)
                                     {
                                         first.Serialize(ar);
                                         second.Serialize(ar);
                                     });
    EXPECT_EQ(read, fixture.size());
    ExpectHolds(first, {kThreeSamples[0]});
    ExpectHolds(second, kThreeSamples);
    EXPECT_EQ(StoreBytes(
                  [&](CArchive& ar)
                  {
                      first.Serialize(ar);
                      second.Serialize(ar);
                  }),
              fixture);
}

TEST(HydroAcqSingleDataTest, From65535NodesTheCountTakesItsLongForm)
{
    for (size_t count : {size_t{0xFFFE}, size_t{0xFFFF}, size_t{70000}})
    {
        std::vector<Sample> samples;
        for (size_t i = 0; i < count; ++i)
            samples.push_back({i * 1.0, 100.0 + static_cast<double>(i % 7), 0.5, int(i % 2)});
        const Bytes fixture = SampleList(samples);

        CHydroAcqSingleData data;
        for (size_t i = 0; i < count; ++i)
            data.Add(Node(samples[i].time, samples[i].pressure, samples[i].expansion,
                          samples[i].stability));
        const Bytes stored = Store(data);
        EXPECT_EQ(stored, fixture) << count;

        CHydroAcqSingleData loaded;
        EXPECT_EQ(Load(loaded, fixture), 0u);
        EXPECT_EQ(loaded.GetSize(), static_cast<INT_PTR>(count));
        EXPECT_EQ(loaded.GetAt(static_cast<INT_PTR>(count - 1))->m_time, (count - 1) * 1.0);
    }
}

TEST(HydroAcqSingleDataTest, SetAtGrowGetAtAndRemoveAll)
{
    CHydroAcqSingleData data;
    data.SetAtGrow(-1, new CHydroAcqSingleDataNode(1, 1, 1, 1));
    EXPECT_EQ(data.GetSize(), 0);

    data.SetAtGrow(2, new CHydroAcqSingleDataNode(2, 20, 0.2, 1));
    EXPECT_EQ(data.GetSize(), 3);
    EXPECT_EQ(data.GetAt(0), nullptr);
    EXPECT_EQ(data.GetAt(2)->m_pressure, 20);
    EXPECT_EQ(data.GetAt(3), nullptr);
    EXPECT_EQ(data.GetAt(-1), nullptr);

    data.SetAtGrow(2, Node(3, 30, 0.3, 0)); // replaces (and deletes) the old node
    EXPECT_EQ(data.GetAt(2)->m_pressure, 30);
    data.SetAtGrow(0, Node(0, 5, 0.0, 1));

    // Empty slots are stored as null tags and read back as empty slots.
    data.SetAtGrow(4, Node(4, 40, 0.4, 1));
    CHydroAcqSingleData loaded;
    Load(loaded, Store(data));
    EXPECT_EQ(loaded.GetSize(), 5);
    EXPECT_EQ(loaded.GetAt(1), nullptr);
    EXPECT_EQ(loaded.GetAt(4)->m_pressure, 40);

    data.RemoveAll();
    EXPECT_EQ(data.GetSize(), 0);
}

TEST(HydroAcqSingleDataTest, CopyIsDeepAndMoveTakesTheNodes)
{
    CHydroAcqSingleData source;
    source.Add(Node(1, 10, 0.1, 1));
    source.SetAtGrow(2, Node(2, 20, 0.2, 0));
    CHydroAcqSingleData copy;
    copy.Add(Node(9, 9, 9, 9));
    copy.Copy(source);
    ASSERT_EQ(copy.GetSize(), 3);
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));
    EXPECT_EQ(copy.GetAt(1), nullptr);
    source.GetAt(0)->m_pressure = 99;
    EXPECT_EQ(copy.GetAt(0)->m_pressure, 10);

    const CHydroAcqSingleDataNode* moved = source.GetAt(2);
    CHydroAcqSingleData target;
    target.Add(Node(5, 5, 5, 5));
    target.MoveFrom(source);
    EXPECT_EQ(source.GetSize(), 0);
    EXPECT_EQ(target.GetSize(), 3);
    EXPECT_EQ(target.GetAt(2), moved);
}

TEST(HydroAcqSingleDataTest, DamagedSamplesFailCleanlyAndLeaveTheListEmpty)
{
    const Bytes good = SampleList(kThreeSamples);
    for (size_t length = 0; length < good.size(); ++length)
    {
        CHydroAcqSingleData data;
        data.Add(Node(1, 1, 1, 1));
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(ArchiveCause([&] { Load(data, cut); }), CArchiveException::endOfFile) << length;
        EXPECT_EQ(data.GetSize(), 0);
    }

    ByteBuilder twice;
    twice.i(1).w(2).newClass(1, "CHydroAcqSingleDataNode");
    AppendNode(twice, kThreeSamples[0]);
    twice.w(2); // object 2 again
    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
    };
    const Case cases[] = {
        {"count beyond the stream", ByteBuilder().i(1).w(0xFFFF).d(0xFFFFFFF0),
         CArchiveException::endOfFile},
        {"node referred to twice", twice, CArchiveException::badIndex},
        {"another class", ByteBuilder().i(1).w(1).newClass(0, "CObList").w(0),
         CArchiveException::badClass},
        {"unknown class", ByteBuilder().i(1).w(1).newClass(1, "CHydroSomething"),
         CArchiveException::badClass},
    };
    for (const Case& c : cases)
    {
        for (bool seekable : {true, false})
        {
            CHydroAcqSingleData data;
            EXPECT_EQ(ArchiveCause([&] { Load(data, c.bytes, seekable); }), c.cause)
                << c.name << " seekable " << seekable;
            EXPECT_EQ(data.GetSize(), 0) << c.name;
        }
    }
}

TEST(HydroAcqSingleDataTest, DataDumpHasTheExactText)
{
    CHydroAcqSingleData data;
    data.Add(Node(0.0, 11.6, 0.0, 0));
    data.Add(Node(1.26, 3000.4, 101.26, 1));
    data.SetAtGrow(3, Node(62.04, 4999.5, -0.04, 1)); // slot 2 stays empty
    // Stability as the samples hold it: 1 stable, 0 not.
    const char* const expected = "Time,Pressure,Expansion,Stability\n"
                                 "0.0,12,0.0,0\n"
                                 "1.3,3000,101.3,1\n"
                                 "62.0,5000,-0.0,1\n";
    EXPECT_EQ(data.FormatDataDump(), expected);
    // A decimal comma in the user's locale changes nothing.
    CommaLocale comma;
    if (comma.Ok())
    {
        EXPECT_EQ(data.FormatDataDump(), expected);
    }
    CHydroAcqSingleData empty;
    EXPECT_EQ(empty.FormatDataDump(), "Time,Pressure,Expansion,Stability\n");
}

TEST(HydroAcqSingleDataTest, DataDumpReplacesTheFileAndFailsQuietly)
{
    TempFolder folder;
    const std::string path = folder.Write("test.hydrosim", std::string(500, 'x'));
    CHydroAcqSingleData data;
    data.Add(Node(1.0, 100.0, 2.0, 1));
    EXPECT_TRUE(data.WriteDataDump(path.c_str()));
    EXPECT_EQ(TempFolder::Read(path), "Time,Pressure,Expansion,Stability\n1.0,100,2.0,1\n");

    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(data.WriteDataDump(folder.Path("missing/test.hydrosim").c_str()));
    EXPECT_EQ(boxes.Count(), 0u);
}
