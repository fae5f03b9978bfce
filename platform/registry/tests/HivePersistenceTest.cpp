/*
 * Checks that the user hive reaches its file as registry editor text and comes back from it
 * exactly. The cases are value encodings, code page conversion, files from other editors, damaged
 * or hostile files, leftover temporaries, other processes writing the same file, transactions and
 * a hive that cannot be saved. Each test works in the fixture's own TempConfigHome. UseHiveFile
 * and ReloadFromFile replace that home, so the next registry call loads the file as a newly
 * started program would. ChildProcess supplies the second process for the sharing tests.
 */
#include "registry/Registry.h"

#include "base/AnsiCodePage.h"
#include "registry/HiveDamageNotice.h"
#include "registry/RegistryTransaction.h"
#include "registry/testing/TempConfigHome.h"
#include "registry/tests/ChildProcess.h"
#include "registry/tests/RegistryTestUtil.h"

#include "base/testing/KillBetweenSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace
{

// Every file the hive writes starts with this header line and a blank line.
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

class HivePersistenceTest : public testing::Test
{
protected:
    // Starts afresh on a copy of the hive file, as a new process would.
    void ReloadFromFile()
    {
        // The bytes must be read before reset, because the old home's destructor deletes its
        // folder with the hive in it.
        const std::string bytes = TempConfigHome::ReadFile(m_home->HivePath());
        // Resetting before making the new home lets the old destructor restore XDG_CONFIG_HOME
        // first. If the new home were built first, it would save the old temporary path as the
        // previous value. The old destructor would then point the variable away from the new
        // folder.
        m_home.reset();
        m_home = std::make_unique<TempConfigHome>();
        TempConfigHome::WriteFile(m_home->HivePath(), bytes);
    }
    void UseHiveFile(const std::string& bytes)
    {
        m_home.reset();
        m_home = std::make_unique<TempConfigHome>();
        TempConfigHome::WriteFile(m_home->HivePath(), bytes);
    }
    std::string HiveText() const { return TempConfigHome::ReadFile(m_home->HivePath()); }
    // Gives null instead of the error code, so tests can assert on the handle alone.
    static HKEY Open(const char* path)
    {
        HKEY key = nullptr;
        return RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS
                   ? key
                   : nullptr;
    }

    std::unique_ptr<TempConfigHome> m_home = std::make_unique<TempConfigHome>();
};

TEST_F(HivePersistenceTest, WritesRegistryEditorTextInUtf8)
{
    // The key sits three levels deep, and the expected text below shows that each ancestor gets
    // its own header even with no values.
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\ZEM\\Corvane");
    ASSERT_EQ(SetString(key, "Data Directory", "C:\\Data\\ \"quoted\" caf\xE9"), ERROR_SUCCESS);
    // Worked number: 30 is written as eight lowercase hex digits, dword:0000001e.
    ASSERT_EQ(SetDword(key, "ConnectionType", 30), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, nullptr, "default"), ERROR_SUCCESS);
    const BYTE bytes[] = {0x00, 0x7F, 0xFF};
    ASSERT_EQ(RegSetValueEx(key, "Bytes", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    // The five bytes include the literal's terminator. Each of the five characters becomes two
    // little-endian bytes, so the expected hex(2) line has ten bytes.
    ASSERT_EQ(
        RegSetValueEx(key, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%A%\xE9"), 5),
        ERROR_SUCCESS);
    // Five bytes of two strings plus the list terminator likewise become ten bytes of hex(7).
    ASSERT_EQ(
        RegSetValueEx(key, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b\0"), 5),
        ERROR_SUCCESS);
    RegCloseKey(CreateKey(key, "Empty"));
    RegCloseKey(key);

    // Values appear in the order they were written, the default value appears as @, and each key's
    // block ends with a blank line.
    EXPECT_EQ(HiveText(), kHeader +
                              "[HKEY_CURRENT_USER\\Software]\n\n"
                              "[HKEY_CURRENT_USER\\Software\\ZEM]\n\n"
                              "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane]\n"
                              "\"Data Directory\"=\"C:\\\\Data\\\\ \\\"quoted\\\" caf\xC3\xA9\"\n"
                              "\"ConnectionType\"=dword:0000001e\n"
                              "@=\"default\"\n"
                              "\"Bytes\"=hex:00,7f,ff\n"
                              "\"Path\"=hex(2):25,00,41,00,25,00,e9,00,00,00\n"
                              "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Empty]\n\n");
}

TEST_F(HivePersistenceTest, AKilledWriterLeavesTheOldOrTheNewSettingsWhole)
{
    killbetweensteps::ExpectOldOrNewWholeAfterEveryStep(
        m_home->HivePath(),
        kHeader + "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane]\n\"Unit\"=\"mm\"\n\n",
        []
        {
            // The write changes Unit from mm to inch. A failed write throws, so it reaches the
            // helper as a failure instead of passing silently.
            HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\ZEM\\Corvane");
            const LONG set = SetString(key, "Unit", "inch");
            RegCloseKey(key);
            if (set != ERROR_SUCCESS)
                throw std::runtime_error("the setting was not written");
        });
}

TEST_F(HivePersistenceTest, EveryKindOfValueReadsBackExactly)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Kinds");
    std::vector<BYTE> big(1000);
    // Multiplying by 7 and truncating to a byte gives varied bytes, for example i = 40 gives 280,
    // stored as 24.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    const std::string lines = "first line\r\nsecond \"line\"\\";
    const BYTE odd[] = {1, 2, 3};
    const BYTE qword[] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(RegSetValueEx(key, "Big", 0, REG_BINARY, big.data(), 1000), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "Lines", lines), ERROR_SUCCESS);
    // A three-byte REG_DWORD keeps its three bytes and its type after reloading, as the checks
    // below show.
    ASSERT_EQ(RegSetValueEx(key, "ShortDword", 0, REG_DWORD, odd, 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Q", 0, REG_QWORD, qword, 8), ERROR_SUCCESS);
    // Quotes, a backslash and equals signs in the name must survive the escaping of value names.
    ASSERT_EQ(SetString(key, "Name \"with\" \\ and = signs", "\x80\x81\xFF"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "Empty", ""), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string text = HiveText();
    EXPECT_THAT(text, HasSubstr("\"Lines\"=hex(1):")) << "a line break cannot stand in quotes";
    EXPECT_THAT(text, HasSubstr("\"Q\"=hex(b):01,02"));

    ReloadFromFile();
    key = Open("Software\\Kinds");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Query(key, "Big").data, big);
    EXPECT_EQ(Query(key, "Lines").Text(), lines);
    EXPECT_EQ(Query(key, "Lines").type, REG_SZ);
    EXPECT_EQ(Query(key, "ShortDword").data, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(Query(key, "ShortDword").type, REG_DWORD);
    EXPECT_EQ(Query(key, "Q").type, REG_QWORD);
    EXPECT_EQ(Query(key, "Name \"with\" \\ and = signs").Text(), "\x80\x81\xFF");
    // An empty string reads back as its single terminating zero byte.
    EXPECT_EQ(Query(key, "Empty").data, (std::vector<BYTE>{0}));
    RegCloseKey(key);
}

// A string value holds any character: the file's UTF-8 reaches a program
// that works in code page 932 as that code page's text, whatever it
// writes goes to the file as UTF-8, and a Windows-1252 program reads the
// characters it lacks as '?'.
TEST_F(HivePersistenceTest, StringValuesReachEachProgramInItsCodePage)
{
    // 山田太郎 in UTF-8 and in code page 932, and 山本 in code page 932.
    const std::string yamadaUtf8 = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";
    const std::string yamada932 = "\x8E\x52\x93\x63\x91\xBE\x98\x59";
    const std::string yamamoto932 = "\x8E\x52\x96\x7B";
    struct Western
    {
        // The destructor puts the Western code page back even when an ASSERT leaves the test
        // early, so later tests are not left in code page 932.
        ~Western() { AnsiCodePage::Set(AnsiCodePage::kWestern); }
    } western;
    UseHiveFile(kHeader + "[HKEY_CURRENT_USER\\Software\\Shop]\n\"UserName\"=\"" + yamadaUtf8 +
                "\"\n\"Names\"=hex(7):71,5c,2c,67,00,00,00,00\n\n");
    struct CodePage
    {
        int codePage;
        std::string name;
        std::string names;
    };
    for (const CodePage& c : {CodePage{AnsiCodePage::kJapanese, yamada932, yamamoto932},
                              CodePage{AnsiCodePage::kWestern, "????", "??"}})
    {
        ASSERT_TRUE(AnsiCodePage::Set(c.codePage));
        HKEY key = Open("Software\\Shop");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(Query(key, "UserName").Text(), c.name) << c.codePage;
        const std::vector<BYTE> names = Query(key, "Names").data;
        // A multi-string reads back as its one converted string, followed by that string's
        // terminator and the list's terminator.
        EXPECT_EQ(std::string(names.begin(), names.end()), c.names + std::string(2, '\0'))
            << c.codePage;
        DWORD longest = 0;
        ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, &longest, nullptr, nullptr),
                  ERROR_SUCCESS);
        // The longest value length is measured in the current code page, terminator included.
        // UserName is the longest in both cases: 8 + 1 = 9 bytes in 932 and 4 + 1 = 5 in Western.
        // Names gives only 6 and 4 bytes.
        EXPECT_EQ(longest, c.name.size() + 1) << c.codePage;
        RegCloseKey(key);
    }
    ASSERT_TRUE(AnsiCodePage::Set(AnsiCodePage::kJapanese));
    HKEY key = Open("Software\\Shop");
    // The text is written while code page 932 is current.
    ASSERT_EQ(SetString(key, "Written", (yamada932 + "\x82\xA0").c_str()), ERROR_SUCCESS);
    RegCloseKey(key);
    // Switching back before reading shows that the file holds UTF-8, whatever code page the writer
    // used.
    AnsiCodePage::Set(AnsiCodePage::kWestern);
    EXPECT_THAT(HiveText(), HasSubstr("\"Written\"=\"" + yamadaUtf8 + "\xE3\x81\x82\"\n"));
    EXPECT_THAT(HiveText(), HasSubstr("\"UserName\"=\"" + yamadaUtf8 + "\"\n"));
}

TEST_F(HivePersistenceTest, ReadsFilesFromOtherEditors)
{
    // CRLF lines, a byte order mark, comments, a continued hex line, removals,
    // blanks around '=' and a string saved in the Windows code page.
    UseHiveFile("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                "; a comment\r\n"
                "[HKEY_CURRENT_USER\\Software\\Edited]\r\n"
                "\"Bin\"=hex:01,02,\\\r\n"
                "  03,04\r\n"
                "\"Gone\"=\"x\"\r\n"
                "\"Gone\"=-\r\n"
                "\"Spaced\" = \"yes\"\r\n"
                "\"Ansi\"=\"caf\xE9\"\r\n\r\n"
                "[HKEY_CURRENT_USER\\Software\\Edited\\Old]\r\n"
                "[-HKEY_CURRENT_USER\\Software\\Edited\\Old]\r\n");
    HKEY key = Open("Software\\Edited");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Query(key, "Bin").data, (std::vector<BYTE>{1, 2, 3, 4}));
    // The value was set and then removed by the =- line, so it reads as missing.
    EXPECT_EQ(Query(key, "Gone").result, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(key, "Spaced").Text(), "yes");
    // The byte that is not UTF-8 is taken as Windows code page text and reaches this Western
    // program unchanged.
    EXPECT_EQ(Query(key, "Ansi").Text(), "caf\xE9");
    // The Old key is created and then deleted by the [-...] line, so none is left.
    EXPECT_TRUE(SubkeyNames(key).empty());
    RegCloseKey(key);

    // A file saved as UTF-16 with its byte order mark, as the registry editor writes it.
    std::string utf16 = "\xFF\xFE";
    // Appending a zero after each ASCII byte makes the little-endian UTF-16 that the FF FE mark
    // announces.
    for (const char c : std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_CURRENT_USER\\Software\\Wide]\r\n\"A\"=\"b\"\r\n"))
    {
        utf16 += c;
        utf16 += '\0';
    }
    UseHiveFile(utf16);
    key = Open("Software\\Wide");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Query(key, "A").Text(), "b");
    RegCloseKey(key);
}

TEST_F(HivePersistenceTest, DamagedFileLoadsWhatItCanAndIsKept)
{
    // Only Kept and the Also key survive. The value before any key is dropped, and so are the bad
    // hex, the unclosed quote and the nine-digit dword. The garbage line, the HKEY_USERS key and
    // the unclosed bracket go too, along with the hex line cut at the end of the file.
    const std::string damaged = std::string("Windows Registry Editor Version 5.00\n\n"
                                            "\"Orphan\"=\"value before any key\"\n"
                                            "[HKEY_CURRENT_USER\\Software\\Good]\n"
                                            "\"Kept\"=\"yes\"\n"
                                            "\"Bad hex\"=hex:zz,01\n"
                                            "\"Unclosed\"=\"no end\n"
                                            "\"Number\"=dword:123456789\n") +
                                std::string("garbage \x01\x02\x00\xFF line\n", 18) +
                                "[HKEY_USERS\\Elsewhere]\n"
                                "\"Foreign\"=\"x\"\n"
                                "[HKEY_CURRENT_USER\\Software\\Good\\Deeper\n"
                                "[HKEY_CURRENT_USER\\Software\\Good\\Also]\n"
                                "\"Kept too\"=dword:00000002\n"
                                "\"Cut\"=hex:01,\\\n";
    UseHiveFile(damaged);
    HKEY key = Open("Software\\Good");
    ASSERT_NE(key, nullptr);
    EXPECT_THAT(ValueNames(key), ElementsAre("Kept"));
    EXPECT_THAT(SubkeyNames(key), ElementsAre("Also"));
    HKEY also = Open("Software\\Good\\Also");
    ASSERT_NE(also, nullptr);
    EXPECT_EQ(Query(also, "Kept too").data, (std::vector<BYTE>{2, 0, 0, 0}));
    RegCloseKey(also);

    // The damaged file is kept aside as soon as it is found, and the user is
    // told once where.
    const std::string kept = m_home->HivePath() + ".damaged";
    EXPECT_EQ(TempConfigHome::ReadFile(kept), damaged);
    const std::string notice = TakeUserHiveDamageNotice();
    EXPECT_THAT(notice, HasSubstr("'" + m_home->HivePath() + "' was damaged"));
    EXPECT_THAT(notice, HasSubstr("reset to their defaults"));
    EXPECT_THAT(notice, HasSubstr("kept as '" + kept + "'"));
    EXPECT_EQ(TakeUserHiveDamageNotice(), "");
    // A later successful write must not overwrite the kept copy, add a second one or report the
    // damage again.
    ASSERT_EQ(SetDword(key, "New", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(TempConfigHome::ReadFile(kept), damaged);
    EXPECT_FALSE(std::filesystem::exists(kept + "-1"));
    EXPECT_EQ(TakeUserHiveDamageNotice(), "");
    // The value written after the damage reaches the file next to the values that survived.
    ReloadFromFile();
    key = Open("Software\\Good");
    ASSERT_NE(key, nullptr);
    EXPECT_THAT(ValueNames(key), ElementsAre("Kept", "New"));
    RegCloseKey(key);
}

// Something other than a regular file in the hive's place (a FIFO would
// hang the start in open() waiting for a writer) is refused like a damaged
// file: set aside, reported, and replaced by the first write.
TEST_F(HivePersistenceTest, HiveThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    // Clears any notice left over from an earlier test, so the check below sees only this one.
    TakeUserHiveDamageNotice();
    std::filesystem::create_directories(m_home->Folder());
    ASSERT_EQ(::mkfifo(m_home->HivePath().c_str(), 0600), 0);
    // The FIFO is refused, so the hive is empty and even Software cannot be opened.
    EXPECT_EQ(Open("Software"), nullptr);
    EXPECT_THAT(TakeUserHiveDamageNotice(), HasSubstr("not a regular file"));
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\After");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(SetDword(key, "write", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_home->HivePath()));
    EXPECT_TRUE(std::filesystem::is_fifo(m_home->HivePath() + ".damaged"));
    EXPECT_THAT(HiveText(), HasSubstr("\"write\"=dword:00000001"));
}

// A settings file that is a loop of symbolic links cannot even be looked
// at; it is reported like a damaged file, not taken for a missing one, and
// the first write puts a real file in its place.
TEST_F(HivePersistenceTest, HiveThatIsALoopOfLinksIsReportedAndReplaced)
{
    TakeUserHiveDamageNotice();
    std::filesystem::create_directories(m_home->Folder());
    // The relative link points at its own name, so it is a loop of one link.
    std::filesystem::create_symlink("HKCU.reg", m_home->HivePath());
    EXPECT_EQ(Open("Software"), nullptr);
    const std::string notice = TakeUserHiveDamageNotice();
    EXPECT_THAT(notice, HasSubstr("'" + m_home->HivePath() + "' was damaged"));
    EXPECT_THAT(notice, HasSubstr("symbolic links"));
    EXPECT_EQ(TakeUserHiveDamageNotice(), "");
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\After");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(SetDword(key, "write", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_home->HivePath()));
    EXPECT_TRUE(std::filesystem::is_symlink(m_home->HivePath() + ".damaged"));
    EXPECT_THAT(HiveText(), HasSubstr("\"write\"=dword:00000001"));
    EXPECT_EQ(TakeUserHiveDamageNotice(), "");
}

// Writers never leave temporaries behind; one left by a writer that was
// killed is removed by the next write, which holds the file's lock, while
// files that merely look alike stay.
TEST_F(HivePersistenceTest, WritesLeaveNoTemporariesAndRemoveStaleOnes)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Tidy");
    ASSERT_NE(key, nullptr);
    for (DWORD i = 0; i < 5; ++i)
        ASSERT_EQ(SetDword(key, "n", i), ERROR_SUCCESS);
    const auto names = [&]
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_home->Folder()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_THAT(names(), ElementsAre("HKCU.reg"));

    // Only the two names with exactly six letters or digits after "HKCU.reg." count as stale
    // temporaries. A seventh character, a dash, the .damaged copy and another file's name all
    // stay, as the expected listing shows.
    for (const char* name : {"HKCU.reg.a1B2c3", "HKCU.reg.zzzzzz", "HKCU.reg.damaged",
                             "HKCU.reg.a1B2c3d", "HKCU.reg.a1-2c3", "other.ini.a1B2c3"})
        TempConfigHome::WriteFile(m_home->Folder() + "/" + name, "left over");
    ASSERT_EQ(SetDword(key, "n", 9), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_THAT(names(), ElementsAre("HKCU.reg", "HKCU.reg.a1-2c3", "HKCU.reg.a1B2c3d",
                                     "HKCU.reg.damaged", "other.ini.a1B2c3"));
}

TEST_F(HivePersistenceTest, HostileFilesNeverBreakTheHive)
{
    const std::string deep = []
    {
        std::string path = "[HKEY_CURRENT_USER";
        for (int i = 0; i < 600; ++i)
            path += "\\k";
        return path + "]\n\"v\"=dword:00000001\n";
    }();
    // In order: an empty file, binary bytes, a 300-character key name, a key 600 levels deep,
    // malformed lines of every kind, and 100,000 open brackets.
    const std::vector<std::string> files = {
        "",
        std::string("\0\0\0\xFF\xFE\x01", 6),
        "[HKEY_CURRENT_USER\\" + std::string(300, 'n') + "]\n\"v\"=\"x\"\n",
        deep,
        "[\n]\n[]\n@\n\"\n\"=\n=\n\"a\"=hex(\n\"b\"=hex(zz):00\n\"c\"=dword:\n",
        std::string(100000, '['),
    };
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file.substr(0, 40));
        // Whatever comes before it, the After key at the end must still load and accept a write.
        UseHiveFile(file + "\n[HKEY_CURRENT_USER\\Software\\After]\n\"ok\"=dword:00000001\n");
        HKEY key = Open("Software\\After");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(Query(key, "ok").result, ERROR_SUCCESS);
        EXPECT_EQ(SetDword(key, "write", 1), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // A UTF-16 file cut in the middle of a character.
    UseHiveFile("\xFF\xFE[");
    // Nothing loads from it, but creating a key and writing afterwards still succeed.
    EXPECT_EQ(Open("Software"), nullptr);
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\After");
    EXPECT_EQ(SetDword(key, "write", 1), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(HivePersistenceTest, AnotherProcessWritesAreSeenThroughOpenHandles)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Shared");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetString(key, "Mine", "parent"), ERROR_SUCCESS);

    // The child sets Theirs under the same key, following the set|key|name|value job format.
    ASSERT_EQ(ChildProcess::Run("set|Software\\Shared|Theirs|child"), 0);
    // The handle opened before the child ran still sees the child's value.
    EXPECT_EQ(Query(key, "Theirs").Text(), "child");
    // A write after the other process's one keeps both.
    ASSERT_EQ(SetString(key, "Later", "parent"), ERROR_SUCCESS);
    // All three values reach the file in write order, so the parent's later write merged the
    // child's value instead of saving a stale copy.
    ReloadFromFile();
    key = Open("Software\\Shared");
    ASSERT_NE(key, nullptr);
    EXPECT_THAT(ValueNames(key), ElementsAre("Mine", "Theirs", "Later"));
    RegCloseKey(key);
}

TEST_F(HivePersistenceTest, ConcurrentWritersFromSeveralProcessesAllSurvive)
{
    constexpr int kEach = 40;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Busy");
    {
        ChildProcess first("many|Software\\Busy|first|" + std::to_string(kEach));
        ChildProcess second("many|Software\\Busy|second|" + std::to_string(kEach));
        // The parent writes while both children run their 40 writes each.
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(SetDword(key, ("parent" + std::to_string(i)).c_str(), i), ERROR_SUCCESS);
        // Both waits happen inside the scope, so a failure is reported before the destructors
        // would wait again.
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);
    }
    // 40 values from each of three writers make 120. The checks below sample i = 0, 13, 26 and 39
    // of each.
    EXPECT_EQ(ValueNames(key).size(), 3u * kEach);
    for (const char* prefix : {"first", "second", "parent"})
        for (int i = 0; i < kEach; i += 13)
            EXPECT_EQ(Query(key, (prefix + std::to_string(i)).c_str()).result, ERROR_SUCCESS)
                << prefix << i;
    RegCloseKey(key);
}

TEST_F(HivePersistenceTest, KeyDeletedByAnotherProcessFailsCleanly)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Doomed\\Leaf");
    ASSERT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS);
    // The other process replaces the file with one that lacks the key.
    const std::string text = HiveText();
    const std::string without = text.substr(0, text.find("[HKEY_CURRENT_USER\\Software\\Doomed]"));
    ASSERT_EQ(ChildProcess::Run("set|Software\\Other|v|x"), 0);
    TempConfigHome::WriteFile(m_home->HivePath() + ".new", without);
    // Renaming into place replaces the file in one step, as another writer's save would.
    std::filesystem::rename(m_home->HivePath() + ".new", m_home->HivePath());
    // The still-open handle now names a key missing from the file, so writes and queries through
    // it fail with ERROR_KEY_DELETED.
    EXPECT_EQ(SetDword(key, "v", 2), ERROR_KEY_DELETED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(key);
}

TEST_F(HivePersistenceTest, TransactionsSaveTogetherOrNotAtAll)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Tx");
    ASSERT_EQ(SetDword(key, "before", 1), ERROR_SUCCESS);
    const std::string saved = HiveText();
    HKEY made = nullptr;
    {
        RegistryTransaction transaction;
        ASSERT_TRUE(transaction.IsActive());
        ASSERT_EQ(SetDword(key, "before", 2), ERROR_SUCCESS);
        made = CreateKey(key, "Made");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(HiveText(), saved) << "nothing reaches the file before the commit";
        // no Commit: the transaction rolls back when it ends
    }
    // The rollback restores the old DWORD, 1, over the 2 written inside the transaction.
    EXPECT_EQ(Query(key, "before").data, (std::vector<BYTE>{1, 0, 0, 0}));
    // The key created inside the rolled-back transaction no longer exists, though its handle is
    // still open.
    EXPECT_EQ(SetDword(made, "v", 1), ERROR_KEY_DELETED);
    RegCloseKey(made);

    {
        RegistryTransaction transaction;
        ASSERT_EQ(SetDword(key, "a", 1), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(key, "b", 2), ERROR_SUCCESS);
        EXPECT_TRUE(transaction.Commit());
    }
    RegCloseKey(key);
    ReloadFromFile();
    key = Open("Software\\Tx");
    // The committed values follow the earlier one in write order.
    EXPECT_THAT(ValueNames(key), ElementsAre("before", "a", "b"));
    RegCloseKey(key);
}

TEST_F(HivePersistenceTest, AHiveThatCannotBeSavedFailsTheWriteAndKeepsNothing)
{
    // Something that is not a file stands where the hive should be: it can
    // be neither read nor replaced, and must not be destroyed.
    std::filesystem::create_directories(m_home->HivePath() + "/inside");
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Nowhere");
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_WRITE_FAULT);
    // Even a value on the root key fails when it cannot be saved.
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "v", 1), ERROR_WRITE_FAULT);
    // The failed write is not kept in memory either.
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "v").result, ERROR_FILE_NOT_FOUND)
        << "a write that was not saved is not kept either";
    EXPECT_TRUE(std::filesystem::is_directory(m_home->HivePath() + "/inside"));
}

} // namespace
