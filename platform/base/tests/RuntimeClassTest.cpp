/*
 * Tests the runtime class records: each class's name, schema, object size and base, and the
 * IsKindOf walk along the base chain. It also covers creation of serial and dyncreate classes by
 * name through the registry, and a class reached only by its name in an archive.
 */
#include "base/tests/ArchiveTestClasses.h"
#include "base/testing/ArchiveBytes.h"

#include "base/DWordArray.h"
#include "base/File.h"
#include "base/MapStringToString.h"
#include "base/MemFile.h"
#include "base/ObArray.h"
#include "base/ObList.h"
#include "base/StringArray.h"

#include <gtest/gtest.h>

#include <memory>

TEST(RuntimeClass, RecordsNameSchemaSizeAndBase)
{
    const CRuntimeClass* point = RUNTIME_CLASS(CTestPoint);
    EXPECT_STREQ(point->m_lpszClassName, "CTestPoint");
    EXPECT_EQ(point->m_wSchema, 1u);
    EXPECT_EQ(point->m_nObjectSize, static_cast<int>(sizeof(CTestPoint)));
    EXPECT_EQ(point->m_pBaseClass, RUNTIME_CLASS(CObject));
    // A versionable class carries the VERSIONABLE_SCHEMA flag combined with its schema number,
    // here 3.
    EXPECT_EQ(RUNTIME_CLASS(CTestVersioned)->m_wSchema, VERSIONABLE_SCHEMA | 3);
    EXPECT_EQ(RUNTIME_CLASS(CTestPoint3)->m_pBaseClass, point);
    EXPECT_EQ(RUNTIME_CLASS(CMemFile)->m_pBaseClass, RUNTIME_CLASS(CFile));
}

TEST(RuntimeClass, DerivationAndKinds)
{
    CTestPoint3 point3;
    const CObject& object = point3;
    // GetRuntimeClass returns the most derived class even through a CObject reference. IsKindOf
    // accepts that class and every base up to CObject, but rejects an unrelated class, and a base
    // object is not a kind of its derived class.
    EXPECT_EQ(object.GetRuntimeClass(), RUNTIME_CLASS(CTestPoint3));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CTestPoint3)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CTestPoint)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_FALSE(CTestPoint().IsKindOf(RUNTIME_CLASS(CTestPoint3)));
    EXPECT_TRUE(object.IsSerializable());
    // IsSerializable is false for a class created only dynamically and for CMemFile, which is
    // still a kind of CFile.
    EXPECT_FALSE(CTestDynamic().IsSerializable());
    CMemFile file;
    EXPECT_FALSE(file.IsSerializable());
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
}

TEST(RuntimeClass, RegistryCreatesSerialAndDyncreateClassesByName)
{
    for (const char* name :
         {"CTestPoint", "CTestNode", "CTestDynamic", "CObArray", "CObList", "CDWordArray",
          "CWordArray", "CByteArray", "CStringArray", "CMapStringToString"})
    {
        // Each name must resolve to a record and to a new object whose class is that same record.
        // The unique_ptr deletes the object.
        const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        ASSERT_NE(runtimeClass, nullptr) << name;
        std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(name));
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->GetRuntimeClass(), runtimeClass) << name;
    }
    // Dynamic-only classes are not created by name; unknown names are null.
    EXPECT_EQ(CRuntimeClass::FromName("CFile"), nullptr);
    // Unknown and null names give null from both FromName and CreateObject, and CreateObject on
    // CFile's own record gives null too.
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CFile)->CreateObject(), nullptr);
}

TEST(RuntimeClass, AClassReachedOnlyByNameSurvivesTheLinker)
{
    // CLinkedByName lives in a static library nothing refers to; it is
    // linked whole, as RuntimeClass.h tells modules to do.
    const CRuntimeClass* linked = CRuntimeClass::FromName("CLinkedByName");
    ASSERT_NE(linked, nullptr);
    // The bytes hold a new-class record with 1 and the class name, followed by 42. Reading them
    // must build an object of the class found by name above.
    LoadBytes(ByteBuilder().newClass(1, "CLinkedByName").d(42),
              [&](CArchive& ar)
              {
                  CObject* object = ar.ReadObject(nullptr);
                  ASSERT_NE(object, nullptr);
                  EXPECT_EQ(object->GetRuntimeClass(), linked);
                  // Storing the object again must produce exactly the bytes it was read from, so
                  // the class record and Serialize round-trip.
                  EXPECT_EQ(StoreBytes([&](CArchive& out) { out << object; }),
                            Bytes(ByteBuilder().newClass(1, "CLinkedByName").d(42)));
                  // The object returned by ReadObject is deleted here by the test.
                  delete object;
              });
}
