#pragma once
// What a label holding the foreign summary (ForeignSummary.h) must hold
// after the label server saved it: the same header and every section and
// property in its place, each value unchanged except what every save
// stamps (author, last author, revision, editing time, last saved), and
// the revision one higher.

#include "server/PropertySet.h"
#include "server/testing/ForeignSummary.h"

#include <gtest/gtest.h>

namespace foreignsummary
{
inline void ExpectKeptBySave(const std::vector<BYTE>& saved)
{
    CPropertySet before, after;
    CString reason;
    ASSERT_TRUE(before.Read(Stream(), reason));
    ASSERT_TRUE(after.Read(saved, reason)) << reason.GetString();
    EXPECT_EQ(after.m_dwSystemVersion, before.m_dwSystemVersion);
    ASSERT_EQ(after.m_sections.size(), 2u);
    EXPECT_TRUE(after.m_sections[1] == before.m_sections[1]);
    const std::vector<CProperty>& was = before.m_sections[0].m_properties;
    const std::vector<CProperty>& now = after.m_sections[0].m_properties;
    ASSERT_EQ(now.size(), was.size());
    for (size_t i = 0; i < now.size(); ++i)
    {
        EXPECT_EQ(now[i].m_dwID, was[i].m_dwID);
        const DWORD id = now[i].m_dwID;
        const bool stamped = id == 4 || id == 8 || id == 9 || id == 10 || id == 13;
        if (!stamped)
        {
            EXPECT_TRUE(now[i].m_value == was[i].m_value) << "property " << id;
        }
    }
    CString revision;
    ASSERT_TRUE(after.m_sections[0].GetText(9, revision));
    EXPECT_EQ(revision, CString("8"));
}
} // namespace foreignsummary
