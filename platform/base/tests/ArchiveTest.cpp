/*
 * Tests the binary archive: numbers, length-prefixed strings, counts, object graphs, damaged
 * input, line text, buffering and exception messages. Most tests build the expected bytes with
 * ByteBuilder and compare them with what StoreBytes produced through a storing archive, or feed
 * bytes to LoadBytes and check what the loading archive returns. Object tests rely on one map per
 * archive: a class appears once in full and then as a reference with the 0x8000 bit, and an object
 * seen before becomes its map index. Failures are compared by the cause ArchiveCause reports, and
 * objects a load built are released with DeleteCreated.
 */
#include "base/testing/ArchiveBytes.h"
#include "base/tests/AllocationProbe.h"
#include "base/tests/ArchiveTestClasses.h"

#include "base/Archive.h"
#include "base/DWordArray.h"
#include "base/ObArray.h"
#include "base/StringArray.h"

#include <gtest/gtest.h>

#include <memory>

// A bool has no stored width; writing or reading one must not compile.
template <class T>
concept Storable = requires(CArchive& ar, T value)
{
    ar << value;
};
template <class T>
concept Loadable = requires(CArchive& ar, T& value)
{
    ar >> value;
};
// LONG satisfies both concepts, which shows the failing check on bool comes from the type and not
// from a concept that can never hold.
static_assert(Storable<LONG> && Loadable<LONG>);
static_assert(!Storable<bool> && !Loadable<bool>);

TEST(ArchiveNumbers, AreLittleEndianAtTheirWidth)
{
    const Bytes bytes = StoreBytes(
        [](CArchive& ar)
        {
            // Each value goes out at its own width, low byte first: a char takes one byte, int and
            // unsigned four, LONGLONG and double eight.
            ar << BYTE(0x12) << WORD(0x3456) << SHORT(-2) << LONG(-3) << DWORD(0x89ABCDEF) << 'x'
               << 1.5f << -2.25 << LONGLONG(-4) << ULONGLONG(0x0102030405060708ull) << int(7)
               << unsigned(8);
        });
    // Eight-byte values appear as two DWORDs, low half first: -2.25 is the double
    // 0xC002000000000000, hence 0x00000000 then 0xC0020000, and 0x0102030405060708 becomes
    // 0x05060708 then 0x01020304. SHORT -2 is the word 0xFFFE.
    Bytes expected = ByteBuilder()
                         .b(0x12)
                         .w(0x3456)
                         .w(0xFFFE)
                         .d(0xFFFFFFFD)
                         .d(0x89ABCDEF)
                         .b('x')
                         .d(0x3FC00000)
                         .d(0x00000000)
                         .d(0xC0020000)
                         .d(0xFFFFFFFC)
                         .d(0xFFFFFFFF)
                         .d(0x05060708)
                         .d(0x01020304)
                         .d(7)
                         .d(8);
    EXPECT_EQ(bytes, expected);

    LoadBytes(bytes,
              [](CArchive& ar)
              {
                  BYTE b;
                  WORD w;
                  SHORT s;
                  LONG l;
                  DWORD d;
                  char c;
                  float f;
                  double g;
                  LONGLONG ll;
                  ULONGLONG ull;
                  int i;
                  unsigned u;
                  ar >> b >> w >> s >> l >> d >> c >> f >> g >> ll >> ull >> i >> u;
                  EXPECT_EQ(b, 0x12);
                  EXPECT_EQ(w, 0x3456);
                  EXPECT_EQ(s, -2);
                  EXPECT_EQ(l, -3);
                  EXPECT_EQ(d, 0x89ABCDEFu);
                  EXPECT_EQ(c, 'x');
                  EXPECT_EQ(f, 1.5f);
                  EXPECT_EQ(g, -2.25);
                  EXPECT_EQ(ll, -4);
                  EXPECT_EQ(ull, 0x0102030405060708ull);
                  EXPECT_EQ(i, 7);
                  EXPECT_EQ(u, 8u);
                  // Nothing is left: the next read fails at the end.
                  EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::endOfFile);
              });
}

TEST(ArchiveNumbers, ReadingPastTheEndThrowsEndOfFile)
{
    LoadBytes(ByteBuilder().b(1).b(2).b(3),
              [](CArchive& ar)
              {
                  // Three bytes are one short of a LONG's four, and the read reports endOfFile.
                  LONG value = 0;
                  EXPECT_EQ(ArchiveCause([&] { ar >> value; }), CArchiveException::endOfFile);
              });
}

TEST(ArchiveNumbers, WrongDirectionIsRefused)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    LONG value = 0;
    // The direction chosen at construction is checked on each operation: extracting from a storing
    // archive gives writeOnly, inserting into a loading one gives readOnly.
    EXPECT_EQ(ArchiveCause([&] { storing >> value; }), CArchiveException::writeOnly);
    LoadBytes({1, 2, 3, 4}, [](CArchive& loading)
              { EXPECT_EQ(ArchiveCause([&] { loading << 1; }), CArchiveException::readOnly); });
}

TEST(ArchiveStrings, LengthPrefixFormsAndTheirBoundaries)
{
    // The byte 0xFF is the escape, so a length of 255 already needs the word form: 0xFF, then the
    // WORD 255. A WORD of 0xFFFF escapes again to a DWORD, and 0xFFFE is kept as the UTF-16
    // marker, so lengths from 0xFFFE up, such as 0x10005, take all seven prefix bytes.
    struct Case
    {
        DWORD length;
        Bytes prefix;
    } cases[] = {
        {0, ByteBuilder().b(0)},
        {1, ByteBuilder().b(1)},
        {254, ByteBuilder().b(254)},
        {255, ByteBuilder().b(0xFF).w(255)},
        {0xFFFD, ByteBuilder().b(0xFF).w(0xFFFD)},
        {0xFFFE, ByteBuilder().b(0xFF).w(0xFFFF).d(0xFFFE)},
        {0x10005, ByteBuilder().b(0xFF).w(0xFFFF).d(0x10005)},
    };
    for (const Case& c : cases)
    {
        CString text;
        // Cycling through the alphabet makes a dropped or shifted byte change the compared text.
        for (DWORD i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << text; });
        // The raw bytes follow the prefix with no terminator, so the stored size is the prefix
        // plus exactly the length.
        const Bytes expected = ByteBuilder().append(c.prefix).text(text.view());
        EXPECT_EQ(bytes, expected) << "length " << c.length;

        LoadBytes(bytes,
                  [&](CArchive& ar)
                  {
                      CString back;
                      ar >> back;
                      EXPECT_EQ(back, text) << "length " << c.length;
                  });
    }
}

TEST(ArchiveStrings, OlderRuleTakesTheWordFormBelowFFFEAndKnowsNoUtf16Marker)
{
    // When storing, the older rule agrees with the newer one, including the DWORD form for 0xFFFE;
    // it differs only in what it accepts when loading.
    struct Case
    {
        DWORD length;
        Bytes prefix;
    } cases[] = {
        {0, ByteBuilder().b(0)},
        {254, ByteBuilder().b(254)},
        {255, ByteBuilder().b(0xFF).w(255)},
        {0xFFFD, ByteBuilder().b(0xFF).w(0xFFFD)},
        {0xFFFE, ByteBuilder().b(0xFF).w(0xFFFF).d(0xFFFE)},
        {0xFFFF, ByteBuilder().b(0xFF).w(0xFFFF).d(0xFFFF)},
    };
    for (const Case& c : cases)
    {
        const CString text(std::string(c.length, 'q').c_str());
        const Bytes bytes = StoreBytes(
            [&](CArchive& ar)
            {
                ar.SetStringRule(CArchive::StringRule::older);
                ar << text;
            });
        EXPECT_EQ(bytes, Bytes(ByteBuilder().append(c.prefix).text(text.view())))
            << "length " << c.length;
        LoadBytes(bytes,
                  [&](CArchive& ar)
                  {
                      ar.SetStringRule(CArchive::StringRule::older);
                      CString back;
                      ar >> back;
                      EXPECT_EQ(back.GetLength(), static_cast<int>(c.length));
                  });
    }
    // The DWORD form of a short length is still read under the older rule.
    LoadBytes(ByteBuilder().b(0xFF).w(0xFFFF).d(2).text("ab"),
              [](CArchive& ar)
              {
                  ar.SetStringRule(CArchive::StringRule::older);
                  CString back;
                  ar >> back;
                  EXPECT_EQ(back, CString("ab"));
              });
    // A WORD of 0xFFFE is a length there, not the newer rule's marker.
    const CString longest(std::string(0xFFFE, 'r').c_str());
    // Under the newer rule this word would switch to UTF-16; here it is the length 65534, and the
    // 'r' bytes follow as they are.
    LoadBytes(ByteBuilder().b(0xFF).w(0xFFFE).text(longest.view()),
              [&](CArchive& ar)
              {
                  ar.SetStringRule(CArchive::StringRule::older);
                  CString back;
                  ar >> back;
                  EXPECT_EQ(back, longest);
              });
}

TEST(ArchiveStrings, KeepsWindows1252BytesAndEmbeddedNuls)
{
    // The explicit length of 9 keeps the bytes after the NUL at index 6, which a C string would
    // cut off.
    const CString text("caf\xE9 \x80\0end", 9);
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << text; });
    // The one-byte prefix 9 counts every byte including the NUL, and 0xE9 and 0x80 are written
    // unchanged.
    EXPECT_EQ(bytes, Bytes(ByteBuilder().b(9).text(std::string_view("caf\xE9 \x80\0end", 9))));
    LoadBytes(bytes,
              [&](CArchive& ar)
              {
                  CString back;
                  ar >> back;
                  EXPECT_EQ(back, text);
              });
}

TEST(ArchiveStrings, Utf16StringsAreReadAndConverted)
{
    // "A", e-acute, euro sign, a CJK character, an emoji (surrogate pair) and
    // a lone surrogate: the last three are not in the code page.
    const Bytes shortForm = ByteBuilder()
                                .b(0xFF)
                                .w(0xFFFE)
                                .b(7)
                                .w('A')
                                .w(0x00E9)
                                .w(0x20AC)
                                .w(0x4E2D)
                                .w(0xD83D)
                                .w(0xDE00)
                                .w(0xDC00);
    // After the marker, the byte 7 counts UTF-16 units, not characters, so the surrogate pair
    // takes two of the seven. The result A, 0xE9, 0x80 and three '?' shows that e-acute and the
    // euro sign map into the code page, while the CJK character, the pair and the lone surrogate
    // each become one '?'.
    LoadBytes(shortForm,
              [](CArchive& ar)
              {
                  CString text;
                  ar >> text;
                  EXPECT_EQ(text, CString("A\xE9\x80???"));
              });

    // The word-length form inside a UTF-16 string, followed by more data.
    ByteBuilder longForm;
    // Inside the UTF-16 form the unit count uses the same escape: 0xFF, then the WORD 300, then
    // 300 two-byte units.
    longForm.b(0xFF).w(0xFFFE).b(0xFF).w(300);
    for (int i = 0; i < 300; ++i)
        longForm.w('z');
    // The trailing DWORD comes back as 0xCAFEF00D only if the text took exactly its 600 bytes.
    longForm.d(0xCAFEF00D);
    LoadBytes(longForm,
              [](CArchive& ar)
              {
                  CString text;
                  DWORD after = 0;
                  ar >> text >> after;
                  EXPECT_EQ(text, CString('z', 300));
                  EXPECT_EQ(after, 0xCAFEF00Du);
              });
}

TEST(ArchiveCounts, WordFormBelowFFFFAndEscapedDwordFromFFFF)
{
    // 0xFFFE still fits the word form, but 0xFFFF is the escape, so a count of exactly 0xFFFF
    // costs six bytes: the word 0xFFFF, then the DWORD 0xFFFF.
    struct Case
    {
        DWORD_PTR count;
        Bytes expected;
    } cases[] = {
        {0, ByteBuilder().w(0)},
        {0xFFFE, ByteBuilder().w(0xFFFE)},
        {0xFFFF, ByteBuilder().w(0xFFFF).d(0xFFFF)},
        {0x12345678, ByteBuilder().w(0xFFFF).d(0x12345678)},
    };
    for (const Case& c : cases)
    {
        const Bytes bytes = StoreBytes([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.expected) << c.count;
        LoadBytes(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(ArchiveObjects, ClassOnceThenClassReferencesAndObjectBackReferences)
{
    auto first = std::make_unique<CTestPoint>(1, 2);
    auto second = std::make_unique<CTestPoint>(3, 4);
    auto third = std::make_unique<CTestPoint>(5, 6);
    const Bytes bytes = StoreBytes(
        [&](CArchive& ar)
        {
            ar << first.get();  // class 1, object 2
            ar << second.get(); // object 3
            ar << first.get();  // back-reference
            ar << static_cast<CObject*>(nullptr);
            // A later record through the same archive shares the map.
            CObArray array;
            array.Add(second.get());
            array.Add(third.get()); // object 4
            array.Serialize(ar);
        });
    // Classes and objects draw indices from one sequence, with 0 for null: the class takes 1, the
    // first point 2 and the second point 3, so the back-references read 0x0002 and 0x0003. The
    // second point's 0x8001 names class 1 by reference. The array writes its count as the WORD 2,
    // refers to the second point by 0x0003, and gives the third point, object 4, a class reference
    // and its record.
    const Bytes expected = ByteBuilder()
                               .newClass(1, "CTestPoint")
                               .d(1)
                               .d(2)
                               .w(0x8001)
                               .d(3)
                               .d(4)
                               .w(0x0002)
                               .w(0x0000)
                               .w(2)
                               .w(0x0003)
                               .w(0x8001)
                               .d(5)
                               .d(6);
    EXPECT_EQ(bytes, expected);

    LoadBytes(bytes,
              [](CArchive& ar)
              {
                  CObject* a = nullptr;
                  CObject* b = nullptr;
                  CObject* c = nullptr;
                  // Starting from a non-null value proves that the null tag writes nullptr and
                  // does not leave the pointer as it was.
                  CObject* null = reinterpret_cast<CObject*>(1);
                  ar >> a >> b >> c >> null;
                  CObArray array;
                  array.Serialize(ar);
                  ASSERT_NE(a, nullptr);
                  ASSERT_TRUE(a->IsKindOf(RUNTIME_CLASS(CTestPoint)));
                  EXPECT_EQ(static_cast<CTestPoint*>(a)->m_y, 2);
                  EXPECT_EQ(static_cast<CTestPoint*>(b)->m_x, 3);
                  EXPECT_EQ(c, a);
                  EXPECT_EQ(null, nullptr);
                  ASSERT_EQ(array.GetSize(), 2);
                  EXPECT_EQ(array[0], b);
                  EXPECT_EQ(static_cast<CTestPoint*>(array[1])->m_x, 5);
                  // Three objects were built by the archive, two points and the array's third
                  // point; back-references add none.
                  EXPECT_EQ(ar.GetCreatedObjects().size(), 3u);
                  DeleteCreated(ar);
              });
}

TEST(ArchiveObjects, TypedReadersAndSharedAndCyclicGraphs)
{
    CTestNode node;
    CTestNode other;
    node.m_pLink = &other;
    other.m_pLink = &node; // a cycle
    // Storing the first node recurses into its link, whose link is the first node again. The first
    // node is already in the map while its contents are written, so the cycle ends in a
    // back-reference.
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &node; });
    const Bytes expected = ByteBuilder()
                               .newClass(1, "CTestNode")
                               .w(0x8001)  // the linked node, object 3
                               .w(0x0002); // back to the first, object 2
    EXPECT_EQ(bytes, expected);
    LoadBytes(bytes,
              [](CArchive& ar)
              {
                  CTestNode* loaded = nullptr;
                  ar >> loaded; // the operator DECLARE_SERIAL provides
                  ASSERT_NE(loaded, nullptr);
                  auto* linked = static_cast<CTestNode*>(loaded->m_pLink);
                  ASSERT_NE(linked, nullptr);
                  // The reloaded pair closes the same cycle: the linked node points back at the
                  // first loaded object itself.
                  EXPECT_EQ(linked->m_pLink, loaded);
                  DeleteCreated(ar);
              });
    LoadBytes(bytes,
              [](CArchive& ar)
              {
                  CTestNode* loaded = ar.ReadObjectAs<CTestNode>();
                  ASSERT_NE(loaded, nullptr);
                  // The outer object was new, so the flag is false even though the last tag
                  // decoded inside it, 0x0002, was a back-reference.
                  EXPECT_FALSE(ar.LastReadWasReference());
                  DeleteCreated(ar);
              });
}

TEST(ArchiveObjects, TellsWhetherTheLastObjectReadWasAReference)
{
    CTestNode node;
    const Bytes bytes = StoreBytes(
        [&](CArchive& ar)
        {
            ar << &node << &node;
            ar.WriteObject(nullptr);
        });
    LoadBytes(bytes,
              [](CArchive& ar)
              {
                  CObject* first = ar.ReadObject(nullptr);
                  EXPECT_FALSE(ar.LastReadWasReference());
                  EXPECT_EQ(ar.ReadObject(nullptr), first);
                  EXPECT_TRUE(ar.LastReadWasReference());
                  EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
                  // A null tag reports true, like a back-reference; of these three reads, only the
                  // one that built an object reported false.
                  EXPECT_TRUE(ar.LastReadWasReference());
                  DeleteCreated(ar);
              });
}

TEST(ArchiveObjects, BigIndicesTakeTheEscapedDwordForm)
{
    // 0x7FFF and more map entries: class 1, points at 2 .. count + 1.
    constexpr int kCount = 0x8000;
    std::vector<std::unique_ptr<CTestPoint>> points;
    CObArray array;
    for (int i = 0; i < kCount; ++i)
    {
        points.push_back(std::make_unique<CTestPoint>(i, -i));
        array.Add(points.back().get());
    }
    CTestVersioned firstVersioned;
    CTestVersioned secondVersioned;
    CMemFile file;
    ULONGLONG tailStart = 0;
    {
        CArchive ar(&file, CArchive::store);
        array.Serialize(ar);
        // Flushing pushes the array's bytes into the file, so the file length marks where the
        // hand-checked tail starts.
        ar.Flush();
        tailStart = file.GetLength();
        ar << points.front().get(); // index 2: the word form
        ar << points.back().get();  // index 0x8001: the big form
        ar << &firstVersioned;      // new class (index 0x8002), object 0x8003
        ar << &secondVersioned;     // known class by big index, object 0x8004
        ar << &secondVersioned;     // known object by big index
        ar.Close();
    }
    const Bytes all = ContentsOf(file);
    const Bytes tail(all.begin() + static_cast<std::ptrdiff_t>(tailStart), all.end());
    // A default CTestVersioned stores m_a 0, m_b -1 and m_c "unset".
    const Bytes versionedRecord = ByteBuilder().d(0).d(0xFFFFFFFF).b(5).text("unset");
    // Index 2 fits a word, but 0x8001 does not, so the word 0x7FFF is written as an escape and the
    // DWORD follows. A class reference in that form carries 0x80000000: class 0x8002 becomes
    // 0x80008002, while object 0x8004 stays as it is.
    const Bytes expected = ByteBuilder()
                               .w(0x0002)
                               .w(0x7FFF)
                               .d(0x8001)
                               .newClass(3, "CTestVersioned")
                               .append(versionedRecord)
                               .w(0x7FFF)
                               .d(0x80008002)
                               .append(versionedRecord)
                               .w(0x7FFF)
                               .d(0x8004);
    EXPECT_EQ(tail, expected);

    LoadBytes(all,
              [&](CArchive& ar)
              {
                  CObArray loaded;
                  loaded.Serialize(ar);
                  ASSERT_EQ(loaded.GetSize(), kCount);
                  CObject* front = nullptr;
                  CObject* back = nullptr;
                  CObject* v1 = nullptr;
                  CObject* v2 = nullptr;
                  CObject* v2again = nullptr;
                  ar >> front >> back >> v1 >> v2 >> v2again;
                  EXPECT_EQ(front, loaded[0]);
                  EXPECT_EQ(back, loaded[kCount - 1]);
                  // The last point, m_x 0x7FFF, shows the escaped reference resolved to the right
                  // entry.
                  EXPECT_EQ(static_cast<CTestPoint*>(back)->m_x, kCount - 1);
                  ASSERT_TRUE(v2->IsKindOf(RUNTIME_CLASS(CTestVersioned)));
                  EXPECT_NE(v1, v2);
                  EXPECT_EQ(v2again, v2);
                  DeleteCreated(ar);
              });
}

TEST(ArchiveObjects, VersionableBitIsNotWrittenAndOlderSchemasReachTheReader)
{
    CTestVersioned object;
    object.m_a = 10;
    object.m_b = 20;
    object.m_c = "thirty";
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &object; });
    // The schema word is the plain 3, followed directly by the three fields.
    EXPECT_EQ(bytes,
              Bytes(ByteBuilder().newClass(3, "CTestVersioned").d(10).d(20).b(6).text("thirty")));

    // Each older schema stores a shorter record, and the fields it lacks keep their defaults:
    // schema 1 carries only m_a, so m_b stays -1 and m_c stays "unset"; schema 2 adds m_b.
    struct Case
    {
        WORD schema;
        Bytes record;
        LONG b;
        const char* c;
    } cases[] = {
        {1, ByteBuilder().d(10), -1, "unset"},
        {2, ByteBuilder().d(10).d(20), 20, "unset"},
        {3, ByteBuilder().d(10).d(20).b(2).text("ok"), 20, "ok"},
    };
    for (const Case& c : cases)
    {
        // The same class twice: the second object, by class reference, also
        // sees the stored schema.
        const Bytes stream = ByteBuilder()
                                 .newClass(c.schema, "CTestVersioned")
                                 .append(c.record)
                                 .w(0x8001)
                                 .append(c.record);
        LoadBytes(stream,
                  [&](CArchive& ar)
                  {
                      auto* first = ar.ReadObjectAs<CTestVersioned>();
                      auto* second = ar.ReadObjectAs<CTestVersioned>();
                      for (CTestVersioned* v : {first, second})
                      {
                          // The second object arrived through the class reference 0x8001, yet it
                          // reports the same schema, so the schema read with the class's first
                          // appearance is kept for later references.
                          EXPECT_EQ(v->m_loadedSchema, c.schema);
                          EXPECT_EQ(v->m_a, 10);
                          EXPECT_EQ(v->m_b, c.b);
                          EXPECT_EQ(v->m_c, c.c);
                      }
                      // Outside an object's record there is no schema.
                      EXPECT_EQ(ar.GetObjectSchema(), static_cast<UINT>(-1));
                      DeleteCreated(ar);
                  });
    }
}

TEST(ArchiveObjects, ADifferentStoredSchemaIsPassedOnNotRejected)
{
    // CTestPoint is not versionable; schema 7 still loads and is reported.
    LoadBytes(ByteBuilder().newClass(7, "CTestPoint").d(1).d(2),
              [](CArchive& ar)
              {
                  auto* point = ar.ReadObjectAs<CTestPoint>();
                  // Schema 7 reaches the object unchanged, and both fields still load.
                  EXPECT_EQ(point->m_loadedSchema, 7u);
                  EXPECT_EQ(point->m_y, 2);
                  DeleteCreated(ar);
              });
}

TEST(ArchiveObjects, ReadObjectRefusesBadClassesAndIndices)
{
    const Bytes pointRecord = ByteBuilder().d(1).d(2);
    // After a CTestPoint record the class holds index 1 and the object index 2, so 0x0001 names a
    // class where an object is due and 0x8002 an object where a class is due, both badIndex. With
    // the map empty, 0x0005 and 0x8003 point past it, and 0x8000, class index 0, is never valid. A
    // stored base class does not satisfy a request for a class derived from it. The truncated name
    // promises 10 bytes but supplies 5, which gives endOfFile.
    struct Case
    {
        const char* what;
        Bytes stream;
        const CRuntimeClass* requested;
        int cause;
    } cases[] = {
        {"unknown class", ByteBuilder().newClass(1, "CNoSuchClass"), nullptr,
         CArchiveException::badClass},
        {"wrong class", ByteBuilder().newClass(1, "CTestPoint").append(pointRecord),
         RUNTIME_CLASS(CTestVersioned), CArchiveException::badClass},
        {"derived class requested, base class stored",
         ByteBuilder().newClass(1, "CTestPoint").append(pointRecord), RUNTIME_CLASS(CTestPoint3),
         CArchiveException::badClass},
        {"not serialisable", ByteBuilder().newClass(0xFFFF, "CTestDynamic"), nullptr,
         CArchiveException::badClass},
        {"name too long", ByteBuilder().newClass(1, std::string(64, 'C')), nullptr,
         CArchiveException::badClass},
        {"object index beyond the map", ByteBuilder().w(0x0005), nullptr,
         CArchiveException::badIndex},
        {"class index beyond the map", ByteBuilder().w(0x8003), nullptr,
         CArchiveException::badIndex},
        {"class index 0", ByteBuilder().w(0x8000), nullptr, CArchiveException::badIndex},
        {"big object index beyond the map", ByteBuilder().w(0x7FFF).d(0x12345), nullptr,
         CArchiveException::badIndex},
        {"a class index used as an object",
         ByteBuilder().newClass(1, "CTestPoint").append(pointRecord).w(0x0001), nullptr,
         CArchiveException::badIndex},
        {"an object index used as a class",
         ByteBuilder().newClass(1, "CTestPoint").append(pointRecord).w(0x8002), nullptr,
         CArchiveException::badIndex},
        {"back-reference of the wrong class",
         ByteBuilder().newClass(1, "CTestPoint").append(pointRecord).w(0x0002),
         RUNTIME_CLASS(CTestNode), CArchiveException::badClass},
        {"truncated class name", ByteBuilder().w(0xFFFF).w(1).w(10).text("CTest"), nullptr,
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
    {
        const int cause = ArchiveCause(
            [&]
            {
                // The loop has no exit: it ends only when a read throws, so the cause checked is
                // the first failure in the stream.
                LoadBytes(c.stream,
                          [&](CArchive& ar)
                          {
                              // Read every object; the failing one is the last.
                              for (;;)
                                  ar.ReadObject(c.requested);
                          });
            });
        EXPECT_EQ(cause, c.cause) << c.what;
    }
}

TEST(ArchiveObjects, DeepNestingIsRefusedBeforeTheStackRunsOut)
{
    // Each node links to a new node: 0xFFFF class, then 0x8001 for ever.
    ByteBuilder stream;
    stream.newClass(1, "CTestNode");
    for (int i = 0; i < CArchive::kMaxObjectDepth + 10; ++i)
        stream.w(0x8001);
    stream.w(0);
    // Nesting beyond kMaxObjectDepth is refused with badIndex, before reading recurses further.
    EXPECT_EQ(
        ArchiveCause([&] { LoadBytes(stream, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
        CArchiveException::badIndex);

    // Just within the limit it loads.
    ByteBuilder fine;
    // The first node plus kMaxObjectDepth - 1 nested nodes makes exactly kMaxObjectDepth levels,
    // which loads; the null tag 0 ends the chain.
    fine.newClass(1, "CTestNode");
    for (int i = 0; i < CArchive::kMaxObjectDepth - 1; ++i)
        fine.w(0x8001);
    fine.w(0);
    LoadBytes(fine,
              [](CArchive& ar)
              {
                  EXPECT_NE(ar.ReadObject(nullptr), nullptr);
                  DeleteCreated(ar);
              });
}

TEST(ArchiveObjects, ClassTagsMapObjectAndSerializeClass)
{
    CTestPoint mapped(9, 9);
    const Bytes bytes = StoreBytes(
        [&](CArchive& ar)
        {
            // When storing, SerializeClass writes the full class record and maps CTestPoint to
            // index 1, so WriteClass afterwards writes only the reference 0x8001.
            ar.SerializeClass(RUNTIME_CLASS(CTestPoint)); // new class, index 1
            ar.WriteClass(RUNTIME_CLASS(CTestPoint));     // known class
            ar.MapObject(&mapped);                        // index 2, nothing written
            ar << &mapped;                                // a reference to it
        });
    EXPECT_EQ(bytes, Bytes(ByteBuilder().newClass(1, "CTestPoint").w(0x8001).w(0x0002)));

    LoadBytes(bytes,
              [&](CArchive& ar)
              {
                  ar.SerializeClass(RUNTIME_CLASS(CTestPoint));
                  UINT schema = 0;
                  // ReadClass returns the class the reference names and reports the schema stored
                  // with its first appearance, 1.
                  EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject), &schema),
                            RUNTIME_CLASS(CTestPoint));
                  EXPECT_EQ(schema, 1u);
                  CTestPoint local;
                  // Mapping at the same point as the writer gives local index 2, the index the
                  // stream's 0x0002 names, so the read returns local without building anything.
                  ar.MapObject(&local);
                  EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTestPoint)), &local);
                  // Mapped objects are not the archive's to hand out.
                  EXPECT_TRUE(ar.GetCreatedObjects().empty());
              });

    // An object tag where a class is expected.
    EXPECT_EQ(
        ArchiveCause([] { LoadBytes(ByteBuilder().w(0), [](CArchive& ar) { ar.ReadClass(); }); }),
        CArchiveException::badIndex);
}

TEST(ArchiveObjects, WritingANonSerialisableObjectIsRefused)
{
    CTestDynamic dynamic;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // Storing refuses a class that is not serialisable with badClass, the same cause loading gives
    // for one.
    EXPECT_EQ(ArchiveCause([&] { ar << &dynamic; }), CArchiveException::badClass);
}

TEST(ArchiveDamage, EveryTruncationOfAValidArchiveFailsCleanly)
{
    CTestPoint point(1, 2);
    CTestNode node;
    node.m_pLink = &point;
    CDWordArray numbers;
    numbers.Add(5);
    numbers.Add(6);
    CStringArray texts;
    texts.Add("one");
    texts.Add(CString('x', 300));
    const Bytes full = StoreBytes(
        [&](CArchive& ar)
        {
            ar << &node << CString("tail") << LONG(99);
            numbers.Serialize(ar);
            texts.Serialize(ar);
            // 0x10000 takes the escaped form, so cuts land inside both the word and the DWORD part
            // of a count.
            ar.WriteCount(0x10000);
        });
    // Each proper prefix, from empty to one byte short, is read with the same sequence that stored
    // the full stream, so the cut falls inside an object, a string, an array or the last count;
    // each must end in endOfFile and no other cause.
    for (size_t length = 0; length < full.size(); ++length)
    {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        const int cause = ArchiveCause(
            [&]
            {
                LoadBytes(cut,
                          [](CArchive& ar)
                          {
                              CString text;
                              LONG value = 0;
                              ar.ReadObject(nullptr);
                              ar >> text >> value;
                              CDWordArray numbersBack;
                              numbersBack.Serialize(ar);
                              CStringArray textsBack;
                              textsBack.Serialize(ar);
                              ar.ReadCount();
                              DeleteCreated(ar);
                          });
            });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << length;
    }
}

TEST(ArchiveDamage, AbsurdCountsAndLengthsFailWithoutAllocatingThem)
{
    // kSmall is 1 MiB; each stream below claims far more than that but holds only a few bytes.
    constexpr std::size_t kSmall = 1 << 20;
    struct Case
    {
        const char* what;
        Bytes stream;
        std::function<void(CArchive&)> read;
    } cases[] = {
        {"string of 2 GB", ByteBuilder().b(0xFF).w(0xFFFF).d(0x7FFFFFF0).text("abc"),
         [](CArchive& ar)
         {
             CString text;
             ar >> text;
         }},
        {"string of 4 GB", ByteBuilder().b(0xFF).w(0xFFFF).d(0xFFFFFFFE).text("abc"),
         [](CArchive& ar)
         {
             CString text;
             ar >> text;
         }},
        {"UTF-16 string of 2 G characters",
         ByteBuilder().b(0xFF).w(0xFFFE).b(0xFF).w(0xFFFF).d(0x7FFFFFFF).w('a'),
         [](CArchive& ar)
         {
             CString text;
             ar >> text;
         }},
        {"DWORD array of 4 G entries", ByteBuilder().w(0xFFFF).d(0xFFFFFFFF).d(1),
         [](CArchive& ar)
         {
             CDWordArray array;
             array.Serialize(ar);
         }},
        {"string array of 1 G entries", ByteBuilder().w(0xFFFF).d(0x40000000).b(1).b('a'),
         [](CArchive& ar)
         {
             CStringArray array;
             array.Serialize(ar);
         }},
        {"object array of 4 G entries", ByteBuilder().w(0xFFFF).d(0xFFFFFFFF).w(0),
         [](CArchive& ar)
         {
             CObArray array;
             array.Serialize(ar);
         }},
    };
    // Seekable input gives the archive a remaining size to check claims against; unseekable input
    // is also allowed to end in badIndex.
    for (bool seekable : {true, false})
    {
        for (const Case& c : cases)
        {
            AllocationProbe::Reset();
            const int cause = ArchiveCause([&] { LoadBytes(c.stream, c.read, seekable); });
            EXPECT_TRUE(cause == CArchiveException::endOfFile ||
                        (cause == CArchiveException::badIndex && !seekable))
                << c.what << (seekable ? "" : " (unseekable)") << ": cause " << cause;
            // Keeping the largest single allocation below 1 MiB shows that no claimed size, up to
            // 4 G entries, was allocated before the data ran out.
            EXPECT_LT(AllocationProbe::Largest(), kSmall)
                << c.what << (seekable ? "" : " (unseekable)");
        }
    }
}

TEST(ArchiveDamage, StreamsOfUnknownSizeStillLoadLargeContentsInSteps)
{
    CDWordArray numbers;
    for (DWORD i = 0; i < 20000; ++i)
        numbers.Add(i * 3);
    CStringArray texts;
    for (int i = 0; i < 5000; ++i)
        texts.Add(CString('a' + i % 26, i % 40));
    const CString longText('q', 70000);
    const Bytes stored = StoreBytes(
        [&](CArchive& ar)
        {
            numbers.Serialize(ar);
            texts.Serialize(ar);
            ar << longText;
        });
    LoadBytes(
        stored,
        [&](CArchive& ar)
        {
            // Unseekable input reports kUnknownRemaining, yet 20000 DWORDs, 5000 strings and the
            // 70000-byte text, long enough for the DWORD length form, all load.
            EXPECT_EQ(ar.GetRemainingBytes(), CArchive::kUnknownRemaining);
            CDWordArray numbersBack;
            CStringArray textsBack;
            CString textBack;
            numbersBack.Serialize(ar);
            textsBack.Serialize(ar);
            ar >> textBack;
            ASSERT_EQ(numbersBack.GetSize(), 20000);
            // 19999 times 3 is 59997, so the last entry shows the whole array arrived in order.
            EXPECT_EQ(numbersBack[19999], 59997u);
            ASSERT_EQ(textsBack.GetSize(), 5000);
            EXPECT_EQ(textsBack[4999], texts[4999]);
            EXPECT_EQ(textBack, longText);
        },
        false);
}

TEST(ArchiveDamage, RemainingBytesCountTheBufferAndTheFile)
{
    Bytes data(10000, 0x5A);
    LoadBytes(data,
              [](CArchive& ar)
              {
                  EXPECT_EQ(ar.GetRemainingBytes(), 10000u);
                  BYTE first = 0;
                  ar >> first;
                  EXPECT_EQ(ar.GetRemainingBytes(), 9999u);
                  // After one byte, 9999 remain: 3333 items of 3 bytes need exactly 9999 and pass,
                  // while 3334 need 10002 and fail.
                  EXPECT_NO_THROW(ar.RequireAvailable(3333, 3));
                  EXPECT_EQ(ArchiveCause([&] { ar.RequireAvailable(3334, 3); }),
                            CArchiveException::endOfFile);
                  // A product beyond 64 bits must not wrap around.
                  EXPECT_EQ(ArchiveCause([&] { ar.RequireAvailable(~0ull, 0x100); }),
                            CArchiveException::endOfFile);
              });
    LoadBytes(
        data, [](CArchive& ar) { EXPECT_EQ(ar.GetRemainingBytes(), CArchive::kUnknownRemaining); },
        false);
}

TEST(ArchiveText, ReadStringSplitsLinesOfEveryEnding)
{
    const Bytes bytes =
        StoreBytes([](CArchive& ar) { ar.WriteString("one\r\ntwo\nthree\r\rfour\r\n\r\nlast"); });
    EXPECT_EQ(bytes.size(), 28u); // written as given
    LoadBytes(bytes,
              [](CArchive& ar)
              {
                  std::vector<CString> lines;
                  CString line;
                  // CRLF, a lone LF and a lone CR each end a line, so "three\r\r" yields "three"
                  // and an empty line, and "\r\n\r\n" after "four" yields one empty line; the last
                  // line needs no ending.
                  while (ar.ReadString(line))
                      lines.push_back(line);
                  const std::vector<CString> expected = {"one",  "two", "three", "",
                                                         "four", "",    "last"};
                  EXPECT_EQ(lines, expected);
              });
    LoadBytes(ByteBuilder().text("abcdef\nxy"),
              [](CArchive& ar)
              {
                  char buffer[5];
                  // The buffer of 5 holds four characters and the NUL, so "abcdef" comes back as
                  // "abcd" and then "ef", where the newline ends the piece; at the end of the data
                  // the result is nullptr.
                  EXPECT_STREQ(ar.ReadString(buffer, sizeof buffer), "abcd");
                  EXPECT_STREQ(ar.ReadString(buffer, sizeof buffer), "ef");
                  EXPECT_STREQ(ar.ReadString(buffer, sizeof buffer), "xy");
                  EXPECT_EQ(ar.ReadString(buffer, sizeof buffer), nullptr);
              });
}

TEST(ArchiveBuffer, LargeAndSmallWritesInterleaveAcrossBufferSizes)
{
    Bytes big(10000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    // Sizes from 16 to 65536 put the 10000-byte write both above and below the buffer size, and in
    // either case it must land in order between the small buffered values.
    for (int bufferSize : {16, 100, 4096, 65536})
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, bufferSize);
            ar << BYTE(1);
            ar.Write(big.data(), static_cast<UINT>(big.size()));
            ar << LONG(-1);
            ar.Write(big.data(), 10);
        } // the destructor flushes
        CArchive ar(&file, CArchive::load, bufferSize);
        file.SeekToBegin();
        BYTE first = 0;
        ar >> first;
        Bytes back(big.size());
        EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
        LONG minus = 0;
        ar >> minus;
        Bytes tail(20);
        EXPECT_EQ(ar.Read(tail.data(), 20), 10u) << "a short read at the end";
        EXPECT_EQ(first, 1);
        EXPECT_EQ(back, big) << bufferSize;
        EXPECT_EQ(minus, -1);
    }
}

TEST(ArchiveBuffer, FlushWhileLoadingGivesUnreadBytesBackToTheFile)
{
    CMemFile file;
    file.Write("0123456789", 10);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    char c = 0;
    ar >> c;
    // The load buffer may hold more than the one byte read; after Flush the file position is 1,
    // just past what was consumed.
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 1u);
}

TEST(ArchiveExceptions, EachCauseHasItsOwnMessageNamingTheFile)
{
    std::vector<CString> messages;
    // Every cause from genericException to badSchema is formatted, and each message must quote the
    // file name.
    for (int cause = CArchiveException::genericException; cause <= CArchiveException::badSchema;
         ++cause)
    {
        CString message;
        EXPECT_TRUE(CArchiveException(cause, "data.crv").GetErrorMessage(message));
        EXPECT_NE(message.Find("\"data.crv\""), -1) << message.GetString();
        messages.push_back(message);
    }
    // Sorting puts equal messages side by side, so std::unique returning the end means no two
    // causes share a message.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(std::unique(messages.begin(), messages.end()), messages.end());
    EXPECT_EQ(CArchiveException::badSchema, 7); // the class library's numbering
}
