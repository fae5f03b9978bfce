#include "program/tests/ProgramFixture.h"

#include "document/ICommentPane.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "odbc/Recordset.h"
#include "program/DatabaseSettings.h"
#include "program/panes/InspectionInfoView.h"
#include "resources/CommandIds.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A new, empty database on the PostgreSQL server scripts/test starts
// (CORVANE_TEST_POSTGRES holds its connect attributes), reached through a
// user data source of its own (ODBCINI) the way a shop's server is, and
// dropped again at the end.
class ServerDataSource
{
public:
    // The data source file goes into `folder`.
    explicit ServerDataSource(const std::string& folder);
    ~ServerDataSource();
    ServerDataSource(const ServerDataSource&) = delete;
    ServerDataSource& operator=(const ServerDataSource&) = delete;

    // False, with the reason in Error(), when the server or the database
    // could not be reached.
    bool IsReady() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Name() const { return m_name; }
    // The first column of the first row of a count statement, read straight
    // from the server; -1 when it fails.
    long Count(const std::string& sql);

private:
    std::string m_serverAttributes;
    std::string m_name;
    std::string m_error;
};

namespace
{
class CountQuery : public CRecordset
{
public:
    explicit CountQuery(CDatabase* db) : CRecordset(db) { m_nDefaultType = forwardOnly; }
    CString GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Long(pFX, "N", m_count); }
    CString m_sql;
    long m_count = 0;
};

std::string DriverConnect(const std::string& attributes)
{
    return "DRIVER={PostgreSQL ANSI};" + attributes;
}

std::string Describe(const CDBException& e)
{
    CString text;
    e.GetErrorMessage(text);
    return text.ToUtf8();
}
} // namespace

ServerDataSource::ServerDataSource(const std::string& folder)
{
    const char* server = std::getenv("CORVANE_TEST_POSTGRES");
    if (server == nullptr || *server == '\0')
    {
        m_error =
            "CORVANE_TEST_POSTGRES is not set: this test needs the server scripts/test starts";
        return;
    }
    m_serverAttributes = server;
    m_name = "corvane_switch_" + std::to_string(::getpid());
    try
    {
        CDatabase admin;
        admin.OpenEx(CString(DriverConnect(m_serverAttributes).c_str()));
        admin.ExecuteSQL(CString(("DROP DATABASE IF EXISTS " + m_name).c_str()));
        admin.ExecuteSQL(CString(("CREATE DATABASE " + m_name).c_str()));
    }
    catch (const CDBException& e)
    {
        m_error = "the test database could not be made: " + Describe(e);
        return;
    }

    // The data source names the server and the new database.
    std::ofstream ini(folder + "/odbc.ini");
    ini << "[" << m_name << "]\nDriver=PostgreSQL ANSI\n";
    std::istringstream parts(m_serverAttributes);
    std::string part;
    while (std::getline(parts, part, ';'))
        if (!part.empty() && part.rfind("Database=", 0) != 0)
            ini << part << "\n";
    ini << "Database=" << m_name << "\n";
    ini.close();
    ::setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
}

ServerDataSource::~ServerDataSource()
{
    if (m_name.empty() || m_serverAttributes.empty())
        return;
    try
    {
        CDatabase admin;
        admin.OpenEx(CString(DriverConnect(m_serverAttributes).c_str()));
        admin.ExecuteSQL(CString(("DROP DATABASE IF EXISTS " + m_name).c_str()));
    }
    catch (const CDBException&)
    {
    }
}

long ServerDataSource::Count(const std::string& sql)
{
    try
    {
        CDatabase database;
        database.OpenEx(CString(("DSN=" + m_name).c_str()));
        CountQuery query(&database);
        query.m_sql = sql.c_str();
        query.Open();
        return query.IsEOF() ? -1 : query.m_count;
    }
    catch (const CDBException& e)
    {
        m_error = Describe(e);
        return -1;
    }
}

using namespace CommandIds;

namespace
{
// Presses a button of the dialog as a click does.
void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void Choose(wxWindow* dialog, int radioId)
{
    auto* radio = static_cast<wxRadioButton*>(dialog->FindWindow(radioId));
    radio->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, radioId);
    chosen.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(chosen);
}

wxListBox* ListOf(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren())
        if (auto* list = dynamic_cast<wxListBox*>(child))
            return list;
    return nullptr;
}

CDatabaseSettings* Settings()
{
    return ModalScript::Find<CDatabaseSettings>();
}
} // namespace

class DataSourceSwitchTest : public ProgramTest
{
protected:
    // Runs Database Settings with `steps` added after the window shows; the
    // script fails the test and closes every window when a step waits too
    // long, so the test never hangs on one.
    void RunSettings(ModalScript& script)
    {
        script.Step(
            "settings closed", [] { return Settings() == nullptr; }, [] {});
        script.Start();
        ASSERT_TRUE(Frame().RunCommand(ID_DATABASE_SETTINGS));
        // The script sees the window gone on its next tick.
        WaitUntil([&] { return script.Finished(); });
        EXPECT_TRUE(script.Finished() && script.FailedStep().empty()) << script.FailedStep();
        // Another database is taken up by a new start.
        StartAgainIfClosed();
    }

    int InspectionsOnServer(ServerDataSource& server, const char* serial)
    {
        return static_cast<int>(server.Count(
            std::string("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = '") +
            serial + "'"));
    }
};

TEST_F(DataSourceSwitchTest, TheProgramMovesToAServerSavesThereAndComesBack)
{
    const std::string folder =
        std::filesystem::temp_directory_path() / ("corvane-switch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ServerDataSource server(folder);
    ASSERT_TRUE(server.IsReady()) << server.Error();

    Start();
    ASSERT_TRUE(App().IsDatabaseOpen());
    ASSERT_EQ(App().m_nConnectionType, 0);
    // An inspection in the embedded database first: it must not be on the
    // server, and must be there again after the way back.
    FillHeader();
    Doc().m_strSerialNumber = "EMBEDDED-1";
    ShowInPane();
    PassAnyway();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    const int embeddedRecord = Doc().m_nInspectionRecordID;
    ASSERT_GT(embeddedRecord, 0);
    Frame().RunCommand(ID_FILE_NEW);

    // To the server: "ODBC DSN", Browse lists the user's data sources and the
    // new one is picked, OK. The database is empty: the program makes its
    // tables.
    {
        ModalScript script;
        script
            .Step(
                "settings shown", [] { return Settings() != nullptr; },
                [&]
                {
                    CDatabaseSettings* dialog = Settings();
                    Choose(dialog, CDatabaseSettings::IDC_DATA_SOURCE);
                    EXPECT_TRUE(dialog->FindWindow(CDatabaseSettings::IDC_BROWSE)->IsEnabled());
                    Click(dialog, CDatabaseSettings::IDC_BROWSE);
                })
            .Step(
                "data sources listed",
                [] { return ModalScript::Find<wxSingleChoiceDialog>() != nullptr; },
                [&]
                {
                    auto* choice = ModalScript::Find<wxSingleChoiceDialog>();
                    wxListBox* list = ListOf(choice);
                    ASSERT_NE(list, nullptr);
                    const int index = list->FindString(wxString::FromUTF8(server.Name()));
                    ASSERT_NE(index, wxNOT_FOUND) << server.Name();
                    choice->SetSelection(index);
                    // OK as a click gives it: the choice is taken there.
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    ok.SetEventObject(choice);
                    choice->ProcessWindowEvent(ok);
                })
            .Step(
                "source chosen",
                [&]
                {
                    CDatabaseSettings* dialog = Settings();
                    return ModalScript::Find<wxSingleChoiceDialog>() == nullptr && dialog &&
                           static_cast<wxTextCtrl*>(dialog->FindWindow(CDatabaseSettings::IDC_DSN))
                                   ->GetValue()
                                   .utf8_string() == server.Name();
                },
                [&]
                {
                    CDatabaseSettings* dialog = Settings();
                    ShowAndSettle(dialog);
                    SaveWindowScreenshot(dialog, "screenshot-database-settings-server.png");
                    dialog->OnOK();
                });
        RunSettings(script);
    }
    ASSERT_TRUE(App().IsDatabaseOpen()) << Boxes().Last().ToUtf8();
    EXPECT_EQ(App().m_nConnectionType, 1);
    EXPECT_EQ(App().m_strDSN.ToUtf8(), server.Name());
    EXPECT_EQ(App().GetProfileInt("Database", "ConnectionType", 0), 1u);
    EXPECT_EQ(App().GetProfileString("Database", "DSN").ToUtf8(), server.Name());
    // The new database got the current schema and the shop the program uses.
    EXPECT_EQ(server.Count("SELECT MAX(Version) AS N FROM Version"), 23);
    EXPECT_GT(App().m_nShopID, 0);
    EXPECT_EQ(InspectionsOnServer(server, "EMBEDDED-1"), 0);

    // An inspection saved now goes to the server.
    FillHeader();
    Doc().m_strSerialNumber = "SERVER-1";
    Doc().m_strComments = "stored on the server";
    ShowInPane();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    const int serverRecord = Doc().m_nInspectionRecordID;
    ASSERT_GT(serverRecord, 0);
    EXPECT_EQ(InspectionsOnServer(server, "SERVER-1"), 1) << server.Error();
    EXPECT_EQ(server.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE ID = " +
                           std::to_string(serverRecord) + " AND InspectionResult = 2"),
              1);
    // It opens again from there.
    Frame().RunCommand(ID_FILE_NEW);
    Frame().m_askInspectionRecord = [serverRecord] { return serverRecord; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    EXPECT_EQ(Doc().m_strSerialNumber, "SERVER-1");
    EXPECT_NE(Doc().m_strComments.Find("stored on the server"), -1);
    Frame().RunCommand(ID_FILE_NEW);

    // Back to the embedded file.
    {
        ModalScript script;
        script.Step(
            "settings shown", [] { return Settings() != nullptr; },
            [&]
            {
                CDatabaseSettings* dialog = Settings();
                EXPECT_TRUE(static_cast<wxRadioButton*>(
                                dialog->FindWindow(CDatabaseSettings::IDC_DATA_SOURCE))
                                ->GetValue());
                Choose(dialog, CDatabaseSettings::IDC_ACCESS_FILE);
                EXPECT_FALSE(dialog->FindWindow(CDatabaseSettings::IDC_DSN)->IsEnabled());
                dialog->OnOK();
            });
        RunSettings(script);
    }
    ASSERT_TRUE(App().IsDatabaseOpen());
    EXPECT_EQ(App().m_nConnectionType, 0);
    EXPECT_EQ(App().GetProfileInt("Database", "ConnectionType", 1), 0u);
    Frame().m_askInspectionRecord = [embeddedRecord] { return embeddedRecord; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    EXPECT_EQ(Doc().m_strSerialNumber, "EMBEDDED-1");
    // The server's row stays on the server alone.
    EXPECT_EQ(InspectionsOnServer(server, "SERVER-1"), 1);
    Stop();
    std::filesystem::remove_all(folder);
}

// A switch with an inspection open (and saved) leaves nothing of the old
// database in use: the inspection is not written over rows of the new one
// that carry its old ids, and the header's customer is the new database's.
TEST_F(DataSourceSwitchTest, ASwitchWithAnInspectionOpenLeavesNoOldIdsInUse)
{
    const std::string folder = std::filesystem::temp_directory_path() /
                               ("corvane-switch-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ServerDataSource server(folder);
    ASSERT_TRUE(server.IsReady()) << server.Error();
    Start();
    ASSERT_TRUE(App().IsDatabaseOpen());

    // The server holds an inspection of another customer first, so its row
    // and customer ids are taken.
    SwitchDatabase(server.Name());
    ASSERT_EQ(App().m_nConnectionType, 1) << Boxes().Last().ToUtf8();
    FillHeader();
    Doc().m_strCustomerName = "Server Customer";
    Doc().m_strSerialNumber = "SERVER-A";
    ShowInPane();
    Frame().RunCommand(ID_INSPECTION_PASS);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    SwitchDatabase("");
    ASSERT_EQ(App().m_nConnectionType, 0);

    // An inspection saved in the embedded database and left open.
    FillHeader();
    Doc().m_strSerialNumber = "EMBEDDED-B";
    Doc().m_strComments = "Analysis Results: of EMBEDDED-B";
    ShowInPane();
    Frame().RunCommand(ID_INSPECTION_PASS);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    const int embeddedRecord = Doc().m_nInspectionRecordID;
    ASSERT_GT(embeddedRecord, 0);
    ASSERT_FALSE(Doc().IsModified());

    SwitchDatabase(server.Name());
    ASSERT_EQ(App().m_nConnectionType, 1) << Boxes().Last().ToUtf8();
    // As a fresh start with the server: a new inspection without ids.
    EXPECT_EQ(Doc().m_nInspectionRecordID, 0);
    EXPECT_EQ(Doc().m_nDataFileID, 0);
    EXPECT_EQ(Doc().m_nHydroRecordID, 0);
    EXPECT_EQ(Doc().m_nCalibrationRecordID, 0);
    EXPECT_EQ(App().m_nCalibrationRecordID, 0);
    // The window shows that new inspection, not the header or the analysis
    // of the one before.
    auto* customer = dynamic_cast<wxComboBox*>(
        Frame().GetInspectionInfoPane()->FindWindow(CInspectionInfoView::IDC_CUSTOMER));
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->GetValue(), "");
    ASSERT_NE(Doc().FindCommentPane(), nullptr);
    EXPECT_EQ(Doc().FindCommentPane()->GetCommentText(), "");

    // Saved now, it is a new row of the server's, with the server's own
    // customer of that name.
    FillHeader();
    Doc().m_strSerialNumber = "SERVER-C";
    ShowInPane();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    EXPECT_EQ(InspectionsOnServer(server, "SERVER-A"), 1);
    EXPECT_EQ(InspectionsOnServer(server, "SERVER-C"), 1);
    EXPECT_EQ(InspectionsOnServer(server, "EMBEDDED-B"), 0);
    EXPECT_EQ(
        server.Count("SELECT COUNT(*) AS N FROM InspectionRecords, Customers WHERE "
                     "InspectionRecords.SerialNumber = 'SERVER-C' AND "
                     "Customers.ID = InspectionRecords.CustomerID AND Customers.Name = 'ACME'"),
        1);
    EXPECT_EQ(server.Count("SELECT COUNT(*) AS N FROM InspectionRecords A, InspectionRecords C "
                           "WHERE A.SerialNumber = 'SERVER-A' AND C.SerialNumber = 'SERVER-C' AND "
                           "A.CalibrationRecordID = C.CalibrationRecordID"),
              1);

    // The embedded row is as it was saved.
    SwitchDatabase("");
    ASSERT_EQ(App().m_nConnectionType, 0);
    Frame().m_askInspectionRecord = [embeddedRecord] { return embeddedRecord; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    EXPECT_EQ(Doc().m_strSerialNumber, "EMBEDDED-B");
    EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultPassed);
    Stop();
    std::filesystem::remove_all(folder);
}
