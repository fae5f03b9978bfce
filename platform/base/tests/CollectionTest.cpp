#include "base/tests/ArchiveTestClasses.h"
#include "base/testing/ArchiveBytes.h"

#include "base/Array.h"
#include "base/ByteArray.h"
#include "base/DWordArray.h"
#include "base/InvalidArgException.h"
#include "base/MapStringToPtr.h"
#include "base/MapStringToString.h"
#include "base/ObArray.h"
#include "base/ObList.h"
#include "base/PtrArray.h"
#include "base/StringArray.h"
#include "base/WordArray.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int> Values(const CArray<int, int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

std::vector<CObject*> Elements(const CObList& list)
{
    std::vector<CObject*> result;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        result.push_back(list.GetNext(pos));
    return result;
}
} // namespace

TEST(Array, GrowsInsertsRemovesAndCopies)
{
    CArray<int, int> array;
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetUpperBound(), -1);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.Add(1), 0);
    EXPECT_EQ(array.Add(2), 1);
    array.SetAtGrow(4, 5); // fills 2..3 with zeros
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 0, 0, 5}));
    array.InsertAt(1, 9, 2);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 9, 9, 2, 0, 0, 5}));
    array.InsertAt(9, 7); // beyond the end: grows first
    EXPECT_EQ(array.GetSize(), 10);
    EXPECT_EQ(array[9], 7);
    array.RemoveAt(3, 4);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 9, 9, 0, 0, 7}));
    array.SetAt(0, -1);
    array.ElementAt(1) = -9;
    EXPECT_EQ(array.GetAt(0), -1);
    EXPECT_EQ(array[1], -9);

    CArray<int, int> other;
    other.Copy(array);
    EXPECT_EQ(other.Append(array), 6);
    EXPECT_EQ(other.GetCount(), 12);
    other.InsertAt(0, &array);
    EXPECT_EQ(other.GetSize(), 18);
    other.Append(other); // appending itself doubles it
    EXPECT_EQ(other.GetSize(), 36);
    other.SetSize(2, 64);
    EXPECT_EQ(Values(other), (std::vector<int>{-1, -9}));
    other.FreeExtra();
    other.RemoveAll();
    EXPECT_TRUE(other.IsEmpty());
}

TEST(Array, OutOfRangeAccessThrowsInvalidArgument)
{
    CArray<int, int> array;
    array.Add(1);
    EXPECT_THROW(array.GetAt(1), CInvalidArgException);
    EXPECT_THROW(array.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(array.SetAt(5, 0), CInvalidArgException);
    EXPECT_THROW(array[1], CInvalidArgException);
    EXPECT_THROW(array.ElementAt(2), CInvalidArgException);
    EXPECT_THROW(array.RemoveAt(0, 2), CInvalidArgException);
    EXPECT_THROW(array.SetSize(-1), CInvalidArgException);
    EXPECT_THROW(array.SetAtGrow(-1, 0), CInvalidArgException);
    CObArray objects;
    EXPECT_THROW(objects.GetAt(0), CInvalidArgException);
    CStringArray strings;
    EXPECT_THROW(strings.GetAt(0), CInvalidArgException);
    EXPECT_EQ(array.GetAt(0), 1) << "nothing changed";
}

TEST(Array, TypedArraysSerialiseAsCountAndElements)
{
    CDWordArray dwords;
    dwords.Add(0x11223344);
    dwords.Add(5);
    CWordArray words;
    words.Add(0xABCD);
    CByteArray bytes;
    bytes.Add(0x7F);
    bytes.Add(0x80);
    CStringArray strings;
    strings.Add("one");
    strings.Add("");
    strings.Add(CString('s', 255));
    CArray<double> doubles;
    doubles.Add(1.0);
    const Bytes stored = StoreBytes(
        [&](CArchive& ar)
        {
            dwords.Serialize(ar);
            words.Serialize(ar);
            bytes.Serialize(ar);
            strings.Serialize(ar);
            doubles.Serialize(ar);
        });
    const Bytes expected = ByteBuilder()
                               .w(2)
                               .d(0x11223344)
                               .d(5)
                               .w(1)
                               .w(0xABCD)
                               .w(2)
                               .b(0x7F)
                               .b(0x80)
                               .w(3)
                               .b(3)
                               .text("one")
                               .b(0)
                               .b(0xFF)
                               .w(255)
                               .text(std::string(255, 's'))
                               .w(1)
                               .d(0)
                               .d(0x3FF00000);
    EXPECT_EQ(stored, expected);

    LoadBytes(stored,
              [&](CArchive& ar)
              {
                  CDWordArray dwordsBack;
                  CWordArray wordsBack;
                  CByteArray bytesBack;
                  CStringArray stringsBack;
                  CArray<double> doublesBack;
                  dwordsBack.Add(99); // loading replaces what was there
                  dwordsBack.Serialize(ar);
                  wordsBack.Serialize(ar);
                  bytesBack.Serialize(ar);
                  stringsBack.Serialize(ar);
                  doublesBack.Serialize(ar);
                  EXPECT_EQ(std::vector<DWORD>(dwordsBack.begin(), dwordsBack.end()),
                            (std::vector<DWORD>{0x11223344, 5}));
                  EXPECT_EQ(wordsBack[0], 0xABCD);
                  EXPECT_EQ(bytesBack[1], 0x80);
                  ASSERT_EQ(stringsBack.GetSize(), 3);
                  EXPECT_EQ(stringsBack[2], CString('s', 255));
                  EXPECT_EQ(doublesBack[0], 1.0);
              });
}

TEST(Array, CountsFromFFFFTakeTheLongFormInCollections)
{
    CByteArray bytes;
    bytes.SetSize(0xFFFF);
    bytes[0xFFFE] = 0x42;
    const Bytes stored = StoreBytes([&](CArchive& ar) { bytes.Serialize(ar); });
    ASSERT_EQ(stored.size(), 6u + 0xFFFF);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 6), Bytes(ByteBuilder().w(0xFFFF).d(0xFFFF)));
    LoadBytes(stored,
              [](CArchive& ar)
              {
                  CByteArray back;
                  back.Serialize(ar);
                  ASSERT_EQ(back.GetSize(), 0xFFFF);
                  EXPECT_EQ(back[0xFFFE], 0x42);
              });
}

TEST(Array, PointerArraysHaveNoStoredForm)
{
    CPtrArray pointers;
    int value = 0;
    pointers.Add(&value);
    EXPECT_EQ(pointers[0], &value);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(pointers.Serialize(ar), CArchiveException);
}

TEST(ObList, PositionsWalkInsertAndRemove)
{
    CTestPoint a, b, c, d;
    CObList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_THROW(list.GetHead(), CInvalidArgException);
    POSITION pb = list.AddTail(&b);
    list.AddHead(&a);
    POSITION pd = list.AddTail(&d);
    list.InsertBefore(pd, &c);
    EXPECT_EQ(Elements(list), (std::vector<CObject*>{&a, &b, &c, &d}));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &d);
    EXPECT_EQ(list.Find(&c), list.FindIndex(2));
    EXPECT_EQ(list.Find(&b, pb), nullptr) << "search starts after the position";
    EXPECT_EQ(list.FindIndex(4), nullptr);

    // Backwards.
    std::vector<CObject*> backwards;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backwards.push_back(list.GetPrev(pos));
    EXPECT_EQ(backwards, (std::vector<CObject*>{&d, &c, &b, &a}));

    list.RemoveAt(pb);
    list.SetAt(list.GetHeadPosition(), &b);
    list.InsertAfter(list.GetHeadPosition(), &a);
    EXPECT_EQ(Elements(list), (std::vector<CObject*>{&b, &a, &c, &d}));
    EXPECT_EQ(list.RemoveHead(), &b);
    EXPECT_EQ(list.RemoveTail(), &d);
    EXPECT_EQ(Elements(list), (std::vector<CObject*>{&a, &c}));

    CObList other;
    other.AddTail(&d);
    other.AddHead(&list);
    EXPECT_EQ(Elements(other), (std::vector<CObject*>{&a, &c, &d}));
    other.AddTail(&other); // appending itself terminates
    EXPECT_EQ(other.GetCount(), 6);
    other.RemoveAll();
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_THROW(other.RemoveHead(), CInvalidArgException);
}

TEST(ObList, SerialisesAsCountAndTaggedObjects)
{
    CTestPoint a(1, 1);
    CTestVersioned v;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&v);
    list.AddTail(&a);
    list.AddTail(static_cast<CObject*>(nullptr));
    const Bytes stored = StoreBytes([&](CArchive& ar) { list.Serialize(ar); });
    const Bytes expected = ByteBuilder()
                               .w(4)
                               .newClass(1, "CTestPoint")
                               .d(1)
                               .d(1)
                               .newClass(3, "CTestVersioned")
                               .d(0)
                               .d(0xFFFFFFFF)
                               .b(5)
                               .text("unset")
                               .w(0x0002)
                               .w(0x0000);
    EXPECT_EQ(stored, expected);
    LoadBytes(stored,
              [](CArchive& ar)
              {
                  CObList back;
                  back.Serialize(ar);
                  const std::vector<CObject*> elements = Elements(back);
                  ASSERT_EQ(elements.size(), 4u);
                  EXPECT_EQ(elements[0], elements[2]);
                  EXPECT_EQ(elements[3], nullptr);
                  EXPECT_TRUE(elements[1]->IsKindOf(RUNTIME_CLASS(CTestVersioned)));
                  DeleteCreated(ar);
              });
}

TEST(Maps, LookupSetRemoveAndWalk)
{
    CMapStringToString map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt("b", "2");
    map["a"] = "1";
    map.SetAt("b", "two");
    CString value;
    EXPECT_TRUE(map.Lookup("b", value));
    EXPECT_EQ(value, "two");
    EXPECT_FALSE(map.Lookup("c", value));
    EXPECT_EQ(map["c"], "") << "operator[] makes a missing entry";
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey("c"));
    EXPECT_FALSE(map.RemoveKey("c"));

    std::vector<std::pair<CString, CString>> walked;
    for (POSITION pos = map.GetStartPosition(); pos;)
    {
        CString key;
        map.GetNextAssoc(pos, key, value);
        walked.emplace_back(key, value);
    }
    EXPECT_EQ(walked, (std::vector<std::pair<CString, CString>>{{"a", "1"}, {"b", "two"}}));
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);

    CMapStringToPtr pointers;
    int one = 1;
    pointers.SetAt("one", &one);
    pointers["none"];
    void* found = nullptr;
    EXPECT_TRUE(pointers.Lookup("one", found));
    EXPECT_EQ(found, &one);
    EXPECT_TRUE(pointers.Lookup("none", found));
    EXPECT_EQ(found, nullptr);
    int walkedCount = 0;
    for (POSITION pos = pointers.GetStartPosition(); pos; ++walkedCount)
    {
        CString key;
        pointers.GetNextAssoc(pos, key, found);
    }
    EXPECT_EQ(walkedCount, 2);
    EXPECT_TRUE(pointers.RemoveKey("none"));
    EXPECT_EQ(pointers.GetCount(), 1);
}

TEST(Maps, StringMapSerialisesAsCountAndPairs)
{
    CMapStringToString map;
    map.SetAt("k1", "v1");
    map.SetAt("k2", "");
    const Bytes stored = StoreBytes([&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_EQ(stored,
              Bytes(ByteBuilder().w(2).b(2).text("k1").b(2).text("v1").b(2).text("k2").b(0)));

    // Pairs in any order load; a repeated key keeps its last value.
    const Bytes foreign = ByteBuilder()
                              .w(3)
                              .b(1)
                              .text("z")
                              .b(1)
                              .text("1")
                              .b(1)
                              .text("a")
                              .b(1)
                              .text("2")
                              .b(1)
                              .text("z")
                              .b(1)
                              .text("3");
    LoadBytes(foreign,
              [](CArchive& ar)
              {
                  CMapStringToString back;
                  back.Serialize(ar);
                  EXPECT_EQ(back.GetCount(), 2);
                  EXPECT_EQ(back["z"], "3");
                  EXPECT_EQ(back["a"], "2");
              });
}
