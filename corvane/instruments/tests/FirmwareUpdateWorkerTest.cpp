/*
 * Drives CFirmwareUpdateWorker against the simulated Corvane and Quillon units over their mapped
 * COM ports and checks what a dialog would see. Recorder collects each report, progress value and
 * finish call through the listener the worker is built with. FirmwareUpdateWorkerTest::Update runs
 * one whole update and keeps its completion flag and final report. ScriptedMessageBoxes catches
 * every box the worker or the hex reader raises, so a test can compare their texts. One recorder
 * serves every Update call in a test, so its vectors and finish count keep growing across calls,
 * while m_completed and m_last hold only the latest update.
 */
#include "instruments/testing/BootLoaderFixtures.h"
#include "instruments/tests/SimulatedUnits.h"
#include "instruments/tests/WaitFor.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"
#include "instruments/CorvaneLink.h"
#include "instruments/FirmwareUpdateWorker.h"
#include "instruments/IntelHexFile.h"
#include "instruments/QuillonLink.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/QuillonSimulator.h"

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
    // Each callback and Texts take this lock, so the recorder's writes and the test's reads never
    // overlap.
    std::mutex lock;
    std::vector<CFirmwareUpdateWorker::Report> reports;
    std::vector<int> progress;
    int finished = 0;

    // The report callback reaches the worker through `worker`, a reference to a pointer the caller
    // sets only after constructing the worker with this listener. The pointer must be set before
    // Start, or the first report would read through null.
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

    // Copies only the text of each report, under the lock, so a test can compare the whole
    // sequence with one EXPECT_EQ.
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
        // The image is 64 * 10 bytes short of kProgrammedBytes, so the end of the programmed range
        // gets no data from the file and the test can check what the flash holds there.
        m_image = TestImage(CIntelHexFile::kProgrammedBytes - 64 * 10);
        m_hexPath = WriteHex("corvane.bin", HexText(m_image));
    }

    CString WriteHex(const std::string& name, const std::string& text)
    {
        const fs::path path = fs::path(m_settings.Root()) / name;
        // Binary mode writes the hex text exactly as HexText produced it, and the file sits under
        // the temporary settings root.
        std::ofstream(path, std::ios::binary) << text;
        return CString(path.string());
    }

    // Runs the whole update for `link` and waits for its end.
    template <typename Link> void Update(Link& link, const CString& path)
    {
        // The listener is built before the worker exists, so self is pointed at the worker before
        // Start; only then can report callbacks read it.
        CFirmwareUpdateWorker* self = nullptr;
        CFirmwareUpdateWorker worker(link, path, m_recorder.Listen(self));
        self = &worker;
        worker.Start();
        worker.Wait();
        EXPECT_TRUE(worker.IsFinished());
        // Only the latest update's outcome is kept here, while the recorder keeps accumulating.
        m_completed = worker.IsCompleted();
        m_last = worker.GetReport();
    }

    WidenedReplyWaits m_waits;
    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    Recorder m_recorder;
    std::vector<BYTE> m_image;
    CString m_hexPath;
    bool m_completed = false;
    CFirmwareUpdateWorker::Report m_last;
};

} // namespace

namespace
{

template <class Unit> class FirmwareUpdateOfEachUnitTest : public FirmwareUpdateWorkerTest
{
};
TYPED_TEST_SUITE(FirmwareUpdateOfEachUnitTest, BothUnits, UnitNames);

} // namespace

TYPED_TEST(FirmwareUpdateOfEachUnitTest, UpdatesTheUnitStepByStep)
{
    typename TypeParam::Simulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(TypeParam::kPort));
    typename TypeParam::Link link;
    // The link's port name is "COM" followed by the same number the simulator was mapped to.
    link.SetPortName(CString(("COM" + std::to_string(TypeParam::kPort)).c_str()));

    this->Update(link, this->m_hexPath);
    EXPECT_TRUE(this->m_completed);
    const std::string name = TypeParam::kName;
    std::vector<CString> expected;
    for (const std::string& text :
         {"Please turn " + name + " off and then back on.", "Connected to " + name + ".",
          std::string("Erasing flash."), std::string("Flash erased."),
          std::string("Programming flash."), std::string("Flash programmed successfully."),
          std::string("Verifying flash."), std::string("Flash verified successfully."),
          "Restarting " + name + ".", std::string(TypeParam::kUpdateCompleted)})
        expected.push_back(CString(text.c_str()));
    EXPECT_EQ(this->m_recorder.Texts(), expected);
    ASSERT_FALSE(this->m_recorder.reports.empty());
    // The final report is step 5 at 100 percent, and the second report, the connection message, is
    // step 1.
    EXPECT_EQ(this->m_recorder.reports.back().step, 5);
    EXPECT_EQ(this->m_recorder.reports.back().percent, 100);
    EXPECT_EQ(this->m_recorder.reports[1].step, 1);
    EXPECT_EQ(this->m_recorder.finished, 1);
    // Programming and verifying each count the pages from 0 to 99 percent.
    ASSERT_EQ(this->m_recorder.progress.size(), 2u * 112);
    EXPECT_EQ(this->m_recorder.progress[111], 99);
    EXPECT_EQ(this->m_recorder.progress[112], 0);

    const auto flash = unit.Inspect([](const typename TypeParam::Model& model)
                                    { return BootLoaderOf(model).Flash(); });
    const std::vector<BYTE>& image = this->m_image;
    // Only the image's length of flash is compared; the byte at image.size() is the first one the
    // file gives no data for.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    EXPECT_EQ(flash[image.size()], 0x00) << "the pages the file leaves out hold zeros";
    EXPECT_FALSE(link.IsOpen()) << "the next command reconnects";
    EXPECT_EQ(this->m_boxes.Count(), 0u);
}

// Three failures run in turn on one unit and one link, each Update reusing the recorder, so
// finished is checked only after the first.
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
    // The override makes the boot loader answer "S" with the other unit's greeting, so the version
    // check fails at step 0.
    Update(link, m_hexPath);
    EXPECT_EQ(m_last.step, 0);
    EXPECT_EQ(m_last.text, "Bootloader reported incorrect version. Please make sure that you do "
                           "not have Corvane and Quillon COM ports mixed up.");

    // A flash cell that does not take its byte (the unit back in its firmware).
    ASSERT_TRUE(link.SendCommand("@"));
    // Once "@" is sent, waits up to 5000 ms for the unit to leave boot loader mode and then closes
    // the port, so the next Update connects from the start.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return unit.Inspect([](const CorvaneModel& model) { return model.GetMode(); }) !=
                   CorvaneModel::Mode::BootLoader;
        },
        5000));
    link.ClosePort();
    // Clearing the boxes lets the final check see only the verification box.
    m_boxes.Clear();
    unit.Configure(
        [](CorvaneModel& model)
        {
            model.BootLoader().ClearReplyOverrides();
            // The overrides are cleared so the version check passes again, and the byte at offset
            // 192 keeps 0x00, so the mismatch is reported by verification at step 3.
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
        // In the late case, waits until the worker says it is waiting for the greeting, which the
        // silent unit never sends, so only Cancel can end that wait.
        ASSERT_TRUE(WaitFor([&] { return worker.IsWaitingForGreeting(); }, 5000));
    }
    worker.Cancel();
    worker.Wait();
    // Start, Cancel and Wait must together take less than five seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(worker.IsFinished());
    EXPECT_FALSE(worker.IsCompleted());
    EXPECT_EQ(worker.GetReport().text, "Operation aborted.");
    EXPECT_EQ(recorder.finished, 1);
}

} // namespace

TEST_F(FirmwareUpdateWorkerTest, CancelEndsTheGreetingWaitWithOperationAborted)
{
    // Each unit type is cancelled first while waiting and then at once, each run with its own
    // simulator on COM6.
    for (const bool early : {false, true})
    {
        CancelTheGreetingWait<CorvaneSimulator, CCorvaneLink>(m_hexPath, early);
        // The Quillon link clears its abort flag as it enters the boot loader.
        CancelTheGreetingWait<QuillonSimulator, CQuillonLink>(m_hexPath, early);
    }
}

// The boot loader takes the pages; what the file holds past them is left
// without a question.
TEST_F(FirmwareUpdateWorkerTest, DataBeyondTheProgrammedPagesIsLeftSilently)
{
    QuillonSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(5));
    CQuillonLink link;
    link.SetPortName("COM5");
    // The image runs 16 bytes past kProgrammedBytes, and the update must still complete without
    // raising a box.
    std::vector<BYTE> whole = TestImage(CIntelHexFile::kProgrammedBytes + 16);
    const CString path = WriteHex("qd.bin", HexText(whole));

    Update(link, path);
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_TRUE(m_completed);
}

TEST(FirmwareUpdateWorkerPathTest, TheShippedImagesAreLookedUpByName)
{
    TemporaryUserSettings settings;
    // Only the file name at the end of each default path is checked: 12 characters for
    // "/corvane.bin" and 7 for "/qd.bin".
    EXPECT_TRUE(CFirmwareUpdateWorker::DefaultFirmwarePath(CFirmwareUpdateWorker::Unit::Corvane)
                    .Right(12) == "/corvane.bin");
    EXPECT_TRUE(
        CFirmwareUpdateWorker::DefaultFirmwarePath(CFirmwareUpdateWorker::Unit::Quillon).Right(7) ==
        "/qd.bin");
}
