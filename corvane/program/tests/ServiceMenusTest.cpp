/*
 * Exercises the Advanced and Service menus and the unit commands behind them. ServiceMenusTest
 * starts the program with no codes and checks that the menus unlock only through the password
 * dialog, which AnswerPassword answers ahead of the command, or through codes stored in the
 * settings, which are then kept only as hashes. UnitCommandsTest starts a CorvaneSimulator, maps
 * it to COM5, stores both codes so the two menus are open at start, and drives the unit queries,
 * programming, capture, export and dialogs against it. Message boxes are recorded by the fixture,
 * and Run returns the one a command showed.
 */
#include "program/tests/ProgramFixture.h"

#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "hydro/records/HydroAcqSingleDataNode.h"
#include "program/MenuAccessCodes.h"
#include "program/PasswordDlg.h"
#include "program/panes/ScanFrequencyDlg.h"
#include "resources/CommandIds.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include "simulators/CorvaneSimulator.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace CommandIds;
namespace fs = std::filesystem;

namespace
{
// Has to agree with the "COM5" DataPort setting written in UnitCommandsTest::SetUp.
constexpr int kUnitPort = 5;

// The settings file is read whole and in binary, so a search finds a value whatever the line
// endings are.
std::string SettingsFileText()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::ifstream in(fs::path(config ? config : "") / "corvane" / "HKCU.reg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers the password dialog the next command shows with `code` (or
// Cancel when null).
void AnswerPassword(const char* code)
{
    // The reply is queued before the command runs and acts once the command's dialog is up. A null
    // code cancels the dialog instead of typing.
    CallAfterModal(
        [code]
        {
            auto* dialog = ModalScript::Find<CPasswordDlg>();
            ASSERT_NE(dialog, nullptr);
            if (code == nullptr)
            {
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            // ChangeValue sets the text without sending a text-change event, and OnOK then checks
            // it as the OK button would.
            static_cast<wxTextCtrl*>(dialog->FindWindow(CPasswordDlg::IDC_PASSWORD))
                ->ChangeValue(code);
            dialog->OnOK();
        });
}

// wxNOT_FOUND when no menu has that title, which is how the tests check that a menu is hidden.
int MenuIndex(wxMenuBar* bar, const char* title)
{
    return bar->FindMenu(title);
}
} // namespace

class ServiceMenusTest : public ProgramTest
{
};

TEST_F(ServiceMenusTest, TheAccessCodesOpenEachMenuOnceAndAWrongCodeIsRefused)
{
    Start();
    wxMenuBar* bar = Frame().GetMenuBar();
    const size_t menus = bar->GetMenuCount();
    // At start no code is stored, so the Advanced menu is not in the bar.
    EXPECT_EQ(MenuIndex(bar, "Advanced"), wxNOT_FOUND);
    // Locked menus lock their commands, keys included.
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_GET_UNIT_ON_TIME));
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_START_ACCELEROMETER_ACQ));
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_PROGRAM_FLASH_CYCLES));
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_TEST_QUILLON_VIDEO));
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_SHIPMENT_ENTRY));
    // Only the command that asks for the code stays enabled while its menu is locked.
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_SHOW_ADVANCED_MENU));

    // The code in the wrong case.
    AnswerPassword("qev604");
    ASSERT_TRUE(Frame().RunCommand(ID_SHOW_ADVANCED_MENU));
    EXPECT_EQ(Boxes().Last(), CMainFrame::kWrongAccessCodeMessage);
    EXPECT_EQ(bar->GetMenuCount(), menus);
    // Cancelling the dialog leaves the menu hidden as well.
    AnswerPassword(nullptr);
    Frame().RunCommand(ID_SHOW_ADVANCED_MENU);
    EXPECT_FALSE(Frame().IsAdvancedMenuShown());

    AnswerPassword(CMenuAccessCodes::kDefaultAdvancedCode);
    Frame().RunCommand(ID_SHOW_ADVANCED_MENU);
    ASSERT_TRUE(Frame().IsAdvancedMenuShown());
    EXPECT_EQ(bar->GetMenuCount(), menus + 1);
    // Before Help, the last menu.
    EXPECT_EQ(MenuIndex(bar, "Advanced"), static_cast<int>(menus) - 1);
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_GET_UNIT_ON_TIME));
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_TEST_QUILLON_VIDEO));
    // Flash programming belongs to the Service menu and stays locked.
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_PROGRAM_FLASH_CYCLES));
    // Asking again shows nothing.
    const size_t windows = wxTopLevelWindows.size();
    Frame().RunCommand(ID_SHOW_ADVANCED_MENU);
    EXPECT_EQ(wxTopLevelWindows.size(), windows);
    EXPECT_EQ(bar->GetMenuCount(), menus + 1);

    AnswerPassword(CMenuAccessCodes::kDefaultServiceCode);
    Frame().RunCommand(ID_SHOW_SERVICE_MENU);
    ASSERT_TRUE(Frame().IsServiceMenuShown());
    // Service lands after Advanced and is again placed just before Help.
    EXPECT_EQ(MenuIndex(bar, "Service"), static_cast<int>(menus));
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_PROGRAM_FLASH_CYCLES));
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_SHIPMENT_ENTRY));
    Screenshot("advanced-and-service-menus");

    // The codes are settings kept as hashes; neither is in the file.
    const std::string settings = SettingsFileText();
    EXPECT_EQ(settings.find("QEV604"), std::string::npos);
    EXPECT_EQ(settings.find("LTN285"), std::string::npos);
    EXPECT_TRUE(CMenuAccessCodes::IsHash(
        App().GetProfileString("Preferences", CMenuAccessCodes::kAdvancedCodeEntry)));
}

TEST_F(ServiceMenusTest, AStoredCodeOpensItsMenuSilentlyAndIsKeptOnlyAsAHash)
{
    // An older program's settings: the right code and a wrong one in the clear.
    WriteSetting("Preferences", "AdvMP", "QEV604");
    WriteSetting("Preferences", "SvcMP", "LTN28");
    Start();
    // The stored Advanced code opens its menu at start without a message, while the Service entry
    // does not open its menu.
    EXPECT_TRUE(Frame().IsAdvancedMenuShown());
    EXPECT_FALSE(Frame().IsServiceMenuShown());
    EXPECT_EQ(Boxes().Count(), 0u);
    // Both entries are rewritten as hashes, including the one that opened nothing.
    const CString advanced = App().GetProfileString("Preferences", "AdvMP");
    EXPECT_TRUE(CMenuAccessCodes::IsHash(advanced));
    EXPECT_TRUE(CMenuAccessCodes::IsHash(App().GetProfileString("Preferences", "SvcMP")));
    EXPECT_EQ(SettingsFileText().find("QEV604"), std::string::npos);
    EXPECT_EQ(SettingsFileText().find("LTN28"), std::string::npos);

    // The hash kept opens the menu at the next start, and Preferences keeps
    // it as it is.
    Stop();
    Start();
    EXPECT_TRUE(Frame().IsAdvancedMenuShown());
    EXPECT_FALSE(Frame().IsServiceMenuShown());
    // Preferences carries the hash unchanged instead of hashing it again.
    EXPECT_EQ(App().GetPreferences().m_strAdvMP, advanced);
}

TEST_F(ServiceMenusTest, HomeAndEndRunNoServiceCommandWhileServiceIsLocked)
{
    Start();
    std::vector<int> ran;
    // Records the id of each command the frame runs, so the test can see what the keys triggered.
    Frame().m_commandRun = [&ran](int id) { ran.push_back(id); };
    Frame().Raise();
    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator keys;
    // Focus follows the pointer, so the pointer is placed inside the frame before the keys are
    // sent.
    keys.MouseMove(Frame().GetScreenRect().GetPosition() + wxPoint(200, 200));
    wxWindow* pane = Frame().GetInstrumentInfoPane();
    pane->SetFocus();
    // The keys are sent only once the pane really has focus.
    ASSERT_TRUE(WaitUntil([pane] { return wxWindow::FindFocus() == pane; }));
    keys.Char(WXK_HOME);
    keys.Char(WXK_END);
    keys.Char('s', wxMOD_CONTROL | wxMOD_ALT);
    FlushWxEvents();
    // Waits for at least two commands, Home's and End's, before looking at what ran.
    EXPECT_TRUE(WaitUntil([&] { return ran.size() >= 2; }));
    FlushWxEvents();
    // The baseline moved; no device command ran.
    for (int id : ran)
        EXPECT_TRUE(id == ID_VIEW_BASELINE_MORE || id == ID_VIEW_BASELINE_LESS) << id;
    // Running the locked command directly is refused as well.
    EXPECT_FALSE(Frame().RunCommand(ID_PROGRAM_FLASH_CYCLES));
}

// The unit commands against the simulated unit; every message box is
// recorded.
class UnitCommandsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The simulator must be up and mapped to the COM port before Start so the program finds
        // the unit on its data port.
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kUnitPort));
        WriteSetting("Settings", "DataPort", "COM5");
        // With both codes stored the program opens both menus at start, so no password dialog gets
        // in the way.
        WriteSetting("Preferences", "AdvMP", "QEV604");
        WriteSetting("Preferences", "SvcMP", "LTN285");
        Start();
        ASSERT_TRUE(Frame().IsAdvancedMenuShown());
        ASSERT_TRUE(Frame().IsServiceMenuShown());
    }
    void TearDown() override
    {
        // An assertion that fails in SetUp returns before Start, which can leave no application or
        // document.
        if (GetCorvaneApp() != nullptr && GetCorvaneApp()->GetDocument() != nullptr)
            Doc().StopAcquisition();
        ProgramTest::TearDown();
    }
    // Runs the command and returns the message it showed.
    CString Run(int id)
    {
        // Compares the box count before and after, so a command that shows no new message returns
        // an empty string instead of an older message.
        const size_t boxes = Boxes().Count();
        EXPECT_TRUE(Frame().RunCommand(id)) << id;
        return Boxes().Count() > boxes ? Boxes().Last() : CString();
    }

    CorvaneSimulator m_unit;
};

TEST_F(UnitCommandsTest, QueriesAndProgrammingShowTheirResults)
{
    // A running stream is stopped before the unit is asked.
    Frame().RunCommand(ID_START_ACQ_THREAD);
    ASSERT_TRUE(WaitUntil([&] { return Doc().IsAcquisitionThreadRunning(); }, 10000));
    // The first 21 characters are exactly "Unit has been on for ", so the time that follows is not
    // compared.
    EXPECT_EQ(Run(ID_GET_UNIT_ON_TIME).Left(21), "Unit has been on for ");
    EXPECT_FALSE(Doc().IsAcquisitionThreadRunning());
    // 27 is the length of "Unit has been reprogrammed "; the count after it is not compared.
    EXPECT_EQ(Run(ID_GET_FLASH_CYCLES).Left(27), "Unit has been reprogrammed ");
    EXPECT_EQ(Run(ID_GET_UNIT_SERIAL_NUMBER), "Unit serial number is: 1111");

    // The date the unit was programmed with is taken from the end of the success message and has
    // to match what the unit reports back.
    const CString programmed = Run(ID_PROGRAM_CALIBRATION_DATE);
    const CString success = "Successfully programmed calibration date: ";
    ASSERT_EQ(programmed.Left(success.GetLength()), success);
    const CString date = programmed.Mid(success.GetLength());
    EXPECT_EQ(Run(ID_GET_CALIBRATION_DATE), "Unit calibration date: " + date);

    // The capture goes into the data folder and says where.
    const CString capture = Frame().GetCapturePath();
    EXPECT_EQ(capture, Doc().m_strDataDirectory + "CorvaneGraph.png");
    EXPECT_EQ(Run(ID_CAPTURE_IN_METAFILE), "The display has been stored in " + capture + ".");
    EXPECT_TRUE(fs::exists(capture.ToUtf8()));
    {
        // 1024 x 768 on the screen's black, as the display looks.
        CString error;
        const auto picture = CImageFile::Load(capture, error);
        ASSERT_NE(picture, nullptr) << error.ToUtf8();
        ASSERT_EQ(picture->GetWidth(), 1024);
        ASSERT_EQ(picture->GetHeight(), 768);
        int black = 0;
        // Samples every eighth pixel in both directions, 128 x 96 = 12288 points. The check then
        // needs more than 6144 of them to be black.
        for (int y = 0; y < 768; y += 8)
            for (int x = 0; x < 1024; x += 8)
                black += picture->GetPixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
        EXPECT_GT(black, 128 * 96 / 2);
    }

    // The export offers a name in the data folder and says where it wrote.
    const CString csv = DataDirectory() + "sweep.csv";
    CString offered;
    // Stands in for the file dialog: it records the default it is offered and answers with `csv`.
    Frame().m_askExportPath = [&](const CString& defaultPath)
    {
        offered = defaultPath;
        return csv;
    };
    EXPECT_EQ(Run(ID_EXPORT_CALIBRATION_SWEEP),
              "The calibration sweep has been exported to " + csv + ".");
    EXPECT_EQ(offered, Doc().m_strDataDirectory + "Calibration Sweep.csv");
    EXPECT_TRUE(fs::exists(csv.ToUtf8()));

    // A unit that does not answer: the failure, not a number.
    m_unit.SetSilent(true);
    EXPECT_EQ(Run(ID_GET_UNIT_SERIAL_NUMBER), CMainFrame::kSerialNumberNotReadMessage);
    EXPECT_EQ(Run(ID_GET_CALIBRATION_DATE), "Error retrieving calibration date.");
}

TEST_F(UnitCommandsTest, EveryDialogCommandOpensItsDialog)
{
    // A null title means only that a dialog appeared is checked, not what it is called.
    const std::pair<int, const char*> commands[] = {
        {ID_FREQUENCY_SWEEP_TEST, "Frequency Sweep Test"},
        {ID_SCAN_FREQUENCY, "Frequency Scan"},
        {ID_SET_FREQUENCY, nullptr},
        {ID_MEASURE_PIT_DEPTH, nullptr},
        {ID_CORROSION_GAUGE_TEST, nullptr},
        {ID_TERMINAL, nullptr},
        {ID_TEST_SCALE, "Scale Test"},
        {ID_PROGRAM_SERIAL_NUMBER, nullptr},
        {ID_PROGRAM_FLASH_CYCLES, nullptr},
        {ID_TEST_PROBE_ACCELEROMETER, nullptr},
    };
    for (const auto& [id, title] : commands)
    {
        wxString shown;
        CallAfterModal(
            [&shown]
            {
                // Looks for any modal dialog instead of one class, since each command opens a
                // different one.
                wxWindow* dialog = ModalScript::FindTopLevel(
                    [](wxWindow* w)
                    {
                        auto* d = dynamic_cast<wxDialog*>(w);
                        return d != nullptr && d->IsModal();
                    });
                ASSERT_NE(dialog, nullptr);
                shown = static_cast<wxDialog*>(dialog)->GetTitle();
                ShowAndSettle(dialog);
                SaveWindowScreenshot(
                    dialog, ("screenshot-command-" + shown.ToStdString() + ".png").c_str());
                // Closing the dialog lets the command finish and RunCommand return.
                ModalScript::CloseInnermostModal();
            },
            300);
        EXPECT_TRUE(Frame().RunCommand(id)) << id;
        // `shown` stays empty when no modal dialog was found, so this catches a command that
        // opened nothing.
        EXPECT_FALSE(shown.empty()) << id;
        if (title != nullptr)
        {
            EXPECT_EQ(shown, title) << id;
        }
    }
}

// Scan Frequency's fields take any number: one the unit cannot make is
// refused with the number as typed, and nothing is sent.
TEST_F(UnitCommandsTest, ScanFrequencyRefusesAFrequencyTheUnitCannotMake)
{
    // A huge number, nan and a negative number, together with a step count that overflows any
    // integer type.
    for (const char* start : {"1e20", "nan", "-5"})
    {
        SCOPED_TRACE(start);
        CallAfterModal(
            [start]
            {
                auto* dialog = ModalScript::Find<CScanFrequencyDlg>();
                ASSERT_NE(dialog, nullptr);
                const std::pair<int, const char*> fields[] = {
                    {CScanFrequencyDlg::IDC_START_FREQUENCY, start},
                    {CScanFrequencyDlg::IDC_END_FREQUENCY, "200000"},
                    {CScanFrequencyDlg::IDC_SCAN_STEPS, "99999999999999999999"},
                };
                for (const auto& [id, text] : fields)
                    static_cast<wxTextCtrl*>(dialog->FindWindow(id))->SetValue(text);
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                // The OK event goes through the dialog's event handler, the same way as a click on
                // the button.
                dialog->GetEventHandler()->ProcessEvent(ok);
            },
            300);
        // The value before the command; it must be the same afterwards, which shows nothing was
        // taken from the refused fields.
        const int sweeps = Doc().m_FrequencySweepData.m_nStartFrequency;
        const CString shown = Run(ID_SCAN_FREQUENCY);
        EXPECT_EQ(shown.Find("The Corvane unit cannot be set to "), 0) << shown.ToUtf8();
        CString typed;
        // The message must quote the number as typed, formatted with no decimals: "-5" becomes "-5
        // Hz".
        typed.Format("%.0f Hz", std::strtod(start, nullptr));
        // Greater than 0 because the number comes after the message's opening words.
        EXPECT_GT(shown.Find(typed), 0) << shown.ToUtf8();
        EXPECT_EQ(Doc().m_FrequencySweepData.m_nStartFrequency, sweeps);
    }
}

TEST_F(UnitCommandsTest, StartAccelerometerAcqTouchesNothingWithoutTheUnit)
{
    // A reading and a display type are set beforehand so that any reset by the failing command
    // would show.
    Doc().m_Accelerometer.AddReading(1000, 3000);
    Doc().m_nDisplayType = 1;
    // No unit answers: the connect question is declined (no firmware update).
    m_unit.SetSilent(true);
    // IDNO turns down the question asked when no unit answers, and the script is cleared straight
    // after so no later box gets this answer.
    Boxes().Script({IDNO});
    Run(ID_START_ACCELEROMETER_ACQ);
    Boxes().ClearScript();
    EXPECT_EQ(Doc().m_Accelerometer.GetMaxX(), 1000);
    EXPECT_EQ(Doc().m_nDisplayType, 1);
    EXPECT_FALSE(Doc().IsAcquisitionThreadRunning());

    // The unit answers: the record starts anew on the accelerometer display.
    m_unit.SetSilent(false);
    Run(ID_START_ACCELEROMETER_ACQ);
    // When the unit answers, the display type becomes 110 and the seeded reading is gone.
    EXPECT_EQ(Doc().m_nDisplayType, 110);
    EXPECT_NE(Doc().m_Accelerometer.GetMaxX(), 1000);
    EXPECT_TRUE(WaitUntil([&] { return Doc().IsAcquisitionThreadRunning(); }, 10000));
}

TEST_F(ServiceMenusTest, TheHydroPopupDumpsTheSamplesAndReplaysThemAsSimulation)
{
    Start();
    AnswerPassword(CMenuAccessCodes::kDefaultServiceCode);
    Frame().RunCommand(ID_SHOW_SERVICE_MENU);
    ASSERT_TRUE(Frame().IsServiceMenuShown());
    wxMenuBar* bar = Frame().GetMenuBar();
    EXPECT_NE(bar->FindMenuItem("Service", "Enable Hydro Simulation"), wxNOT_FOUND);
    EXPECT_NE(bar->FindMenuItem("Service", "Dump Hydro Data"), wxNOT_FOUND);

    const fs::path folder = fs::path(std::getenv("XDG_CONFIG_HOME"));
    const std::string dump = (folder / "run.hydrosim").string();
    std::string asked;
    // Stands in for the file dialogs and adds S for a save and O for an open, so "SO" below means
    // one save, then one open.
    Frame().m_askHydroDataPath = [&](bool save)
    {
        asked += save ? 'S' : 'O';
        return CString(dump.c_str());
    };
    // Nothing measured: nothing to dump.
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_DUMP_HYDRO_DATA));
    for (int t = 0; t < 3; ++t)
        Doc().m_HydroData.Add(
            std::make_unique<CHydroAcqSingleDataNode>(t, 1000.0 * t, 2.5 * t, t == 2 ? 1 : 0));
    ASSERT_TRUE(Frame().IsCommandEnabled(ID_DUMP_HYDRO_DATA));
    ASSERT_TRUE(Frame().RunCommand(ID_DUMP_HYDRO_DATA));
    std::ifstream written(dump);
    std::string header;
    std::getline(written, header);
    EXPECT_EQ(header, "Time,Pressure,Expansion,Stability");

    EXPECT_EQ(Frame().IsCommandChecked(ID_ENABLE_HYDRO_SIMULATION), false);
    ASSERT_TRUE(Frame().RunCommand(ID_ENABLE_HYDRO_SIMULATION));
    EXPECT_EQ(Frame().IsCommandChecked(ID_ENABLE_HYDRO_SIMULATION), true);
    // The simulation holds the three rows just dumped.
    EXPECT_EQ(App().m_HydroSimulation.GetRowCount(), 3);
    // Again: off, without asking for a file.
    Frame().RunCommand(ID_ENABLE_HYDRO_SIMULATION);
    EXPECT_EQ(Frame().IsCommandChecked(ID_ENABLE_HYDRO_SIMULATION), false);
    EXPECT_EQ(asked, "SO");

    // A file with its header only does not switch the simulation on.
    std::ofstream(dump, std::ios::trunc) << "Time,Pressure,Expansion,Stability\n";
    Frame().RunCommand(ID_ENABLE_HYDRO_SIMULATION);
    EXPECT_FALSE(App().m_HydroSimulation.IsOn());
    EXPECT_EQ(Frame().IsCommandChecked(ID_ENABLE_HYDRO_SIMULATION), false);
}
