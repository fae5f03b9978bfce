// Whether a text counts as empty depends on who asks: a group or table
// asking with an argument counts a text of empty runs as empty too.
#include "objects/TextObj.h"

#include <gtest/gtest.h>

TEST(TextEmptyQuery, TheArgumentDecidesWhetherEmptyRunsCount)
{
    CTextObj text;
    text.m_rect = CRect(0, 0, 1000, 300);
    ASSERT_TRUE(text.SetPlainText("A"));
    text.LayOut();
    EXPECT_EQ(text.QueryState(16, 0), 0);
    EXPECT_EQ(text.QueryState(16, 1), 0);

    // A prompt with no characters left: empty only when asked with an
    // argument, whatever the object's own flags say.
    ASSERT_TRUE(text.SetPlainText(""));
    text.m_bPrompt = 1;
    for (const int flags : {0, 2, 3})
    {
        text.m_nFlags = flags;
        EXPECT_EQ(text.QueryState(16, 0), 0) << flags;
        EXPECT_EQ(text.QueryState(16, 1), 1) << flags;
    }
    text.m_bPrompt = 0;
    EXPECT_EQ(text.QueryState(16, 0), 1);
}
