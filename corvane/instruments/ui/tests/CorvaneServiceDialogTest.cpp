#include "instruments/ui/CRTerminalDlg.h"
#include "instruments/ui/FrequencySweepTestDlg.h"
#include "instruments/ui/InstrumentPictures.h"
#include "instruments/ui/OscillatorFrequencyDlg.h"
#include "instruments/ui/PitDepthMeasurementDlg.h"
#include "instruments/ui/ProbeTestDlg.h"
#include "instruments/ui/ProgramNoOfFlashCyclesDlg.h"
#include "instruments/ui/ProgramSerialNumberDlg.h"
#include "instruments/ui/RPMGaugeButton.h"

#include "base/MessageBox.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"
#include "document/CorvaneDoc.h"
#include "gdi/ImageDC.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/InstrumentInfoView.h"
#include "simulators/CorvaneSimulator.h"
#include "ui/UiThread.h"
#include "ui/WxText.h"
#include "ui/testing/DialogTestSupport.h"
#include "ui/testing/WxTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <thread>
#include <wx/control.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

constexpr int kServiceUnitPort = 6;

class CorvaneServiceDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kServiceUnitPort));
        auto link = std::make_unique<CCorvaneLink>();
        m_link = link.get();
        m_document.SetUnitLink(std::move(link));
        m_link->SetPortName("COM6");
    }
    void TearDown() override
    {
        if (m_dialog != nullptr)
            m_dialog->Destroy();
        FlushWxEvents();
    }
    template <typename Dialog> Dialog* Keep(Dialog* dialog)
    {
        m_dialog = dialog;
        return dialog;
    }
    static void Type(wxWindow* dialog, int id, const char* text)
    {
        static_cast<wxTextCtrl*>(dialog->FindWindow(id))->ChangeValue(text);
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    CorvaneSimulator m_unit;
    CCorvaneDoc m_document;
    CCorvaneLink* m_link = nullptr;
    wxWindow* m_dialog = nullptr;
};

// Message boxes as the program shows them: a worker's question waits until
// the window thread has answered it. A question the window thread does not
// answer within a generous time counts as a hang (and is answered "No", so
// the test ends instead of hanging).
class WindowThreadQuestions
{
public:
    WindowThreadQuestions()
        : m_state(std::make_shared<State>()),
          m_previous(SetMessageBoxHandler(
              [state = m_state](const CString& text, const CString&, UINT)
              {
                  ++state->pending;
                  auto answered = std::make_shared<std::atomic<bool>>(false);
                  PostToUiThread(
                      [state, answered, text]
                      {
                          std::lock_guard<std::mutex> lock(state->lock);
                          state->asked.push_back(text);
                          *answered = true;
                          state->changed.notify_all();
                      });
                  std::unique_lock<std::mutex> lock(state->lock);
                  if (!state->changed.wait_for(lock, std::chrono::seconds(20),
                                               [&] { return answered->load(); }))
                      state->hung = true;
                  --state->pending;
                  return IDNO;
              }))
    {
    }
    ~WindowThreadQuestions() { SetMessageBoxHandler(std::move(m_previous)); }
    bool Hung() const
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        return m_state->hung;
    }
    // Waits, without running the window thread, until a worker waits for
    // an answer.
    bool WaitForAQuestion() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (m_state->pending.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_state->pending.load() > 0;
    }
    std::size_t Asked() const
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        return m_state->asked.size();
    }

private:
    struct State
    {
        mutable std::mutex lock;
        std::condition_variable changed;
        std::vector<CString> asked;
        bool hung = false;
        std::atomic<int> pending{0};
    };
    std::shared_ptr<State> m_state;
    MessageBoxHandler m_previous;
};

// Runs one tick of a polling window whose unit does not answer; true when
// its timer still ran while a message box was up (a modal box runs the
// window's timers, so a tick would start inside the one that failed).
template <typename Dialog> bool PollingUnderMessages(Dialog& dialog)
{
    bool polling = false;
    MessageBoxHandler previous = SetMessageBoxHandler(
        [&](const CString& text, const CString& caption, UINT type)
        {
            polling = polling || dialog.IsPolling();
            return previous ? previous(text, caption, type) : DefaultMessageBoxAnswer(type);
        });
    dialog.OnTimerTick();
    SetMessageBoxHandler(std::move(previous));
    return polling;
}

// The Terminal's response as it reads, its wrapped lines joined again.
CString ShownResponse(wxWindow* dialog)
{
    wxString text =
        static_cast<wxControl*>(dialog->FindWindow(CCRTerminalDlg::kIdResponse))->GetLabelText();
    text.Replace("\n", " ");
    return FromWx(text);
}

} // namespace

TEST_F(CorvaneServiceDialogTest, TerminalSendsTheTextAsTypedAndShowsTheReply)
{
    auto* dialog = Keep(new CCRTerminalDlg(nullptr, *m_link));
    // The one label is the response's.
    std::vector<wxString> labels;
    for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxStaticText*>(child) != nullptr &&
            child->GetId() != CCRTerminalDlg::kIdResponse)
            labels.push_back(child->GetLabel());
    EXPECT_EQ(labels, std::vector<wxString>{"Response:"});
    ASSERT_TRUE(m_link->Connect(true, false, false));
    for (const auto& [command, reply] : {std::pair{"V", "0.2.0.1"}, {"T", "t"}})
    {
        m_unit.ClearReceived();
        Type(dialog, CCRTerminalDlg::kIdCommand, command);
        dialog->OnOK();
        EXPECT_TRUE(dialog->IsBusy());
        ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsBusy(); }, 6000));
        EXPECT_EQ(dialog->m_strResponse, reply);
        EXPECT_EQ(m_unit.Received(), command);
    }
    // A reply that came late to an earlier command waits on the line: the
    // next command shows its own answer, not that one.
    m_unit.Inject("y=FFFF\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Type(dialog, CCRTerminalDlg::kIdCommand, "O");
    dialog->OnOK();
    ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsBusy(); }, 6000));
    EXPECT_EQ(dialog->m_strResponse, "o=00000E10");
    // A command the unit does not answer shows an empty response.
    Type(dialog, CCRTerminalDlg::kIdCommand, "Q");
    dialog->OnOK();
    ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsBusy(); }, 7000));
    EXPECT_EQ(dialog->m_strResponse, "");
    EXPECT_EQ(ShownResponse(dialog), "");
    Type(dialog, CCRTerminalDlg::kIdCommand, "V");
    dialog->OnOK();
    ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsBusy(); }, 6000));
    TakeScreenshot(dialog, "terminal");
}

// Every command goes out unchanged, whatever the command before it got:
// nothing is sent ahead of it and nothing keeps it back. Sending clears the
// answer shown, and a command without an answer shows an empty response.
TEST_F(CorvaneServiceDialogTest, TerminalSendsEveryCommandUnchangedAfterAnUnansweredOne)
{
    auto* dialog = Keep(new CCRTerminalDlg(nullptr, *m_link));
    ASSERT_TRUE(m_link->Connect(true, false, false));
    const auto send = [dialog](const char* command)
    {
        Type(dialog, CCRTerminalDlg::kIdCommand, command);
        dialog->OnOK();
    };
    const auto answer = [dialog]
    {
        EXPECT_TRUE(PumpUntil([dialog] { return !dialog->IsBusy(); }, 8000));
        EXPECT_EQ(ShownResponse(dialog), dialog->m_strResponse);
        return dialog->m_strResponse;
    };

    send("T");
    EXPECT_EQ(answer(), "t");
    m_unit.SetSilent(true);
    send("Q");
    EXPECT_EQ(dialog->m_strResponse, "");
    EXPECT_EQ(ShownResponse(dialog), "") << "the answer to the command before is cleared";
    EXPECT_EQ(answer(), "");

    m_unit.ClearReceived();
    send("V");
    EXPECT_EQ(answer(), "");
    EXPECT_EQ(m_unit.Received(), "V");
    TakeScreenshot(dialog, "terminal-no-reply");

    m_unit.SetSilent(false);
    m_unit.ClearReceived();
    send("V");
    EXPECT_EQ(answer(), "0.2.0.1");
    EXPECT_EQ(m_unit.Received(), "V");
}

// Close while the exchange still connects to a unit that does not answer:
// the connection's question needs the window thread, so Close must not wait
// for the exchange there; the window closes once the exchange has ended.
TEST_F(CorvaneServiceDialogTest, TerminalClosesWhileConnectingToASilentUnit)
{
    auto* dialog = Keep(new CCRTerminalDlg(nullptr, *m_link));
    m_unit.SetSilent(true);
    WindowThreadQuestions questions;
    Type(dialog, CCRTerminalDlg::kIdCommand, "V");
    dialog->OnOK();
    ASSERT_TRUE(dialog->IsBusy());
    ASSERT_TRUE(questions.WaitForAQuestion());
    dialog->OnCancel();
    EXPECT_TRUE(PumpUntil([dialog] { return dialog->GetReturnCode() == IDCANCEL; }, 30000));
    EXPECT_FALSE(questions.Hung());
    EXPECT_EQ(questions.Asked(), 1u);
    EXPECT_FALSE(dialog->IsBusy());
}

TEST(FrequencySweepStatisticsTest, DeviationAndVariation)
{
    auto one = CFrequencySweepTestDlg::Compute({150000.0});
    EXPECT_DOUBLE_EQ(one.average, 150000.0);
    EXPECT_EQ(one.deviation, -1.0);
    EXPECT_EQ(one.variation, -1.0);
    auto three = CFrequencySweepTestDlg::Compute({2.0, 4.0, 6.0});
    EXPECT_DOUBLE_EQ(three.average, 4.0);
    EXPECT_DOUBLE_EQ(three.deviation, 2.0);
    EXPECT_DOUBLE_EQ(three.variation, 50.0);
    auto zero = CFrequencySweepTestDlg::Compute({-1.0, 1.0});
    EXPECT_EQ(zero.variation, -1.0);
}

// Repetitions outside 1 to 10000 are told with the range message; too few
// are then refused, more are run.
TEST_F(CorvaneServiceDialogTest, FrequencySweepTestToldTheRangeRefusesTooFewAndRunsTheOthers)
{
    auto* dialog = Keep(new CFrequencySweepTestDlg(nullptr, m_document, *m_link));
    for (const char* refused : {"0", "-3"})
    {
        m_boxes.Clear();
        Type(dialog, CFrequencySweepTestDlg::kIdRepetitions, refused);
        dialog->OnOK();
        EXPECT_FALSE(dialog->IsRunning()) << refused;
        EXPECT_EQ(m_boxes.Texts(),
                  (std::vector<CString>{"Please enter an integer between 1 and 10000.",
                                        "The number of repetitions must be at least 1."}));
    }
    EXPECT_EQ(m_unit.Received(), "");

    m_boxes.Clear();
    m_unit.Configure([](CorvaneModel& unit) { unit.SetOnTimeSeconds(7200); });
    Type(dialog, CFrequencySweepTestDlg::kIdRepetitions, "3");
    dialog->OnOK();
    ASSERT_TRUE(dialog->IsRunning());
    ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsRunning(); }, 60000));
    EXPECT_TRUE(m_boxes.Texts().empty());
    const double frequency = m_link->GetLastValue();
    EXPECT_NEAR(dialog->m_frequency.average, frequency, 0.5);
    EXPECT_DOUBLE_EQ(dialog->m_frequency.deviation, 0.0);
    EXPECT_DOUBLE_EQ(dialog->m_baseline.average, 256.0);
    CString line;
    line.Format("2,7200,%.3f,256.0\r\n", frequency / 1000.0);
    EXPECT_EQ(dialog->m_strResult.Find("Test #,On Time (sec),Frequency(kHz),Baseline\r\n0,7200,"),
              0);
    EXPECT_GT(dialog->m_strResult.Find(line), 0) << dialog->m_strResult.GetString();

    // "Save Results" writes the file the user chose and says nothing more.
    const std::string path = m_settings.Root() + "/sweep.csv";
    m_boxes.Clear();
    dialog->m_askSavePath = [&path] { return CString(path.c_str()); };
    wxCommandEvent save(wxEVT_BUTTON, CFrequencySweepTestDlg::kIdSaveResults);
    dialog->FindWindow(CFrequencySweepTestDlg::kIdSaveResults)->ProcessWindowEvent(save);
    EXPECT_EQ(m_boxes.Count(), 0u);
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), std::string(dialog->m_strResult.GetString()));
    EXPECT_FALSE(dialog->SaveResults((m_settings.Root() + "/missing/sweep.csv").c_str()));
    EXPECT_EQ(m_boxes.Last().Find("Error opening file '"), 0);
    // A disk that takes no bytes fails the save, and says so.
    EXPECT_FALSE(dialog->SaveResults("/dev/full"));
    EXPECT_EQ(m_boxes.Last(), "Error writing file '/dev/full'");
    TakeScreenshot(dialog, "frequency-sweep-test");

    // A run that fails shows its message and leaves the shown values; the
    // lines it had are what "Save Results" writes (here the header alone).
    auto* resultBox =
        static_cast<wxTextCtrl*>(dialog->FindWindow(CFrequencySweepTestDlg::kIdResult));
    const wxString shown = resultBox->GetValue();
    m_boxes.Clear();
    m_unit.Configure([](CorvaneModel& unit) { unit.SetReplyOverride("N", "none\r\n"); });
    Type(dialog, CFrequencySweepTestDlg::kIdRepetitions, "2");
    dialog->OnOK();
    ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsRunning(); }, 60000));
    EXPECT_EQ(m_boxes.Last(), "Unable to get the baseline value.");
    EXPECT_EQ(resultBox->GetValue(), shown);
    ASSERT_TRUE(dialog->SaveResults(path.c_str()));
    std::ifstream partial(path, std::ios::binary);
    std::stringstream partialContent;
    partialContent << partial.rdbuf();
    EXPECT_EQ(partialContent.str(), std::string(CFrequencySweepTestDlg::kHeader) + "\r\n");
    m_unit.Configure([](CorvaneModel& unit) { unit.ClearReplyOverrides(); });

    // 10001: the range message, then the run; closing the window stops it.
    m_boxes.Clear();
    Type(dialog, CFrequencySweepTestDlg::kIdRepetitions, "10001");
    dialog->OnOK();
    EXPECT_TRUE(dialog->IsRunning());
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<CString>{"Please enter an integer between 1 and 10000."});
    dialog->OnCancel();
    EXPECT_TRUE(PumpUntil([dialog] { return !dialog->IsRunning(); }, 60000));
}

// The runs sweep into their own copy; the document's sweep, which the views
// paint from, changes only when the window thread takes a finished sweep.
TEST_F(CorvaneServiceDialogTest, FrequencySweepTestChangesTheDocumentOnlyOnTheWindowThread)
{
    auto* dialog = Keep(new CFrequencySweepTestDlg(nullptr, m_document, *m_link));
    ASSERT_TRUE((m_document.m_FrequencySweepData.m_amplitudes.GetSize() == 0));
    Type(dialog, CFrequencySweepTestDlg::kIdRepetitions, "1");
    dialog->OnOK();
    ASSERT_TRUE(dialog->IsRunning());
    // Without letting the window thread run: every sweep of the calibration
    // is answered, and the document has not been touched.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto sweeps = [this]
    {
        const std::string received = m_unit.Received();
        return std::count(received.begin(), received.end(), 'Z');
    };
    while (sweeps() < 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE((m_document.m_FrequencySweepData.m_amplitudes.GetSize() == 0));
    ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsRunning(); }, 60000));
    EXPECT_GT(m_document.m_FrequencySweepData.m_amplitudes.GetSize(), 0);
}

// Close while a run waits for the answer to its message about a unit that
// stopped answering: Close must not wait for the run on the window thread;
// the window closes once the run has ended.
TEST_F(CorvaneServiceDialogTest, FrequencySweepTestClosesWhileTheUnitIsSilent)
{
    auto* dialog = Keep(new CFrequencySweepTestDlg(nullptr, m_document, *m_link));
    Type(dialog, CFrequencySweepTestDlg::kIdRepetitions, "2");
    dialog->OnOK();
    ASSERT_TRUE(dialog->IsRunning());
    m_unit.SetSilent(true);
    WindowThreadQuestions questions;
    ASSERT_TRUE(questions.WaitForAQuestion());
    dialog->OnCancel();
    EXPECT_TRUE(PumpUntil([dialog] { return dialog->GetReturnCode() == IDCANCEL; }, 30000));
    EXPECT_FALSE(questions.Hung());
    EXPECT_GE(questions.Asked(), 1u);
    EXPECT_FALSE(dialog->IsRunning());
}

TEST_F(CorvaneServiceDialogTest, ProbeTestNormalisesAndShowsAZeroT2AsInfinite)
{
    auto* dialog = Keep(new CProbeTestDlg(nullptr, m_document, *m_link));
    ASSERT_TRUE(dialog->Start());
    EXPECT_TRUE(dialog->IsPolling());
    dialog->OnTimerTick();
    EXPECT_EQ(dialog->m_nT1X, 0x200);
    EXPECT_EQ(dialog->m_nT2, 0x400);
    // One reading of 50 and 75 among 19 zeros.
    EXPECT_EQ(dialog->m_strX.Left(10), "X: 2.50 +/");
    EXPECT_EQ(dialog->m_strY.Left(10), "Y: 3.75 +/");
    EXPECT_EQ(dialog->m_strXRange, "X Range: 0.00, Range/STDEV: 0.0");

    m_unit.Configure([](CorvaneModel& unit) { unit.SetProbeValues({1, 0x300, 0x300, 0x400}); });
    dialog->OnTimerTick();
    EXPECT_EQ(dialog->m_strXRange.Left(15), "X Range: 25.00,");
    // A T2 of 0: infinite values, and the statistics computed from them.
    m_unit.Configure([](CorvaneModel& unit) { unit.SetProbeValues({1, 0x300, 0x300, 0}); });
    dialog->OnTimerTick();
    EXPECT_EQ(dialog->m_nT2, 0);
    EXPECT_EQ(dialog->m_strX.Left(6), "X: inf");
    EXPECT_EQ(dialog->m_strXRange.Left(12), "X Range: inf");
    dialog->OnResetRange();
    m_unit.Configure([](CorvaneModel& unit) { unit.SetProbeValues({1, 0x300, 0x300, 0x400}); });
    dialog->OnTimerTick();
    EXPECT_EQ(dialog->m_strXRange.Left(28), "X Range: 0.00, Range/STDEV: ");
    TakeScreenshot(dialog, "probe-test");
    EXPECT_TRUE(m_boxes.Texts().empty());

    m_unit.SetSilent(true);
    const bool pollingUnderMessage = PollingUnderMessages(*dialog);
    EXPECT_FALSE(pollingUnderMessage) << "a message box lets the timer poll again";
    EXPECT_FALSE(dialog->IsPolling());
    EXPECT_EQ(m_boxes.Last(), "Lost connection to Corvane.");
}

TEST_F(CorvaneServiceDialogTest, PitDepthMeasurementGainZeroAndOscillator)
{
    ASSERT_TRUE(m_link->Connect(true, false, false));
    auto* dialog = Keep(new CPitDepthMeasurementDlg(nullptr, m_document, *m_link));
    ASSERT_TRUE(dialog->IsPolling());
    dialog->OnTimerTick();
    EXPECT_EQ(dialog->GetOscillatorText(), "Osc Value: 512.00");
    dialog->OnGain(false);
    EXPECT_FALSE(m_unit.Inspect([](const CorvaneModel& unit) { return unit.IsHighGain(); }));
    dialog->OnGain(true);
    EXPECT_TRUE(m_unit.Inspect([](const CorvaneModel& unit) { return unit.IsHighGain(); }));
    dialog->OnCalibrateZero();
    CString expected;
    expected.Format("Calibrated Frequency: %.3fKHz", m_link->GetLastValue() / 1000.0);
    EXPECT_EQ(dialog->GetFrequencyText(), expected);
    EXPECT_TRUE(dialog->IsPolling());
    EXPECT_TRUE(m_boxes.Texts().empty());
    TakeScreenshot(dialog, "pit-depth-measurement");
    m_unit.Configure([](CorvaneModel& unit) { unit.SetReplyOverride("K1", "x1\r\n"); });
    dialog->OnGain(false);
    EXPECT_EQ(m_boxes.Last(), "Error setting low gain.");

    // A reading the unit does not answer is told and leaves the value; no
    // tick runs under its message, and the polling goes on after it.
    m_boxes.Clear();
    m_unit.SetSilent(true);
    EXPECT_FALSE(PollingUnderMessages(*dialog)) << "a message box lets the timer poll again";
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<CString>{"The Corvane unit did not respond to 'G' command."});
    EXPECT_TRUE(dialog->IsPolling());
    EXPECT_EQ(dialog->GetOscillatorText(), "Osc Value: 512.00");
    m_unit.SetSilent(false);
    m_unit.Configure([](CorvaneModel& unit) { unit.SetOscillator(0x100); });
    dialog->OnTimerTick();
    EXPECT_EQ(dialog->GetOscillatorText(), "Osc Value: 256.00");
}

TEST_F(CorvaneServiceDialogTest, ProgramSerialNumberReadsTheNumberBack)
{
    auto* dialog = Keep(new CProgramSerialNumberDlg(nullptr, *m_link));
    Type(dialog, CProgramSerialNumberDlg::kIdNextSerial, "1234");
    dialog->OnOK();
    EXPECT_EQ(dialog->m_strResult, "OK: A01234");
    EXPECT_EQ(dialog->m_nNextSerialNumber, 1235);
    EXPECT_EQ(m_link->ReadSerialNumber(true), 1234);

    m_unit.Configure([](CorvaneModel& unit) { unit.SetReplyOverride("P", "4D2\r\n"); });
    dialog->OnOK();
    EXPECT_EQ(m_boxes.Last(), "Error programming serial number.");
    EXPECT_EQ(dialog->m_strResult, "Failed on: A01235, retured: A01234");
    EXPECT_EQ(dialog->m_nNextSerialNumber, 1235);
    TakeScreenshot(dialog, "program-serial-number");
}

TEST_F(CorvaneServiceDialogTest, ProgramSerialNumberNeverTakesNoAnswerFor65535)
{
    // 65535 is a serial number a unit can carry: programmed and read back,
    // it passes.
    auto* dialog = Keep(new CProgramSerialNumberDlg(nullptr, *m_link));
    Type(dialog, CProgramSerialNumberDlg::kIdNextSerial, "65535");
    dialog->OnOK();
    EXPECT_EQ(dialog->m_strResult, "OK: A65535");
    EXPECT_TRUE(m_boxes.Texts().empty());

    // A unit that stops answering after the write reads back nothing, which
    // the link's plain read would turn into 65535.
    Type(dialog, CProgramSerialNumberDlg::kIdNextSerial, "65535");
    m_unit.SetSilent(true);
    dialog->OnOK();
    EXPECT_EQ(m_boxes.Last(), "Error programming serial number.");
    EXPECT_EQ(dialog->m_strResult, "Failed on: A65535, retured: A65535");
    EXPECT_EQ(dialog->m_nNextSerialNumber, 65535);
    TakeScreenshot(dialog, "program-serial-number-no-answer");
}

TEST_F(CorvaneServiceDialogTest, InputDialogsExchangeTheirValues)
{
    auto* oscillator = new COscillatorFrequencyDlg(nullptr);
    oscillator->m_dFrequency = 125000.5;
    oscillator->UpdateData(FALSE);
    Type(oscillator, COscillatorFrequencyDlg::kIdFrequency, "180000");
    EXPECT_TRUE(oscillator->UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(oscillator->m_dFrequency, 180000.0);
    // A plain input: 0 Hz is taken as typed, for the unit to be sent.
    const std::size_t shown = m_boxes.Count();
    Type(oscillator, COscillatorFrequencyDlg::kIdFrequency, "0");
    EXPECT_TRUE(oscillator->UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(oscillator->m_dFrequency, 0.0);
    EXPECT_EQ(m_boxes.Count(), shown);
    ASSERT_TRUE(m_link->Connect(true, false, false));
    EXPECT_TRUE(m_link->SetFrequency(1, oscillator->m_dFrequency));
    EXPECT_EQ(m_link->GetLastValue(), 0.0);
    Type(oscillator, COscillatorFrequencyDlg::kIdFrequency, "180000");
    TakeScreenshot(oscillator, "oscillator-frequency");
    oscillator->Destroy();

    auto* cycles = Keep(new CProgramNoOfFlashCyclesDlg(nullptr));
    Type(cycles, CProgramNoOfFlashCyclesDlg::kIdCycles, "12x");
    EXPECT_FALSE(cycles->UpdateData(TRUE));
    EXPECT_EQ(m_boxes.Last(), "Please enter an integer.");
    Type(cycles, CProgramNoOfFlashCyclesDlg::kIdCycles, "42");
    EXPECT_TRUE(cycles->UpdateData(TRUE));
    EXPECT_EQ(cycles->m_nFlashCycles, 42);
}

namespace
{

class OpenGauge : public CRPMGaugeButton
{
public:
    using CRPMGaugeButton::CRPMGaugeButton;
    using CRPMGaugeButton::DrawItem;
};

TEST_F(CorvaneServiceDialogTest, TheWizardsGaugeIsTheInstrumentPanesPanel)
{
    m_document.m_strUnitSerialNumber = "A001500";
    m_document.m_nFirmwareVersion = 2010;
    m_document.m_nProbeAccelType = 1;
    const auto previous = CInstrumentInfoView::SetLiveValuesReader(
        [](const CCorvaneDoc&, int& speed, int& serial)
        {
            speed = 50;
            serial = 1500;
        });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Gauge");
    auto* gauge = new OpenGauge(frame, wxID_ANY, wxSize(230, 300), m_document);
    const CRect rect(0, 0, 230, 300);
    CImageDC button(rect.Width(), rect.Height());
    gauge->DrawItem(button, rect);
    CImageDC pane(rect.Width(), rect.Height());
    CInstrumentInfoView::DrawPanel(&pane, &m_document, rect, true);
    CInstrumentInfoView::SetLiveValuesReader(previous);
    frame->Destroy();

    int differing = 0;
    int green = 0;
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x)
        {
            differing += button.GetDevicePixel(x, y) != pane.GetDevicePixel(x, y) ? 1 : 0;
            green += button.GetDevicePixel(x, y) == RGB(0, 240, 0) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(green, 0) << "50 of the 100 shown is green";
}

// The calibration wizard's angle indicator: a hollow black ring filling
// the button and a green needle from the centre, min(w, h) / 2 - 3 long,
// 0 degrees pointing right and angles turning counter-clockwise.
TEST(IndicatorDial, DrawsAHollowRingAndAGreenNeedleAtTheLevel)
{
    constexpr COLORREF kNeedle = RGB(0, 220, 0);
    const CRect rect(0, 0, 120, 100);
    const struct
    {
        double degrees;
        CPoint tip;
        CPoint beyond;
    } cases[] = {
        {0, {60 + 44, 50}, {60 + 48, 50}},
        {90, {60, 50 - 44}, {60, 50 - 48}},
        {180, {60 - 44, 50}, {60 - 48, 50}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        CImageDC dc(rect.Width(), rect.Height());
        InstrumentPictures::DrawAngleDial(dc, rect, c.degrees);
        EXPECT_EQ(dc.GetDevicePixel(c.tip.x, c.tip.y), kNeedle);
        EXPECT_NE(dc.GetDevicePixel(c.beyond.x, c.beyond.y), kNeedle);
        EXPECT_EQ(dc.GetDevicePixel(60, 50), kNeedle);
        // The ring touches the rectangle's sides; inside it nothing is
        // filled.
        const auto black = [&](int x0, int y0, int dx, int dy)
        {
            for (int i = 0; i < 3; ++i)
                if (dc.GetDevicePixel(x0 + i * dx, y0 + i * dy) == RGB(0, 0, 0))
                    return true;
            return false;
        };
        EXPECT_TRUE(black(0, 50, 1, 0));
        EXPECT_TRUE(black(60, 0, 0, 1));
        EXPECT_EQ(dc.GetDevicePixel(30, 70), dc.GetDevicePixel(90, 30));
        EXPECT_NE(dc.GetDevicePixel(30, 70), RGB(0, 0, 0));
    }
}

} // namespace
