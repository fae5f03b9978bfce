#include "base/String.h"
#include "base/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
}

TEST(Win1252, MapsTheHighControlsToTheirCharacters)
{
    EXPECT_EQ(Win1252ToUtf8("\x80"), "\xE2\x82\xAC");   // euro sign
    EXPECT_EQ(Win1252ToUtf8("\xB0"), "\xC2\xB0");       // degree sign
    EXPECT_EQ(Win1252ToUtf8("\x93q\x94"), "\xE2\x80\x9Cq\xE2\x80\x9D");
    EXPECT_EQ(Utf8ToWin1252("\xE2\x84\xA2"), "\x99");   // trade mark
}

TEST(Win1252, UnmappableAndMalformedBecomeQuestionMarks)
{
    struct Case
    {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"\xE2\x88\x9E", "?"},             // infinity: not in the code page
        {"\xF0\x9F\x98\x80x", "?x"},       // outside the BMP
        {"\xC3", "?"},                     // truncated sequence
        {"\xC0\xAF", "??"},                // overlong encoding
        {"\xED\xA0\x80", "?"},             // surrogate
        {"a\xFF" "b", "a?b"},              // stray byte
        {"\xE2\x82x", "?x"},               // interrupted sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWin1252(c.utf8), c.expected) << c.utf8;
}

TEST(Win1252, LettersOutsideTheCodePageKeepTheirBaseLetter)
{
    // Never the '?' that the header and the customer editor refuse as a
    // special character.
    EXPECT_EQ(Utf8ToWin1252("Gda\xC5\x84sk"), "Gdansk");
    EXPECT_EQ(Utf8ToWin1252("\xC5\x81\xC3\xB3" "d\xC5\xBA"), "L\xF3" "dz");
    EXPECT_EQ(Utf8ToWin1252("\xC5\xA0koda \xC5\x92uvre"), "\x8A" "koda \x8C" "uvre");
    EXPECT_EQ(Utf8ToWin1252("\xC4\xB2"), "?"); // the IJ ligature has no one letter
}

TEST(Win1252, CStringEdges)
{
    const CString s = CString::FromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    EXPECT_EQ(s, "Gr\xFC\xDF" "e \x80");
    EXPECT_EQ(s.ToUtf8(), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
}
