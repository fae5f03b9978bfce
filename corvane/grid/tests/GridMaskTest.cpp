#include "grid/GridMask.h"
#include "grid/GridEditKeys.h"
#include "grid/GridKeys.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GridMask, PlaceholdersAcceptTheirCharacters)
{
    struct Case
    {
        const char* mask;
        char ch;
        bool fits;
    } cases[] = {
        {"0", '5', true},  {"0", 'a', false}, {"0", ' ', false}, {"9", ' ', true}, {"#", '-', true},
        {"#", 'x', false}, {"L", 'q', true},  {"L", '1', false}, {"?", ' ', true}, {"A", '7', true},
        {"A", ' ', false}, {"a", ' ', true},  {"&", '%', true},  {"C", '~', true}, {"-", 'z', true},
    };
    for (const Case& c : cases)
    {
        CGridMask mask;
        mask.SetMask(c.mask);
        EXPECT_EQ(mask.Fits(0, c.ch), c.fits) << c.mask << " " << c.ch;
    }
}

TEST(GridMask, TypingPutsTheLiteralFirst)
{
    CGridMask mask;
    mask.SetMask("(000) 000");
    CString text;
    int start = 0, end = 0;
    EXPECT_TRUE(mask.Type(text, start, end, '5'));
    EXPECT_EQ(text, "(5");
    EXPECT_EQ(start, 2);

    CGridMask escaped;
    escaped.SetMask("\\A0");
    EXPECT_TRUE(escaped.IsLiteral(0));
    EXPECT_EQ(escaped.GetLimit(), 3);
    CString second;
    start = end = 0;
    EXPECT_TRUE(escaped.Type(second, start, end, '7'));
    EXPECT_EQ(second, "A7");
}

TEST(GridMask, ARefusedCharacterStillDeletesTheSelection)
{
    CGridMask mask;
    mask.SetMask("000");
    CString text = "123";
    int start = 0, end = 2;
    EXPECT_FALSE(mask.Type(text, start, end, 'x'));
    EXPECT_EQ(text, "3");

    // The grid's key hook is asked only for a character that fits; it may
    // change it, and its refusal too leaves the selection deleted and the
    // literal typed.
    CGridMask phone;
    phone.SetMask("(000)");
    std::vector<char> asked;
    const auto hook = [&](char& ch)
    {
        asked.push_back(ch);
        if (ch == '9')
            return false;
        ch = ch == '1' ? '2' : ch;
        return true;
    };
    CString typed = "(45";
    start = 1;
    end = 3;
    EXPECT_FALSE(phone.Type(typed, start, end, 'x', hook));
    EXPECT_FALSE(phone.Type(typed, start, end, '9', hook));
    EXPECT_EQ(typed, "(");
    EXPECT_TRUE(phone.Type(typed, start, end, '1', hook));
    EXPECT_EQ(typed, "(2");
    EXPECT_EQ(asked, (std::vector<char>{'9', '1'}));
}

// A field holding as many characters as its mask allows refuses another,
// literal and all, and keeps its text.
TEST(GridMask, AFullFieldRefusesTheKeyAndKeepsItsText)
{
    CGridMask mask;
    mask.SetMask("(000) 000");
    CString text = mask.Conform("(555)1234");
    ASSERT_EQ(text, "(555) 123");
    int start = 2, end = 2;
    int asked = 0;
    const auto hook = [&](char&)
    {
        ++asked;
        return true;
    };
    EXPECT_FALSE(mask.Type(text, start, end, '4', hook));
    EXPECT_EQ(text, "(555) 123");
    // Over a selection the field has room again.
    start = 1;
    end = 4;
    EXPECT_TRUE(mask.Type(text, start, end, '7', hook));
    EXPECT_EQ(text, "(7) 123");
    // A literal at the caret of a full field is refused with the key.
    CGridMask literal;
    literal.SetMask("00-00");
    CString full = "12-34";
    start = end = 2;
    EXPECT_FALSE(literal.Type(full, start, end, '5'));
    EXPECT_EQ(full, "12-34");
}

TEST(GridMask, ConformDropsMisfitsAndStopsWithTheText)
{
    CGridMask mask;
    mask.SetMask("(000) 000-0000");
    EXPECT_EQ(mask.Conform("5551234567"), "(555) 123-4567");
    EXPECT_EQ(mask.Conform("55x5"), "(555");
    // A text typed through the mask holds its literals: each is taken as
    // its literal, also where the next position would take it too.
    CGridMask spaced;
    spaced.SetMask("999 999");
    EXPECT_EQ(spaced.Conform("123 456"), "123 456");
    CGridMask any;
    any.SetMask("&&&-&&&");
    EXPECT_EQ(any.Conform("abc-def"), "abc-def");
    CGridMask off;
    off.SetMask("");
    EXPECT_FALSE(off.IsOn());
}

TEST(GridEditKeys, KeysEndTheEditTowardsTheirCell)
{
    using K = GridEditKeyAction::Kind;
    struct Case
    {
        int key;
        GridEditKeyState state;
        K kind;
        int dc;
        int dr;
    } cases[] = {
        {GRID_VK_TAB, {}, K::Finish, 1, 0},
        {GRID_VK_TAB, {true}, K::Finish, -1, 0},
        {GRID_VK_RETURN, {}, K::Finish, 0, 1},
        {GRID_VK_RETURN, {false, true, 0, 0, 0, 2}, K::Pass, 0, 0},
        {GRID_VK_RETURN, {false, true, 0, 0, 0, 0}, K::Finish, 0, 1},
        {GRID_VK_UP, {}, K::Finish, 0, -1},
        {GRID_VK_ESCAPE, {}, K::Cancel, 0, 0},
        {GRID_VK_LEFT, {false, false, 0, 0, 3}, K::Finish, -1, 0},
        {GRID_VK_LEFT, {false, false, 1, 1, 3}, K::Pass, 0, 0},
        {GRID_VK_RIGHT, {false, false, 3, 3, 3}, K::Finish, 1, 0},
        {GRID_VK_RIGHT, {false, false, 0, 3, 3}, K::Finish, 1, 0},
        {GRID_VK_RIGHT, {false, false, 1, 1, 3}, K::Pass, 0, 0},
    };
    for (const Case& c : cases)
    {
        GridEditKeyAction action = DecideEditKey(c.key, c.state);
        EXPECT_EQ(action.kind, c.kind) << c.key;
        EXPECT_EQ(action.columnStep, c.dc) << c.key;
        EXPECT_EQ(action.rowStep, c.dr) << c.key;
    }
}

#include "grid/GridHintPlacement.h"

TEST(GridHint, PlacementStaysInsideTheGrid)
{
    CRect bounds(0, 0, 300, 200);
    // Asked to end at x = 10 with width 40: shifted to start at 0.
    EXPECT_EQ(PlaceGridHint(10, 50, 40, 10, 16, 2, bounds), CRect(0, 50, 40, 66));
    // Empty text: as wide as the larger of 4 and the minimum.
    EXPECT_EQ(PlaceGridHint(100, 50, 0, 0, 16, 1, bounds).Width(), 4);
    EXPECT_EQ(PlaceGridHint(100, 50, 20, 0, 16, 1, bounds).Width(), 20);
    EXPECT_EQ(PlaceGridHint(150, 100, 40, 0, 16, 0x20 | 4, bounds), CRect(130, 92, 170, 108));
    EXPECT_EQ(PlaceGridHint(290, 195, 40, 0, 16, 0, bounds), CRect(260, 184, 300, 200));
}
