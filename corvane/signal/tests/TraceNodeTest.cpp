/*
 * Checks how CTraceNode reads and writes its record through MFC archives. The record is four
 * values: a version number, two doubles and an int. The tests cover storing, which always writes
 * version 1 whatever the node holds. They also cover loading, which puts the stored number into
 * m_nVersion, and reading tagged nodes of a pre-7 list by class name. A cut record fails with
 * endOfFile.
 */
#include "signal/TraceNode.h"
#include "signal/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(TraceNodeTest, StoresVersionOneTwoDoublesAndANumber)
{
    CTraceNode node;
    node.m_nVersion = 5;
    node.m_dFirst = 1.5;
    node.m_dSecond = -2.25;
    node.m_nValue = 7;
    // The node holds version 5, yet the stored bytes begin with 1. Storing also sets m_nVersion
    // back to 1, as the next check shows.
    EXPECT_EQ(StoreRecord(node), Bytes(RecordBytes().i(1).f64(1.5).f64(-2.25).i(7)));
    EXPECT_EQ(node.m_nVersion, 1);
}

TEST(TraceNodeTest, LoadsTheFirstNumberIntoTheVersion)
{
    CTraceNode node;
    EXPECT_EQ(LoadRecord(node, RecordBytes().i(3).f64(0.5).f64(1e300).i(-9)), 0u);
    // Loading keeps the version number the bytes carry, here 3, instead of forcing it to 1.
    EXPECT_EQ(node.m_nVersion, 3);
    EXPECT_EQ(node.m_dFirst, 0.5);
    EXPECT_EQ(node.m_dSecond, 1e300);
    EXPECT_EQ(node.m_nValue, -9);
}

TEST(TraceNodeTest, OldFilesCreateNodesByClassName)
{
    // The node list of files before version 7: a count, then tagged objects.
    const Bytes list = RecordBytes()
                           .w(2)
                           .w(0xFFFF)
                           .w(1)
                           .w(10)
                           .text("CTraceNode")
                           .i(1)
                           .f64(2.0)
                           .f64(3.0)
                           .i(4)
                           .w(0x8001) // the class again, by its index
                           .i(1)
                           .f64(5.0)
                           .f64(6.0)
                           .i(7);
    // CMemFile takes a writable BYTE pointer, so the archive reads from a copy of the const list.
    Bytes copy(list);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    const DWORD_PTR count = ar.ReadCount();
    ASSERT_EQ(count, 2u);
    // ReadObject with no expected class accepts any serializable class and hands the new object to
    // the caller, which owns it through the unique_ptr.
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
    std::unique_ptr<CObject> second(ar.ReadObject(nullptr));
    ASSERT_TRUE(first && first->IsKindOf(RUNTIME_CLASS(CTraceNode)));
    ASSERT_TRUE(second && second->IsKindOf(RUNTIME_CLASS(CTraceNode)));
    EXPECT_EQ(static_cast<CTraceNode*>(first.get())->m_nValue, 4);
    EXPECT_EQ(static_cast<CTraceNode*>(second.get())->m_dSecond, 6.0);
}

TEST(TraceNodeTest, CutRecordFails)
{
    CTraceNode node;
    // The record is cut after the first double, so the second double and the int are missing.
    EXPECT_EQ(LoadFailureCause(node, RecordBytes().i(1).f64(2.0)), CArchiveException::endOfFile);
}

} // namespace
