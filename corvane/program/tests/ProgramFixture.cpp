/*
 * Runs the real application inside a GoogleTest fixture, with every setting and data file
 * redirected to a temporary folder made once per test program and a subfolder per test. SetUp
 * wipes that subfolder and the program's registry tree, writes a known data folder, and installs a
 * message-box handler. Start then creates the application and replaces the frame's save, status
 * and notice hooks with recorders. The helpers drive menus through RunCommand and reach modal
 * dialogs by scheduling work with CallAfterModal or a ModalScript before the command opens them.
 * Stop closes the frame, pumps events until it is gone, and exits the instance; TearDown calls it
 * before dropping the scripted boxes.
 */
#include "program/tests/ProgramFixture.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "document/ApplicationPaths.h"
#include "document/CorvaneDoc.h"
#include "editors/InspectorSelection.h"
#include "editors/ui/SelectInspectorDlg.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "print/DevMode.h"
#include "print/FilePrinter.h"
#include "print/PrinterSettings.h"
#include "program/DatabaseSettings.h"
#include "program/PreferencesPageDataManagement.h"
#include "program/ProgramDatabase.h"
#include "registry/WinApp.h"
#include "resources/CommandIds.h"
#include "ui/PropertySheet.h"
#include "ui/WxText.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Settings and data live in a folder of this test program, not the user's.
const std::string& TestRoot()
{
    // The lambda runs once, on the first call, and later calls return the same folder. mkdtemp
    // replaces the six X characters in place; if it fails, a fixed folder name is used instead.
    // The XDG variables send the configuration and data of anything that reads them after this
    // point into that folder.
    static const std::string root = []
    {
        char pattern[] = "/tmp/corvane-frame-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string folder = made != nullptr ? made : "/tmp/corvane-frame-test";
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        return folder;
    }();
    return root;
}

// Before main: the registry and the data folder read these once.
const bool g_rootMade = !TestRoot().empty();

// Gives "Suite.Test" for the running test, so a test Saves in suite ProgramTest gets the folder
// <root>/ProgramTest.Saves. It needs a test to be active, as one is in SetUp.
std::string CurrentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}
} // namespace

void ProgramTest::SetUp()
{
    ASSERT_TRUE(g_rootMade);
    m_testFolder = TestRoot() + "/" + CurrentTestName();
    // Removing the folder first means files left by an earlier run of the same test never reach
    // this one.
    std::filesystem::remove_all(m_testFolder);
    std::filesystem::create_directories(m_testFolder + "/Data");
    // The trailing slash is kept, as DataDirectory() promises.
    m_strDataDirectory = CString::FromUtf8(m_testFolder + "/Data/");

    // Every test starts from the same settings.
    CWinApp settings("Corvane");
    settings.SetRegistryKey("ZEM");
    HKEY software = nullptr;
    // Deleting the whole ZEM tree drops every setting any earlier test wrote, so only the two
    // values below and those a test writes itself remain.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &software) == ERROR_SUCCESS)
    {
        RegDeleteTree(software, "ZEM");
        RegCloseKey(software);
    }
    settings.WriteProfileString("Preferences", "Data Directory", m_strDataDirectory);
    settings.WriteProfileString("Database", "Next Backup Reminder", "NOT SET");
    m_pBoxes = std::make_unique<ScriptedMessageBoxes>();
    // The question a pass at the save's status question may ask is answered
    // Yes when the fixture's own answer to that question was Pass; every
    // other box goes to Boxes().
    MessageBoxHandler scripted = SetMessageBoxHandler({});
    // The handler wraps the earlier one. A box whose text contains the pass-doubt question gets
    // IDYES once after the status hook answered Pass. The flag is cleared at that point, so a
    // second such box goes on to the scripted handler.
    SetMessageBoxHandler(
        [this, scripted](const CString& text, const CString& caption, UINT type)
        {
            if (m_bPassedAtSave && text.Find(CCorvaneDoc::kPassDoubtQuestion) >= 0)
            {
                m_bPassedAtSave = false;
                return IDYES;
            }
            return scripted(text, caption, type);
        });
}

// Each write uses a fresh settings object under the same application and registry key names as
// SetUp, so the values land where the program reads them when it starts.
void ProgramTest::WriteSetting(const char* section, const char* entry, int value)
{
    CWinApp settings("Corvane");
    settings.SetRegistryKey("ZEM");
    settings.WriteProfileInt(section, entry, value);
}

void ProgramTest::WriteSetting(const char* section, const char* entry, const char* value)
{
    CWinApp settings("Corvane");
    settings.SetRegistryKey("ZEM");
    settings.WriteProfileString(section, entry, value);
}

void ProgramTest::MakeTheDatabaseOfAFirstStart()
{
    CWinApp settings("Corvane");
    settings.SetRegistryKey("ZEM");
    const CString folder = ApplicationPaths::GetApplicationPath();
    // Nothing is made when the test wants the program's own first start, when the configured
    // connection is not the Access file, or when the database file already exists in the
    // application folder.
    if (m_bFirstStartByTheProgram ||
        settings.GetProfileInt("Database", "ConnectionType", 0) != ConnectionType::kAccessFile ||
        std::filesystem::exists(
            CFile::ToSystemPath(folder + CDatabaseConnection::kDatabaseFileName)))
        return;
    // The copy of the blank database and its upgrade, with the shop of the
    // settings, as the program's own first start makes them.
    MessageBoxHandler boxes = SetMessageBoxHandler([](const CString&, const CString&, UINT type)
                                                   { return DefaultMessageBoxAnswer(type); });
    {
        // The inner scope destroys the connection before the earlier handler is restored, so any
        // box it shows while closing still gets the default answer.
        CDatabaseConnection database;
        database.m_readShopSetting = [&settings](LPCTSTR entry)
        { return settings.GetProfileString("Shop Information", entry, ""); };
        EXPECT_TRUE(database.OpenAccessFile(folder));
    }
    SetMessageBoxHandler(boxes);
}

void ProgramTest::Start(const std::vector<CString>& arguments)
{
    MakeTheDatabaseOfAFirstStart();
    m_pApp = std::make_unique<CCorvaneApp>();
    // ASSERT_TRUE returns from Start on failure, so the frame hooks below are set only on a
    // running program.
    ASSERT_TRUE(m_pApp->InitInstance(arguments));
    CMainFrame& frame = Frame();
    // No window manager maximises on the virtual display: the frame takes
    // the size of a common screen itself.
    frame.SetSize(0, 0, 1280, 900);
    frame.SetInitialPaneSizes();
    // Each hook replaces a user dialog. The save path is the offered default, which is also
    // recorded. The status question is answered Passed, and m_bPassedAtSave is set for the
    // question the message-box handler then answers.
    frame.m_askSavePath = [this](const CString& defaultPath)
    {
        m_savePathsOffered.push_back(defaultPath);
        return defaultPath;
    };
    frame.m_askInspectionStatus = [this]
    {
        m_bPassedAtSave = true;
        return CCorvaneDoc::kResultPassed;
    };
    frame.m_showSavedConfirmation = [this] { ++m_nSavedConfirmations; };
    frame.m_showPreviousInspections = [this](const CString& serial)
    { m_previousInspectionsShown.push_back(serial); };
    FlushWxEvents();
}

bool ProgramTest::StartEndsAtOnce(const std::vector<CString>& arguments)
{
    MakeTheDatabaseOfAFirstStart();
    m_pApp = std::make_unique<CCorvaneApp>();
    const bool ran = m_pApp->InitInstance(arguments);
    // A program that did start stays in m_pApp and is stopped by TearDown.
    if (ran)
        return false;
    EXPECT_EQ(m_pApp->GetMainFrame(), nullptr);
    m_pApp->ExitInstance();
    m_pApp.reset();
    return true;
}

void ProgramTest::TearDown()
{
    Stop();
    m_pBoxes.reset();
}

void ProgramTest::Stop()
{
    if (m_pApp)
    {
        // With no frame, the close is skipped and only the instance is exited.
        if (CMainFrame* frame = m_pApp->GetMainFrame())
        {
            // Closing asks about unsaved changes: "No".
            m_pBoxes->Script({IDNO});
            frame->Close(true);
        }
        // The closed frame is deleted in idle time, before the document
        // its views show goes.
        for (int i = 0; i < 5 && m_pApp->GetMainFrame() != nullptr; ++i)
        {
            FlushWxEvents();
            wxTheApp->ProcessIdle();
        }
        EXPECT_EQ(m_pApp->GetMainFrame(), nullptr);
        m_pApp->ExitInstance();
        m_pApp.reset();
    }
}

void ProgramTest::FillHeader()
{
    CCorvaneDoc& doc = Doc();
    doc.m_strCustomerName = "ACME";
    doc.m_strSerialNumber = "12345";
    doc.m_strManufacturer = "ACME";
    // A 6351 alloy cylinder: a crack fails it.
    doc.m_MfgDate = COleDateTime(1985, 6, 1, 0, 0, 0);
    doc.m_strSpecification = "DOT-3AL";
    doc.m_strInspectorName = "Pat";
    doc.m_InspectionDate = COleDateTime(2008, 3, 5, 10, 0, 0);
    ShowInPane();
}

void ProgramTest::ShowInPane()
{
    // The pane shows the document's header; the commands take it back from
    // there, as they take what a user typed.
    Doc().UpdateAllViews(nullptr);
}

void ProgramTest::PassAnyway()
{
    MessageBoxHandler previous = SetMessageBoxHandler({});
    SetMessageBoxHandler(
        [&previous](const CString& text, const CString& caption, UINT type)
        {
            if (text.Find(CCorvaneDoc::kPassDoubtQuestion) >= 0)
                return IDYES;
            return previous(text, caption, type);
        });
    Frame().RunCommand(CommandIds::ID_INSPECTION_PASS);
    SetMessageBoxHandler(previous);
}

bool ProgramTest::SaveAs(const CString& path)
{
    // The default the program offers is recorded while the given path is returned, so
    // m_savePathsOffered still shows what the program proposed.
    Frame().m_askSavePath = [this, path](const CString& defaultPath)
    {
        m_savePathsOffered.push_back(defaultPath);
        return path;
    };
    Frame().RunCommand(32801);
    return std::filesystem::exists(CFile::ToSystemPath(path));
}

bool ProgramTest::ChangeDataFolder(const CString& folder)
{
    bool accepted = false;
    bool shown = false;
    // Scheduled before the command, the lambda runs while the Preferences sheet is modal, and the
    // locals it captures by reference are still alive because RunCommand has not returned. The
    // first shown property sheet is used, and its page at index 1 is taken as Data Management. A
    // sheet that is still modal after OK refused the folder and is cancelled so the command can
    // return.
    CallAfterModal(
        [&]
        {
            for (wxWindow* window : wxTopLevelWindows)
            {
                auto* sheet = dynamic_cast<CPropertySheet*>(window);
                if (sheet == nullptr || !sheet->IsShown())
                    continue;
                shown = true;
                sheet->SetActivePage(1);
                wxWindow* field = sheet->GetPage(1)->FindWindow(
                    CPreferencesPageDataManagement::IDC_DATA_DIRECTORY);
                static_cast<wxTextCtrl*>(field)->ChangeValue(ToWx(folder));
                sheet->PressOK();
                accepted = !sheet->IsModal();
                if (sheet->IsModal())
                    sheet->PressCancel();
                return;
            }
        });
    Frame().RunCommand(CommandIds::ID_FILE_PREFERENCES);
    EXPECT_TRUE(shown) << "no Preferences sheet";
    return accepted;
}

void ProgramTest::RunHydroIntake(int command,
                                 const std::function<void(CHydroAcqDataEntryDlg&)>& work,
                                 bool closeAfter, CString* prompt)
{
    // The operator is chosen from the list of inspectors.
    int operatorID = 0;
    // The operator is looked up or added first, so the name typed into the combo below matches a
    // stored inspector.
    InspectorSelection(App().GetProgramDatabase().GetConnection())
        .FindOrAddInspector("Ida Intake", operatorID);
    bool worked = false;
    CallAfterModal(
        [&]
        {
            auto* select = ModalScript::Find<CSelectInspectorDlg>();
            ASSERT_NE(select, nullptr);
            if (prompt != nullptr)
                *prompt = select->m_strInspectorPrompt;
            select->GetInspectorCombo()->SetValue("Ida Intake");
            // The inner step is queued before OK is pressed on the operator window, so it runs
            // once the data-entry dialog that window opens is modal. A failing ASSERT_NE inside
            // either lambda returns only from that lambda, and worked then stays false.
            CallAfterModal(
                [&]
                {
                    auto* dialog = ModalScript::Find<CHydroAcqDataEntryDlg>();
                    ASSERT_NE(dialog, nullptr);
                    work(*dialog);
                    worked = true;
                    if (closeAfter)
                        dialog->EndDialog(IDCANCEL);
                });
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            select->GetEventHandler()->ProcessEvent(ok);
        });
    ASSERT_TRUE(Frame().RunCommand(command));
    EXPECT_TRUE(worked);
}

CString ProgramTest::HoldHydroIntake(const char* question)
{
    using Dlg = CHydroAcqDataEntryDlg;
    RunHydroIntake(
        CommandIds::ID_HYDRO_DATA_ENTRY_AND_VISUAL,
        [](Dlg& intake)
        {
            intake.m_strSerialNumber = kHeldIntakeSerial;
            intake.EndDialog(Dlg::ID_INSPECT_WITH_CORVANE);
        },
        false);
    // With the question "Cylinder %s is held" the result is "Cylinder HELD-1 is held"; without a
    // question it is an empty text.
    CString text;
    if (question != nullptr)
        text.Format(question, kHeldIntakeSerial);
    return text;
}

void ProgramTest::Screenshot(const std::string& name)
{
    CMainFrame& frame = Frame();
    frame.Raise();
    // GTK draws on its frame clock: the grab waits until the frame has
    // painted its current state.
    ASSERT_TRUE(WaitUntil([&frame] { return frame.IsShownOnScreen(); }));
    ASSERT_TRUE(RefreshAndWaitForPaint(&frame));
    // What the X server shows now: a grab through wx's screen context can
    // return a picture seconds old.
    ASSERT_TRUE(SaveWindowScreenshot(&frame, ("screenshot-" + name + ".png").c_str()));
}

void ProgramTest::SwitchDatabase(const std::string& dsn)
{
    const auto settings = [] { return ModalScript::Find<CDatabaseSettings>(); };
    ModalScript script;
    script
        .Step(
            "settings shown", [&] { return settings() != nullptr; },
            [&]
            {
                CDatabaseSettings* dialog = settings();
                // An empty dsn picks the Access file button; any other picks the data source
                // button and fills the DSN field. SetValue on a wx radio button sends no event, so
                // one is sent by hand for the dialog to react to the choice.
                const int choice = dsn.empty() ? CDatabaseSettings::IDC_ACCESS_FILE
                                               : CDatabaseSettings::IDC_DATA_SOURCE;
                auto* radio = static_cast<wxRadioButton*>(dialog->FindWindow(choice));
                radio->SetValue(true);
                wxCommandEvent chosen(wxEVT_RADIOBUTTON, choice);
                chosen.SetEventObject(radio);
                radio->GetEventHandler()->ProcessEvent(chosen);
                if (!dsn.empty())
                    static_cast<wxTextCtrl*>(dialog->FindWindow(CDatabaseSettings::IDC_DSN))
                        ->SetValue(wxString::FromUTF8(dsn));
                dialog->OnOK();
            })
        .Step(
            "settings closed", [&] { return settings() == nullptr; }, [] {});
    // The script is started before the command, so its first step can find the modal settings
    // dialog.
    script.Start();
    ASSERT_TRUE(Frame().RunCommand(CommandIds::ID_DATABASE_SETTINGS));
    // The script sees the window gone on its next tick.
    WaitUntil([&] { return script.Finished(); });
    EXPECT_TRUE(script.Finished() && script.FailedStep().empty()) << script.FailedStep();
    // Another database: the program exits, and the user starts it again.
    StartAgainIfClosed();
}

void ProgramTest::StartAgainIfClosed()
{
    // This is the same pumping as in Stop. A frame still there after five rounds means the program
    // kept running, and nothing is restarted.
    for (int i = 0; i < 5 && m_pApp->GetMainFrame() != nullptr; ++i)
    {
        FlushWxEvents();
        wxTheApp->ProcessIdle();
    }
    if (m_pApp->GetMainFrame() != nullptr)
        return;
    // Stop finds no frame, so it only exits the instance before a fresh Start.
    Stop();
    Start();
}

void FilePrintingTest::SetUp()
{
    // The variable is set before the base SetUp starts anything, and it points to a socket path in
    // the working folder.
    setenv("CUPS_SERVER", (std::filesystem::current_path() / "no-cups.sock").c_str(), 1);
    ProgramTest::SetUp();
    // The folder uses only the test name, not the suite. It lies in the working folder rather than
    // the test's temporary folder, so printed files stay there after the test ends.
    m_folder =
        std::filesystem::current_path() /
        ("printed-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
}

void FilePrintingTest::TearDown()
{
    ProgramTest::TearDown();
    // The variable is cleared only after the program has stopped.
    unsetenv("CUPS_SERVER");
}

void FilePrintingTest::UseFilePrinter()
{
    CPrinterSettings& settings = CMainFrame::GetPrinterSettings();
    CDevMode mode;
    // A device with the file printer's name and a 150 dpi vertical resolution becomes the default,
    // and its output goes to m_folder.
    mode.m_strDeviceName = CFilePrinter::kName;
    mode.dmYResolution = 150;
    settings.SetPrinterDeviceDefaults(mode);
    settings.SetFileFolder(CString(m_folder.string().c_str()));
}

std::vector<std::filesystem::path> FilePrintingTest::Printed() const
{
    std::vector<std::filesystem::path> files;
    // Directory iteration order is unspecified, so callers get the files in no set order.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        files.push_back(entry.path());
    return files;
}
