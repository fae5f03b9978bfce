#include "instruments/ui/FindComPortDlg.h"
#include "instruments/ui/UpdateFirmwareDialog.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"
#include "instruments/CorvaneLink.h"
#include "instruments/IntelHexFile.h"
#include "instruments/QuillonLink.h"
#include "instruments/testing/BootLoaderFixtures.h"
#include "instruments/ui/InstrumentDialogs.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/QuillonSimulator.h"
#include "simulators/SimulatedPortSet.h"
#include "ui/testing/DialogTestSupport.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <wx/statbox.h>

namespace
{

template <typename Dialog> void Dispose(Dialog*& dialog)
{
    if (dialog != nullptr)
        dialog->Destroy();
    dialog = nullptr;
    FlushWxEvents();
}

// A unit that answers nothing on COM7, and a link set to that port.
struct SilentUnitOnCom7
{
    bool Start()
    {
        if (!m_unit.Start() || !m_unit.MapToComPort(7))
            return false;
        m_unit.SetSilent(true);
        m_link.SetPortName("COM7");
        return true;
    }

    CorvaneSimulator m_unit;
    CCorvaneLink m_link;
};

} // namespace

TEST(UpdateFirmwareDialogTest, ProgramsAndVerifiesTheImageWithProgress)
{
    // 224 replies of the simulated unit, each within the unit's 200 ms,
    // are more than a busy machine keeps to.
    WidenedReplyWaits waits;
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    CorvaneSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(7));
    CCorvaneLink link;
    link.SetPortName("COM7");
    const std::vector<BYTE> image = TestImage(CIntelHexFile::kProgrammedBytes - 64 * 3);
    const std::string path = settings.Root() + "/corvane.bin";
    std::ofstream(path, std::ios::binary) << HexText(image);

    auto* dialog = new CUpdateFirmwareDialog(nullptr, link, path.c_str());
    EXPECT_EQ(dialog->GetShownReport().text, "Starting firmware update thread.");
    EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled());
    dialog->Start();
    ASSERT_TRUE(PumpUntil([dialog] { return dialog->IsFinished(); }, 60000));
    EXPECT_TRUE(dialog->IsCompleted());
    EXPECT_EQ(dialog->GetShownReport().text, "Corvane update completed successfully.");
    EXPECT_EQ(dialog->GetTickedSteps(), 5);
    EXPECT_EQ(dialog->GetShownPercent(), 100);
    EXPECT_GE(dialog->GetHighestPercent(), 99);
    EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
    EXPECT_FALSE(dialog->FindWindow(wxID_CANCEL)->IsEnabled());
    const auto flash =
        unit.Inspect([](const CorvaneModel& model) { return model.BootLoader().Flash(); });
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    EXPECT_EQ(boxes.Count(), 0u);
    TakeScreenshot(dialog, "update-firmware");
    Dispose(dialog);
}

TEST(UpdateFirmwareDialogTest, CancelWhileWaitingForTheBootLoaderAborts)
{
    WidenedReplyWaits waits;
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    SilentUnitOnCom7 silent;
    ASSERT_TRUE(silent.Start());
    CCorvaneLink& link = silent.m_link;
    const std::string path = settings.Root() + "/corvane.bin";
    std::ofstream(path, std::ios::binary) << HexText(TestImage(256));

    auto* dialog = new CUpdateFirmwareDialog(nullptr, link, path.c_str());
    dialog->Start();
    ASSERT_TRUE(PumpUntil(
        [dialog]
        { return dialog->GetShownReport().text == "Please turn Corvane off and then back on."; },
        10000));
    dialog->OnCancel();
    ASSERT_TRUE(PumpUntil([dialog] { return dialog->IsFinished(); }, 10000));
    EXPECT_FALSE(dialog->IsCompleted());
    EXPECT_EQ(dialog->GetShownReport().text, "Operation aborted.");
    EXPECT_EQ(dialog->GetTickedSteps(), 0);

    // Ended, the window stays for its report: Escape, the title bar's close
    // and Cancel leave it; only Close ends it.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog->GetEventHandler()->ProcessEvent(escape);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog->GetId());
    close.SetEventObject(dialog);
    close.SetCanVeto(true);
    dialog->GetEventHandler()->ProcessEvent(close);
    dialog->OnCancel();
    FlushWxEvents();
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    EXPECT_EQ(dialog->GetShownReport().text, "Operation aborted.");
    dialog->OnOK();
    EXPECT_EQ(dialog->GetReturnCode(), IDOK);
    Dispose(dialog);
}

// The Terminal and the sweep test send from a worker; on a closed port that
// runs the connect sequence, which offers the update. The update's window is
// made on the window thread while the worker waits for it.
TEST(UpdateFirmwareDialogTest, AnUpdateOfferedToAWorkerOpensOnTheWindowThread)
{
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    SilentUnitOnCom7 silent;
    ASSERT_TRUE(silent.Start());
    CCorvaneLink& link = silent.m_link;
    InstallInstrumentDialogs(nullptr);
    // "Would you like to try to upload latest firmware to Corvane?"
    boxes.Script({IDYES});

    CUpdateFirmwareDialog* shown = nullptr;
    bool madeOnWindowThread = false;
    ModalScript script;
    script
        .Step(
            "the update window opens",
            [&]
            {
                shown = ModalScript::Find<CUpdateFirmwareDialog>();
                return shown != nullptr;
            },
            [&]
            {
                madeOnWindowThread = shown->WasMadeOnWindowThread();
                // Finished already when the image is missing; else stopped.
                shown->OnCancel();
            })
        .Step(
            "the update window closes",
            [&]
            {
                // Ends the window once the update has ended (a finished
                // update closed it already).
                auto* open = ModalScript::Find<CUpdateFirmwareDialog>();
                if (open != nullptr && open->IsFinished())
                    open->OnOK();
                return open == nullptr;
            },
            [] {});
    script.Start();
    std::atomic<bool> done{false};
    bool sent = true;
    std::thread worker(
        [&]
        {
            sent = link.SendCommand("V");
            done = true;
        });
    const bool ended = PumpUntil([&] { return done.load(); }, 60000);
    if (!ended)
        ModalScript::CloseInnermostModal();
    worker.join();
    UninstallInstrumentDialogs();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(script.FailedStep().empty()) << script.FailedStep();
    ASSERT_NE(shown, nullptr) << "no update window";
    EXPECT_TRUE(madeOnWindowThread);
    EXPECT_FALSE(sent);
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Find("Unable to connect to Corvane."), 0);
}

namespace
{

class FindComPortDialogTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_units.Start()); }
    template <typename Link> CString Search(Link& link, const char* screenshot)
    {
        auto* dialog = new CFindComPortDlg(nullptr, link, nullptr, {"COM7", "COM8", "COM9"});
        EXPECT_EQ(dialog->GetShownLog(), "Looking for com port.");
        EXPECT_EQ(dialog->GetRange(), 3);
        // Both searches show the one group box text.
        wxStaticBox* group = nullptr;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* box = dynamic_cast<wxStaticBox*>(child))
                group = box;
        EXPECT_TRUE(group != nullptr && group->GetLabel() == "Looking for Corvane Com Port");
        dialog->Start();
        EXPECT_TRUE(PumpUntil([dialog] { return dialog->IsFinished(); }, 30000));
        EXPECT_TRUE(dialog->IsFound());
        EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
        EXPECT_EQ(dialog->GetShownPosition(), 3);
        m_log = dialog->GetShownLog();
        const CString port = dialog->GetFoundPort();
        TakeScreenshot(dialog, screenshot);
        Dispose(dialog);
        return port;
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    SimulatedPortSet m_units;
    CorvaneSimulator& m_silent = m_units.m_silent;
    CorvaneSimulator& m_corvane = m_units.m_corvane;
    QuillonSimulator& m_quillon = m_units.m_quillon;
    CString m_log;
};

} // namespace

// The search asks the user to switch the unit off and on and to wait
// 3 seconds: the unit then runs its firmware (its boot loader waits for an
// update only a moment), is found, and records; so also when it is switched
// off and on once more after the search.
TEST_F(FindComPortDialogTest, AUnitSwitchedOffAndOnAsAskedIsFoundAndAnswers)
{
    const auto switchOffAndOn = [this]
    {
        m_corvane.PowerCycle();
        std::this_thread::sleep_for(
            std::chrono::milliseconds(CorvaneModel::kBootLoaderWaitMs + 1000));
    };
    switchOffAndOn();
    CCorvaneLink corvane;
    EXPECT_EQ(Search(corvane, "find-com-port-after-power-cycle"), "COM8");
    DWORD seconds = 0;
    EXPECT_TRUE(corvane.SendOCommand(seconds));
    EXPECT_EQ(seconds, 3600u);
    switchOffAndOn();
    EXPECT_TRUE(corvane.SendOCommand(seconds));
    for (const CString& text : m_boxes.Texts())
        EXPECT_EQ(text.Find("did not respond"), -1) << text.GetString();
}

TEST_F(FindComPortDialogTest, FindsBothSimulatedUnits)
{
    CCorvaneLink corvane;
    EXPECT_EQ(Search(corvane, "find-com-port"), "COM8");
    EXPECT_EQ(m_log, "Testing com port COM7\r\nTesting com port COM8\r\n"
                     "Found Corvane on com port COM8.\r\n");
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Texts()[0].Find("Please make sure that Corvane is connected"), 0);
    EXPECT_EQ(m_boxes.Last(), "Found Corvane on com port COM8.\r\n");
    EXPECT_TRUE(corvane.IsOpen());
    // The link stays open, so the search reads what a connection would.
    EXPECT_EQ(corvane.GetInstrumentNumber(), "A001111");

    m_boxes.Clear();
    CQuillonLink quillon;
    EXPECT_EQ(Search(quillon, "find-com-port-quillon"), "COM9");
    EXPECT_EQ(m_boxes.Last(), "Found Quillon on com port COM9.\r\n");
}
