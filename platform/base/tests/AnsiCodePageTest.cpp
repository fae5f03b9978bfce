#include "base/AnsiCodePage.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The code page of one test; the process's own comes back after it.
class AnsiCodePageTest : public testing::Test
{
protected:
    ~AnsiCodePageTest() override { AnsiCodePage::Set(AnsiCodePage::kWestern); }
};

// "東京都" in code page 932, and "表" and "ソ", whose second bytes are
// '\\' (0x5C).
const std::string kTokyo = "\x93\x8C\x8B\x9E\x93\x73";
const std::string kTable = "\x95\x5C";
const std::string kSo = "\x83\x5C";
} // namespace

TEST_F(AnsiCodePageTest, OnlyTheCodePagesItConvertsCanBeChosen)
{
    EXPECT_EQ(AnsiCodePage::Get(), 1252);
    EXPECT_FALSE(AnsiCodePage::Set(437));
    EXPECT_EQ(AnsiCodePage::Get(), 1252);
    EXPECT_TRUE(AnsiCodePage::Set(932));
    EXPECT_EQ(AnsiCodePage::Get(), 932);
}

TEST_F(AnsiCodePageTest, JapaneseTextCrossesTheEdgeBothWays)
{
    ASSERT_TRUE(AnsiCodePage::Set(932));
    const std::string utf8 = "東京都千代田区丸の内２－４－１ ｶﾅ abc\\~";
    const CString text = CString::FromUtf8(utf8);
    EXPECT_EQ(std::string(text.GetString(), 6), kTokyo);
    EXPECT_EQ(text.ToUtf8(), utf8);
    EXPECT_EQ(CString::FromUtf8("表ソ").GetString(), kTable + kSo);

    struct Case
    {
        const char* name;
        std::string from;
        std::string to;
    };
    // What the code page lacks, and what is no text, becomes '?'; a Latin
    // letter outside it keeps its base letter.
    const Case in[] = {
        {"no such character", "é€x", "??x"},
        {"a letter with a mark", "Gdańsk", "Gdansk"},
        {"malformed",
         "a\xFF"
         "b\xE2\x82",
         "a?b?"},
        {"outside the first plane", "\xF0\x9F\x98\x80", "?"},
    };
    for (const Case& c : in)
        EXPECT_EQ(AnsiCodePage::FromUtf8(c.from), c.to) << c.name;
    const Case out[] = {
        {"a lead byte at the end", "ab\x93", "ab?"},
        {"a lead byte before a blank", "\x93 x", "? x"},
        {"a byte that is no character", "\x80\xA0", "??"},
        {"half-width katakana", "\xB6\xC5", "ｶﾅ"},
    };
    for (const Case& c : out)
        EXPECT_EQ(AnsiCodePage::ToUtf8(c.from), c.to) << c.name;
}

TEST_F(AnsiCodePageTest, WesternTextKeepsItsOneByteCodec)
{
    const std::string utf8 = "Grüße €";
    EXPECT_EQ(AnsiCodePage::FromUtf8(utf8), "Gr\xFC\xDF"
                                            "e \x80");
    EXPECT_EQ(AnsiCodePage::ToUtf8("Gr\xFC\xDF"
                                   "e \x80"),
              utf8);
    // No byte begins a character of two.
    EXPECT_FALSE(AnsiCodePage::IsLeadByte(0x93));
    EXPECT_EQ(AnsiCodePage::CharLength(kTokyo, 0), 1);
}

TEST_F(AnsiCodePageTest, CharactersOfTwoBytesAreNeverCut)
{
    ASSERT_TRUE(AnsiCodePage::Set(932));
    EXPECT_EQ(AnsiCodePage::CharLength(kTokyo, 0), 2);
    EXPECT_EQ(AnsiCodePage::CharLength("a" + kTokyo, 0), 1);
    EXPECT_EQ(AnsiCodePage::WholeCharsLength(kTokyo, 5), 4u);
    EXPECT_EQ(AnsiCodePage::WholeCharsLength(kTokyo, 6), 6u);
    EXPECT_EQ(AnsiCodePage::WholeCharsLength("a" + kTokyo, 2), 1u);
    // Case mapping leaves the second bytes alone ("京" ends in 0x9E, "都"
    // in 's'); the letters of ASCII change.
    CString text((kTokyo + "ab").c_str());
    text.MakeUpper();
    EXPECT_EQ(std::string(text.GetString()), kTokyo + "AB");
    text.MakeLower();
    EXPECT_EQ(std::string(text.GetString()), kTokyo + "ab");
}

// The characters a typed text would lose: each once, in order of first
// appearance; a Latin letter written without its mark counts as lost.
TEST_F(AnsiCodePageTest, TheCharactersATextWouldLoseAreNamedOnce)
{
    struct Case
    {
        const char* utf8;
        std::u32string lost;
    };
    const Case cases[] = {
        {"ACME Diving", U""},
        {"M\xC3\xBCller \xE2\x82\xAC 12\xC2\xB0", U""},
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xAC\xE3\x82\xB9\xE5\x95\x86\xE4\xBC\x9A",
         U"\u6771\u4EAC\u30AC\u30B9\u5546\u4F1A"},
        {"Gda\xC5\x84sk \xC5\x84", U"\u0144"},
        {"a\xF0\x9F\x99\x82"
         "b",
         U"\U0001F642"},
        {"", U""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiCodePage::Unrepresentable(c.utf8), c.lost) << c.utf8;
    ASSERT_TRUE(AnsiCodePage::Set(932));
    EXPECT_EQ(AnsiCodePage::Unrepresentable(cases[2].utf8), U"");
}
