#include "program/tests/ProgramFixture.h"

#include "base/OleDateTime.h"
#include "database/DeleteButtonPassword.h"
#include "database/core/DatabaseConnection.h"
#include "editors/ui/SelectInspectorDlg.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "program/ProgramDatabase.h"
#include "program/panes/InspectionInfoView.h"
#include "resources/CommandIds.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/combobox.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

using namespace CommandIds;

namespace
{
constexpr const char* kSourceName = "corvane_switch_sqlite";

// An empty SQLite file reached through a user data source of its own, as a
// shop's server is: the program makes its tables when it first opens it.
class SQLiteDataSource
{
public:
    explicit SQLiteDataSource(const std::filesystem::path& folder)
    {
        const std::filesystem::path file = folder / "server.db";
        std::ofstream(file).close();
        std::ofstream ini(folder / "odbc.ini");
        ini << "[" << kSourceName << "]\nDriver=SQLite3\nDatabase=" << file.string() << "\n";
        ini.close();
        ::setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    }
    ~SQLiteDataSource() { ::unsetenv("ODBCINI"); }
    SQLiteDataSource(const SQLiteDataSource&) = delete;
    SQLiteDataSource& operator=(const SQLiteDataSource&) = delete;
};

// What the program does with the database it uses, as far as a user meets
// it.
struct DatabaseUse
{
    bool open = false;
    int connectionType = -1;
    std::string dsn;
    int backupReminders = -1;
    bool backupDue = false;
    bool inspectorListOnly = false;
    int shopID = 0;
    // Rows of the database named outside it: the last calibration's, and
    // the customer, inspector and shop the inspection list filters by.
    int calibrationRecordID = 0;
    int listFilterIDs[3] = {};
    bool operator==(const DatabaseUse&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DatabaseUse& use)
{
    return out << "{open " << use.open << ", type " << use.connectionType << ", dsn '" << use.dsn
               << "', reminders " << use.backupReminders << ", due " << use.backupDue
               << ", inspector list only " << use.inspectorListOnly << ", shop " << use.shopID
               << ", calibration " << use.calibrationRecordID << ", list filter "
               << use.listFilterIDs[0] << "/" << use.listFilterIDs[1] << "/" << use.listFilterIDs[2]
               << "}";
}

CString LongAgo()
{
    return COleDateTime(2001, 2, 3, 0, 0, 0).Format(VAR_DATEVALUEONLY);
}
} // namespace

class DatabaseSwitchTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_source = std::make_unique<SQLiteDataSource>(
            std::filesystem::path(DataDirectory().ToUtf8()).parent_path().parent_path());
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        m_source.reset();
    }

    wxComboBox* InspectorCombo()
    {
        return dynamic_cast<wxComboBox*>(
            Frame().GetInspectionInfoPane()->FindWindow(CInspectionInfoView::IDC_INSPECTOR));
    }

    DatabaseUse Observed()
    {
        DatabaseUse use;
        use.open = App().IsDatabaseOpen();
        use.connectionType = App().m_nConnectionType;
        use.dsn = App().m_strDSN.ToUtf8();
        use.backupReminders = App().m_nEnableBackupReminders;
        use.backupDue = App().IsBackupReminderDue();
        wxComboBox* inspectors = InspectorCombo();
        use.inspectorListOnly = inspectors != nullptr && inspectors->HasFlag(wxCB_READONLY);
        use.shopID = App().m_nShopID;
        use.calibrationRecordID = App().m_nCalibrationRecordID;
        const CInspectionRecordQuery& query = App().m_InspectionQuery;
        use.listFilterIDs[0] = query.m_nCustomerID;
        use.listFilterIDs[1] = query.m_nInspectorID;
        use.listFilterIDs[2] = query.m_nShopID;
        return use;
    }

    // What the running program uses now, and then what a start with the same
    // settings gives; the program is left running after that start.
    std::pair<DatabaseUse, DatabaseUse> NowAndAfterARestart()
    {
        const DatabaseUse now = Observed();
        Stop();
        Start();
        return {now, Observed()};
    }

    bool BackupOffered()
    {
        const std::vector<CString> texts = Boxes().Texts();
        return std::find(texts.begin(), texts.end(),
                         CString(CMainFrame::kBackupReminderQuestion)) != texts.end();
    }

    // Data Entry and Visual Inspection, operator "Ida Intake", then "Inspect
    // with Corvane" on cylinder 12345 (the serial number FillHeader gives
    // the inspection): the intake is held for the cylinder's inspection.
    void HoldHydroIntake()
    {
        RunHydroIntake(
            ID_HYDRO_DATA_ENTRY_AND_VISUAL,
            [](CHydroAcqDataEntryDlg& intake)
            {
                intake.m_strSerialNumber = "12345";
                intake.EndDialog(CHydroAcqDataEntryDlg::ID_INSPECT_WITH_CORVANE);
            },
            false);
    }

    std::unique_ptr<SQLiteDataSource> m_source;
};

// A data source has no backup reminders at a start (a backup copies the
// local file, and Backup refuses a data source); a switch to one turns them
// off the same way, so that closing offers no backup Backup would refuse,
// and names no row of the database it left.
TEST_F(DatabaseSwitchTest, ADataSourceTurnsTheBackupRemindersOffAsAStartDoes)
{
    WriteSetting("Database", "Next Backup Reminder", LongAgo().GetString());
    Start();
    ASSERT_TRUE(App().IsBackupReminderDue());
    // Rows of the embedded database in use: a calibration, and a list
    // filtered by a customer, an inspector and a shop.
    App().m_nCalibrationRecordID = 7;
    App().m_InspectionQuery.m_nCustomerID = 3;
    App().m_InspectionQuery.m_nInspectorID = 4;
    App().m_InspectionQuery.m_nShopID = 5;

    Boxes().Clear();
    SwitchDatabase(kSourceName);
    ASSERT_EQ(App().m_nConnectionType, 1) << Boxes().Last().ToUtf8();
    EXPECT_EQ(Boxes().Texts().front(), CMainFrame::kRestartForDatabaseMessage);
    // The exit for the switch offers no backup of the database left.
    EXPECT_FALSE(BackupOffered());
    EXPECT_EQ(App().m_nEnableBackupReminders, 0);
    EXPECT_FALSE(App().IsBackupReminderDue());
    Boxes().Clear();
    const auto [switched, restarted] = NowAndAfterARestart();
    EXPECT_FALSE(BackupOffered());
    EXPECT_TRUE(switched.open);
    EXPECT_EQ(switched, restarted);
}

// The inspector list takes only listed names on a database with a delete
// password, and typed ones on any other; a switch sets it up for the
// database it opens, both ways, as a start with that database does.
TEST_F(DatabaseSwitchTest, TheInspectorListFollowsThePasswordOfTheDatabaseInUse)
{
    Start();
    SetDeleteButtonPassword(*App().GetProgramDatabase().GetConnection(), "Secret");
    Stop();
    Start();
    ASSERT_TRUE(Observed().inspectorListOnly);

    SwitchDatabase(kSourceName);
    ASSERT_EQ(App().m_nConnectionType, 1) << Boxes().Last().ToUtf8();
    EXPECT_FALSE(Observed().inspectorListOnly);
    // A name is typed there again, and the header takes it.
    InspectorCombo()->SetValue("Typed Inspector");
    EXPECT_EQ(InspectorCombo()->GetValue(), "Typed Inspector");
    auto [switched, restarted] = NowAndAfterARestart();
    EXPECT_EQ(switched, restarted);

    SwitchDatabase("");
    ASSERT_EQ(App().m_nConnectionType, 0) << Boxes().Last().ToUtf8();
    EXPECT_TRUE(Observed().inspectorListOnly);
    std::tie(switched, restarted) = NowAndAfterARestart();
    EXPECT_EQ(switched, restarted);
}

// Another database is taken up by a new start: the program says so and
// exits, and the exit asks about a hydro intake held for "Inspect with
// Corvane" as any exit does. "No" keeps the program running with the
// intake and the database it has; the choice stays stored for the next
// start.
TEST_F(DatabaseSwitchTest, ASwitchExitsAndAHeldHydroIntakeIsAskedAboutFirst)
{
    using Dlg = CHydroAcqDataEntryDlg;
    Start();
    HoldHydroIntake();
    FillHeader();
    Doc().SetModifiedFlag(FALSE);

    Boxes().Clear();
    Boxes().Script({IDOK, IDNO});
    SwitchDatabase(kSourceName);
    ASSERT_NE(App().GetMainFrame(), nullptr);
    ASSERT_EQ(Boxes().Count(), 2u);
    EXPECT_EQ(Boxes().Texts()[0], CMainFrame::kRestartForDatabaseMessage);
    EXPECT_EQ(Boxes().Texts()[1].Find("The hydro data entry is waiting for the eddy-current "
                                      "inspection of cylinder '12345'"),
              0)
        << Boxes().Texts()[1].ToUtf8();
    EXPECT_EQ(App().GetProfileInt("Database", "ConnectionType", 0), 1u);
    EXPECT_TRUE(App().IsDatabaseOpen());
    EXPECT_EQ(Doc().m_strSerialNumber, "12345");
    // Still held: Save As hands the inspection back to it.
    int intakeShown = 0;
    CallAfterModal(
        [&]
        {
            auto* intake = ModalScript::Find<Dlg>();
            ASSERT_NE(intake, nullptr);
            ++intakeShown;
            EXPECT_EQ(intake->m_bReopened, 1);
            intake->EndDialog(Dlg::ID_INSPECT_WITH_CORVANE);
        });
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(intakeShown, 1);
    EXPECT_TRUE(m_savePathsOffered.empty());

    // Started again: the chosen data source is in use, no intake is held.
    Doc().SetModifiedFlag(FALSE);
    Boxes().Clear();
    Boxes().Script({IDYES});
    Stop();
    Boxes().ClearScript();
    Start();
    ASSERT_EQ(App().m_nConnectionType, 1);
    EXPECT_TRUE(App().IsDatabaseOpen());
    bool operatorAsked = false;
    CallAfterModal(
        [&]
        {
            auto* select = ModalScript::Find<CSelectInspectorDlg>();
            ASSERT_NE(select, nullptr);
            operatorAsked = true;
            select->EndModal(wxID_CANCEL);
        });
    Frame().RunCommand(ID_HYDRO_DATA_ENTRY_AND_VISUAL);
    EXPECT_TRUE(operatorAsked);
}
