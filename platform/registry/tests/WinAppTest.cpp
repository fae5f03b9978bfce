/*
 * Tests the CWinApp settings store. They cover how the application object is found, how
 * SetRegistryKey moves settings from an INI file into a Software\company\application key, which
 * stored types each read accepts, and how entries and whole sections are deleted. Each test builds
 * its own CWinApp and checks the raw registry key or INI file that the profile calls produced. The
 * fixture's TempConfigHome supplies the folder in which the INI file is read back.
 */
#include "registry/WinApp.h"

#include "registry/tests/RegistryTestUtil.h"
#include "registry/testing/TempConfigHome.h"
#include "base/MessageBox.h"

#include <gtest/gtest.h>

namespace
{

class WinAppTest : public testing::Test
{
protected:
    // The tests take a nullptr result to mean the section key does not exist.
    static HKEY OpenSection(const char* path)
    {
        HKEY key = nullptr;
        RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key);
        return key;
    }

    TempConfigHome m_home;
};

TEST_F(WinAppTest, TheApplicationObjectIsFoundAndNamesMessageBoxes)
{
    // No application object exists outside the inner scope, and destroying the object clears the
    // global again.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app("Corvane");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(app.m_pszAppName, "Corvane");
        EXPECT_EQ(AfxGetAppName(), "Corvane");
        EXPECT_EQ(app.m_pszRegistryKey, nullptr);
        EXPECT_STREQ(app.m_pszProfileName, "Corvane.ini");
        // Without a registry key the profile name is the INI file name. SetRegistryKey replaces it
        // with the bare application name.
        app.SetRegistryKey("ZEM");
        EXPECT_STREQ(app.m_pszRegistryKey, "ZEM");
        EXPECT_STREQ(app.m_pszProfileName, "Corvane");
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(WinAppTest, SettingsLiveUnderSoftwareCompanyApplicationSection)
{
    CWinApp app("Corvane");
    app.SetRegistryKey("ZEM");
    ASSERT_TRUE(app.WriteProfileInt("Database", "ConnectionType", 1));
    ASSERT_TRUE(app.WriteProfileString("Database", "DSN", "Inspections"));
    // A backslash in a section name gives a nested key below the application key.
    ASSERT_TRUE(app.WriteProfileInt("Settings\\Print", "XBand", -5));

    HKEY key = OpenSection("Software\\ZEM\\Corvane\\Database");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Query(key, "ConnectionType").type, REG_DWORD);
    EXPECT_EQ(Query(key, "DSN").type, REG_SZ);
    RegCloseKey(key);
    EXPECT_EQ(app.GetProfileInt("Database", "ConnectionType", 7), 1u);
    EXPECT_EQ(app.GetProfileString("Database", "DSN", "none"), "Inspections");
    // GetProfileInt returns an unsigned value, so -5 comes back as its two's-complement bit
    // pattern and the cast restores it.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings\\Print", "XBand", 0)), -5);
    EXPECT_EQ(app.GetProfileInt("Database", "Missing", 30), 30u);
    EXPECT_EQ(app.GetProfileString("Database", "Missing", "NOT SET"), "NOT SET");
    // Without a default, a missing string reads as empty.
    EXPECT_EQ(app.GetProfileString("Database", "Missing"), "");
}

// An int is read only from a DWORD value, a string only from a string value.
TEST_F(WinAppTest, ValuesOfTheWrongTypeReadAsTheDefault)
{
    CWinApp app("Corvane");
    app.SetRegistryKey("ZEM");
    HKEY key = app.GetSectionKey("Preferences");
    ASSERT_NE(key, nullptr);
    const BYTE four[] = {1, 0, 0, 0};
    ASSERT_EQ(SetString(key, "Text12", "12"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Bin4", 0, REG_BINARY, four, 4), ERROR_SUCCESS);
    // The four bytes {1,0,0,0} are DWORD 1 in little-endian order. Stored with only two bytes,
    // "Short" is a REG_DWORD of the wrong size.
    ASSERT_EQ(RegSetValueEx(key, "Short", 0, REG_DWORD, four, 2), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Number", 9), ERROR_SUCCESS);
    // Seven bytes: the six characters of "%HOME%" plus the NUL.
    ASSERT_EQ(
        RegSetValueEx(key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%HOME%"), 7),
        ERROR_SUCCESS);
    RegCloseKey(key);

    // Digits in a string are not parsed. Binary data and a two-byte DWORD are refused too, so only
    // a four-byte REG_DWORD gives a number.
    EXPECT_EQ(app.GetProfileInt("Preferences", "Text12", 75), 75u);
    EXPECT_EQ(app.GetProfileInt("Preferences", "Bin4", 75), 75u);
    EXPECT_EQ(app.GetProfileInt("Preferences", "Short", 75), 75u);
    EXPECT_EQ(app.GetProfileInt("Preferences", "Number", 75), 9u);
    EXPECT_EQ(app.GetProfileString("Preferences", "Number", "dflt"), "dflt");
    // REG_EXPAND_SZ does not count as a string value, so the default comes back.
    EXPECT_EQ(app.GetProfileString("Preferences", "Expand", "dflt"), "dflt");
    EXPECT_EQ(app.GetProfileString("Preferences", "Text12", "dflt"), "12");
}

TEST_F(WinAppTest, NullEntryDeletesTheSectionAndNullValueTheEntry)
{
    CWinApp app("Corvane");
    app.SetRegistryKey("ZEM");
    ASSERT_TRUE(app.WriteProfileString("Settings", "A", "1"));
    ASSERT_TRUE(app.WriteProfileString("Settings", "B", "2"));
    ASSERT_TRUE(app.WriteProfileInt("Settings\\Color", "Color0", 1));

    ASSERT_TRUE(app.WriteProfileString("Settings", "A", nullptr));
    EXPECT_EQ(app.GetProfileString("Settings", "A", "gone"), "gone");
    EXPECT_EQ(app.GetProfileString("Settings", "B", "gone"), "2");
    // Deleting an entry that is already gone reports failure.
    EXPECT_FALSE(app.WriteProfileString("Settings", "A", nullptr)) << "nothing left to delete";

    // A null entry removes the whole section, nested keys included, so the Color value below it
    // reads as the default afterwards.
    ASSERT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(OpenSection("Software\\ZEM\\Corvane\\Settings"), nullptr);
    EXPECT_EQ(app.GetProfileInt("Settings\\Color", "Color0", 5), 5u);
}

TEST_F(WinAppTest, BinaryValuesInTheRegistryAndInTheIniFile)
{
    const std::vector<BYTE> data = {0x00, 0x1F, 0xA5, 0xFF};
    CWinApp app("Tagkit");
    // Without a registry key: "Tagkit.ini", bytes as letters A..P, low half first.
    ASSERT_TRUE(app.WriteProfileBinary("Settings", "Blob", data.data(), 4));
    ASSERT_TRUE(app.WriteProfileInt("Settings", "Unit", 3));
    EXPECT_EQ(TempConfigHome::ReadFile(m_home.Folder() + "/Tagkit.ini"),
              "[Settings]\nBlob=AAPBFKPP\nUnit=3\n");
    std::vector<BYTE> read;
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Blob", read));
    EXPECT_EQ(read, data);
    EXPECT_EQ(app.GetProfileInt("Settings", "Unit", 0), 3u);
    // 'Z' lies outside A..P, so decoding this entry fails.
    ASSERT_TRUE(app.WriteProfileString("Settings", "Bad", "AZ"));
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Bad", read));

    // From here on, writes and reads use the registry key.
    app.SetRegistryKey("Halden");
    ASSERT_TRUE(app.WriteProfileBinary("Settings", "Blob", data.data(), 4));
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Blob", read));
    EXPECT_EQ(read, data);
    EXPECT_EQ(app.GetProfileInt("Settings", "Unit", 0), 0u) << "the INI file is no longer used";
    ASSERT_TRUE(app.WriteProfileInt("Settings", "Num", 1));
    // A DWORD value is not accepted as binary data.
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Num", read));
}

} // namespace
