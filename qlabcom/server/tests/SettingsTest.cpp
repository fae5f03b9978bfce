/*
 * Checks where the server's settings come from and how they become values: Qlab.ini looked up in
 * three folders, profile values clamped and defaulted by CAppSettings, the locale's measuring
 * unit, the code page named by the "CodePage" setting, and the line mode passed on to
 * CShapePainter. Most tests open a TempConfigHome first so profile writes and machine hives stay
 * in a scratch folder, and CWinApp or CQlabApp choose the key the values are written under. Tests
 * that change the current folder, the locale variables, the global code page or the painter's
 * static line mode set them back before they end.
 */
#include "base/AnsiCodePage.h"
#include "base/ScriptedMessageBoxes.h"
#include "objects/ShapePainter.h"
#include "objects/TextObj.h"
#include "registry/Registry.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/ProfileHelpers.h"
#include "server/QlabApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Checks the lookup order of Qlab.ini: the process's current folder first, then the configuration
// folder, then the share folder; Load returns the path it used, or an empty string when there is
// none.
TEST(QlabSettings, QlabIniComesFromTheCurrentThenTheConfigurationThenTheShareFolder)
{
    TempConfigHome config;
    const std::string current = config.Root() + "/client";
    const std::string own = config.Root() + "/own";
    const std::string share = config.Root() + "/share";
    for (const std::string& folder : {current, own, share})
        std::filesystem::create_directories(folder);
    std::ofstream(share + "/Qlab.ini") << "[Settings]\nPrinter=Shipped\nBaseColor=255\n";
    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(current.c_str()), 0);

    QlabIni shipped;
    // Only the share folder holds a file yet, so it is the one read.
    EXPECT_FALSE(shipped.Load(own.c_str(), share.c_str()).IsEmpty());
    EXPECT_EQ(shipped.printer, CString("Shipped"));
    EXPECT_EQ(shipped.baseColor, 255u);

    std::ofstream(own + "/Qlab.ini") << "[Settings]\nPrinter=Mine\nCaption=Labels\n";
    QlabIni mine;
    mine.Load(own.c_str(), share.c_str());
    EXPECT_EQ(mine.printer, CString("Mine"));
    EXPECT_EQ(mine.caption, CString("Labels"));
    // The share file set BaseColor to 255, but once the own folder has a file only that file is
    // read, so the key falls back to its default rather than taking the shared value.
    EXPECT_EQ(mine.baseColor, 0x00D8B8A8u); // missing keys keep their defaults

    // The process's current folder comes first.
    std::ofstream(current + "/Qlab.ini") << "[Settings]\nPrinter=Here\n";
    QlabIni here;
    // The returned path must lie in the client folder, which shows the current folder beat both
    // others.
    EXPECT_NE(std::string(here.Load(own.c_str(), share.c_str()).GetString()).find("/client/"),
              std::string::npos);
    EXPECT_EQ(here.printer, CString("Here"));
    // The previous folder is restored so later tests do not read a Qlab.ini from the client
    // folder.
    ASSERT_EQ(::chdir(previous.c_str()), 0);

    QlabIni none;
    // The three-argument Load gets empty folders and one that does not exist, so no file is found,
    // the returned path is empty and printer keeps its empty default.
    EXPECT_TRUE(none.Load("", (config.Root() + "/nothing").c_str(), "").IsEmpty());
    EXPECT_TRUE(none.printer.IsEmpty());
}

// Checks that layout values out of range are clamped, that a short colour list leaves the missing
// parts at 0, and how the list helpers parse fields.
TEST(QlabSettings, RegistryValuesAreClampedAndColoursParsed)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileInt("Layout Settings", "GridWidth", 2);
    app.WriteProfileInt("Layout Settings", "UndoMax", 0);
    app.WriteProfileString("Settings", "BkgrColor", "10,20");
    CAppSettings settings;
    settings.Load();
    // A stored grid width of 2 is raised to 5 and an undo count of 0 to 1.
    EXPECT_EQ(settings.m_nGridWidth, 5);
    EXPECT_EQ(settings.m_nUndoMax, 1);
    // "10,20" gives red 10 and green 20; the missing blue becomes 0.
    EXPECT_EQ(settings.m_crBackground, RGB(10, 20, 0));
    app.WriteProfileInt("Layout Settings", "GridWidth", 1000);
    app.WriteProfileString("Settings", "CompatibleV3", "1");
    CAppSettings compatible;
    compatible.Load();
    // A width of 1000 is lowered to 360.
    EXPECT_EQ(compatible.m_nGridWidth, 360);
    // With CompatibleV3 set, values that are not stored take a second set of defaults, here 0 for
    // the grid.
    EXPECT_EQ(compatible.m_bGrid, 0); // the second column of defaults

    int values[4];
    // An empty returned string means success; parsing starts at field 1, so "Job" is skipped, 3
    // and 7 fill the first two slots and the third slot is 0.
    EXPECT_STREQ(ProfileHelpers::ParseIntList("Job, 3, 7", values, 1, 4).GetString(), "");
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 7);
    EXPECT_EQ(values[2], 0);
    // Fields are counted from 1; asking for field 4 of three gives an empty string.
    EXPECT_EQ(ProfileHelpers::ExtractField("a,b,c", 2), CString("b"));
    EXPECT_EQ(ProfileHelpers::ExtractField("a,b,c", 4), CString(""));
}

// Checks that a message box takes the application's title as its caption, and that profile writes
// land under Software\Halden\Tagkit.
TEST(QlabSettings, BoxesCarryTheApplicationTitleThatNamesTheSettingsKey)
{
    TempConfigHome config;
    CQlabApp app;
    // Captures message boxes instead of showing them, so the caption can be read back.
    ScriptedMessageBoxes boxes;
    AfxMessageBox("The label could not be printed.", MB_OK);
    ASSERT_EQ(boxes.All().size(), 1u);
    EXPECT_EQ(boxes.All()[0].caption, CString("Tagkit"));
    // The settings stay where the label editor keeps them.
    app.WriteProfileString("Settings", "DefPrn", "Save as PDF");
    HKEY key = nullptr;
    // The key must exist after the write, which shows the path the settings use.
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Halden\\Tagkit\\Settings", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

// Checks that with no stored BkgrColor the background follows the workspace colour passed to Load,
// except that 0x00808080 becomes 0x00999999.
TEST(QlabSettings, TheBackgroundColourDefaultsToTheWorkspaceColour)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    CAppSettings grey;
    grey.Load(0x00808080);
    EXPECT_EQ(grey.m_crBackground, 0x00999999u);
    CAppSettings other;
    other.Load(0x00123456);
    EXPECT_EQ(other.m_crBackground, 0x00123456u);
    app.WriteProfileString("Settings", "BkgrColor", "1,2,3");
    CAppSettings stored;
    stored.Load(0x00123456);
    // A stored colour wins over the workspace colour.
    EXPECT_EQ(stored.m_crBackground, RGB(1, 2, 3));
}

TEST(QlabSettings, TheMeasuringUnitDefaultsToTheLocalesSystem)
{
    // LC_ALL before LC_MEASUREMENT before LANG; only the U.S. system's
    // territories measure in inches.
    struct Case
    {
        const char* all;
        const char* measurement;
        const char* lang;
        int unit;
    };
    // The U.S. cases give 1 and every other locale 0; "es_USA" gives 0, so the territory has to be
    // exactly "US", and "C" or no variable at all gives 0.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", 1},
        {nullptr, nullptr, "en_GB.UTF-8", 0},
        {nullptr, "en_US.UTF-8", "de_DE.UTF-8", 1},
        {nullptr, "de_DE", "en_US", 0},
        {"en_US", "de_DE", "de_DE", 1},
        {nullptr, nullptr, "C", 0},
        {nullptr, nullptr, nullptr, 0},
        {nullptr, nullptr, "es_USA", 0},
    };
    const char* names[] = {"LC_ALL", "LC_MEASUREMENT", "LANG"};
    // The three variables' values, and whether each was set, are saved so they can be restored or
    // unset again after the cases.
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i)
    {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = had[i] ? value : "";
    }
    for (const Case& c : cases)
    {
        const char* values[] = {c.all, c.measurement, c.lang};
        for (int i = 0; i < 3; ++i)
            values[i] != nullptr ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
        EXPECT_EQ(DefaultMeasuringUnit(), c.unit)
            << (c.all ? c.all : "-") << " " << (c.measurement ? c.measurement : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // Restores each variable as it was, unsetting the ones that were not set before.
    for (int i = 0; i < 3; ++i)
        had[i] ? ::setenv(names[i], saved[i].c_str(), 1) : ::unsetenv(names[i]);
}

// "CompatibleV3" counts where only the machine's settings hold it.
TEST(QlabSettings, CompatibleDefaultsFromTheMachinesSettings)
{
    // The machine hive is a .reg file named by CORVANE_MACHINE_HIVE, so the machine-wide
    // CompatibleV3 comes from a scratch file.
    TempConfigHome config;
    const std::string hive = config.Root() + "/HKLM.reg";
    TempConfigHome::WriteFile(hive, "Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Halden\\Tagkit\\Settings]\r\n"
                                    "\"CompatibleV3\"=\"1\"\r\n");
    ::setenv("CORVANE_MACHINE_HIVE", hive.c_str(), 1);
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileInt("Layout Settings", "Grid", 1);
    CAppSettings settings;
    settings.Load();
    // Machine-wide CompatibleV3 alone selects the compatible defaults: the grid width falls to 5
    // and the start action becomes 1.
    EXPECT_EQ(settings.m_nGridWidth, 5);
    EXPECT_EQ(settings.m_nStartAction, 1);
    EXPECT_EQ(settings.m_bGrid, 1); // a stored value still wins
}

// The server holds its texts in the code page of "CodePage", a string or
// a dword: 1252 unless it names 932; any other value is refused with a
// line in the log. A double-byte code page writes double-byte text in the
// double-byte font.
TEST(QlabSettings, TheCodePageIsTheSettingsWhenTheServerCanUseIt)
{
    TempConfigHome config;
    CQlabApp app;
    // Each case says how the value is stored, which code page must result, and which text the log
    // line must quote.
    const struct
    {
        const char* text; // a string value, or null
        long number;      // else a dword value (-1: no value at all; -2: the
                          // bytes of 932 as a binary value)
        int codePage;
        const char* logged; // what the log names (null: no line)
    } cases[] = {
        {"932", 0, 932, nullptr},
        {nullptr, 932, 932, nullptr}, // dword:000003a4
        {nullptr, 1252, 1252, nullptr},
        {"437", 0, 1252, "\"437\""},
        {nullptr, 437, 1252, "dword:000001b5"},
        {"Japanese", 0, 1252, "\"Japanese\""},
        {"", 0, 1252, nullptr},
        {"1252", 0, 1252, nullptr},
        {nullptr, -1, 1252, nullptr},
        {nullptr, -2, 1252, "hex:a4,03,00,00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : std::to_string(c.number));
        // Deleting the value first keeps one case from leaking into the next, and leaves it absent
        // for the -1 case.
        app.WriteProfileString("Settings", "CodePage", nullptr);
        if (c.text != nullptr)
            app.WriteProfileString("Settings", "CodePage", c.text);
        else if (c.number >= 0)
            app.WriteProfileInt("Settings", "CodePage", static_cast<int>(c.number));
        else if (c.number == -2)
        {
            const BYTE bytes[] = {0xa4, 0x03, 0x00, 0x00};
            app.WriteProfileBinary("Settings", "CodePage", bytes, sizeof bytes);
        }
        // Starting each case from Japanese shows that a refused or missing value sets the code
        // page back to 1252 rather than keeping the previous one.
        AnsiCodePage::Set(AnsiCodePage::kJapanese);
        // stderr is captured around LoadCodePage so the log line can be checked, or shown to be
        // absent.
        testing::internal::CaptureStderr();
        CQlabApp::LoadCodePage();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(AnsiCodePage::Get(), c.codePage);
        // Only code page 932 turns on the double-byte character set, 128; every other result gives
        // 0.
        EXPECT_EQ(CTextObj::AnsiDoubleByteCharSet(), c.codePage == 932 ? 128 : 0);
        if (c.logged == nullptr)
            EXPECT_EQ(log, "");
        else
            EXPECT_NE(log.find(std::string("the code page ") + c.logged +
                               " (Settings \"CodePage\") cannot be used"),
                      std::string::npos)
                << log;
    }
    // The global code page is set back to Western for the tests after this one.
    AnsiCodePage::Set(AnsiCodePage::kWestern);
}

// Only the machine's settings name the code page, as a dword.
TEST(QlabSettings, TheCodePageFromTheMachinesSettings)
{
    // Checks that a dword CodePage held only in the machine hive is used.
    TempConfigHome config;
    const std::string hive = config.Root() + "/HKLM.reg";
    TempConfigHome::WriteFile(hive, "Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Halden\\Tagkit\\Settings]\r\n"
                                    "\"CodePage\"=dword:000003a4\r\n");
    ::setenv("CORVANE_MACHINE_HIVE", hive.c_str(), 1);
    CQlabApp app;
    CQlabApp::LoadCodePage();
    // The hive's dword 000003a4 is 932, which maps to kJapanese.
    EXPECT_EQ(AnsiCodePage::Get(), AnsiCodePage::kJapanese);
    ::unsetenv("CORVANE_MACHINE_HIVE");
    AnsiCodePage::Set(AnsiCodePage::kWestern);
}

// The objects draw exact lines when the settings' line mode asks for them.
TEST(QlabSettings, TheLineModeComesFromTheSettings)
{
    // Checks that CAppSettings::Load copies the LineMode setting into CShapePainter's static line
    // mode, 0 when nothing is stored.
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    CAppSettings plain;
    plain.Load();
    EXPECT_EQ(plain.m_nLineMode, 0);
    EXPECT_EQ(CShapePainter::s_nLineMode, 0);
    app.WriteProfileInt("Layout Settings", "LineMode", 1);
    CAppSettings exact;
    exact.Load();
    EXPECT_EQ(exact.m_nLineMode, 1);
    EXPECT_EQ(CShapePainter::s_nLineMode, 1);
    // The static line mode is shared by every painter, so it is reset to 0 for the tests that
    // follow.
    CShapePainter::s_nLineMode = 0;
}
