// Whether a text counts as empty depends on who asks: a group or table
// asking with an argument counts a text of empty runs as empty too.
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <vector>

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

// The full-width space is the runs' stand-in character too: a text of
// nothing but full-width and plain spaces and paragraph ends shows nothing,
// so a group or table asking counts it empty (and ungrouping drops it);
// one character that shows makes it content.
TEST(TextEmptyQuery, FullWidthSpacesShowNothing)
{
    struct Case
    {
        std::vector<WORD> codes;
        bool visible;
    } cases[] = {
        {{0x8140}, false},
        {{0x8140, 0x8140, 32, 13, 0x8140}, false},
        {{CTlString::kReplacementChar}, false},
        {{0x8140, 0x8141}, true}, // an ideographic comma shows
        {{0x8140, 'A'}, true},
    };
    for (const Case& c : cases)
    {
        CTlString run;
        for (const WORD code : c.codes)
            run.Add(code);
        EXPECT_EQ(run.HasVisibleText(), c.visible) << c.codes.size();

        CTextObj text;
        text.m_rect = CRect(0, 0, 2000, 600);
        text.m_bWrap = 1;
        for (const WORD code : c.codes)
            ASSERT_TRUE(text.InsertChar(code));
        EXPECT_EQ(text.QueryState(16, 0), 0) << c.codes.size();
        EXPECT_EQ(text.QueryState(16, 1), c.visible ? 0 : 1) << c.codes.size();
    }
}

// Whether a text is written into the file: an empty one (no characters, no
// prompt, no children) only when it is bound, wraps, or shows a pen or a
// fill of its own.
TEST(TextEmptyQuery, AnEmptyTextWithoutPenOrFillIsNotWritten)
{
    struct Case
    {
        const char* name;
        const char* text;
        int pen;
        int brush;
        bool bound;
        bool wrap;
        bool prompt;
        int written;
    } cases[] = {
        {"bare", "", 5, 1, false, false, false, 0},    {"framed", "", 6, 1, false, false, false, 1},
        {"filled", "", 5, 0, false, false, false, 1},  {"bound", "", 5, 1, true, false, false, 1},
        {"wrapping", "", 5, 1, false, true, false, 1}, {"prompt", "", 5, 1, false, false, true, 1},
        {"text", "A", 5, 1, false, false, false, 1},   {"blank", " ", 5, 1, false, false, false, 1},
    };
    for (const Case& c : cases)
    {
        CTextObj text;
        text.m_rect = CRect(0, 0, 2000, 600);
        ASSERT_TRUE(text.SetPlainText(c.text)) << c.name;
        text.m_logpen.lopnStyle = c.pen;
        text.m_logbrush.lbStyle = c.brush;
        text.m_nMergeField = c.bound ? 1 : 0;
        text.m_bWrap = c.wrap ? 1 : 0;
        text.m_bPrompt = c.prompt ? 1 : 0;
        EXPECT_EQ(text.QueryState(36), c.written) << c.name;
    }
}
