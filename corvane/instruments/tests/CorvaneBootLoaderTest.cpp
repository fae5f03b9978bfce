#include "BootLoaderFixtures.h"
#include "ProgrammedPages.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "instruments/CorvaneBootLoader.h"
#include "instruments/CorvaneLink.h"
#include "instruments/IntelHexFile.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

class CorvaneBootLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(3));
        m_link.SetPortName("COM3");
    }

    // A silent unit gets the two "T" of the ping; the loader then waits
    // 250 ms for the answer before it listens for the greeting.
    void AfterThePingGaveUp()
    {
        ASSERT_TRUE(m_unit.WaitForReceived(2, 5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

    template <typename Query> auto BootLoader(Query&& query) const
    {
        return m_unit.Inspect([&](const CorvaneModel& unit) { return query(unit.BootLoader()); });
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    CorvaneSimulator m_unit;
    CCorvaneLink m_link;
    CCorvaneBootLoader m_loader{m_link};
};

} // namespace

TEST_F(CorvaneBootLoaderTest, ProgramsAndVerifiesAHexImageThenRestarts)
{
    // The image covers the first 40 pages; the rest are programmed with zeros.
    CIntelHexFile file;
    ASSERT_TRUE(file.LoadText(CString(HexText(TestImage(40 * 64)))));
    const std::span<const BYTE> image = file.GetImage();

    // A running unit is sent into its boot loader with "E319".
    ASSERT_TRUE(m_loader.EnterBootloader());
    EXPECT_EQ(m_unit.Received(), "TTVE319^*");
    EXPECT_EQ(m_link.GetFirmwareVersionNumber(), 201);
    EXPECT_TRUE(BootLoader([](const CCorvaneBootLoaderModel& b) { return b.IsLoggedIn(); }));
    ASSERT_TRUE(m_loader.QueryBootLoader());
    ASSERT_TRUE(m_loader.EraseFlash());
    EXPECT_EQ(BootLoader([](const CCorvaneBootLoaderModel& b) { return b.Erases(); }), 1);

    m_unit.ClearReceived();
    std::vector<int> progress;
    ASSERT_TRUE(m_loader.ProgramPages(image, [&](int percent) { progress.push_back(percent); }));
    ExpectProgrammedPages(m_unit.Received(), image, progress);

    const auto flash = BootLoader([](const CCorvaneBootLoaderModel& b) { return b.Flash(); });
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + CCorvaneBootLoader::kProgrammedBytes,
                           flash.begin()));
    EXPECT_EQ(flash[40 * 64], 0x00) << "pages the file does not cover hold zeros";
    EXPECT_EQ(flash[CCorvaneBootLoader::kProgrammedBytes], 0xFF) << "beyond the pages: erased";
    EXPECT_EQ(BootLoader([](const CCorvaneBootLoaderModel& b) { return b.PagesWritten(); }), 112);

    ASSERT_TRUE(m_loader.VerifyPages(image));
    m_unit.ClearReceived();
    ASSERT_TRUE(m_loader.RestartFirmware());
    ASSERT_TRUE(m_unit.WaitForReceived(1, 1000));
    EXPECT_FALSE(BootLoader([](const CCorvaneBootLoaderModel& b) { return b.IsActive(); }));
    EXPECT_EQ(BootLoader([](const CCorvaneBootLoaderModel& b) { return b.Restarts(); }), 1);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CorvaneBootLoaderTest, VerificationFindsAByteThatDiffers)
{
    ASSERT_TRUE(m_loader.EnterBootloader());
    ASSERT_TRUE(m_loader.EraseFlash());
    const std::vector<BYTE> image = TestImage(CCorvaneBootLoader::kProgrammedBytes);
    m_unit.Configure([](CorvaneModel& unit) { unit.BootLoader().SetStuckByte(64 * 7 + 5, 0x5A); });
    ASSERT_TRUE(m_loader.ProgramPages(image));
    EXPECT_FALSE(m_loader.VerifyPages(image));
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{"The contents of the chip do not match the "
                                                    "contents of the file."});
    // An image too short for the pages is refused before anything is sent.
    m_unit.ClearReceived();
    EXPECT_FALSE(m_loader.ProgramPages(std::span<const BYTE>(image.data(), 100)));
    EXPECT_FALSE(m_loader.VerifyPages(std::span<const BYTE>(image.data(), 100)));
    EXPECT_EQ(m_unit.Received(), "");
}

TEST_F(CorvaneBootLoaderTest, AFastUnitIsSlowedDownBeforeItIsSentToItsBootLoader)
{
    // The unit was told to run fast; it must be told to slow down first.
    ASSERT_TRUE(m_link.Connect(true, true, false));
    ASSERT_TRUE(m_link.SetHighSpeed(true));
    // "H2" has no reply; the purges of the next ping would drop it unread.
    ASSERT_TRUE(m_unit.WaitForReceived(5, 1000));
    ASSERT_TRUE(m_loader.EnterBootloader());
    // The connect (ping, version) and "H2", then the boot loader's way in.
    EXPECT_EQ(m_unit.Received(), "TTVH2TTVH1E319^*");
}

TEST_F(CorvaneBootLoaderTest, AUnitSwitchedOnGreetsFromItsBootLoader)
{
    // The unit is off: it answers nothing until it is switched on, and then
    // greets after some noise.
    m_unit.SetSilent(true);
    std::thread user(
        [this]
        {
            AfterThePingGaveUp();
            m_unit.SetSilent(false);
            m_unit.Inject(std::string("\x00\xFFnoise", 7));
            m_unit.PowerCycle();
        });
    EXPECT_TRUE(m_loader.EnterBootloader());
    user.join();
    EXPECT_EQ(m_unit.Received(), "TT^*");
    EXPECT_TRUE(m_loader.QueryBootLoader());
}

TEST_F(CorvaneBootLoaderTest, AVersionOfTheBootLoaderRangeIsNotSentIntoIt)
{
    // Version 128 is not above the boot loader's range: no "E319"; the
    // loader waits for the greeting of a unit switched on.
    m_unit.Configure([](CorvaneModel& unit) { unit.SetFirmware("0.1.2.8"); });
    std::thread user(
        [this]
        {
            ASSERT_TRUE(m_unit.WaitForReceived(3, 5000));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m_unit.PowerCycle();
        });
    EXPECT_TRUE(m_loader.EnterBootloader());
    user.join();
    EXPECT_EQ(m_unit.Received(), "TTV^*");
}

TEST_F(CorvaneBootLoaderTest, TheGreetingWaitEndsOnAbortAndOnItsTimeLimit)
{
    m_unit.SetSilent(true);
    std::thread dialog(
        [this]
        {
            AfterThePingGaveUp();
            m_loader.SetAbort(true);
        });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_loader.EnterBootloader());
    dialog.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // An abort that came before the wait began is not lost either.
    m_link.ClosePort();
    EXPECT_FALSE(m_loader.EnterBootloader());
    EXPECT_TRUE(m_loader.IsAbortSet());

    // Nobody switches the unit on: the wait gives up after its limit.
    m_loader.SetAbort(false);
    ScopedFakeClock clock;
    const std::int64_t begin = clock.NowMs();
    EXPECT_FALSE(m_loader.EnterBootloader());
    EXPECT_GE(clock.NowMs() - begin,
              static_cast<std::int64_t>(CCorvaneBootLoader::kGreetingTimeoutMs));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CorvaneBootLoaderTest, AWrongGreetingHandshakeOrBootLoaderIsRefused)
{
    m_unit.SetSilent(true);
    std::thread user(
        [this]
        {
            AfterThePingGaveUp();
            m_unit.Inject("BOOX\r\n");
        });
    EXPECT_FALSE(m_loader.EnterBootloader());
    user.join();

    // The log-in answer must be 'O' then 'K'.
    m_unit.SetSilent(false);
    m_link.ClosePort();
    m_unit.Configure([](CorvaneModel& unit) { unit.BootLoader().SetReplyOverride("*", "X"); });
    EXPECT_FALSE(m_loader.EnterBootloader());

    // A Quillon unit's boot loader on the Corvane port is not taken.
    m_link.ClosePort();
    m_unit.Configure(
        [](CorvaneModel& unit)
        {
            unit.BootLoader().ClearReplyOverrides();
            unit.BootLoader().SetReplyOverride("S", "QDBOOT\r\n");
        });
    m_unit.ClearReceived();
    // Already in the boot loader (no ping answer): greeted by a power cycle.
    std::thread again(
        [this]
        {
            AfterThePingGaveUp();
            m_unit.PowerCycle();
        });
    EXPECT_TRUE(m_loader.EnterBootloader());
    again.join();
    EXPECT_FALSE(m_loader.QueryBootLoader());
}

TEST_F(CorvaneBootLoaderTest, AbortStopsThePageLoops)
{
    ASSERT_TRUE(m_loader.EnterBootloader());
    const std::vector<BYTE> image = TestImage(CCorvaneBootLoader::kProgrammedBytes);
    int pages = 0;
    EXPECT_FALSE(m_loader.ProgramPages(image,
                                       [&](int)
                                       {
                                           if (++pages == 3)
                                               m_loader.SetAbort(true);
                                       }));
    EXPECT_EQ(BootLoader([](const CCorvaneBootLoaderModel& b) { return b.PagesWritten(); }), 2);
    EXPECT_FALSE(m_loader.VerifyPages(image));
}
