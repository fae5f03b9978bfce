/*
 * Tests CString: slicing that clamps its arguments, searching and editing, trimming, tokenizing,
 * and case mapping over the single-byte code page. It also covers formatting, raw buffer access,
 * embedded zero bytes and lookup of registered strings by number.
 */
#include "base/String.h"
#include "base/StringTable.h"

#include <gtest/gtest.h>

TEST(CString, SlicingClampsOutOfRangeArguments)
{
    const CString s("Corvane");
    EXPECT_EQ(s.Mid(3), "vane");
    EXPECT_EQ(s.Mid(3, 2), "va");
    // A negative start counts as 0, and a count past the end stops at the end. So Mid(-2, 3) reads
    // three characters from 0, and Mid(5, 100) takes the last two of seven.
    EXPECT_EQ(s.Mid(-2, 3), "Cor");
    EXPECT_EQ(s.Mid(5, 100), "ne");
    EXPECT_EQ(s.Mid(100), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(100), "Corvane");
    EXPECT_EQ(s.Right(4), "vane");
    EXPECT_EQ(s.Right(100), "Corvane");
}

TEST(CString, FindAndReplace)
{
    CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    // Find returns -1 when nothing is found, here when the search starts at 5, the string's
    // length.
    EXPECT_EQ(s.Find('.', 5), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    // Replace returns how many replacements it made. An empty search string replaces nothing and
    // returns 0.
    EXPECT_EQ(s.Replace(".", "::"), 2);
    EXPECT_EQ(s, "a::b::c");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace(':', '-'), 4);
    EXPECT_EQ(s.Remove('-'), 4);
    EXPECT_EQ(s, "abc");
    s.Insert(1, "XY");
    // An insert position past the end appends. Delete stops at the end: deleting 10 characters
    // from index 4 of the four-character "abc!" removes nothing.
    s.Insert(100, '!');
    EXPECT_EQ(s, "aXYbc!");
    s.Delete(1, 2);
    s.Delete(4, 10);
    EXPECT_EQ(s, "abc!");
}

TEST(CString, TrimAndSpan)
{
    CString s("  \t value \r\n");
    EXPECT_EQ(s.Trim(), "value");
    CString q("\"quoted\"");
    EXPECT_EQ(q.Trim('"'), "quoted");
    EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), "123");
    EXPECT_EQ(CString("abc;def").SpanExcluding(";,"), "abc");
}

TEST(CString, TokenizeSkipsEmptyTokens)
{
    const CString s(";;one;two;;three");
    int pos = 0;
    std::vector<std::string> tokens;
    // Tokenize skips leading and repeated separators and sets pos to -1 once no token is left.
    // That ends the loop before the final empty result is kept.
    for (CString t = s.Tokenize(";", pos); pos != -1; t = s.Tokenize(";", pos))
        tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(CString, CaseMappingCoversTheCodePage)
{
    // e acute, s caron, oe ligature, y diaeresis; the multiplication sign and
    // sharp s have no other case.
    CString s("r\xE9sum\xE9 \x9A\x9C\xFF \xF7\xDF");
    s.MakeUpper();
    EXPECT_EQ(s, "R\xC9SUM\xC9 \x8A\x8C\x9F \xF7\xDF");
    s.MakeLower();
    EXPECT_EQ(s, "r\xE9sum\xE9 \x9A\x9C\xFF \xF7\xDF");
    // CompareNoCase folds the code page's accented letters as well, so these two match. It returns
    // a negative value when the first string sorts first.
    EXPECT_EQ(CString("\xC9t\xE9").CompareNoCase("\xE9T\xC9"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // Bytes above 0x7F sort after ASCII, as unsigned bytes.
    EXPECT_LT(CString("z").Compare("\xE9"), 0);
}

TEST(CString, FormatAndBuffer)
{
    CString s;
    s.Format("%s-%05d-%.2f", "CRV", 42, 1.5);
    EXPECT_EQ(s, "CRV-00042-1.50");
    s.AppendFormat("/%c", 'x');
    EXPECT_EQ(s, "CRV-00042-1.50/x");
    CString big;
    // Format grows past any fixed buffer, here to 5000 characters.
    big.Format("%s", std::string(5000, 'a').c_str());
    EXPECT_EQ(big.GetLength(), 5000);

    CString b;
    char* p = b.GetBuffer(10);
    std::strcpy(p, "abc");
    // ReleaseBuffer with no length measures up to the first zero byte, giving 3. Given a length,
    // as after GetBufferSetLength(2), it uses that length instead.
    b.ReleaseBuffer();
    EXPECT_EQ(b, "abc");
    EXPECT_EQ(b.GetLength(), 3);
    p = b.GetBufferSetLength(2);
    b.ReleaseBuffer(2);
    EXPECT_EQ(b, "ab");
}

TEST(CString, HoldsEmbeddedBytesAndConcatenates)
{
    CString s("ab", 2);
    // An appended zero byte is kept and counted: a, b, zero, c gives a length of 4.
    s += '\0';
    s += "c";
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(CString("x") + "y" + 'z' + CString("!"), "xyz!");
    EXPECT_EQ(CString('-', 3), "---");
}

TEST(CString, LoadsRegisteredStrings)
{
    AfxRegisterStrings({{10000, "Not Selected"}});
    CString s;
    EXPECT_TRUE(s.LoadString(10000));
    EXPECT_EQ(s, "Not Selected");
    // A number that is not registered makes LoadString return false and leaves the string empty.
    EXPECT_FALSE(s.LoadString(123456));
    EXPECT_TRUE(s.IsEmpty());
}
