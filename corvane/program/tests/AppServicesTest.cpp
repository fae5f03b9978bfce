#include "base/File.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/SelectionValues.h"
#include "database/core/SpecificationData.h"
#include "document/ApplicationPaths.h"
#include "program/ProgramDatabase.h"
#include "program/panes/LuxferModelSelectionDlg.h"
#include "program/panes/SelectionCombo.h"
#include "program/tests/ProgramFixture.h"
#include "registry/FileUtil.h"
#include "signal/CylinderRules.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <wx/choice.h>
#include <wx/combobox.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Rows the application-services tests put into the program's database.
namespace AppServicesTestRows
{
namespace
{
constexpr int kSpecificationValues = 9;
}

// A selection value of `valueType`; its ID.
int AddSelectionValue(CProgramDatabase& database, int valueType, const char* value)
{
    CSelectionValues values(database.GetConnection());
    int id = 0;
    EXPECT_TRUE(values.AddValue(valueType, value, id)) << value;
    return id;
}

// A specification (selection value type 9) with its hydro test ratio.
void AddSpecificationRatio(CProgramDatabase& database, const char* specification, int numerator,
                           int denominator)
{
    const int id = AddSelectionValue(database, kSpecificationValues, specification);
    CSpecificationData data(database.GetConnection());
    EXPECT_TRUE(data.AddRecord(id, numerator, denominator)) << specification;
}
} // namespace AppServicesTestRows

namespace
{
namespace fs = std::filesystem;

constexpr int kManufacturerValues = 1;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Items(const wxItemContainer& list)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetString(i).utf8_string());
    return items;
}

class AppServicesTest : public ProgramTest
{
protected:
    void StartProgram(const std::vector<CString>& arguments = {})
    {
        Start(arguments);
        // What a fresh database asks at the first start is not ours to judge.
        Boxes().Clear();
    }
    fs::path AppFile(const char* name)
    {
        return fs::path(CFile::ToSystemPath(App().GetApplicationPath() + name));
    }
};

class StartedAppServicesTest : public AppServicesTest
{
protected:
    void SetUp() override
    {
        AppServicesTest::SetUp();
        StartProgram();
    }
};

// ---- Service menu

TEST_F(StartedAppServicesTest, TestingModesCheckExactlyOneItem)
{
    const int modes[] = {CCorvaneApp::ID_TEST_MODE_NORMAL, CCorvaneApp::ID_TEST_MODE_PROBES,
                         CCorvaneApp::ID_TEST_MODE_MAIN_UNITS,
                         CCorvaneApp::ID_TEST_MODE_CAL_STANDARDS};
    EXPECT_EQ(App().m_nTestingMode, 0);
    for (int chosen : {3, 1, 2, 0, 2})
    {
        SCOPED_TRACE(chosen);
        EXPECT_TRUE(App().OnServiceCommand(modes[chosen]));
        EXPECT_EQ(App().m_nTestingMode, chosen);
        for (int mode = 0; mode < 4; ++mode)
        {
            EXPECT_EQ(App().IsTestingModeChecked(modes[mode]), mode == chosen);
            EXPECT_EQ(App().IsServiceCommandChecked(modes[mode]), mode == chosen);
        }
    }
    // Other commands are not the application's: not handled, never checked.
    for (int other : {32910, 32906, 0, -1})
    {
        EXPECT_FALSE(CCorvaneApp::IsServiceCheckCommand(other));
        EXPECT_FALSE(App().OnServiceCommand(other));
        EXPECT_FALSE(App().IsServiceCommandChecked(other));
    }
    EXPECT_EQ(App().m_nTestingMode, 2);
    // The testing mode is not a setting: a new start is in normal mode.
    Stop();
    StartProgram();
    EXPECT_EQ(App().m_nTestingMode, 0);
    EXPECT_TRUE(App().IsTestingModeChecked(CCorvaneApp::ID_TEST_MODE_NORMAL));
}

TEST_F(StartedAppServicesTest, PrintLoggingTogglesIsStoredAndWritesTheLog)
{
    const fs::path log = AppFile(CCorvaneApp::kPrintLogName);
    fs::remove(log);
    EXPECT_FALSE(App().IsPrintLoggingChecked());
    App().LogPrint("before");
    EXPECT_FALSE(fs::exists(log));

    EXPECT_TRUE(App().OnServiceCommand(CCorvaneApp::ID_ENABLE_PRINT_LOGGING));
    EXPECT_TRUE(App().IsServiceCommandChecked(CCorvaneApp::ID_ENABLE_PRINT_LOGGING));
    EXPECT_EQ(App().GetProfileInt("Preferences", "EnablePrintLogging", -1), 1u);
    App().LogPrint("Label printed.");
    const std::string written = ReadAll(log);
    EXPECT_NE(written.find(": Label printed.\n"), std::string::npos) << written;

    App().OnEnablePrintLogging();
    EXPECT_FALSE(App().IsPrintLoggingChecked());
    EXPECT_EQ(App().GetProfileInt("Preferences", "EnablePrintLogging", -1), 0u);
    App().LogPrint("after");
    EXPECT_EQ(ReadAll(log), written);
    EXPECT_EQ(Boxes().Count(), 0u);
}

// The log is only ever appended to, with the program's texts as it holds
// them (Windows-1252), as the log was always written: what an earlier
// version wrote stays byte for byte. A label's report reaches it only while
// print logging is on.
TEST_F(StartedAppServicesTest, PrintLogIsOnlyAppendedToAndOnlyWhileLoggingIsOn)
{
    const fs::path log = AppFile(CCorvaneApp::kPrintLogName);
    const std::string older = "12/1/2025 9:00:00 AM: Label printed for SN-\xC4-01 \x96 done\n";
    {
        std::ofstream file(log, std::ios::binary | std::ios::trunc);
        file << older;
    }
    ASSERT_FALSE(App().IsPrintLoggingChecked());
    App().LogPrintAndReport("Label not printed for SN-\xC4-11.");
    EXPECT_EQ(ReadAll(log), older);

    App().OnEnablePrintLogging();
    App().LogPrintAndReport("Label printed for SN-\xC4-12.");
    App().LogPrint("Label printed for SN-\xD6-13.");
    const std::string written = ReadAll(log);
    EXPECT_EQ(written.rfind(older, 0), 0u) << written;
    EXPECT_NE(written.find(": Label printed for SN-\xC4-12.\n"), std::string::npos) << written;
    EXPECT_NE(written.find(": Label printed for SN-\xD6-13.\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("\xC3"), std::string::npos) << written;
}

// ---- Pressure

TEST_F(StartedAppServicesTest, HydroTestPressureByTheDatabaseOrTheCountry)
{
    AppServicesTestRows::AddSpecificationRatio(App().GetProgramDatabase(), "TC-3ALM", 3, 2);
    const COleDateTime made1992(1992, 6, 1, 0, 0, 0);
    const COleDateTime made1993(1993, 6, 1, 0, 0, 0);
    COleDateTime invalid = made1993;
    invalid.SetStatus(COleDateTime::invalid);

    struct Case
    {
        int pressure;
        const char* given;
        const char* wanted;
        COleDateTime made;
        const char* specification;
        int country;
        double expected;
    };
    const Case cases[] = {
        // The specification's ratio, found whatever its case and blanks.
        {3000, "PSI", "PSI", made1992, " tc-3alm ", 0, 4500.0},
        {200, "BAR", "PSI", made1992, "TC-3ALM", 2, 4351.0},
        // Not in the database: the country's rule.
        {200, "BAR", "PSI", made1993, "DOT-3AL", 0, 4834.0},
        {200, "BAR", "PSI", made1993, "", 0, 4834.0},
        {3000, "psi", "PSI", made1993, "DOT-3AL", 1, 4500.0},
        {3000, "PSI", "PSI", made1992, "DOT-3AL", 1, 5000.0},
        {3000, "PSI", "PSI", invalid, "DOT-3AL", 1, 5000.0},
        {3000, "PSI", "PSI", made1993, "DOT-3AL", 2, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pressure << " " << c.given << " -> " << c.wanted
                                        << " '" << c.specification << "' country " << c.country);
        App().GetPreferences().m_nHydroRegulationsCountry = c.country;
        EXPECT_EQ(
            App().ConvertPressureUnits(c.pressure, c.given, c.wanted, c.made, c.specification),
            c.expected);
    }

    // Without a database the country decides.
    App().GetProgramDatabase().Close();
    App().GetPreferences().m_nHydroRegulationsCountry = 0;
    EXPECT_EQ(App().ConvertPressureUnits(3000, "PSI", "PSI", made1992, "TC-3ALM"), 5000.0);
    EXPECT_EQ(Boxes().Count(), 0u);
}

// ---- Lists

TEST_F(StartedAppServicesTest, SelectionListsComeFromTheDatabase)
{
    CProgramDatabase& database = App().GetProgramDatabase();
    AppServicesTestRows::AddSelectionValue(database, kManufacturerValues, "Zeta Tanks");
    AppServicesTestRows::AddSelectionValue(database, kManufacturerValues, "Alpha Gas");
    AppServicesTestRows::AddSelectionValue(database, 4, "Yellow");

    auto* choice = new wxChoice(&Frame(), wxID_ANY);
    const std::vector<std::string> stored = [&]
    {
        App().FillSelectionCombo(choice, kManufacturerValues, "Alpha Gas", true);
        return Items(*choice);
    }();
    // The new values come in the table's order, after what the shipped
    // database holds; other types stay out.
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[stored.size() - 2], "Zeta Tanks");
    EXPECT_EQ(stored.back(), "Alpha Gas");
    EXPECT_EQ(std::count(stored.begin(), stored.end(), "Yellow"), 0);
    EXPECT_EQ(choice->GetStringSelection(), "Alpha Gas");

    struct Case
    {
        const char* current;
        bool reset;
        std::vector<std::string> tail;
        const char* selected;
    };
    const Case cases[] = {
        // Exact and case-sensitive: another spelling is added and selected.
        {"alpha gas", true, {"Zeta Tanks", "Alpha Gas", "alpha gas"}, "alpha gas"},
        // Nothing to select and nothing added for an empty text.
        {"", true, {"Zeta Tanks", "Alpha Gas"}, ""},
        // Without reset the values are added to what the list holds.
        {"Zeta Tanks", false, {"Zeta Tanks", "Alpha Gas"}, "Zeta Tanks"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        choice->Clear();
        choice->Append("left over");
        App().FillSelectionCombo(choice, kManufacturerValues, c.current, c.reset);
        const std::vector<std::string> items = Items(*choice);
        ASSERT_GE(items.size(), c.tail.size());
        EXPECT_TRUE(std::equal(c.tail.begin(), c.tail.end(), items.end() - c.tail.size()));
        EXPECT_EQ(items.front() == "left over", !c.reset);
        EXPECT_EQ(choice->GetStringSelection().utf8_string(), c.selected);
    }

    // An editable combo box shows the selected value as its text.
    auto* combo = new wxComboBox(&Frame(), wxID_ANY);
    App().FillSelectionCombo(combo, kManufacturerValues, "Quarry Test Tanks", true);
    EXPECT_EQ(combo->GetValue(), "Quarry Test Tanks");
    EXPECT_EQ(combo->GetString(combo->GetCount() - 1), "Quarry Test Tanks");

    // No database: the list is left as it is.
    database.Close();
    choice->Clear();
    choice->Append("kept");
    App().FillSelectionCombo(choice, kManufacturerValues, "Alpha Gas", true);
    EXPECT_EQ(Items(*choice), std::vector<std::string>{"kept"});
    App().FillSelectionCombo(nullptr, kManufacturerValues, "Alpha Gas", true);
    choice->Destroy();
    combo->Destroy();
}

TEST_F(StartedAppServicesTest, PressureUnitListHoldsTheThreeCodes)
{
    for (int code : {0, 1, 2, 3, -1})
    {
        SCOPED_TRACE(code);
        auto* choice = new wxChoice(&Frame(), wxID_ANY);
        EXPECT_EQ(CCorvaneApp::FillThreeItemCombo(choice, code), 3);
        EXPECT_EQ(Items(*choice), (std::vector<std::string>{"PSI", "BAR", "KPA"}));
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(reinterpret_cast<std::intptr_t>(choice->GetClientData(i)),
                      static_cast<std::intptr_t>(i));
        EXPECT_EQ(choice->GetSelection(), code >= 0 && code <= 2 ? code : wxNOT_FOUND);
        choice->Destroy();
    }
    EXPECT_EQ(CCorvaneApp::FillThreeItemCombo(nullptr, 0), 0);
}

// ---- Hydro report file

class HydroReportFileTest : public StartedAppServicesTest
{
protected:
    void SetUp() override
    {
        StartedAppServicesTest::SetUp();
        m_report = AppFile(CCorvaneApp::kHydroReportName);
        m_default = AppFile(CCorvaneApp::kDefaultHydroReportName);
        fs::remove_all(m_report);
        fs::remove_all(m_default);
    }
    void TearDown() override
    {
        fs::remove_all(m_report);
        fs::remove_all(m_default);
        StartedAppServicesTest::TearDown();
    }
    CString ReportPath() { return App().GetApplicationPath() + "Hydro Test Report.crr"; }
    CString DefaultPath() { return App().GetApplicationPath() + "DefaultHR.crr"; }

    fs::path m_report;
    fs::path m_default;
};

TEST_F(HydroReportFileTest, CopiedFromTheDefaultAndNeverOverwritten)
{
    WriteAll(m_default, std::string("layout\0v1", 9));
    EXPECT_TRUE(App().EnsureHydroReportFile());
    EXPECT_EQ(ReadAll(m_report), std::string("layout\0v1", 9));
    EXPECT_TRUE(fs::exists(m_default));

    // The user's own layout stays, whatever the default holds.
    WriteAll(m_report, "edited by the shop");
    WriteAll(m_default, "new default");
    EXPECT_TRUE(App().EnsureHydroReportFile());
    EXPECT_EQ(ReadAll(m_report), "edited by the shop");
    // No temporary copy is left behind.
    for (const auto& entry : fs::directory_iterator(m_report.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos);
    EXPECT_EQ(Boxes().Count(), 0u);
}

TEST_F(HydroReportFileTest, TheShippedLayoutIsCopiedFromTheShareFolder)
{
    // Not in the application folder: the installed one in the share folder.
    const fs::path shipped = CFile::ToSystemPath(ApplicationPaths::GetSharePath() +
                                                 CCorvaneApp::kDefaultHydroReportName);
    ASSERT_TRUE(fs::exists(shipped));
    EXPECT_TRUE(App().EnsureHydroReportFile());
    EXPECT_EQ(ReadAll(m_report), ReadAll(shipped));
    EXPECT_EQ(Boxes().Count(), 0u);
}

// The copy is the user's file: it takes the user's umask, not the shipped
// layout's mode.
TEST_F(HydroReportFileTest, TheCopyFollowsTheUmask)
{
    WriteAll(m_default, "layout");
    fs::permissions(m_default, fs::perms(0644));
    for (const auto& [mask, mode] : {std::pair{0077u, 0600u}, std::pair{0002u, 0664u}})
    {
        SCOPED_TRACE(mask);
        fs::remove(m_report);
        const mode_t old = ::umask(mask);
        const bool made = App().EnsureHydroReportFile();
        ::umask(old);
        ASSERT_TRUE(made);
        EXPECT_EQ(static_cast<unsigned>(fs::status(m_report).permissions()), mode);
    }
}

TEST_F(HydroReportFileTest, FailuresAreReported)
{
    // A report that is there but cannot be read as a file.
    fs::create_directory(m_report);
    EXPECT_FALSE(App().EnsureHydroReportFile());
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Last(), "Could not open hydro report file '" + ReportPath() + "'.");
    fs::remove(m_report);

    // A default that cannot be copied.
    fs::create_directory(m_default);
    EXPECT_FALSE(App().EnsureHydroReportFile());
    ASSERT_EQ(Boxes().Count(), 2u);
    EXPECT_EQ(Boxes().Last(), "The hydro report file '" + ReportPath() +
                                  "' does not exist and default hydro report file '" +
                                  DefaultPath() + "' could not be copied.");
    EXPECT_FALSE(fs::exists(m_report));
    fs::remove(m_default);

    // No default installed anywhere: it could not be copied either.
    const fs::path emptyShare = m_report.parent_path() / "empty-share";
    fs::create_directories(emptyShare);
    const char* shareVariable = std::getenv("CORVANE_SHARE_DIR");
    const std::string oldShare = shareVariable != nullptr ? shareVariable : "";
    ::setenv("CORVANE_SHARE_DIR", emptyShare.c_str(), 1);
    EXPECT_FALSE(App().EnsureHydroReportFile());
    if (shareVariable != nullptr)
        ::setenv("CORVANE_SHARE_DIR", oldShare.c_str(), 1);
    else
        ::unsetenv("CORVANE_SHARE_DIR");
    fs::remove_all(emptyShare);
    ASSERT_EQ(Boxes().Count(), 3u);
    EXPECT_EQ(Boxes().Last(), "The hydro report file '" + ReportPath() +
                                  "' does not exist and default hydro report file '" +
                                  CString::FromUtf8(emptyShare.string()) +
                                  "/DefaultHR.crr' could not be copied.");
    EXPECT_FALSE(fs::exists(m_report));
}

TEST(AppServicesBeforeStartUpTest, NothingLandsInTheCurrentFolder)
{
    // Before start-up the application folder is not known: no report file
    // may be made relative to wherever the program was started.
    ScriptedMessageBoxes boxes;
    CCorvaneApp app;
    ASSERT_TRUE(app.GetApplicationPath().IsEmpty());
    const fs::path stray = fs::current_path() / CCorvaneApp::kHydroReportName;
    fs::remove(stray);
    EXPECT_FALSE(app.EnsureHydroReportFile());
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_EQ(boxes.Count(), 0u);
}

// ---- Start-up warning and the hidden program

// A fresh installation's first start copies the shipped blank database and
// upgrades it with the upgrade's notices; the first shop is the one of the
// settings, and the program works as that shop from then on.
TEST_F(AppServicesTest, FirstStartUpgradesTheBlankDatabaseWithItsNotices)
{
    m_bFirstStartByTheProgram = true;
    WriteSetting("Shop Information", "ShopName", "Aardvark Divers");
    WriteSetting("Shop Information", "ShopCityStateZip", "Reef Town, CA; 90210");
    Start();
    EXPECT_EQ(Boxes().Texts(), (std::vector<CString>{CDatabaseConnection::kFixingInspectorsMessage,
                                                     CDatabaseConnection::kInspectorsFixedMessage,
                                                     CDatabaseConnection::kReenterRINMessage}));
    ASSERT_TRUE(App().IsDatabaseOpen());
    EXPECT_GT(App().m_nShopID, 0);
    EXPECT_EQ(static_cast<int>(App().GetProfileInt("Shop Information", "ShopID", 0)),
              App().m_nShopID);
    EXPECT_EQ(Doc().m_strShopName, "Aardvark Divers");
    Stop();

    // The next start finds the database at the current schema: no notice.
    Boxes().Clear();
    Start();
    EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().GetString();
}

TEST_F(AppServicesTest, SeveralJacketsWarnWithoutStoredFiles)
{
    WriteSetting("Settings", "HydroScaleCount", 2);
    StartProgram();
    App().WarnIfHydroNeedsStoredFiles();
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Last(), CCorvaneApp::kHydroNeedsStoredFilesMessage);
    Stop();

    WriteSetting("Database", "Store Files To Database", 1);
    StartProgram();
    App().WarnIfHydroNeedsStoredFiles();
    EXPECT_EQ(Boxes().Count(), 0u);
    Stop();

    WriteSetting("Database", "Store Files To Database", 0);
    WriteSetting("Settings", "HydroScaleCount", 1);
    StartProgram();
    App().WarnIfHydroNeedsStoredFiles();
    EXPECT_EQ(Boxes().Count(), 0u);
}

TEST_F(AppServicesTest, HiddenProgramAsksForTheModelAllTheSame)
{
    WriteSetting("Settings", "HydroScaleCount", 3);
    StartProgram({"/Automation"});
    ASSERT_TRUE(App().IsAutomationStarted());
    ASSERT_FALSE(Frame().IsShown());
    CLuxferModelSelectionDlg::InstallAsModelSelectionHandler();

    // A cylinder whose alloy turns on its model, and no model given: the
    // person at the machine is asked, though the main window is hidden.
    Doc().m_strManufacturer = "Luxfer";
    Doc().m_MfgDate = COleDateTime(1988, 3, 15, 0, 0, 0);
    Doc().m_PSIFormData.m_strCylinderModel.Empty();
    bool asked = false;
    CallAfterModal(
        [&asked]
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CLuxferModelSelectionDlg*>(window))
                {
                    asked = true;
                    dialog->GetModelList()->SetStringSelection("S30");
                    dialog->OnOK();
                }
        });
    const int alloy = Doc().ComputeAlloyCode();
    EXPECT_TRUE(asked);
    EXPECT_EQ(alloy, CylinderRules::kAlloy6351);
    EXPECT_EQ(Doc().m_PSIFormData.m_strCylinderModel, "S30");
    // Nor does the jacket warning hold the automation client.
    App().WarnIfHydroNeedsStoredFiles();
    EXPECT_EQ(Boxes().Count(), 0u);
    CylinderRules::SetModelSelectionHandler(nullptr);
}
} // namespace

// The program's folder is the writable one of the user's data: when it
// cannot be made, the start says so and goes on.
TEST_F(AppServicesTest, AnApplicationFolderThatCannotBeMadeIsReported)
{
    const fs::path blocked =
        fs::temp_directory_path() / ("corvane-blocked-" + std::to_string(::getpid()));
    WriteAll(blocked, "a file where the data folder would go");
    const std::string dataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    // No database can be made where no folder can be: the start is the
    // program's own.
    m_bFirstStartByTheProgram = true;
    Start();
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ASSERT_GE(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Texts()[0], CCorvaneApp::kApplicationPathMessage);
    Stop();
    fs::remove(blocked);
}
