#include "BootLoaderFixtures.h"
#include "ProgrammedPages.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "instruments/QuillonLink.h"
#include "simulators/QuillonSimulator.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

constexpr std::size_t kImageSize = 8192;

class QuillonBootLoaderTest : public ::testing::Test
{
protected:
    // A silent unit gets the two "T" of the ping; the link then waits 250 ms
    // for the answer before it listens for the boot loader's greeting.
    void AfterThePingGaveUp()
    {
        ASSERT_TRUE(m_unit.WaitForReceived(2, 5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(2));
        m_link.SetPortName("COM2");
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    QuillonSimulator m_unit;
    CQuillonLink m_link;
};

} // namespace

TEST_F(QuillonBootLoaderTest, ProgramsAndVerifiesTheFlashThenRestarts)
{
    // A running unit is sent into its boot loader with "E319".
    ASSERT_TRUE(m_link.EnterBootloader());
    EXPECT_EQ(m_unit.Received(), "TTVE319^*");
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.GetMode(); }),
              QuillonModel::Mode::BootLoader);
    ASSERT_TRUE(m_link.QueryBootLoader());
    ASSERT_TRUE(m_link.EraseFlash());

    const std::vector<BYTE> image = TestImage(kImageSize);
    std::vector<int> progress;
    m_unit.ClearReceived();
    ASSERT_TRUE(m_link.ProgramPages(image, [&](int percent) { progress.push_back(percent); }));
    ExpectProgrammedPages(m_unit.Received(), image, progress);

    const auto flash = m_unit.Inspect([](const QuillonModel& unit) { return unit.Flash(); });
    EXPECT_TRUE(
        std::equal(image.begin(), image.begin() + CQuillonLink::kProgrammedBytes, flash.begin()));
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.PagesWritten(); }), 112);

    ASSERT_TRUE(m_link.VerifyPages(image));
    m_unit.ClearReceived();
    ASSERT_TRUE(m_link.RestartFirmware());
    ASSERT_TRUE(m_unit.WaitForReceived(1, 1000));
    m_link.Close();
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.Restarts(); }), 1);
    EXPECT_TRUE(m_link.Connect(true, false, false));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(QuillonBootLoaderTest, VerificationFindsAByteThatDiffers)
{
    ASSERT_TRUE(m_link.EnterBootloader());
    ASSERT_TRUE(m_link.EraseFlash());
    // An erased chip holds 0xFF everywhere: the image matches until page 5.
    const std::vector<BYTE> image(kImageSize, 0xFF);
    m_unit.Configure([](QuillonModel& unit) { unit.SetFlashByte(64 * 5 + 3, 0x5A); });
    EXPECT_FALSE(m_link.VerifyPages(image));
    EXPECT_EQ(m_boxes.Last(), "The contents of the chip do not match the contents of the file.");
    // An image too short for the pages is refused before anything is sent.
    m_unit.ClearReceived();
    EXPECT_FALSE(m_link.ProgramPages(std::span<const BYTE>(image.data(), 100)));
    EXPECT_EQ(m_unit.Received(), "");
}

TEST_F(QuillonBootLoaderTest, AUnitSwitchedOnGreetsFromItsBootLoader)
{
    // The unit is off: it answers nothing until it is switched on.
    m_unit.SetSilent(true);
    std::thread user(
        [this]
        {
            AfterThePingGaveUp();
            m_unit.SetSilent(false);
            m_unit.Inject(std::string("\x00\xFFnoise", 7));
            m_unit.PowerCycle();
        });
    EXPECT_TRUE(m_link.EnterBootloader());
    user.join();
    // The silent unit failed the ping, so its version was never asked.
    EXPECT_EQ(m_unit.Received(), "TT^*");
    EXPECT_TRUE(m_link.QueryBootLoader());
}

TEST_F(QuillonBootLoaderTest, TheGreetingWaitEndsOnAbortAndOnItsTimeLimit)
{
    m_unit.SetSilent(true);
    std::thread dialog(
        [this]
        {
            AfterThePingGaveUp();
            m_link.SetAbort(true);
        });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_link.EnterBootloader());
    dialog.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(m_link.IsAbortSet());

    // Nobody switches the unit on: the wait gives up after its limit.
    ScopedFakeClock clock;
    const std::int64_t begin = clock.NowMs();
    EXPECT_FALSE(m_link.EnterBootloader());
    EXPECT_FALSE(m_link.IsAbortSet());
    EXPECT_GE(clock.NowMs() - begin,
              static_cast<std::int64_t>(CQuillonLink::kBootGreetingTimeoutMs));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(QuillonBootLoaderTest, AWrongGreetingOrHandshakeFails)
{
    m_unit.SetSilent(true);
    std::thread user(
        [this]
        {
            AfterThePingGaveUp();
            m_unit.Inject("BOOX\r\n");
        });
    EXPECT_FALSE(m_link.EnterBootloader());
    user.join();
}

TEST_F(QuillonBootLoaderTest, AbortStopsThePageLoops)
{
    ASSERT_TRUE(m_link.EnterBootloader());
    const std::vector<BYTE> image = TestImage(kImageSize);
    int pages = 0;
    EXPECT_FALSE(m_link.ProgramPages(image,
                                     [&](int)
                                     {
                                         if (++pages == 3)
                                             m_link.SetAbort(true);
                                     }));
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.PagesWritten(); }), 2);
    EXPECT_FALSE(m_link.VerifyPages(image));
}

TEST_F(QuillonBootLoaderTest, AClosedPortIsNotConnectedAgainTheLinksWay)
{
    // The link's own connect would ping a unit that sits in its boot loader,
    // fail, and offer a firmware update from within the firmware update.
    ASSERT_TRUE(m_link.EnterBootloader());
    m_link.Close();
    m_unit.ClearReceived();
    EXPECT_FALSE(m_link.QueryBootLoader());
    EXPECT_FALSE(m_link.EraseFlash());
    EXPECT_FALSE(m_link.RestartFirmware());
    EXPECT_FALSE(m_link.IsOpen());
    EXPECT_EQ(m_unit.Received(), "");
    EXPECT_EQ(m_boxes.Count(), 0u);
}
