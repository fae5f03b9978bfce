/*
 * Tests how a text object writes its description to an INI file: the quoted, escaped "Text" value
 * with its first number range turned into a placeholder, every key including the text-control pair
 * for each mode and inside a table, and a prompt's empty text. A last test creates a status object
 * by its class name. The IniFile helper holds a temporary path and reads back the key=value lines
 * after each write.
 */
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TextStatus.h"
#include "objects/TlObjList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace
{
// The keys of one written description, read back from its file.
class IniFile
{
public:
    // The process id keeps parallel test processes from sharing a file, and any leftover from an
    // earlier run is removed so Keys sees only what this test wrote.
    IniFile()
        : m_path(std::filesystem::temp_directory_path() /
                 ("text-ini-" + std::to_string(::getpid()) + ".ini"))
    {
        std::filesystem::remove(m_path);
    }
    ~IniFile() { std::filesystem::remove(m_path); }
    const char* Path() const { return m_path.c_str(); }
    std::map<std::string, std::string> Keys() const
    {
        std::map<std::string, std::string> keys;
        std::ifstream in(m_path);
        for (std::string line; std::getline(in, line);)
        {
            // Drops a trailing carriage return so files written with CRLF line ends compare equal
            // to the bare values.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const auto equals = line.find('=');
            // A line is a key only if it holds '=' and does not open with '[' as a section header
            // does; the key ends at the first '=', so a value may itself contain '=', and a
            // repeated key keeps its last value.
            if (equals != std::string::npos && line[0] != '[')
                keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return keys;
    }

private:
    std::filesystem::path m_path;
};

// Every object gets the same 400 by 100 frame, which is what the "Rect" key is expected to hold.
std::unique_ptr<CTextObj> MakeText(const char* text)
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = CRect(0, 0, 400, 100);
    object->SetPlainText(text);
    return object;
}
} // namespace

TEST(TextObjectIni, TextValueQuotesEscapesAndMarksTheFirstNumberRange)
{
    // Each number range is a half-open pair of byte offsets: in "No.0012" the range 3 to 7 covers
    // "0012", whose mask writes each digit as 9; in "Ab7-x" a capital becomes Z, a small letter z
    // and the dash stays.
    struct Case
    {
        const char* text;
        std::vector<std::pair<int, int>> ranges;
        const char* want;
    } cases[] = {
        {"A\nB", {}, "\"A\\nB\""},
        {"No.0012", {{3, 7}}, "\"No.{{Num,9999,0012,1}}\""},
        {"Lot Ab7-x", {{4, 9}}, "\"Lot {{Num,Zz9-z,Ab7-x,1}}\""},
        {"1,5 {{x}}", {}, "\"1\\,5 '{{'x'}}'\""},
        {"back\\slash", {}, "\"back\\\\slash\""},
        // Only the first range is a placeholder; a range past a paragraph
        // end counts that end as two bytes.
        {"A\nN12 N34", {{3, 5}, {7, 9}}, "\"A\\nN{{Num,99,12,1}} N34\""},
    };
    for (const auto& c : cases)
    {
        auto object = MakeText(c.text);
        object->m_ranges = c.ranges;
        EXPECT_EQ(std::string(object->DescriptionText().GetString()), c.want) << c.text;
    }
}

TEST(TextObjectIni, EveryKeyIsWrittenAndAnEmptyTextWritesNoTextKey)
{
    IniFile file;
    IniExportContext context;
    auto object = MakeText("");
    object->m_nAlignment = 2;
    object->m_nCharInterval = 12;
    object->m_nLineInterval = -3;
    object->m_nRotation = 90;
    object->m_nVerticalAlignment = 1;
    object->m_font.Underline = 1;
    ASSERT_TRUE(object->WriteIni(TRUE, file.Path(), "Text1", context));
    auto keys = file.Keys();
    // Uses count rather than operator[], which would insert an empty entry and hide the key's
    // absence.
    EXPECT_EQ(keys.count("Text"), 0u);
    EXPECT_EQ(keys["Alignment"], "2");
    EXPECT_EQ(keys["CharInterval"], "12");
    EXPECT_EQ(keys["LineInterval"], "-3");
    EXPECT_EQ(keys["Rotate"], "90");
    EXPECT_EQ(keys["VerticalAlignment"], "1");
    EXPECT_EQ(keys["Rect"], "0,0,400,100");
    CString font;
    // Builds the expected font value from the object's own font fields, so the check holds for
    // whatever face and size the default font has.
    font.Format("%s,0,%d,%d,1,0,%d,%d", object->m_font.lf.lfFaceName,
                object->m_font.IsBold() ? 1 : 0, object->m_font.IsItalic() ? 1 : 0,
                object->m_font.Size, object->m_font.GetEffectIndex());
    EXPECT_EQ(keys["Font"], font.GetString());

    object->SetPlainText("Serial");
    ASSERT_TRUE(object->WriteIni(TRUE, file.Path(), "Text1", context));
    EXPECT_EQ(file.Keys()["Text"], "\"Serial\"");
    EXPECT_FALSE(object->WriteIni(FALSE, file.Path(), "Text1", context));
}

// A prompt holds characters that read as nothing: its "Text" key is
// written, as two double quotes.
TEST(TextObjectIni, APromptWritesAnEmptyQuotedText)
{
    IniFile file;
    IniExportContext context;
    auto object = MakeText("Type the serial here");
    object->m_bPrompt = 1;
    ASSERT_TRUE(object->WriteIni(TRUE, file.Path(), "Text1", context));
    EXPECT_EQ(file.Keys()["Text"], "\"\"");
}

TEST(TextObjectIni, TextControlKeysForEveryModeAndInsideATable)
{
    // One row per text-control mode from 0 to 7, giving the expected TextControl and TextControl2
    // values.
    const char* want[8][2] = {{"1", "4"}, {"2", "5"}, {"0", "0"}, {"0", "2"},
                              {"0", "0"}, {"0", "3"}, {"0", "1"}, {"0", "1"}};
    IniFile file;
    IniExportContext context;
    // Only the table's address is used, as the owner that makes the text count as a cell.
    CTableObj table;
    for (int mode = 0; mode < 8; ++mode)
    {
        auto object = MakeText("x");
        object->SetTextControlMode(mode);
        ASSERT_TRUE(object->WriteIni(TRUE, file.Path(), "Text1", context));
        auto keys = file.Keys();
        EXPECT_EQ(keys["TextControl"], want[mode][0]) << "mode " << mode;
        EXPECT_EQ(keys["TextControl2"], want[mode][1]) << "mode " << mode;

        // In a table cell the first key is always 0.
        object->m_pOwner = &table;
        // Rewrites the same section and file, and the keys are read again from disk.
        ASSERT_TRUE(object->WriteIni(TRUE, file.Path(), "Text1", context));
        keys = file.Keys();
        EXPECT_EQ(keys["TextControl"], "0") << "mode " << mode;
        EXPECT_EQ(keys["TextControl2"], want[mode][1]) << "mode " << mode;
    }
}

TEST(TextStatus, IsCreatedByNameAndHoldsNothing)
{
    // Registers the label object classes before the lookup by name.
    EnsureLabelObjectClasses();
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CTextStatus"));
    EXPECT_NE(dynamic_cast<CTextStatus*>(made.get()), nullptr);
}
