/*
 * Exercises CCSVParser: splitting single lines with ParseLine, loading whole files with LoadFile
 * (header checks and skipped lines), reading cells by row, column or header name, and storing and
 * loading the parser as an archive record. Each test first writes its input to a temporary folder
 * through the fixture's File helper, so the parser always reads a real file. Message boxes are
 * scripted. Tests can then count and read any error text LoadFile shows instead of waiting on a
 * dialog. Rows are turned into std::vector<std::string> so gtest can compare and print them.
 */
#include "signal/CSVParser.h"
#include "signal/tests/RecordBytes.h"
#include "signal/testing/TempFolder.h"

#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

// Copies the array element by element so EXPECT_EQ can compare whole rows and print them on
// failure.
std::vector<std::string> Fields(const CStringArray& array)
{
    std::vector<std::string> fields;
    for (const CString& field : array)
        fields.push_back(field.str());
    return fields;
}

// Reads columns 0, 1, 2 and on until GetValue first returns false, so a row's length comes from
// the row itself, not the header width; a row with extra fields comes back whole.
std::vector<std::string> Row(const CCSVParser& parser, int row)
{
    std::vector<std::string> fields;
    CString value;
    for (int column = 0; parser.GetValue(row, column, value); ++column)
        fields.push_back(value.str());
    return fields;
}

class CSVParserTest : public testing::Test
{
protected:
    // Every call writes the same file name in the fixture's folder; each test here loads a path
    // before it writes the next one.
    std::string File(const std::string& contents)
    {
        return m_folder.Write("data.hydrosim", contents);
    }

    // The rows ParseLine gives for `contents`, one after the other.
    std::vector<std::vector<std::string>> ParseAll(const std::string& contents)
    {
        CStdioFile file(File(contents).c_str(), CFile::modeRead | CFile::typeText);
        CCSVParser parser;
        std::vector<std::vector<std::string>> rows;
        CStringArray fields;
        // ParseLine returns false at end of file, and blank lines never come out as rows, so the
        // loop collects only lines with content.
        while (parser.ParseLine(file, fields))
            rows.push_back(Fields(fields));
        // After the final false return the field array must be empty, so nothing of the last row
        // is left behind for a caller reading it after the loop.
        EXPECT_EQ(fields.GetSize(), 0);
        return rows;
    }

    TempFolder m_folder;
    // Captures message boxes for the fixture's lifetime; tests read Count() and Last() to see
    // which error, if any, LoadFile reported.
    ScriptedMessageBoxes m_boxes;
};

TEST_F(CSVParserTest, FieldsAreSplitTrimmedAndUnquoted)
{
    using V = std::vector<std::string>;
    // Each pair is one input line and its expected fields. Inside quotes a doubled quote gives one
    // quote. Quotes may open mid-field and join the text around them, so x"y,z"w is a single
    // field. An unclosed quote runs to the end of the line, and a trailing comma adds an empty
    // last field.
    const std::pair<std::string, V> cases[] = {
        {"a,b,c", V{"a", "b", "c"}},
        {"  a ,\tb  , c  ", V{"a", "b", "c"}},
        {"a,\"b,c\",d", V{"a", "b,c", "d"}},
        {"a,\"say \"\"hi\"\"\",d", V{"a", "say \"hi\"", "d"}},
        {"a,b,", V{"a", "b", ""}},
        {",", V{"", ""}},
        {"\"\"", V{""}},
        {"\"x\"y,z", V{"xy", "z"}},
        {"x\"y,z\"w", V{"xy,zw"}},
        {"\"open,to the end", V{"open,to the end"}},
        // The whole field is trimmed after unquoting, blanks inside quotes too.
        {"a, \" padded \" ,b", V{"a", "padded", "b"}},
        {"single", V{"single"}},
        {"d\xE9p\xF4t,\xB0", V{"d\xE9p\xF4t", "\xB0"}},
    };
    for (const auto& [line, expected] : cases)
    {
        SCOPED_TRACE(line);
        // A newline is appended so each case is read as one complete line.
        const auto rows = ParseAll(line + "\n");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], expected);
    }
}

TEST_F(CSVParserTest, BlankLinesAreSkippedAndLineEndsOfBothKindsRead)
{
    // Lines of only blanks or tabs count as blank, CRLF and LF endings give the same rows, and the
    // last row is read even without a line end.
    const auto rows = ParseAll("\n   \n1,2\r\n\t\r\n3,4\n\n5,6");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"5", "6"}));
    EXPECT_TRUE(ParseAll("").empty());
    EXPECT_TRUE(ParseAll(" \n\t\n").empty());
}

TEST_F(CSVParserTest, LoadsHeaderAndRows)
{
    CCSVParser parser;
    const std::string path = File("Time,Pressure,Expansion\n0,10,0.1\n\n1,20,0.2,extra\n");
    // Read a header, skip no lines, keep no skipped text; the blank line between the rows is
    // dropped, so two rows remain.
    EXPECT_TRUE(parser.LoadFile(path.c_str(), true, 0, nullptr));
    EXPECT_EQ(Fields(parser.GetHeader()),
              (std::vector<std::string>{"Time", "Pressure", "Expansion"}));
    ASSERT_EQ(parser.GetRowCount(), 2);
    EXPECT_EQ(Row(parser, 0), (std::vector<std::string>{"0", "10", "0.1"}));
    // A longer row keeps all its fields.
    EXPECT_EQ(Row(parser, 1), (std::vector<std::string>{"1", "20", "0.2", "extra"}));
    // A successful load shows no message.
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CSVParserTest, HeaderOnlyFileLoadsWithNoRows)
{
    CCSVParser parser;
    // With only the path given the header is still read: both names become the header and nothing
    // is left for rows.
    EXPECT_TRUE(parser.LoadFile(File("A,B\n\n").c_str()));
    EXPECT_EQ(parser.GetRowCount(), 0);
    EXPECT_EQ(parser.GetHeader().GetSize(), 2);
}

TEST_F(CSVParserTest, FileWithoutItsHeaderFailsAndWithoutHeaderFlagLoadsEmpty)
{
    CCSVParser parser;
    // Expecting a header, a file of only blank lines fails; with no header expected, an empty file
    // loads with zero rows, and neither case shows a message.
    EXPECT_FALSE(parser.LoadFile(File(" \n").c_str(), true, 0, nullptr));
    EXPECT_TRUE(parser.LoadFile(File("").c_str(), false, 0, nullptr));
    EXPECT_EQ(parser.GetRowCount(), 0);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CSVParserTest, ShortRowStopsTheLoadAndKeepsTheRowsBefore)
{
    CCSVParser parser;
    const std::string path = File("a,b,c\n1,2,3\n\n4,5\n6,7,8\n");
    // Row numbers count data rows from 0 after blank lines are dropped: 1,2,3 is row 0 and 4,5 is
    // row 1, whose 2 fields are fewer than the header's 3. The row before is kept and the row
    // after is never read.
    EXPECT_FALSE(parser.LoadFile(path.c_str(), true, 0, nullptr));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(),
              CString("Error loading data, the number of columns (2) extracted from "
                      "row 1 is less than the number of columns (3) in the header "
                      "row."));
    ASSERT_EQ(parser.GetRowCount(), 1);
    EXPECT_EQ(Row(parser, 0), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(CSVParserTest, WithoutHeaderRowsOfAnyLengthAreKept)
{
    CCSVParser parser;
    // Without a header no width is enforced, so rows of 3, 1 and 2 fields all load.
    EXPECT_TRUE(parser.LoadFile(File("1,2,3\n4\n5,6\n").c_str(), false, 0, nullptr));
    EXPECT_EQ(parser.GetRowCount(), 3);
    EXPECT_EQ(parser.GetHeader().GetSize(), 0);
    EXPECT_EQ(Row(parser, 1), (std::vector<std::string>{"4"}));
}

TEST_F(CSVParserTest, SkippedLinesAreKeptAsTheyStand)
{
    CCSVParser parser;
    CStringArray skipped;
    const std::string path = File("  title, \"quoted\"\n\nA,B\n1,2\n");
    // Two lines are skipped before the header and kept exactly as read, leading blanks and quotes
    // included. The blank second line is kept as an empty string rather than dropped.
    EXPECT_TRUE(parser.LoadFile(path.c_str(), true, 2, &skipped));
    EXPECT_EQ(Fields(skipped), (std::vector<std::string>{"  title, \"quoted\"", ""}));
    EXPECT_EQ(Fields(parser.GetHeader()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(parser.GetRowCount(), 1);

    // More lines to skip than the file has: nothing is left for the header.
    CStringArray all;
    // The file has only two lines, so both go into the skip array and the header read finds
    // nothing. With no header expected, skipping one of the two lines leaves one data row.
    EXPECT_FALSE(parser.LoadFile(File("x\ny\n").c_str(), true, 5, &all));
    EXPECT_EQ(all.GetSize(), 2);
    EXPECT_TRUE(parser.LoadFile(File("x\ny\n").c_str(), false, 1, nullptr));
    EXPECT_EQ(parser.GetRowCount(), 1);
}

TEST_F(CSVParserTest, LoadingEmptiesThePreviousContents)
{
    CCSVParser parser;
    ASSERT_TRUE(parser.LoadFile(File("A,B\n1,2\n3,4\n").c_str()));
    // The second load replaces header and rows rather than adding to them: two rows become one.
    ASSERT_TRUE(parser.LoadFile(File("C\n5\n").c_str()));
    EXPECT_EQ(Fields(parser.GetHeader()), (std::vector<std::string>{"C"}));
    EXPECT_EQ(parser.GetRowCount(), 1);
    parser.RemoveAll();
    EXPECT_EQ(parser.GetRowCount(), 0);
    EXPECT_EQ(parser.GetHeader().GetSize(), 0);
}

TEST_F(CSVParserTest, MissingFileShowsTheFileErrorAndEmptiesTheParser)
{
    CCSVParser parser;
    ASSERT_TRUE(parser.LoadFile(File("A\n1\n").c_str()));
    const std::string path = m_folder.Path("no such file.hydrosim");
    // The failed open shows one message that contains the path, and also clears the header and
    // rows left by the earlier load.
    EXPECT_FALSE(parser.LoadFile(path.c_str()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_NE(m_boxes.Last().Find(path.c_str()), -1) << m_boxes.Last().str();
    EXPECT_EQ(parser.GetRowCount(), 0);
    EXPECT_EQ(parser.GetHeader().GetSize(), 0);
}

TEST_F(CSVParserTest, ColumnLookupIgnoresCase)
{
    CCSVParser parser;
    // The fourth column repeats the second name in lower case, so lookups in any case stop at
    // column 1 and never reach column 3.
    ASSERT_TRUE(parser.LoadFile(File("Time,Pressure,D\xE9p\xF4t,pressure\n0,10,x,y\n").c_str()));
    EXPECT_EQ(parser.GetColumnIndex("Pressure"), 1);
    EXPECT_EQ(parser.GetColumnIndex("PRESSURE"), 1); // the first of equal names
    EXPECT_EQ(parser.GetColumnIndex("pressure"), 1);
    EXPECT_EQ(parser.GetColumnIndex("D\xC9P\xD4T"), 2); // accented capitals of the code page
    EXPECT_EQ(parser.GetColumnIndex("Stability"), -1);
    // FindColumn also matches a name given in another case.
    EXPECT_EQ(parser.FindColumn("time"), 0);
}

TEST_F(CSVParserTest, ValuesOutsideTheRowsAreRefused)
{
    CCSVParser parser;
    ASSERT_TRUE(parser.LoadFile(File("A,B\n1,2\n3,4,5\n").c_str()));
    // Every refused read must leave the output string untouched.
    CString value = "unchanged";
    // An unknown name gives -1, which GetValue refuses like any other column out of range.
    EXPECT_FALSE(parser.GetValue(0, parser.GetColumnIndex("missing"), value));
    EXPECT_FALSE(parser.GetValue(-1, 0, value));
    EXPECT_FALSE(parser.GetValue(2, 0, value));
    // Row 0 has only two fields, so column 2 is refused there; the limit follows each row, not the
    // header width.
    EXPECT_FALSE(parser.GetValue(0, 2, value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(parser.GetValue(1, 2, value)); // that row has a third field
    EXPECT_EQ(value, "5");
    EXPECT_TRUE(parser.GetCell(0, 1, value));
    EXPECT_EQ(value, "2");
}

// The stored record: 1, the header strings, the rows as tagged string arrays.
Bytes StoredParser()
{
    // These are the bytes the next test expects from storing the parser loaded from A,Bc with rows
    // {"1", ""} and {"x,y", "z"}. The class name is written only with the first row, and the
    // second row refers to it.
    return RecordBytes()
        .i(1)
        .w(2)
        .b(1)
        .text("A")
        .b(2)
        .text("Bc")
        .w(2)
        .w(0xFFFF)
        .w(0)
        .w(12)
        .text("CStringArray") // class index 1, row object 2
        .w(2)
        .b(1)
        .text("1")
        .b(0)
        .w(0x8001) // known class, row object 3
        .w(2)
        .b(3)
        .text("x,y")
        .b(1)
        .text("z");
}

TEST_F(CSVParserTest, StoresTheHeaderAndTheRowsAsTaggedObjects)
{
    CCSVParser withHeader;
    ASSERT_TRUE(withHeader.LoadFile(File("A,Bc\n1,\n\"x,y\",z\n").c_str(), true, 0, nullptr));
    // Storing must give exactly these bytes; any change to field order or row tagging changes the
    // record that LoadRecord reads back.
    EXPECT_EQ(StoreRecord(withHeader), StoredParser());
}

TEST_F(CSVParserTest, LoadsItsRecord)
{
    CCSVParser parser;
    ASSERT_TRUE(parser.LoadFile(File("old\n1\n2\n").c_str()));
    // 0 means LoadRecord left no bytes unread. The old file's contents are replaced, and the empty
    // second field comes back as an empty string.
    EXPECT_EQ(LoadRecord(parser, StoredParser()), 0u);
    EXPECT_EQ(Fields(parser.GetHeader()), (std::vector<std::string>{"A", "Bc"}));
    ASSERT_EQ(parser.GetRowCount(), 2);
    EXPECT_EQ(Row(parser, 0), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(Row(parser, 1), (std::vector<std::string>{"x,y", "z"}));
}

TEST_F(CSVParserTest, DamagedRecordsFailAndKeepTheParserAsItWas)
{
    // Shared start of each damaged record: the leading 1 and a one-name header; each case then
    // supplies the row count and rows.
    const Bytes rowsStart = RecordBytes().i(1).w(1).b(1).text("A");
    // One valid first row, class name included, for the cases whose damage comes after a row.
    const Bytes firstRow =
        RecordBytes().w(0xFFFF).w(0).w(12).text("CStringArray").w(1).b(1).text("1");
    struct Case
    {
        const char* what;
        Bytes record;
        int cause;
    };
    // Each record breaks at a different point and must fail with the listed archive cause.
    const Case cases[] = {
        {"a null row", RecordBytes().append(rowsStart).w(1).w(0), CArchiveException::badIndex},
        {"a row referring to the row before",
         RecordBytes().append(rowsStart).w(2).append(firstRow).w(0x0002),
         CArchiveException::badIndex},
        {"a row of another class",
         RecordBytes().append(rowsStart).w(1).w(0xFFFF).w(0).w(11).text("CDWordArray").w(0),
         CArchiveException::badClass},
        {"more rows than the stream holds", RecordBytes().append(rowsStart).w(500).append(firstRow),
         CArchiveException::endOfFile},
        {"a row cut short", RecordBytes().append(rowsStart).w(2).append(firstRow).w(0x8001).w(3),
         CArchiveException::endOfFile},
        {"a header count beyond the stream", RecordBytes().i(1).w(0xFFFF).i(0x10000000),
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCSVParser parser;
        ASSERT_TRUE(parser.LoadFile(File("H\nkept\n").c_str()));
        // Even when rows were read before the damage, the parser must keep the header and the
        // single row it loaded from the file.
        EXPECT_EQ(LoadFailureCause(parser, c.record), c.cause);
        EXPECT_EQ(Fields(parser.GetHeader()), (std::vector<std::string>{"H"}));
        ASSERT_EQ(parser.GetRowCount(), 1);
        EXPECT_EQ(Row(parser, 0), (std::vector<std::string>{"kept"}));
    }
}

} // namespace
