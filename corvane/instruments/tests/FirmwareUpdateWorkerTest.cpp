#include "BootLoaderFixtures.h"

#include "base/ScriptedMessageBoxes.h"
#include "instruments/CorvaneLink.h"
#include "instruments/FirmwareUpdateWorker.h"
#include "instruments/IntelHexFile.h"
#include "instruments/QuillonLink.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/QuillonSimulator.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{

namespace fs = std::filesystem;

// What the dialog would see: every report in order, the progress and the end.
struct Recorder
{
    std::mutex lock;
    std::vector<CFirmwareUpdateWorker::Report> reports;
    std::vector<int> progress;
    int finished = 0;

    CFirmwareUpdateWorker::Listener Listen(CFirmwareUpdateWorker*& worker)
    {
        return {[this, &worker]
                {
                    std::lock_guard<std::mutex> guard(lock);
                    reports.push_back(worker->GetReport());
                },
                [this](int percent)
                {
                    std::lock_guard<std::mutex> guard(lock);
                    progress.push_back(percent);
                },
                [this]
                {
                    std::lock_guard<std::mutex> guard(lock);
                    ++finished;
                }};
    }

    std::vector<CString> Texts()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<CString> texts;
        for (const auto& report : reports)
            texts.push_back(report.text);
        return texts;
    }
};

class FirmwareUpdateWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_image = TestImage(CIntelHexFile::kProgrammedBytes - 64 * 10);
        m_hexPath = WriteHex("corvane.bin", HexText(m_image));
    }

    CString WriteHex(const std::string& name, const std::string& text)
    {
        const fs::path path = fs::path(m_settings.Root()) / name;
        std::ofstream(path, std::ios::binary) << text;
        return CString(path.string());
    }

    // Runs the whole update for `link` and waits for its end.
    template <typename Link> void Update(Link& link, const CString& path)
    {
        CFirmwareUpdateWorker* self = nullptr;
        CFirmwareUpdateWorker worker(link, path, m_recorder.Listen(self));
        self = &worker;
        worker.Start();
        worker.Wait();
        EXPECT_TRUE(worker.IsFinished());
        m_completed = worker.IsCompleted();
        m_last = worker.GetReport();
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    Recorder m_recorder;
    std::vector<BYTE> m_image;
    CString m_hexPath;
    bool m_completed = false;
    CFirmwareUpdateWorker::Report m_last;
};

} // namespace

TEST_F(FirmwareUpdateWorkerTest, UpdatesTheCorvaneUnitStepByStep)
{
    CorvaneSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(4));
    CCorvaneLink link;
    link.SetPortName("COM4");

    Update(link, m_hexPath);
    EXPECT_TRUE(m_completed);
    EXPECT_EQ(
        m_recorder.Texts(),
        (std::vector<CString>{"Please turn Corvane off and then back on.", "Connected to Corvane.",
                              "Erasing flash.", "Flash erased.", "Programming flash.",
                              "Flash programmed successfully.", "Verifying flash.",
                              "Flash verified successfully.", "Restarting Corvane.",
                              "Corvane update completed successfully."}));
    EXPECT_EQ(m_recorder.reports.back().step, 5);
    EXPECT_EQ(m_recorder.reports.back().percent, 100);
    EXPECT_EQ(m_recorder.reports[1].step, 1);
    EXPECT_EQ(m_recorder.finished, 1);
    // Programming and verifying each count the pages from 0 to 99 percent.
    ASSERT_EQ(m_recorder.progress.size(), 2u * 112);
    EXPECT_EQ(m_recorder.progress[111], 99);
    EXPECT_EQ(m_recorder.progress[112], 0);

    const auto flash =
        unit.Inspect([](const CorvaneModel& model) { return model.BootLoader().Flash(); });
    EXPECT_TRUE(std::equal(m_image.begin(), m_image.end(), flash.begin()));
    EXPECT_EQ(flash[m_image.size()], 0x00) << "the pages the file leaves out hold zeros";
    EXPECT_FALSE(link.IsOpen()) << "the next command reconnects";
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(FirmwareUpdateWorkerTest, UpdatesTheQuillonUnit)
{
    QuillonSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(5));
    CQuillonLink link;
    link.SetPortName("COM5");

    Update(link, WriteHex("qd.bin", HexText(m_image)));
    EXPECT_TRUE(m_completed);
    const std::vector<CString> texts = m_recorder.Texts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "Please turn Quillon off and then back on.");
    EXPECT_EQ(texts[1], "Connected to Quillon.");
    EXPECT_EQ(texts[8], "Restarting Quillon.");
    EXPECT_EQ(
        texts[9],
        "Quillon update completed successfully. Please turn the device off and then back on.");
    const auto flash = unit.Inspect([](const QuillonModel& model) { return model.Flash(); });
    EXPECT_TRUE(std::equal(m_image.begin(), m_image.end(), flash.begin()));
    EXPECT_FALSE(link.IsOpen());
}

TEST_F(FirmwareUpdateWorkerTest, EachFailureEndsTheUpdateAtItsStep)
{
    CorvaneSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(4));
    CCorvaneLink link;
    link.SetPortName("COM4");

    // No firmware file: the reader names it, the worker reports it.
    const CString missing = CString(m_settings.Root().c_str()) + "/absent.bin";
    Update(link, missing);
    EXPECT_FALSE(m_completed);
    EXPECT_EQ(m_last.step, 0);
    EXPECT_EQ(m_last.text, "Could not load firmware file '" + missing + "'");
    EXPECT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_recorder.finished, 1);
    EXPECT_EQ(unit.Received(), "") << "nothing is sent without an image";

    // A Quillon boot loader on the Corvane unit's port.
    unit.Configure([](CorvaneModel& model)
                   { model.BootLoader().SetReplyOverride("S", "QDBOOT\r\n"); });
    Update(link, m_hexPath);
    EXPECT_EQ(m_last.step, 0);
    EXPECT_EQ(m_last.text, "Bootloader reported incorrect version. Please make sure that you do "
                           "not have Corvane and Quillon COM ports mixed up.");

    // A flash cell that does not take its byte (the unit back in its firmware).
    ASSERT_TRUE(link.SendCommand("@"));
    for (int wait = 0;
         wait < 100 && unit.Inspect([](const CorvaneModel& model) { return model.GetMode(); }) ==
                           CorvaneModel::Mode::BootLoader;
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    link.ClosePort();
    m_boxes.Clear();
    unit.Configure(
        [](CorvaneModel& model)
        {
            model.BootLoader().ClearReplyOverrides();
            model.BootLoader().SetStuckByte(64 * 3, 0x00);
        });
    Update(link, m_hexPath);
    EXPECT_FALSE(m_completed);
    EXPECT_EQ(m_last.step, 3);
    EXPECT_EQ(m_last.text, "Error detected during verification. Please try this again.");
    EXPECT_EQ(
        m_boxes.Texts(),
        std::vector<CString>{"The contents of the chip do not match the contents of the file."});
}

namespace
{

// Runs an update of a silent unit and cancels it at once or while it waits
// for the greeting; the update must end quickly with "Operation aborted.".
template <typename Simulator, typename Link>
void CancelTheGreetingWait(const CString& image, bool early)
{
    SCOPED_TRACE(early ? "cancelled at once" : "cancelled while waiting");
    Simulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(6));
    unit.SetSilent(true);
    Link link;
    link.SetPortName("COM6");

    CFirmwareUpdateWorker* self = nullptr;
    Recorder recorder;
    CFirmwareUpdateWorker worker(link, image, recorder.Listen(self));
    self = &worker;
    const auto start = std::chrono::steady_clock::now();
    worker.Start();
    if (!early)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!worker.IsWaitingForGreeting() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(worker.IsWaitingForGreeting());
    }
    worker.Cancel();
    worker.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(worker.IsFinished());
    EXPECT_FALSE(worker.IsCompleted());
    EXPECT_EQ(worker.GetReport().text, "Operation aborted.");
    EXPECT_EQ(recorder.finished, 1);
}

} // namespace

TEST_F(FirmwareUpdateWorkerTest, CancelEndsTheGreetingWaitWithOperationAborted)
{
    for (const bool early : {false, true})
    {
        CancelTheGreetingWait<CorvaneSimulator, CCorvaneLink>(m_hexPath, early);
        // The Quillon link clears its abort flag as it enters the boot loader.
        CancelTheGreetingWait<QuillonSimulator, CQuillonLink>(m_hexPath, early);
    }
}

TEST_F(FirmwareUpdateWorkerTest, DataBeyondTheProgrammedPagesIsToldBeforeTheUpdate)
{
    QuillonSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(5));
    CQuillonLink link;
    link.SetPortName("COM5");
    std::vector<BYTE> whole = TestImage(CIntelHexFile::kProgrammedBytes + 16);
    const CString path = WriteHex("qd.bin", HexText(whole));

    // The default answer is No: nothing is sent to the unit.
    Update(link, path);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(),
              "The firmware file '" + path +
                  "' holds data from address 0x1C00 on, beyond the 7168 bytes that are "
                  "programmed into the unit. That data would not be programmed. Would you like "
                  "to continue the update anyway?");
    EXPECT_EQ(m_last.step, 0);
    EXPECT_EQ(m_last.text,
              "Firmware update cancelled: the firmware file holds more than the unit's flash "
              "takes.");
    EXPECT_EQ(unit.Received(), "");

    // Yes programs the pages.
    m_boxes.Script({IDYES});
    Update(link, path);
    EXPECT_TRUE(m_completed);
}

TEST(FirmwareUpdateWorkerPathTest, TheShippedImagesAreLookedUpByName)
{
    TemporaryUserSettings settings;
    EXPECT_TRUE(CFirmwareUpdateWorker::DefaultFirmwarePath(CFirmwareUpdateWorker::Unit::Corvane)
                    .Right(12) == "/corvane.bin");
    EXPECT_TRUE(
        CFirmwareUpdateWorker::DefaultFirmwarePath(CFirmwareUpdateWorker::Unit::Quillon).Right(7) ==
        "/qd.bin");
}
