/*
 * Checks the INI-file profile functions against one sample file, which is written into a temporary
 * configuration folder before each test. It covers reading strings, section lists, key lists and
 * numbers, and rewriting a file while every untouched line stays as it was. It also covers path
 * resolution, line endings and code pages, and the win.ini forms that take no file name. Bare file
 * names resolve into m_home.Folder().
 */
#include "registry/Profile.h"

#include "registry/testing/TempConfigHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// The sample holds the cases that reads depend on: spaces around '=', double, single and unmatched
// quotes, a value that itself contains '=', signed and partly numeric text, and an empty value. It
// also holds a second key that differs only in case and a later [settings] section that reads
// never reach, because the first match wins.
const std::string kFile = "; settings of the label server\n"
                          "[Settings]\n"
                          "BaseColor = 12632256\n"
                          "Printer=\"Label Printer 1\"\n"
                          "Single='quoted'\n"
                          "Odd=\"open\n"
                          "Equation=a=b\n"
                          "Negative=-7\n"
                          "Plus=+5\n"
                          "Lead=12abc\n"
                          "Word=abc\n"
                          "Empty=\n"
                          "Quoted9=\"9\"\n"
                          "basecolor=duplicate\n"
                          "\n"
                          "[Other]\n"
                          "Key=other\n"
                          "[settings]\n"
                          "Late=second section of the same name\n";

class ProfileTest : public testing::Test
{
protected:
    // Every test starts from a fresh copy of kFile, so writes made in one test never show in
    // another.
    void SetUp() override { TempConfigHome::WriteFile(m_home.Folder() + "/Qlab.ini", kFile); }

    TempConfigHome m_home;
};

// One read case: the arguments passed, the buffer size, the bytes expected from the buffer's
// start, and the count returned.
struct StringCase
{
    const char* section;
    const char* key;
    const char* defaultValue;
    DWORD size;
    std::string expected; // the buffer's contents up to its last zero
    // Characters copied, not counting the terminating zero; for a list, the single zeros count but
    // the list's final zero does not, e.g. "Settings\0Other\0\0" gives 9 + 6 = 15.
    DWORD result;
};

TEST_F(ProfileTest, ReadingStrings)
{
    using namespace std::string_literals;
    // The cases pin down the parsing rules. Quotes are stripped only when matched, so Odd keeps
    // its opening quote and returns 5. The value splits at the first '=' only. An existing empty
    // value wins over the default. The default loses trailing blanks, so "dflt  \t" gives 4.
    // Listing ignores the default altogether.
    const std::vector<StringCase> cases = {
        {"Settings", "BaseColor", "x", 64, "12632256\0"s, 8},
        {"SETTINGS", "basecolor", "x", 64, "12632256\0"s, 8},
        {"Settings", "Printer", "", 64, "Label Printer 1\0"s, 15},
        {"Settings", "Single", "", 64, "quoted\0"s, 6},
        {"Settings", "Odd", "", 64, "\"open\0"s, 5},
        {"Settings", "Equation", "", 64, "a=b\0"s, 3},
        {"Settings", "Empty", "dflt", 64, "\0"s, 0},
        {"Settings", "Missing", "dflt  \t", 64, "dflt\0"s, 4},
        {"Settings", "Missing", nullptr, 64, "\0"s, 0},
        {"Nowhere", "Key", "dflt", 64, "dflt\0"s, 4},
        {"Settings", "Late", "dflt", 64, "dflt\0"s, 4},
        {"Settings", "Printer", "", 6, "Label\0"s, 5},
        {"Settings", "Printer", "", 1, "\0"s, 0},
        {nullptr, nullptr, "", 64, "Settings\0Other\0\0"s, 15},
        {nullptr, nullptr, "", 12, "Settings\0O\0\0"s, 10},
        {"Other", nullptr, "", 64, "Key\0\0"s, 4},
        {"Nowhere", nullptr, "dflt", 64, "\0\0"s, 0},
        {"Settings", nullptr, "", 18, "BaseColor\0Printe\0\0"s, 16},
    };
    for (const StringCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + " / " +
                     (c.key ? c.key : "(null)") + " size " + std::to_string(c.size));
        // One byte more than the size, filled with '#', so the last check catches any write past
        // the size given.
        std::vector<char> buffer(c.size + 1, '#');
        const DWORD result = GetPrivateProfileString(c.section, c.key, c.defaultValue,
                                                     buffer.data(), c.size, "Qlab.ini");
        // On truncation the count falls short of the size. Printer with size 6 keeps "Label" plus
        // a zero and returns 5. The section list with size 12 fits "Settings\0", then "O" and two
        // zeros, and returns 10. The key list with size 18 likewise returns 16.
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected);
        EXPECT_EQ(buffer[c.size], '#') << "nothing is written past the buffer";
    }
    // A null buffer gives 0 even when a nonzero size is passed.
    EXPECT_EQ(GetPrivateProfileString("Settings", "Printer", "", nullptr, 10, "Qlab.ini"), 0u);
}

TEST_F(ProfileTest, ReadingNumbers)
{
    // Lead reads only its leading digits, 12, and Word reads 0 rather than the default; only a
    // missing key or an empty value gives 99. Negative wraps to 4294967289 as a UINT, and the
    // quotes around 9 are removed before parsing.
    const std::vector<std::pair<const char*, UINT>> cases = {
        {"BaseColor", 12632256u},
        {"Negative", static_cast<UINT>(-7)},
        {"Plus", 5u},
        {"Lead", 12u},
        {"Word", 0u},
        {"Empty", 99u},
        {"Missing", 99u},
        {"Quoted9", 9u},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(GetPrivateProfileInt("Settings", key, 99, "Qlab.ini"), expected) << key;
    EXPECT_EQ(GetPrivateProfileInt("Settings", "BaseColor", 99, "absent.ini"), 99u);
}

TEST_F(ProfileTest, WritingKeepsTheRestOfTheFile)
{
    const std::string ini = m_home.Folder() + "/Qlab.ini";
    // Section and key match case-insensitively, and the line is rewritten in place as
    // "Printer=Label 2", keeping the file's spelling and dropping the quotes.
    ASSERT_TRUE(WritePrivateProfileString("settings", "printer", "Label 2", "Qlab.ini"));
    // The new key goes after the last line of the first [Settings] section, ahead of its blank
    // line, and not into the later [settings].
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Caption", "Tagkit", "Qlab.ini"));
    // A new section is appended after a blank line.
    ASSERT_TRUE(WritePrivateProfileString("New Section", "A", "1", "Qlab.ini"));
    // A null key removes the whole section together with its lines.
    ASSERT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, "Qlab.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Word", nullptr, "Qlab.ini"));
    // Deleting an absent key succeeds and leaves the file unchanged.
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Nothing", nullptr, "Qlab.ini"));
    // The expected text is kFile edited the same way, so every other line, including the comment
    // and the spaces in "BaseColor = 12632256", must stay byte for byte.
    std::string expected = kFile;
    auto replace = [&](const std::string& from, const std::string& to)
    { expected.replace(expected.find(from), from.size(), to); };
    replace("Printer=\"Label Printer 1\"\n", "Printer=Label 2\n");
    replace("Word=abc\n", "");
    replace("basecolor=duplicate\n", "basecolor=duplicate\nCaption=Tagkit\n");
    replace("[Other]\nKey=other\n", "");
    expected += "\n[New Section]\nA=1\n";
    EXPECT_EQ(TempConfigHome::ReadFile(ini), expected);

    char text[32];
    GetPrivateProfileString("Settings", "Printer", "", text, sizeof text, "Qlab.ini");
    EXPECT_STREQ(text, "Label 2");
}

TEST_F(ProfileTest, FilesAndPaths)
{
    // Deleting from a file that does not exist succeeds and makes no file.
    EXPECT_TRUE(WritePrivateProfileString("S", "K", nullptr, "none.ini"));
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, "none.ini"));
    EXPECT_FALSE(std::filesystem::exists(m_home.Folder() + "/none.ini"));
    // With both section and key null, the call also succeeds.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "none.ini"));
    // A key without a section is refused.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "v", "none.ini"));

    // A path is used as given, with backslashes read as slashes.
    std::string windowsPath = m_home.Root() + "\\elsewhere.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", windowsPath.c_str()));
    EXPECT_EQ(TempConfigHome::ReadFile(m_home.Root() + "/elsewhere.ini"), "[S]\nK=v\n");
    // A bare name resolves into the home folder.
    EXPECT_EQ(ResolveProfilePath("win.ini"), m_home.Folder() + "/win.ini");

    // Texts that would not read back as written are refused.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "two\nlines", "x.ini"));
    // An '=' in a key would split it at the wrong place when read back.
    EXPECT_FALSE(WritePrivateProfileString("S", "a=b", "v", "x.ini"));
    // A ']' would end the section header early.
    EXPECT_FALSE(WritePrivateProfileString("S]", "K", "v", "x.ini"));
    // A leading ';' would turn the line into a comment.
    EXPECT_FALSE(WritePrivateProfileString("S", ";K", "v", "x.ini"));
}

TEST_F(ProfileTest, LineEndsAndCodePages)
{
    const std::string ini = m_home.Folder() + "/crlf.ini";
    // A CRLF file holding a single Windows-1252 byte, not UTF-8.
    TempConfigHome::WriteFile(ini, "[A]\r\nName=caf\xE9\r\n");
    char text[32];
    GetPrivateProfileString("A", "Name", "", text, sizeof text, "crlf.ini");
    EXPECT_STREQ(text, "caf\xE9") << "a file in the Windows code page reads as such";
    // After any write, the whole file is stored as UTF-8 and keeps its CRLF endings, while reads
    // still return the Windows code page bytes.
    ASSERT_TRUE(WritePrivateProfileString("A", "Other", "\xE9t\xE9", "crlf.ini"));
    EXPECT_EQ(TempConfigHome::ReadFile(ini),
              "[A]\r\nName=caf\xC3\xA9\r\nOther=\xC3\xA9t\xC3\xA9\r\n");
    GetPrivateProfileString("A", "Other", "", text, sizeof text, "crlf.ini");
    EXPECT_STREQ(text, "\xE9t\xE9");

    // Mixed line ends stay as they were; new lines end like the first line.
    TempConfigHome::WriteFile(ini, "[A]\nName=x\r\nStray=\r\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "Other", "y", "crlf.ini"));
    EXPECT_EQ(TempConfigHome::ReadFile(ini), "[A]\nName=x\r\nStray=\r\r\nOther=y\n");
}

TEST_F(ProfileTest, WinIniGlobals)
{
    // Before any write, win.ini does not exist, so the default comes back.
    EXPECT_EQ(GetProfileInt("CRQDFilter", "WBBlue", 300), 300);
    ASSERT_TRUE(WriteProfileString("CRQDFilter", "WBBlue", "280"));
    EXPECT_EQ(GetProfileInt("CRQDFilter", "WBBlue", 300), 280);
    char text[8];
    // Returns 1, the length of the default ","; since reading never writes, win.ini afterwards
    // holds only the one written section.
    EXPECT_EQ(GetProfileString("windows", "device", ",", text, sizeof text), 1u);
    EXPECT_STREQ(text, ",");
    EXPECT_EQ(TempConfigHome::ReadFile(m_home.Folder() + "/win.ini"), "[CRQDFilter]\nWBBlue=280\n");
}

} // namespace
