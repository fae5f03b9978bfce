// The automation object inside the real program: the events it fires (an
// inspection saved, the unit's connection lost) with the status they carry,
// a recording started through it against the simulated unit, and the end of
// a hidden program when its client goes.

#include "instruments/ui/testing/WizardTestSupport.h"
#include "program/tests/ProgramFixture.h"
#include "ui/testing/DialogTestSupport.h"

#include "com/OleDispatchDriver.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/CalWizCalPrep.h"
#include "instruments/ui/CalWizardAccelerometerCalErrorDlg.h"
#include "program/CorvaneInterface.h"
#include "resources/CommandIds.h"
#include "simulators/CorvaneSimulator.h"
#include "ui/TypedTextGuard.h"
#include "ui/WxText.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

extern char** environ;

namespace
{
using C = CCorvaneInterface;
constexpr int kUnitPort = 5;

struct FiredEvent
{
    DISPID id;
    std::vector<COleVariant> args;
    int statusWhenFired;
    std::size_t boxesWhenFired;
};

class AutomationEventsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kUnitPort));
        m_unit.Configure([](CorvaneModel& unit)
                         { wizardtest::SetUpCalibrationStandard(unit, 60); });
        // The object's NewInspection has no specification to give.
        WriteSetting("Preferences", "DOTSpecMandatory", 0);
        WriteSetting("Settings", "DataPort", "COM5");
        Start();
        m_pObject = std::make_unique<CCorvaneInterface>();
        m_pObject->SetEventSink(
            [this](DISPID id, const std::vector<COleVariant>& args) {
                m_events.push_back({id, args, Doc().m_nAutomationStatus, Boxes().Count()});
            });
    }
    void TearDown() override
    {
        if (GetCorvaneApp() != nullptr && GetCorvaneApp()->GetDocument() != nullptr)
            Doc().StopAcquisition();
        m_pObject.reset();
        ProgramTest::TearDown();
    }

    HRESULT Call(DISPID id, const std::vector<COleVariant>& args = {})
    {
        m_results.clear();
        return m_pObject->Invoke(id, args, m_results);
    }
    const FiredEvent* Find(DISPID id) const
    {
        for (const FiredEvent& event : m_events)
            if (event.id == id)
                return &event;
        return nullptr;
    }

    CorvaneSimulator m_unit;
    std::unique_ptr<CCorvaneInterface> m_pObject;
    std::vector<COleVariant> m_results;
    std::vector<FiredEvent> m_events;
};
} // namespace

TEST_F(AutomationEventsTest, TheObjectIsTheApplicationsWhileItLives)
{
    EXPECT_EQ(App().m_pAutomationObject, m_pObject.get());
    m_pObject.reset();
    EXPECT_EQ(App().m_pAutomationObject, nullptr);
    // Later saves and the closing fire nothing on the object that is gone.
    App().FireClosing();
    App().FireInspectionSaved();
}

TEST_F(AutomationEventsTest, SavedEventFollowsOnlyASaveThatHappened)
{
    FillHeader();
    Doc().m_nInspectionResult = CCorvaneDoc::kResultPassed;
    // Opened from a file once: the save to the database writes no file, so
    // the event names none.
    Doc().SetPathName(DataDirectory() + "opened.crv", FALSE);
    ASSERT_TRUE(Frame().RunCommand(CommandIds::ID_FILE_SAVE_TO_DATABASE));
    ASSERT_EQ(m_events.size(), 1u);
    const FiredEvent& saved = m_events[0];
    EXPECT_EQ(saved.id, C::idInspectionSaved);
    ASSERT_EQ(saved.args.size(), 4u);
    EXPECT_EQ(saved.args[0].vt, VT_UI1);
    EXPECT_EQ(saved.args[0].GetByte(), 3);
    EXPECT_GT(Doc().m_nInspectionRecordID, 0);
    EXPECT_EQ(saved.args[1].GetLong(), Doc().m_nInspectionRecordID);
    EXPECT_EQ(saved.args[2].GetString(), "");
    EXPECT_EQ(saved.args[3].GetLong(), Doc().m_nDataFileID);

    // The status question cancelled: nothing was saved, nothing is fired.
    Doc().m_nInspectionResult = CCorvaneDoc::kResultNotDetermined;
    Frame().m_askInspectionStatus = [] { return -1; };
    Frame().RunCommand(CommandIds::ID_FILE_SAVE_AS);
    EXPECT_EQ(m_events.size(), 1u);

    // Save As of a failed inspection: its path and status 4.
    Frame().m_askInspectionStatus = [] { return CCorvaneDoc::kResultFailed; };
    ASSERT_TRUE(SaveAs(DataDirectory() + "failed.crv"));
    ASSERT_EQ(m_events.size(), 2u);
    EXPECT_EQ(m_events[1].args[0].GetByte(), 4);
    EXPECT_EQ(m_events[1].args[2].GetString(), DataDirectory() + "failed.crv");
}

// Close with an unsaved inspection while the window is hidden: the client
// hears of the close first, then the save question is still asked, and
// Cancel keeps the program and the inspection.
TEST_F(AutomationEventsTest, CloseOfAHiddenWindowTellsTheClientThenAsksAboutAnUnsavedInspection)
{
    FillHeader();
    Doc().SetModifiedFlag(TRUE);
    ASSERT_EQ(Call(C::idHide), S_OK);
    Boxes().Clear();
    Boxes().Script({IDCANCEL});
    ASSERT_EQ(Call(C::idClose), S_OK);
    PumpEvents(300);
    ASSERT_NE(GetCorvaneApp()->GetMainFrame(), nullptr);
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Last().Find("Save changes to "), 0) << Boxes().Last().GetString();
    EXPECT_TRUE(Doc().IsModified());
    const FiredEvent* closing = Find(C::idClosing);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->boxesWhenFired, 0u);
}

// OpenFile asks the window's save question before it replaces an unsaved
// inspection, as File > Open does, also while the window is hidden: Cancel
// keeps the inspection and the call says why. OpenFromDatabase and
// NewInspection ask nothing, a question a client cannot answer: the usual
// road, a calibration (which leaves the document modified) and then
// NewInspection, records at once. A hidden window shows no list of the
// cylinder's earlier inspections either.
TEST_F(AutomationEventsTest, OnlyOpenFileAsksBeforeAnUnsavedInspectionIsReplaced)
{
    ASSERT_EQ(Call(C::idSetComPort, {kUnitPort}), S_OK);
    // A unit calibrated as the wizard leaves it.
    dynamic_cast<CCorvaneLink&>(Doc().GetUnitLink()).SetAcquisitionEnabled(true);
    FillHeader();
    Frame().m_askInspectionStatus = [] { return CCorvaneDoc::kResultFailed; };
    const CString stored = DataDirectory() + "stored.crv";
    ASSERT_TRUE(SaveAs(stored));
    const LONG record = Doc().m_nInspectionRecordID;
    ASSERT_GT(record, 0);
    ASSERT_EQ(Call(C::idHide), S_OK);
    const auto typeUnsaved = [this]
    {
        Doc().m_strSerialNumber = "TYPED-1";
        ShowInPane();
        Doc().SetModifiedFlag(TRUE);
        Boxes().Clear();
        Boxes().ClearScript();
    };

    typeUnsaved();
    Boxes().Script({IDCANCEL});
    EXPECT_EQ(Call(C::idOpenFile, {COleVariant(stored)}), E_ABORT);
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Last().Find("Save changes to "), 0) << Boxes().Last().GetString();
    EXPECT_EQ(m_pObject->TakeErrorDescription(), CString(C::kUnsavedInspectionKeptMessage));
    EXPECT_EQ(Doc().m_strSerialNumber, CString("TYPED-1"));
    EXPECT_TRUE(Doc().IsModified());

    typeUnsaved();
    EXPECT_EQ(Call(C::idOpenFromDatabase, {COleVariant(record)}), S_OK)
        << m_pObject->TakeErrorDescription().GetString();
    EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().GetString();
    EXPECT_EQ(Doc().m_strSerialNumber, CString("12345"));
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), 4);

    typeUnsaved();
    const COleVariant day = COleVariant::FromDate(COleDateTime(2020, 1, 1, 0, 0, 0).m_dt);
    EXPECT_EQ(Call(C::idNewInspection, {CString("12345"), CString("LUXFER"), CString("ACME"),
                                        CString("Pat"), day, day, day, 0}),
              S_OK)
        << m_pObject->TakeErrorDescription().GetString();
    EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().GetString();
    EXPECT_TRUE(Doc().IsAcquiring());
    EXPECT_EQ(Doc().m_strManufacturer, CString("LUXFER"));
    EXPECT_TRUE(m_previousInspectionsShown.empty());
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), 1);
}

// A text the program's code page cannot hold would be stored, listed and
// printed with '?' for it (or a letter without its mark): every call that
// takes one is refused before anything changes, with the message the window
// gives for such characters, naming them.
TEST_F(AutomationEventsTest, TextsTheCodePageCannotHoldAreRefusedBeforeAnythingChanges)
{
    ASSERT_EQ(Call(C::idSetComPort, {kUnitPort}), S_OK);
    dynamic_cast<CCorvaneLink&>(Doc().GetUnitLink()).SetAcquisitionEnabled(true);
    FillHeader();
    Doc().SetModifiedFlag(FALSE);
    Doc().m_nAutomationStatus = CCorvaneDoc::kAutomationNoResult;
    const COleVariant day = COleVariant::FromDate(COleDateTime(2020, 1, 1, 0, 0, 0).m_dt);
    const auto text = [](const char* utf8) { return COleVariant::FromUtf8(utf8); };
    const std::string folder = DataDirectory().ToUtf8();
    const COleVariant tokyo = text("\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xAC\xE3\x82\xB9\xE5\x95"
                                   "\x86\xE4\xBC\x9A");
    struct Case
    {
        DISPID id;
        std::vector<COleVariant> args;
        std::u32string refused;
    };
    const Case cases[] = {
        {C::idNewInspection,
         {CString("SN-9"), CString("LUXFER"), tokyo, CString("Pat"), day, day, day, 0},
         U"\u6771\u4EAC\u30AC\u30B9\u5546\u4F1A"},
        {C::idNewInspection,
         {CString("SN-9"), CString("LUXFER"), text("Gda\xC5\x84sk Gas"), CString("Pat"), day, day,
          day, 0},
         U"\u0144"},
        {C::idNewInspection,
         {text("SN-\xE2\x85\xA0"), CString("LUXFER"), CString("ACME"), text("\xC5\x81ukasz"), day,
          day, day, 0},
         U"\u2160\u0141"},
        {C::idRunCalibrationWizard, {text("\xC5\x81ukasz"), 10002}, U"\u0141"},
        {C::idOpenFile, {text((folder + "\xE6\x9D\xB1\xE4\xBA\xAC.crv").c_str())}, U"\u6771\u4EAC"},
        {C::idSaveGraphImage,
         {text((folder + "\xE6\x9D\xB1\xE4\xBA\xAC.png").c_str()), 200, 100, CString("PNG"), false},
         U"\u6771\u4EAC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        Boxes().Clear();
        // No wizard may open for a refused call; one that did is cancelled.
        ModalScript guard(5000);
        guard.Step(
            "a wizard opened", [] { return wizardtest::Sheet() != nullptr; },
            [] { wizardtest::Sheet()->PressCancel(); });
        guard.Start();
        EXPECT_EQ(Call(c.id, c.args), E_ABORT);
        EXPECT_FALSE(guard.Finished());
        const CString reason = m_pObject->TakeErrorDescription();
        EXPECT_EQ(reason, TypedTextGuard::RefusalMessage(c.refused)) << reason.GetString();
        CString first;
        first.Format("U+%04X", static_cast<unsigned>(c.refused[0]));
        EXPECT_NE(reason.Find(first), -1) << reason.GetString();
        EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().GetString();
        EXPECT_EQ(Doc().m_strCustomerName, CString("ACME"));
        EXPECT_EQ(Doc().m_strSerialNumber, CString("12345"));
        EXPECT_EQ(Doc().m_strInspectorName, CString("Pat"));
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_FALSE(Doc().IsAcquiring());
        EXPECT_FALSE(std::filesystem::exists(folder + "??.png"));
    }
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), CCorvaneDoc::kAutomationIdle);
}

TEST_F(AutomationEventsTest, NewInspectionStartsARecordingOnTheUnit)
{
    ASSERT_EQ(Call(C::idSetComPort, {kUnitPort}), S_OK);
    // A unit calibrated as the wizard leaves it.
    auto& link = dynamic_cast<CCorvaneLink&>(Doc().GetUnitLink());
    link.SetAcquisitionEnabled(true);
    // The inspection shown before came from a file.
    Doc().SetPathName(DataDirectory() + "earlier.crv", FALSE);
    const double day = COleDateTime(2020, 1, 1, 0, 0, 0).m_dt;
    ASSERT_EQ(Call(C::idNewInspection, {CString("SN-1"), CString("LUXFER"), CString("Harbour Dive"),
                                        CString("Robin"), COleVariant::FromDate(day),
                                        COleVariant::FromDate(day), COleVariant::FromDate(day), 0}),
              S_OK)
        << (Boxes().Texts().empty() ? "" : Boxes().Last().GetString());
    EXPECT_TRUE(Doc().IsAcquiring());
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), 1);
    EXPECT_EQ(Doc().m_strCustomerName, CString("Harbour Dive"));
    EXPECT_DOUBLE_EQ(Doc().m_MfgDate.m_dt, day);
    // The new inspection has no file: that file is neither saved over nor
    // its name given to this one.
    EXPECT_EQ(Doc().GetPathName(), CString());
    EXPECT_EQ(Doc().GetTitle(), CString(CCorvaneDoc::kUntitledTitle));

    // Another inspection is not loaded over the running recording, whose
    // samples would go on into its trace: the call says why.
    for (DISPID open : {C::idOpenFile, C::idOpenFromDatabase})
    {
        const COleVariant what = open == C::idOpenFile
                                     ? COleVariant(CString(DataDirectory() + "earlier.crv"))
                                     : COleVariant(LONG{1});
        EXPECT_EQ(Call(open, {what}), E_ABORT) << open;
        EXPECT_EQ(m_pObject->TakeErrorDescription(), CString(C::kRecordingRunsMessage));
        EXPECT_TRUE(Doc().IsAcquiring());
        EXPECT_EQ(Doc().m_strSerialNumber, CString("SN-1"));
        ASSERT_EQ(Call(C::idGetStatus), S_OK);
        EXPECT_EQ(m_results[0].GetByte(), 1);
    }
}

TEST_F(AutomationEventsTest, TheStatusIsNotTheHydroStationsWorkflowBits)
{
    // A cylinder the hydro intake entered and rejected on sight: its row's
    // bits are "entered" and "visually inspected", 3, which is no pass.
    Doc().m_nWorkflowFlags = 3;
    Doc().m_nInspectionResult = CCorvaneDoc::kResultFailed;
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), 0);
}

TEST_F(AutomationEventsTest, LostUnitFiresOnTheUserInterfaceThreadAfterStatusZero)
{
    Doc().m_nAutomationStatus = 1;
    // As the acquisition thread reports it.
    std::thread([] { CCorvaneInterface::PostConnectionLost(); }).join();
    EXPECT_EQ(Find(C::idConnectionLost), nullptr);
    ASSERT_TRUE(PumpUntil([this] { return Find(C::idConnectionLost) != nullptr; }, 5000));
    EXPECT_EQ(Find(C::idConnectionLost)->statusWhenFired, 0);
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), 0);
}

TEST_F(AutomationEventsTest, HiddenProgramEndsWhenItsClientGoesAndForgetsTheObject)
{
    Stop();
    m_pObject.reset();
    char pattern[] = "/tmp/corvane-automation-socket-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string socket = std::string(pattern) + "/socket";
    Start({"/Automation", CString("-AutomationSocket=") + socket.c_str()});
    ASSERT_FALSE(Frame().IsShown());
    ASSERT_NE(App().m_pAutomationObject, nullptr);

    // The client runs beside the user-interface thread, which serves it.
    std::atomic<bool> done{false};
    std::atomic<int> status{-1};
    std::thread client(
        [&]
        {
            COleDispatchDriver driver;
            if (driver.AttachDispatch(CString("unix:path=") + socket.c_str()))
                status = driver.Invoke(C::idGetStatus)[0].GetByte();
            driver.ReleaseDispatch();
            done = true;
        });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 15000));
    client.join();
    EXPECT_EQ(status.load(), 0);
    EXPECT_TRUE(PumpUntil(
        [this]
        {
            wxTheApp->ProcessIdle();
            return App().m_pAutomationObject == nullptr && App().GetMainFrame() == nullptr;
        },
        10000));
    ::rmdir(pattern);
}

namespace
{
constexpr int kSimulatorPort = 7;

// The simulator program `corvane-sim` on a COM port of its own, started as a
// shop's technician starts it, with lines typed on its input and its output
// read as it comes.
class SimulatorProcess
{
public:
    ~SimulatorProcess()
    {
        Kill();
        if (m_reader.joinable())
            m_reader.join();
        if (m_input >= 0)
            ::close(m_input);
    }
    bool Start(const std::vector<std::string>& options)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {CORVANE_SIM_PROGRAM, "--com",
                                         std::to_string(kSimulatorPort)};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_input = in[1];
        const int output = out[0];
        if (spawned != 0)
        {
            m_pid = 0;
            ::close(output);
            return false;
        }
        m_reader = std::thread(
            [this, output]
            {
                char buffer[512];
                ssize_t n = 0;
                while ((n = ::read(output, buffer, sizeof buffer)) > 0)
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_output.append(buffer, static_cast<size_t>(n));
                }
                ::close(output);
            });
        // It prints its device once it serves, and has pointed the port at it.
        return PumpUntil([this] { return Output().find("/dev/") != std::string::npos; }, 10000);
    }
    void Type(const std::string& line)
    {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    std::string Output()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_output;
    }

private:
    pid_t m_pid = 0;
    int m_input = -1;
    std::thread m_reader;
    std::mutex m_lock;
    std::string m_output;
};
} // namespace

// Through the automation object alone, as a shop's software drives the
// program: the unit's port, the calibration wizard (an inspector at the
// window clicks it through), a new inspection that records, and the unit
// killed in the middle of the recording: event 3 arrives on this thread
// after the status went to 0.
TEST_F(AutomationEventsTest, KilledUnitStopsARecordingAndFiresConnectionLost)
{
    SimulatorProcess unit;
    ASSERT_TRUE(unit.Start({"--threads", "8", "--baseline", "300", "--speed", "60", "--crack",
                            "90,12,350,1,6", "--crack", "0,360,800,8,8"}));
    ASSERT_EQ(Call(C::idSetComPort, {0}), E_FAIL);
    ASSERT_EQ(Call(C::idSetComPort, {kSimulatorPort}), S_OK);

    ModalScript script(60000);
    wizardtest::PassPreparation(script, "Robin")
        .Step(
            "the probe turns on the frequency page",
            [this] { return wizardtest::FrequencyPageTurned(Doc(), 2000); },
            [] { wizardtest::Sheet()->PressNext(); })
        .Step(
            "thread-in page", [] { return wizardtest::OnPage(2); },
            [&unit] { unit.Type("baseline 1010"); })
        .Step(
            "full signal opens Next",
            []
            { return wizardtest::OnPage(2) && wizardtest::ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT); },
            [&unit]
            {
                unit.Type("baseline 300");
                unit.Type("restart");
                wizardtest::Sheet()->PressNext();
            })
        .Step(
            "standard recorded, Finish enabled",
            [] {
                return wizardtest::OnPage(3) && wizardtest::ButtonsAre(PSWIZB_BACK | PSWIZB_FINISH);
            },
            [] { wizardtest::Sheet()->PressFinish(); });
    script.Start();
    ASSERT_EQ(Call(C::idRunCalibrationWizard, {CString("Robin"), wizardtest::kProbeType}), S_OK)
        << script.FailedStep() << (Boxes().Texts().empty() ? "" : Boxes().Last().GetString());
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_GT(m_results[0].GetLong(), 0);

    // A cylinder with one crack, recorded from its top. The calibration is
    // in the document, which the new inspection replaces: not saved.
    unit.Type("nocracks");
    unit.Type("crack 200,10,500,2,5");
    unit.Type("restart");
    Boxes().Script({IDNO});
    const double day = COleDateTime(2019, 4, 1, 0, 0, 0).m_dt;
    ASSERT_EQ(
        Call(C::idNewInspection, {CString("SN-KILL"), CString("LUXFER"), CString("Harbour Dive"),
                                  CString("Robin"), COleVariant::FromDate(day),
                                  COleVariant::FromDate(day), COleVariant::FromDate(day), 0}),
        S_OK)
        << (Boxes().Texts().empty() ? "" : Boxes().Last().GetString());
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), 1);
    const CAngularTrace& trace = Doc().m_InspectionTrace;
    ASSERT_TRUE(
        PumpUntil([&] { return trace.GetLastIndex() - trace.GetFirstIndex() > 1440; }, 20000));
    EXPECT_EQ(Find(C::idConnectionLost), nullptr);

    unit.Kill();
    ASSERT_TRUE(PumpUntil([this] { return Find(C::idConnectionLost) != nullptr; }, 20000));
    EXPECT_EQ(Find(C::idConnectionLost)->statusWhenFired, 0);
    EXPECT_TRUE(Find(C::idConnectionLost)->args.empty());
    EXPECT_FALSE(Doc().IsAcquiring());
    ASSERT_EQ(Call(C::idGetStatus), S_OK);
    EXPECT_EQ(m_results[0].GetByte(), 0);
    // What was recorded before the unit went is kept.
    EXPECT_GT(trace.GetLastIndex() - trace.GetFirstIndex(), 1440);
}

// The wizard run through the object opens with the inspector and the probe
// type the call gives: they are the document's before the wizard runs. A
// wizard cancelled leaves the unit not calibrated, and the call aborts
// saying so.
TEST_F(AutomationEventsTest, RunCalibrationWizardOpensWithTheGivenInspectorAndProbe)
{
    App().m_bAutomationStarted = true;
    CString inspector;
    int probeRow = -1;
    ModalScript script;
    script.Step(
        "preparation page", [] { return wizardtest::OnPage(0); },
        [&]
        {
            auto* page = wizardtest::ActivePage<CCalWizCalPrep>();
            inspector =
                FromWx(static_cast<wxComboBox*>(page->FindWindow(CCalWizCalPrep::kIdInspectedBy))
                           ->GetValue());
            probeRow = static_cast<wxChoice*>(page->FindWindow(CCalWizCalPrep::kIdProbeType))
                           ->GetSelection();
            wizardtest::Sheet()->PressCancel();
        });
    script.Start();
    EXPECT_EQ(Call(C::idRunCalibrationWizard, {CString("Dana Whitaker"), 10003}), E_ABORT);
    App().m_bAutomationStarted = false;
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    // The client hears why, as for every other refused call.
    EXPECT_EQ(m_pObject->TakeErrorDescription(), CString(C::kCalibrationCancelledMessage));
    EXPECT_EQ(Doc().m_strInspectorName, "Dana Whitaker");
    EXPECT_EQ(Doc().m_nProbeID, 10003);
    EXPECT_EQ(inspector, "Dana Whitaker");
    EXPECT_EQ(probeRow, 2); // SCBA #3
}

// A wizard run through the object that ends on its own (the probe's
// accelerometer did not swing far enough) aborts the call with what the
// window told the person at the machine.
TEST_F(AutomationEventsTest, AWizardThatEndsOnItsOwnGivesItsReasonToTheClient)
{
    m_unit.Configure([](CorvaneModel& unit) { unit.SetAccelerometerAmplitude(300); });
    ASSERT_EQ(Call(C::idSetComPort, {kUnitPort}), S_OK);
    CString shown;
    ModalScript script(60000);
    wizardtest::PassPreparation(script, "Robin")
        .Step(
            "the probe turned a full circle",
            [this] { return wizardtest::FrequencyPageTurned(Doc(), 500); },
            [] { wizardtest::Sheet()->PressNext(); })
        .Step(
            "error dialog",
            [] { return ModalScript::Find<CCalWizardAccelerometerCalErrorDlg>() != nullptr; },
            [&]
            {
                auto* dialog = ModalScript::Find<CCalWizardAccelerometerCalErrorDlg>();
                shown = dialog->m_strMessage;
                dialog->EndDialog(IDCANCEL);
            });
    script.Start();
    EXPECT_EQ(Call(C::idRunCalibrationWizard, {CString("Robin"), wizardtest::kProbeType}), E_ABORT);
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    ASSERT_FALSE(shown.IsEmpty());
    EXPECT_EQ(m_pObject->TakeErrorDescription(), shown);
}
