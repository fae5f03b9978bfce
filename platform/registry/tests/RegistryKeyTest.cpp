/*
 * Exercises the registry emulation through its Win32-style calls. It covers creating and opening
 * keys, case-insensitive names, the order in which keys and values are listed, sizes and short
 * buffers, handles whose key was deleted, and access rights. It also covers a read-only machine
 * hive loaded from a .reg file named by an environment variable, keys synthesized by registered
 * providers, and HKEY_CLASSES_ROOT laying per-user classes over machine ones. The fixture owns its
 * TempConfigHome through a pointer so that ReloadFromFile can replace it with a fresh one seeded
 * from the saved hive bytes. Tests on ordering and stored data run their checks once in memory and
 * once after such a reload.
 */
#include "registry/Registry.h"

#include "registry/tests/RegistryTestUtil.h"
#include "registry/testing/TempConfigHome.h"
#include "registry/SyntheticKey.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing::ElementsAre;

namespace
{

class RegistryKeyTest : public testing::Test
{
protected:
    // Reads the hive afresh from its file, as a new process would.
    void ReloadFromFile()
    {
        // The bytes are read before the old home is released, because afterwards its HivePath is
        // no longer reachable through m_home.
        const std::string bytes = TempConfigHome::ReadFile(m_home->HivePath());
        m_home.reset();
        m_home = std::make_unique<TempConfigHome>();
        // The fresh home's hive starts from the saved file alone, so later opens see only what was
        // written to disk.
        TempConfigHome::WriteFile(m_home->HivePath(), bytes);
    }

    std::unique_ptr<TempConfigHome> m_home = std::make_unique<TempConfigHome>();
};

TEST_F(RegistryKeyTest, CreateReportsDispositionAndMakesTheWholePath)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The trailing backslash is accepted, and every missing key along the path is made, as the
    // SubkeyNames check on the middle key shows.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\ZEM\\Corvane\\", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // The same path without the backslash now reports an existing key, even when fewer rights are
    // asked for.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\ZEM\\Corvane", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\ZEM", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_THAT(SubkeyNames(key), ElementsAre("Corvane"));
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // A null pointer for the resulting handle is rejected.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);
    // A single 256-character name is too long and is rejected.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryKeyTest, NamesAreCaseInsensitiveAndKeepTheirSpelling)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\ZEM\\Corvane");
    ASSERT_NE(key, nullptr);
    HKEY same = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\zem\\cORVANE", 0, KEY_ALL_ACCESS, &same),
              ERROR_SUCCESS);

    ASSERT_EQ(SetString(key, "DataPort", "COM1"), ERROR_SUCCESS);
    // The value name matches in another case through the other handle, so both handles reach the
    // same key.
    EXPECT_EQ(Query(same, "DATAPORT").Text(), "COM1");
    // Writing through another spelling overwrites in place; the name keeps its first spelling.
    ASSERT_EQ(SetString(same, "dataport", "COM2"), ERROR_SUCCESS);
    EXPECT_THAT(ValueNames(key), ElementsAre("DataPort"));
    EXPECT_EQ(Query(key, "DataPort").Text(), "COM2");
    // Accented letters fold too (Windows-1252 e-acute and E-acute).
    ASSERT_EQ(SetDword(key, "Caf\xE9", 1), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "CAF\xC9").result, ERROR_SUCCESS);

    HKEY top = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &top), ERROR_SUCCESS);
    // The key is listed with the spelling it was created with, not the spelling used to open its
    // parent.
    EXPECT_THAT(SubkeyNames(top), ElementsAre("ZEM"));
    RegCloseKey(top);
    RegCloseKey(same);
    RegCloseKey(key);
}

TEST_F(RegistryKeyTest, EnumerationOrderSurvivesSaveAndLoad)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Order");
    ASSERT_NE(key, nullptr);
    // Subkeys sort upper-cased by code point: '_' (0x5F) comes after the
    // letters, and A-umlaut (U+00C4) after all of ASCII.
    for (const char* name : {"c", "_x", "b", "\xC4rger", "A"})
        RegCloseKey(CreateKey(key, name));
    // Values keep the order they were made in; a deleted and re-made value goes last.
    for (const char* name : {"zeta", "alpha", "mid"})
        ASSERT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
    // Overwriting zeta keeps its place; only deleting and re-making alpha moves it to the end.
    ASSERT_EQ(SetDword(key, "zeta", 2), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(key, "alpha"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "alpha", 3), ERROR_SUCCESS);
    RegCloseKey(key);

    // The body runs once in memory and once after a reload, so the order must be saved rather than
    // rebuilt on load.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "in memory" : "read back from the file");
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Order", 0, KEY_READ, &key),
                  ERROR_SUCCESS);
        // "A" sorts first although it was made last. Upper-cased, the order is A, B, C, then '_'
        // (0x5F), then 0xC4.
        EXPECT_THAT(SubkeyNames(key), ElementsAre("A", "b", "c", "_x", "\xC4rger"));
        EXPECT_THAT(ValueNames(key), ElementsAre("zeta", "mid", "alpha"));
        RegCloseKey(key);
        ReloadFromFile();
    }
}

// Values are found through an index of their names: removing some from the
// middle of a key must leave every other name on its own data.
TEST_F(RegistryKeyTest, ValuesKeepTheirDataWhenOthersAreDeleted)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Many");
    ASSERT_NE(key, nullptr);
    // v0 to v7 hold 100 to 107.
    for (DWORD i = 0; i < 8; ++i)
        ASSERT_EQ(SetDword(key, ("v" + std::to_string(i)).c_str(), 100 + i), ERROR_SUCCESS);
    // "V0" deletes v0, so deletions match names case-insensitively.
    for (const char* gone : {"v3", "V0", "v7"})
        ASSERT_EQ(RegDeleteValue(key, gone), ERROR_SUCCESS) << gone;
    // V5 overwrites v5 in place, keeping the lower-case spelling and its position.
    ASSERT_EQ(SetDword(key, "V5", 555), ERROR_SUCCESS);
    // v3 is new again after its deletion, so it goes last.
    ASSERT_EQ(SetDword(key, "v3", 333), ERROR_SUCCESS);
    RegCloseKey(key);

    const std::vector<std::pair<const char*, DWORD>> expected = {
        {"v1", 101}, {"v2", 102}, {"v4", 104}, {"v5", 555}, {"v6", 106}, {"v3", 333}};
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "in memory" : "read back from the file");
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Many", 0, KEY_READ, &key),
                  ERROR_SUCCESS);
        EXPECT_THAT(ValueNames(key), ElementsAre("v1", "v2", "v4", "v5", "v6", "v3"));
        for (const auto& [name, value] : expected)
        {
            DWORD data = 0;
            DWORD size = sizeof data;
            ASSERT_EQ(
                RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size),
                ERROR_SUCCESS)
                << name;
            EXPECT_EQ(data, value) << name;
        }
        // Deleted names must not still resolve, not even to a neighbour's data.
        for (const char* gone : {"v0", "v7"})
            EXPECT_EQ(RegQueryValueEx(key, gone, nullptr, nullptr, nullptr, nullptr),
                      ERROR_FILE_NOT_FOUND);
        RegCloseKey(key);
        ReloadFromFile();
    }
}

// Listing subkeys index by index goes on from the last one asked for; a key
// added or removed meanwhile, another key listed in between, or an index
// asked for again must still give the subkey at that index.
TEST_F(RegistryKeyTest, SubkeysListedByIndexFollowChangesInBetween)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Walk");
    HKEY other = CreateKey(HKEY_CURRENT_USER, "Software\\Other");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(other, nullptr);
    for (const char* name : {"a", "b", "c", "d"})
        RegCloseKey(CreateKey(key, name));
    RegCloseKey(CreateKey(other, "x"));
    // Returns "(none)" on any failure. The size written back leaves out the zero, so it serves as
    // the length.
    auto at = [](HKEY parent, DWORD index)
    {
        char name[64];
        DWORD size = sizeof name;
        return RegEnumKeyEx(parent, index, name, &size, nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS
                   ? std::string(name, size)
                   : std::string("(none)");
    };
    EXPECT_EQ(at(key, 0), "a");
    EXPECT_EQ(at(key, 1), "b");
    // bb sorts between b and c, so index 2 must give bb rather than c, even though the walk last
    // stood at b.
    RegCloseKey(CreateKey(key, "bb"));
    EXPECT_EQ(at(key, 2), "bb");
    // Listing another key in between must not disturb where this walk resumes.
    EXPECT_EQ(at(other, 0), "x");
    EXPECT_EQ(at(key, 3), "c");
    // With a gone, the list is b, bb, c, d, so index 3 is now d.
    ASSERT_EQ(RegDeleteKey(key, "a"), ERROR_SUCCESS);
    EXPECT_EQ(at(key, 3), "d");
    // Going backwards, and asking for the same index twice, both give the entry at that index.
    EXPECT_EQ(at(key, 1), "bb");
    EXPECT_EQ(at(key, 1), "bb");
    // Only four subkeys remain, so index 4 is past the end.
    EXPECT_EQ(at(key, 4), "(none)");
    EXPECT_EQ(at(key, 0), "b");
    RegCloseKey(other);
    RegCloseKey(key);
}

TEST_F(RegistryKeyTest, QueryValueSizesAndShortBuffers)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Q");
    ASSERT_NE(key, nullptr);
    // The terminating zero is stored even when the caller's size leaves it out.
    ASSERT_EQ(RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 5),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // 6 = five letters plus the stored zero.
    EXPECT_EQ(size, 6u);

    char small[3] = {'x', 'x', 'x'};
    size = sizeof small;
    EXPECT_EQ(
        RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size),
        ERROR_MORE_DATA);
    // On ERROR_MORE_DATA the size needed is reported back.
    EXPECT_EQ(size, 6u);
    char exact[6];
    size = sizeof exact;
    ASSERT_EQ(
        RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<LPBYTE>(exact), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(exact, "hello");
    // A data buffer without a size pointer is refused.
    EXPECT_EQ(
        RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<LPBYTE>(exact), nullptr),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);

    // A multi-string gets its closing double zero; the unnamed value is "" or null.
    ASSERT_EQ(
        RegSetValueEx(key, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b"), 3),
        ERROR_SUCCESS);
    // The three bytes "a\0b" become five: a zero closing b and the list's closing zero are added.
    EXPECT_EQ(Query(key, "Multi").data, (std::vector<BYTE>{'a', 0, 'b', 0, 0}));
    ASSERT_EQ(SetString(key, nullptr, "default"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "").Text(), "default");
    RegCloseKey(key);
}

TEST_F(RegistryKeyTest, EnumerationReportsShortBuffersAndTheEnd)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\E");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetString(key, "LongerName", "0123456789"), ERROR_SUCCESS);
    RegCloseKey(CreateKey(key, "Subkey"));

    char name[16];
    DWORD nameSize = 5;
    // A name buffer of 5 cannot hold "LongerName".
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    BYTE data[4];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    nameSize = sizeof name;
    // Here only the data is too short. The 11 bytes needed (ten digits plus a zero) come back in
    // dataSize, and the name is still filled in, with its length of 10 not counting the zero.
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 11u);
    EXPECT_EQ(nameSize, 10u);
    EXPECT_STREQ(name, "LongerName");
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValue(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    nameSize = 6; // "Subkey" needs 7 with its zero
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    nameSize = 7;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // On success the size returned leaves out the zero, unlike the size the caller passed.
    EXPECT_EQ(nameSize, 6u);
    EXPECT_EQ(RegEnumKey(key, 1, name, sizeof name), ERROR_NO_MORE_ITEMS);

    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    // Name maxima count characters without the zero (6 for Subkey, 10 for LongerName), while
    // maxData counts the stored zero, giving 11.
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                              &values, &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSubKey, 6u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxName, 10u);
    EXPECT_EQ(maxData, 11u);
    RegCloseKey(key);
}

TEST_F(RegistryKeyTest, HandlesFailCleanlyOnceTheirKeyIsGone)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Gone\\Child");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS);

    HKEY parent = CreateKey(HKEY_CURRENT_USER, "Software\\Gone");
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_ACCESS_DENIED)
        << "a key with subkeys is not deleted by RegDeleteKey";
    // Removes Gone, with Child and its value, while handles to both keys remain open.
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_SUCCESS);

    DWORD size = 0;
    char name[8];
    DWORD nameSize = sizeof name;
    // Every call through a handle to the removed key reports ERROR_KEY_DELETED.
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(key, "v", 2), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyEx(parent, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    // A key made again under the same name is a new key: old handles stay dead.
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, "Software\\Gone\\Child"));
    EXPECT_EQ(SetDword(key, "v", 3), ERROR_KEY_DELETED);

    // Closing a dead handle still succeeds once; a second close finds no handle.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);
    // A number never returned as a handle is rejected.
    EXPECT_EQ(SetDword(reinterpret_cast<HKEY>(std::uintptr_t{12345}), "v", 1),
              ERROR_INVALID_HANDLE);
    // Closing a predefined root reports success.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryKeyTest, DeletingKeysAndValues)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Del");
    RegCloseKey(CreateKey(key, "Leaf"));
    RegCloseKey(CreateKey(key, "Branch\\Twig"));
    ASSERT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValue(key, "nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key, "nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key, "Leaf"), ERROR_SUCCESS);
    // Branch still has Twig, so RegDeleteKey refuses it.
    EXPECT_EQ(RegDeleteKey(key, "Branch"), ERROR_ACCESS_DENIED);
    // RegDeleteTree without a subkey empties the key itself.
    EXPECT_EQ(RegDeleteTree(key, nullptr), ERROR_SUCCESS);
    // The key itself survives, and its handle still works; it just lists nothing now.
    EXPECT_TRUE(SubkeyNames(key).empty());
    EXPECT_TRUE(ValueNames(key).empty());
    EXPECT_EQ(RegDeleteKey(key, ""), ERROR_SUCCESS) << "an empty subkey deletes the key itself";
    // Once the key has deleted itself, its handle reports ERROR_KEY_DELETED.
    EXPECT_EQ(SetDword(key, "v", 1), ERROR_KEY_DELETED);
    // A root cannot be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(RegistryKeyTest, AccessRightsOfTheHandleAreEnforced)
{
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, "Software\\Rights"));
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_READ, &readOnly),
              ERROR_SUCCESS);
    // KEY_READ covers neither setting values, deleting them, nor creating subkeys.
    EXPECT_EQ(SetDword(readOnly, "v", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(readOnly, "v"), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(
        RegCreateKeyEx(readOnly, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
        ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);

    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_SET_VALUE, &writeOnly),
              ERROR_SUCCESS);
    EXPECT_EQ(SetDword(writeOnly, "v", 1), ERROR_SUCCESS);
    DWORD size = 0;
    // KEY_SET_VALUE alone does not allow querying.
    EXPECT_EQ(RegQueryValueEx(writeOnly, "v", nullptr, nullptr, nullptr, &size),
              ERROR_ACCESS_DENIED);
    RegCloseKey(writeOnly);
}

TEST_F(RegistryKeyTest, OlderFormsReadAndWriteTheUnnamedValue)
{
    // RegSetValue makes the key and writes its unnamed value; although the length passed is 0, all
    // of "text" is stored.
    ASSERT_EQ(RegSetValue(HKEY_CURRENT_USER, "Software\\Old", REG_SZ, "text", 0), ERROR_SUCCESS);
    char text[16];
    LONG size = sizeof text;
    ASSERT_EQ(RegQueryValue(HKEY_CURRENT_USER, "Software\\Old", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "text");
    // The size returned counts the zero: 4 letters plus 1.
    EXPECT_EQ(size, 5);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Old", &key), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS) << "the older open grants full access";
    RegCloseKey(key);
    size = sizeof text;
    ASSERT_EQ(RegQueryValue(HKEY_CURRENT_USER, "Software", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "") << "a key without an unnamed value reads as empty";
}

class MachineHiveTest : public RegistryKeyTest
{
protected:
    // The .reg file spells the top key both "SOFTWARE" and "Software"; both land under one key,
    // which is later listed as SOFTWARE. The environment variable points the machine hive at this
    // file.
    void SetUp() override
    {
        const std::string path = m_home->Root() + "/HKLM.reg";
        TempConfigHome::WriteFile(
            path, "Windows Registry Editor Version 5.00\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halden\\Tapeline]\r\n"
                  "\"LastInstalledPrinter\"=\"Label 1\"\r\n"
                  "\"MiniDriver\"=dword:00000001\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Corvane.Document]\r\n"
                  "@=\"machine\"\r\n"
                  "\"Shared\"=\"machine\"\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Corvane.Document\\CLSID]\r\n"
                  "@=\"{1C433113-604E-11D3-A96E-0060971C3804}\"\r\n");
        ::setenv("CORVANE_MACHINE_HIVE", path.c_str(), 1);
    }
};

TEST_F(MachineHiveTest, MachineKeysAreReadOnly)
{
    HKEY key = nullptr;
    // KEY_WOW64_64KEY is accepted alongside KEY_READ.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halden\\Tapeline", 0,
                           KEY_READ | KEY_WOW64_64KEY, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "LastInstalledPrinter").Text(), "Label 1");
    EXPECT_EQ(Query(key, "MiniDriver").type, REG_DWORD);
    EXPECT_EQ(SetDword(key, "MiniDriver", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(key, "MiniDriver"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    HKEY denied = nullptr;
    // Asking for write rights on a machine key fails at open, not at the first write.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halden", 0, KEY_ALL_ACCESS, &denied),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, 0, KEY_READ, nullptr,
                             &denied, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "v", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halden"), ERROR_ACCESS_DENIED);
    // The older open takes what is allowed: reading.
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halden", &key), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, "v", 1), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    ::setenv("CORVANE_MACHINE_HIVE", (m_home->Root() + "/absent.reg").c_str(), 1);
    // Once the variable names another path, the keys read from the first file are no longer found
    // on this open.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halden", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "a missing machine hive is an empty one";
}

TEST_F(MachineHiveTest, ProvidersSynthesizeKeysAfreshOnEachOpen)
{
    std::vector<std::string> ports = {"COM1", "COM3"};
    // The provider runs on each open of its path and fills the SyntheticKey it is given. Capturing
    // ports by reference lets the test change what the next open sees.
    const int id = RegisterMachineKeyProvider(
        "HARDWARE\\DEVICEMAP\\SERIALCOMM",
        [&ports](SyntheticKey& key)
        {
            for (std::size_t i = 0; i < ports.size(); ++i)
                key.SetString(("\\Device\\Serial" + std::to_string(i)).c_str(), ports[i].c_str());
        });
    // 0 is not a valid id.
    ASSERT_NE(id, 0);

    auto listPorts = [&]()
    {
        std::vector<std::string> found;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                         &key) != ERROR_SUCCESS)
            return found;
        DWORD count = 0;
        // Only the value count is asked for; every other output is null.
        RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                        nullptr, nullptr, nullptr);
        for (DWORD i = 0; i < count; ++i)
        {
            char name[64];
            BYTE data[64];
            DWORD nameSize = sizeof name, dataSize = sizeof data;
            if (RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, data, &dataSize) ==
                ERROR_SUCCESS)
                found.emplace_back(reinterpret_cast<char*>(data));
        }
        RegCloseKey(key);
        return found;
    };
    EXPECT_THAT(listPorts(), ElementsAre("COM1", "COM3"));
    ports = {"COM4"};
    EXPECT_THAT(listPorts(), ElementsAre("COM4"));
    ports.clear();
    EXPECT_TRUE(listPorts().empty());

    // The mount point is part of the tree: its parents list it, and the file's keys stay.
    HKEY map = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP", 0, KEY_READ, &map),
              ERROR_SUCCESS);
    EXPECT_THAT(SubkeyNames(map), ElementsAre("SERIALCOMM"));
    RegCloseKey(map);
    // HARDWARE exists only as the mount point's parent, yet it is listed beside the file's
    // SOFTWARE, in sorted order.
    EXPECT_THAT(SubkeyNames(HKEY_LOCAL_MACHINE), ElementsAre("HARDWARE", "SOFTWARE"));

    UnregisterMachineKeyProvider(id);
    ports = {"COM9"};
    // After unregistering, the change of ports to COM9 no longer shows: nothing is listed.
    EXPECT_TRUE(listPorts().empty());
}

TEST_F(MachineHiveTest, ClassesRootLaysTheUserOverTheMachine)
{
    HKEY key = nullptr;
    // KEY_ALL_ACCESS succeeds here, although HKEY_LOCAL_MACHINE refuses write rights, because
    // writes through this key go to the per-user side.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Corvane.Document", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(key, nullptr).Text(), "machine");
    // Writing goes to the per-user side, which then wins; the machine side is untouched.
    ASSERT_EQ(SetString(key, nullptr, "user"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "Own", "user"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, nullptr).Text(), "user");
    // Names from both sides appear once each; the unnamed value, present on both sides, is listed
    // only once.
    EXPECT_THAT(ValueNames(key), ElementsAre("", "Own", "Shared"));
    // Shared exists only on the machine side.
    EXPECT_EQ(RegDeleteValue(key, "Shared"), ERROR_ACCESS_DENIED);
    RegCloseKey(CreateKey(key, "Shell"));
    // Subkeys merge as well: CLSID comes from the machine side, Shell from the user side.
    EXPECT_THAT(SubkeyNames(key), ElementsAre("CLSID", "Shell"));
    RegCloseKey(key);

    HKEY user = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Classes\\Corvane.Document", 0, KEY_READ, &user),
        ERROR_SUCCESS);
    EXPECT_EQ(Query(user, "").Text(), "user");
    // The user side holds only what was written through the merged key.
    EXPECT_THAT(SubkeyNames(user), ElementsAre("Shell"));
    RegCloseKey(user);
    HKEY machine = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Classes\\Corvane.Document", 0, KEY_READ,
                           &machine),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(machine, "").Text(), "machine");
    RegCloseKey(machine);

    // New keys below HKEY_CLASSES_ROOT are per-user; deleting one that only
    // the machine has is refused.
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "QlabCom.Document\\CLSID", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // Neither part of the path existed before, so the key is reported as newly created.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Classes\\QlabCom.Document\\CLSID", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "QlabCom.Document"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Corvane.Document\\CLSID"), ERROR_ACCESS_DENIED);
}

} // namespace
