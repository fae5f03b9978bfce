/*
 * Tests CRegistryBackup in both directions. Export turns the program's registry subtree into .reg
 * text, and import reads such a file back into the registry. Each test seeds the registry through
 * the Win32-style helpers, calls WriteRegistryBackup through Export or calls RestoreRegistryFile
 * on a file made by WriteFile, then reads the results with Get and Exists. A per-test temporary
 * folder becomes XDG_CONFIG_HOME, and the ScriptedMessageBoxes member lists the message texts
 * raised. Refused imports are also checked against HiveText before and after, so a failed import
 * must leave the saved file unchanged.
 */
#include "backup/RegistryBackup.h"

#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace
{

// Exact header line the importer demands. A trailing blank or the REGEDIT4 form is refused with
// kBadHeader.
const CString kHeader = "Windows Registry Editor Version 5.00\n";
// Section line for the program's root key. An export starts with it whenever that key exists.
const CString kProgram = "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane]\n";
// Box texts expected for each kind of corrupt file. They are compared whole, so any wording change
// in the importer must be matched here.
const char kNoKey[] = "The Corvane registry file is corrupted. Value appears without a key.";
const char kOutside[] = "The Corvane registry file is corrupted. Key is outside Corvane tree.";
const char kUnsupported[] = "The Corvane registry file is corrupted. Unsupported value type.";
const char kBadHeader[] = "The Corvane registry file is corrupted. The header line is incorrect.";

class RegistryBackupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-regbackup-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX inside pattern's own buffer, so pattern holds the
        // created folder's name afterwards. If it fails, the fatal assertion ends SetUp and gtest
        // skips the test body.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Overwriting XDG_CONFIG_HOME (third argument 1) makes HiveText read its file from this
        // test's own folder.
        m_folder = pattern;
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        // The error_code overload keeps remove_all from throwing during teardown when the folder
        // cannot be fully removed.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Opens the key under HKEY_CURRENT_USER, creating it and any missing parents. The result is
    // not checked, so a failure returns nullptr.
    static HKEY Key(const char* path)
    {
        HKEY key = nullptr;
        RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr);
        return key;
    }
    static void SetString(const char* path, const char* name, const CString& value)
    {
        HKEY key = Key(path);
        // The length is GetLength() + 1 so that the terminating NUL is stored along with the text.
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                      static_cast<DWORD>(value.GetLength() + 1));
        RegCloseKey(key);
    }
    static void SetDword(const char* path, const char* name, DWORD value)
    {
        HKEY key = Key(path);
        // The four bytes are stored in memory order. Get reassembles them low byte first, so 30
        // reads back as "30".
        RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        RegCloseKey(key);
    }
    // True only when the key opens for reading. Unlike Key, this never creates anything.
    static bool Exists(const char* path)
    {
        HKEY key = nullptr;
        const bool found =
            RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    }
    // The value as its type and text ("" when missing).
    static std::pair<DWORD, CString> Get(const char* path, const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {REG_NONE, ""};
        DWORD type = REG_NONE;
        DWORD size = 0;
        std::pair<DWORD, CString> result{REG_NONE, ""};
        // The first query passes no buffer and only learns the size; the second fills a buffer of
        // exactly that size. A missing value leaves the pair at REG_NONE and "".
        if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
        {
            std::vector<BYTE> data(size);
            RegQueryValueEx(key, name, nullptr, &type, data.data(), &size);
            result.first = type;
            // DWORD bytes are combined low byte first and printed with %u, so 0xFFFFFFFF gives
            // "4294967295". Any other type is read as NUL-terminated text.
            if (type == REG_DWORD)
                result.second.Format("%u", data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
            else
                result.second = reinterpret_cast<const char*>(data.data());
        }
        RegCloseKey(key);
        return result;
    }
    // Writes the text byte for byte, since binary mode keeps CR LF pairs as given. Repeated calls
    // with the default name overwrite the same import.reg.
    std::string WriteFile(const CString& text, const char* name = "import.reg")
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text.str();
        return path;
    }
    static CString Export()
    {
        // Seeding the output with non-empty text shows that WriteRegistryBackup replaces its
        // output rather than appending to it. The root path is passed with a trailing backslash.
        CString text = "not replaced";
        EXPECT_TRUE(CRegistryBackup::WriteRegistryBackup("Software\\ZEM\\Corvane\\", text));
        return text;
    }
    // Returns the whole content of corvane/HKCU.reg under the config folder. Refusal tests compare
    // it before and after each import.
    static std::string HiveText()
    {
        std::ifstream in(std::string(std::getenv("XDG_CONFIG_HOME")) + "/corvane/HKCU.reg");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
    // Texts() is expected to be empty after a success and to hold exactly one message after a
    // refused import.
    ScriptedMessageBoxes m_boxes;
};

TEST_F(RegistryBackupTest, ExportWritesStringsAndNumbersDepthFirst)
{
    SetString("Software\\ZEM\\Corvane", "Name", "Shop");
    SetDword("Software\\ZEM\\Corvane", "Count", 30);
    SetDword("Software\\ZEM\\Corvane\\Database", "ConnectionType", 0);
    SetString("Software\\ZEM\\Corvane\\Database\\Deeper", "x", "1");
    SetString("Software\\ZEM\\Corvane\\Defaults", "y", "2");
    // Binary and multi-string values sit beside the DWORD so the expected text can show they are
    // left out of the export.
    HKEY key = Key("Software\\ZEM\\Corvane\\Database");
    const BYTE bytes[] = {1, 2};
    RegSetValueEx(key, "Bytes", 0, REG_BINARY, bytes, 2);
    RegSetValueEx(key, "Several", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b\0"), 5);
    RegCloseKey(key);
    // A sibling key sharing the Corvane prefix must not appear in the export.
    SetString("Software\\ZEM\\Corvane2", "other", "program");

    // Expected layout: the header and a blank line, then one section per key with its values and a
    // trailing blank line. Subkeys follow their parent depth-first, so Database\Deeper comes
    // before Defaults. The number 30 is written as eight hex digits, dword:0000001e.
    EXPECT_EQ(Export(), kHeader + "\n" + kProgram +
                            "\"Name\"=\"Shop\"\n"
                            "\"Count\"=dword:0000001e\n\n"
                            "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Database]\n"
                            "\"ConnectionType\"=dword:00000000\n\n"
                            "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Database\\Deeper]\n"
                            "\"x\"=\"1\"\n\n"
                            "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Defaults]\n"
                            "\"y\"=\"2\"\n\n");
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(RegistryBackupTest, MissingProgramKeyExportsTheHeaderAloneAndImportsNothing)
{
    // With no program key, the export is the header plus one blank line: 37 characters of header
    // line plus the extra newline make 38.
    const CString text = Export();
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\n\n");
    EXPECT_EQ(text.GetLength(), 38);
    // Importing that header-only file succeeds and creates nothing, not even the Software\ZEM
    // parent.
    EXPECT_TRUE(CRegistryBackup::RestoreRegistryFile(WriteFile(text).c_str()));
    EXPECT_FALSE(Exists("Software\\ZEM"));
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(RegistryBackupTest, StringsAndNumbersSurviveTheRoundTrip)
{
    // Mixes backslashes, embedded quotes and a trailing backslash-quote, so escaping is exercised
    // in both directions.
    const CString folder = "C:\\Program Files\\Corvane\\Data\\ a \"quoted\" word \\\"";
    CString longText('L', 5000);
    longText += "end";
    SetString("Software\\ZEM\\Corvane\\Preferences", "Data Directory", folder);
    SetString("Software\\ZEM\\Corvane\\Preferences", "Long", longText);
    SetString("Software\\ZEM\\Corvane\\Preferences", "", "unnamed");
    SetDword("Software\\ZEM\\Corvane\\Database", "Backup Reminder Frequency", 30);
    SetDword("Software\\ZEM\\Corvane\\Database", "Big", 0xFFFFFFFF);
    const CString text = Export();
    // In the export each backslash is doubled and each quote gets a backslash in front of it.
    EXPECT_NE(text.Find("\"Data Directory\"=\"C:\\\\Program Files\\\\Corvane\\\\Data\\\\ a "
                        "\\\"quoted\\\" word \\\\\\\"\"\n"),
              -1);
    EXPECT_NE(text.Find("\"Backup Reminder Frequency\"=dword:0000001e\n"), -1);
    // A string longer than the usual 4096-byte value buffer is exported whole.
    CString longLine = "\"Long\"=\"";
    longLine += longText;
    longLine += "\"\n";
    EXPECT_NE(text.Find(longLine), -1);

    // Deleting the whole Software\ZEM tree first proves that the values come back from the file
    // and not from the registry's old contents.
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\ZEM"), ERROR_SUCCESS);
    ASSERT_TRUE(CRegistryBackup::RestoreRegistryFile(WriteFile(text).c_str()));
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Preferences", "Data Directory"),
              std::make_pair(REG_SZ, folder));
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Preferences", "Long").second, longText);
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Preferences", "").second, "unnamed");
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Database", "Backup Reminder Frequency"),
              std::make_pair(REG_DWORD, CString("30")));
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Database", "Big").second, "4294967295");
    // Exporting the restored registry gives the same text byte for byte, so the round trip loses
    // nothing for these values.
    EXPECT_EQ(Export(), text);
}

TEST_F(RegistryBackupTest, ImportOverwritesNamedValuesAndKeepsTheOthers)
{
    SetString("Software\\ZEM\\Corvane\\Settings", "DataPort", "COM1");
    SetString("Software\\ZEM\\Corvane\\Settings", "Untouched", "stays");
    // CR LF lines, another root's section (ignored: its values go to the key
    // opened last), a line without "= (ignored).
    const CString file = "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Settings]\r\n"
                         "\"DataPort\"=\"COM4\"\r\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\r\n"
                         "  \"Jacket\"=dword:0000000f  \r\n"
                         "this line has no value\r\n"
                         "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\]\r\n"
                         "\"Top\"=dword:1\r\n";
    // Only DataPort is named in the file, so Untouched keeps its value: the import merges into
    // existing keys rather than replacing them.
    ASSERT_TRUE(CRegistryBackup::RestoreRegistryFile(WriteFile(file).c_str()));
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Settings", "DataPort").second, "COM4");
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Settings", "Untouched").second, "stays");
    // Jacket comes from the HKLM section but lands in Settings. Its surrounding blanks are trimmed
    // and hex 0000000f is read as 15.
    EXPECT_EQ(Get("Software\\ZEM\\Corvane\\Settings", "Jacket").second, "15");
    // A key line ending in a backslash still names the program root, and dword:1 with fewer than
    // eight digits is accepted.
    EXPECT_EQ(Get("Software\\ZEM\\Corvane", "Top").second, "1");
    // The HKLM path is not recreated under HKEY_CURRENT_USER either.
    EXPECT_FALSE(Exists("Software\\Elsewhere"));
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// One refused import: what labels the trace, text is the file content, and message is the single
// box text expected.
struct BadFile
{
    const char* what;
    CString text;
    std::string message;
};

TEST_F(RegistryBackupTest, BadFilesFailWithTheirMessageAndChangeNothing)
{
    // A good section ahead of the fault: it must not stay written either.
    const CString good = kProgram + "\"Before\"=\"changed\"\n"
                                    "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\New]\n"
                                    "\"Added\"=\"x\"\n";
    // A 300-character key name that the registry refuses to create.
    const CString tooLong =
        "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\" + CString(std::string(300, 'k')) + "]\n";
    // Cases cover unsupported value syntaxes, dwords that are not one to eight hex digits, and
    // wrong headers. They also cover values before any accepted key, keys outside the program tree
    // (matched with letter case), and keys or values the registry cannot hold. Most put the good
    // section before the fault. For the 17000-character value name, the message quotes only its
    // first 64 characters.
    const std::vector<BadFile> cases = {
        {"hex value", kHeader + good + "\"Bytes\"=hex:01,02\n", kUnsupported},
        {"several strings", kHeader + good + "\"L\"=hex(7):61,00,00,00\n", kUnsupported},
        {"bad number", kHeader + good + "\"N\"=dword:12x4\n", kUnsupported},
        {"too long a number", kHeader + good + "\"N\"=dword:123456789\n", kUnsupported},
        {"empty number", kHeader + good + "\"N\"=dword:\n", kUnsupported},
        {"header with a trailing blank", "Windows Registry Editor Version 5.00 \n" + good,
         kBadHeader},
        {"REGEDIT4 header", "REGEDIT4\n" + good, kBadHeader},
        {"empty file", "", kBadHeader},
        {"other root first",
         kHeader + "[HKEY_LOCAL_MACHINE\\Software\\ZEM\\Corvane]\n\"A\"=\"1\"\n" + good, kNoKey},
        {"another program of the maker",
         kHeader + good + "[HKEY_CURRENT_USER\\Software\\ZEM\\Other]\n", kOutside},
        {"a longer name with the same start",
         kHeader + good + "[HKEY_CURRENT_USER\\Software\\ZEM\\CorvaneX]\n\"A\"=\"1\"\n", kOutside},
        {"program key in other letter case",
         kHeader + good + "[HKEY_CURRENT_USER\\software\\zem\\corvane]\n", kOutside},
        {"key that cannot be made", kHeader + good + tooLong,
         "Could not create Corvane registry key."},
        // Values the registry refuses to hold fail the import instead of
        // going missing from it.
        {"value name too long for the registry",
         kHeader + good + "\"" + CString(std::string(17000, 'n')) + "\"=\"x\"\n",
         "Could not write the Corvane registry value '" + std::string(64, 'n') +
             "'; nothing was imported."},
        {"string too long for the registry",
         kHeader + good + "\"Big\"=\"" + CString(std::string(1100000, 'b')) + "\"\n",
         "Could not write the Corvane registry value 'Big'; nothing was imported."},
    };
    // Before is set to kept ahead of the hive snapshot, so every case must leave both that value
    // and the saved file unchanged.
    SetString("Software\\ZEM\\Corvane", "Before", "kept");
    const std::string hiveBefore = HiveText();
    for (const BadFile& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clearing the boxes for each case makes every case expect exactly its own one message.
        m_boxes.Clear();
        EXPECT_FALSE(CRegistryBackup::RestoreRegistryFile(WriteFile(c.text).c_str()));
        EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{c.message.c_str()});
        EXPECT_EQ(Get("Software\\ZEM\\Corvane", "Before").second, "kept");
        EXPECT_FALSE(Exists("Software\\ZEM\\Corvane\\New"));
        EXPECT_EQ(HiveText(), hiveBefore);
    }
}

TEST_F(RegistryBackupTest, FilesThatCannotBeSettingsAreRefusedBeforeTheyAreRead)
{
    // Each path fails a different check: a missing file, a FIFO, a folder, and a size over the
    // limit.
    const std::string missing = m_folder + "/absent.reg";
    const std::string fifo = m_folder + "/fifo.reg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file: its size is refused without reading (or allocating) it.
    const std::string huge = m_folder + "/huge.reg";
    std::ofstream(huge) << kHeader.str();
    // 1 << 30 makes the file 1073741824 bytes long while only the header line holds written data.
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
    const std::string tooLarge =
        "The file '" + huge + "' is too large to be a Corvane registry file; nothing was imported.";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {missing, "Unable to open file '" + missing + "' for import."},
        // A FIFO without a writer would wait in open() for ever.
        {fifo, "Unable to open file '" + fifo + "' for import."},
        {m_folder, "Unable to open file '" + m_folder + "' for import."},
        {huge, tooLarge},
    };
    SetString("Software\\ZEM\\Corvane", "Before", "kept");
    const std::string hiveBefore = HiveText();
    // Every case must fail with its one message and leave the hive file as it was.
    for (const auto& [path, message] : cases)
    {
        SCOPED_TRACE(path);
        m_boxes.Clear();
        EXPECT_FALSE(CRegistryBackup::RestoreRegistryFile(path.c_str()));
        EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{message.c_str()});
        EXPECT_EQ(HiveText(), hiveBefore);
    }
}

} // namespace
