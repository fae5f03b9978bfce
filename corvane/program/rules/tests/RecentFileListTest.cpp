/*
 * Checks that the recent-file list puts a re-added path back at the front instead of keeping a
 * duplicate, drops the oldest entry once it holds its size, and leaves its count alone on an
 * out-of-range removal or an empty path.
 */
#include "program/rules/RecentFileList.h"

#include <gtest/gtest.h>

TEST(RecentFileList, KeepsTheNewestFirstWithoutDuplicatesUpToItsSize)
{
    CRecentFileList list(3);
    list.Add("/a.crv");
    list.Add("/b.crv");
    list.Add("/a.crv");
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], "/a.crv");
    EXPECT_EQ(list[1], "/b.crv");
    list.Add("/c.crv");
    list.Add("/d.crv");
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0], "/d.crv");
    EXPECT_EQ(list[2], "/a.crv");
    list.Remove(1);
    EXPECT_EQ(list[1], "/a.crv");
    list.Remove(7);
    list.Add("");
    EXPECT_EQ(list.GetCount(), 2);
}
