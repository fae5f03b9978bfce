// The boot-loader operations, which the Corvane and the Quillon unit share,
// run against each simulated unit by one set of tests; what differs between
// the two units has tests of its own at the end.

#include "instruments/testing/BootLoaderFixtures.h"
#include "instruments/tests/ProgrammedPages.h"
#include "instruments/tests/SimulatedUnits.h"
#include "instruments/tests/WaitFor.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "instruments/CorvaneBootLoader.h"
#include "instruments/CorvaneLink.h"
#include "instruments/IntelHexFile.h"
#include "instruments/QuillonLink.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/QuillonSimulator.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The Corvane unit's boot loader is an object beside its link.
struct CorvaneDevice : CorvaneUnit
{
    CUnitLink& Link() { return m_link; }
    CUnitBootLoader& Loader() { return m_loader; }
    bool EnterBootloader() { return m_loader.EnterBootloader(); }

    CCorvaneLink m_link;
    CCorvaneBootLoader m_loader{m_link};
};

// The Quillon unit's link carries its boot loader.
struct QuillonDevice : QuillonUnit
{
    CUnitLink& Link() { return m_link; }
    CUnitBootLoader& Loader() { return m_link.GetBootLoader(); }
    bool EnterBootloader() { return m_link.EnterBootloader(); }

    CQuillonLink m_link;
};

template <class Unit> class UnitBootLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(Unit::kPort));
        m_device.Link().SetPortName(CString(("COM" + std::to_string(Unit::kPort)).c_str()));
    }

    CUnitLink& Link() { return m_device.Link(); }
    CUnitBootLoader& Loader() { return m_device.Loader(); }
    bool EnterBootloader() { return m_device.EnterBootloader(); }

    // A unit that does not answer the ping is listened to for the greeting
    // of a unit being switched on; what comes before that is purged.
    void AfterThePingGaveUp()
    {
        ASSERT_TRUE(WaitFor([this] { return Loader().IsWaitingForGreeting(); }, 5000));
    }

    template <typename Query> auto BootLoader(Query&& query) const
    {
        return m_unit.Inspect([&](const typename Unit::Model& unit)
                              { return query(BootLoaderOf(unit)); });
    }
    template <typename Change> void ChangeBootLoader(Change&& change)
    {
        m_unit.Configure([&](typename Unit::Model& unit) { change(BootLoaderOf(unit)); });
    }

    WidenedReplyWaits m_waits;
    WidenedPingWait m_ping;
    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    typename Unit::Simulator m_unit;
    Unit m_device;
};

using Devices = ::testing::Types<CorvaneDevice, QuillonDevice>;
TYPED_TEST_SUITE(UnitBootLoaderTest, Devices, UnitNames);

} // namespace

TYPED_TEST(UnitBootLoaderTest, ProgramsAndVerifiesAHexImageThenRestarts)
{
    // The image covers the first 40 pages; the rest are programmed with zeros.
    CIntelHexFile file;
    ASSERT_TRUE(file.LoadText(CString(HexText(TestImage(40 * 64)))));
    const std::span<const BYTE> image = file.GetImage();

    // A running unit is sent into its boot loader with "E319".
    ASSERT_TRUE(this->EnterBootloader());
    EXPECT_EQ(this->m_unit.Received(), "TTVE319^*");
    EXPECT_EQ(this->Link().GetFirmwareVersionNumber(), TypeParam::kFirmwareNumber);
    EXPECT_TRUE(this->BootLoader([](const BootLoaderModel& b) { return b.IsActive(); }));
    ASSERT_TRUE(this->Loader().QueryBootLoader());
    ASSERT_TRUE(this->Loader().EraseFlash());

    this->m_unit.ClearReceived();
    std::vector<int> progress;
    ASSERT_TRUE(
        this->Loader().ProgramPages(image, [&](int percent) { progress.push_back(percent); }));
    ExpectProgrammedPages(this->m_unit.Received(), image, progress);

    const auto flash = this->BootLoader([](const BootLoaderModel& b) { return b.Flash(); });
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + CUnitBootLoader::kProgrammedBytes,
                           flash.begin()));
    EXPECT_EQ(flash[40 * 64], 0x00) << "pages the file does not cover hold zeros";
    EXPECT_EQ(flash[CUnitBootLoader::kProgrammedBytes], 0xFF) << "beyond the pages: erased";
    EXPECT_EQ(this->BootLoader([](const BootLoaderModel& b) { return b.PagesWritten(); }), 112);

    ASSERT_TRUE(this->Loader().VerifyPages(image));
    this->m_unit.ClearReceived();
    ASSERT_TRUE(this->Loader().RestartFirmware());
    ASSERT_TRUE(this->m_unit.WaitForReceived(1, WidenedReplyWaits::kWaitMs));
    EXPECT_FALSE(this->BootLoader([](const BootLoaderModel& b) { return b.IsActive(); }));
    EXPECT_EQ(this->BootLoader([](const BootLoaderModel& b) { return b.Restarts(); }), 1);
    // The firmware runs again and answers its link.
    this->Link().ClosePort();
    EXPECT_TRUE(this->Link().Connect(true, false, false));
    EXPECT_EQ(this->m_boxes.Count(), 0u);
}

TYPED_TEST(UnitBootLoaderTest, VerificationFindsAByteThatDiffers)
{
    ASSERT_TRUE(this->EnterBootloader());
    ASSERT_TRUE(this->Loader().EraseFlash());
    const std::vector<BYTE> image = TestImage(CUnitBootLoader::kProgrammedBytes);
    this->ChangeBootLoader([](BootLoaderModel& b) { b.SetStuckByte(64 * 7 + 5, 0x5A); });
    ASSERT_TRUE(this->Loader().ProgramPages(image));
    EXPECT_FALSE(this->Loader().VerifyPages(image));
    EXPECT_EQ(this->m_boxes.Texts(), std::vector<CString>{"The contents of the chip do not match "
                                                          "the contents of the file."});
    // An image too short for the pages is refused before anything is sent.
    this->m_unit.ClearReceived();
    EXPECT_FALSE(this->Loader().ProgramPages(std::span<const BYTE>(image.data(), 100)));
    EXPECT_FALSE(this->Loader().VerifyPages(std::span<const BYTE>(image.data(), 100)));
    EXPECT_EQ(this->m_unit.Received(), "");
}

TYPED_TEST(UnitBootLoaderTest, AUnitSwitchedOnGreetsFromItsBootLoader)
{
    // The unit is off: it answers nothing until it is switched on, and then
    // greets after some noise.
    this->m_unit.SetSilent(true);
    WidenedPingWait::Unanswered();
    std::thread user(
        [this]
        {
            this->AfterThePingGaveUp();
            this->m_unit.SetSilent(false);
            this->m_unit.Inject(std::string("\x00\xFFnoise", 7));
            this->m_unit.PowerCycle();
        });
    EXPECT_TRUE(this->EnterBootloader());
    user.join();
    // The silent unit failed the ping, so its version was never asked.
    EXPECT_EQ(this->m_unit.Received(), "TT^*");
    EXPECT_TRUE(this->Loader().QueryBootLoader());
}

// The user is told to switch the unit off and on and may take their time:
// the greeting is waited for without a limit, and only an abort ends it.
TYPED_TEST(UnitBootLoaderTest, TheGreetingWaitHasNoTimeLimitAndEndsOnAbort)
{
    this->m_unit.SetSilent(true);
    WidenedPingWait::Unanswered();
    std::thread dialog(
        [this]
        {
            this->AfterThePingGaveUp();
            this->Loader().SetAbort(true);
        });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(this->EnterBootloader());
    dialog.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(this->Loader().IsWaitingForGreeting());

    // Nobody switches the unit on for ten minutes (on a clock that needs no
    // waiting for them): still waiting, until the abort.
    this->Loader().SetAbort(false);
    ScopedFakeClock clock;
    const std::int64_t begin = clock.NowMs();
    std::atomic<bool> stillWaiting{false};
    std::thread user(
        [&]
        {
            while (clock.NowMs() - begin < 10 * 60000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stillWaiting = this->Loader().IsWaitingForGreeting();
            this->Loader().SetAbort(true);
        });
    EXPECT_FALSE(this->EnterBootloader());
    user.join();
    EXPECT_TRUE(stillWaiting.load());
    EXPECT_EQ(this->m_boxes.Count(), 0u);
}

TYPED_TEST(UnitBootLoaderTest, AWrongGreetingHandshakeOrBootLoaderIsRefused)
{
    this->m_unit.SetSilent(true);
    WidenedPingWait::Unanswered();
    std::thread user(
        [this]
        {
            this->AfterThePingGaveUp();
            this->m_unit.Inject("BOOX\r\n");
        });
    EXPECT_FALSE(this->EnterBootloader());
    user.join();

    // The log-in answer must be 'O' then 'K'.
    this->m_unit.SetSilent(false);
    WidenedPingWait::Answered();
    this->Link().ClosePort();
    this->ChangeBootLoader([](BootLoaderModel& b) { b.SetReplyOverride("*", "X"); });
    EXPECT_FALSE(this->EnterBootloader());

    // The other unit's boot loader on this port is not taken.
    this->Link().ClosePort();
    this->ChangeBootLoader(
        [](BootLoaderModel& b)
        {
            b.ClearReplyOverrides();
            b.SetReplyOverride("S", TypeParam::kOtherBootLoader);
        });
    this->m_unit.ClearReceived();
    // Already in the boot loader (no ping answer): greeted by a power cycle.
    WidenedPingWait::Unanswered();
    std::thread again(
        [this]
        {
            this->AfterThePingGaveUp();
            this->m_unit.PowerCycle();
        });
    EXPECT_TRUE(this->EnterBootloader());
    again.join();
    EXPECT_FALSE(this->Loader().QueryBootLoader());
}

TYPED_TEST(UnitBootLoaderTest, TheUnitsOwnReplyTimesAreKept)
{
    ASSERT_TRUE(this->EnterBootloader());
    // What the product waits: a unit that stops answering is given up on
    // after its own times (on a clock that needs no waiting for them).
    CUnitBootLoader::SetShortestReplyWaitMs(0);
    this->m_unit.SetSilent(true);
    ScopedFakeClock clock;
    const std::vector<BYTE> image = TestImage(CUnitBootLoader::kProgrammedBytes);
    struct Case
    {
        const char* what;
        std::function<bool()> run;
        DWORD waitMs;
    };
    const Case cases[] = {
        {"raw reply", [&] { return this->Loader().VerifyPages(image); },
         CUnitBootLoader::kRawReplyTimeoutMs},
        {"reply line", [&] { return this->Loader().QueryBootLoader(); },
         CUnitBootLoader::kLineTimeoutMs},
    };
    for (const Case& c : cases)
    {
        const std::int64_t start = clock.NowMs();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_GE(clock.NowMs() - start, static_cast<std::int64_t>(c.waitMs)) << c.what;
        EXPECT_LT(clock.NowMs() - start, static_cast<std::int64_t>(c.waitMs) + 60) << c.what;
    }
}

TYPED_TEST(UnitBootLoaderTest, AbortStopsThePageLoops)
{
    ASSERT_TRUE(this->EnterBootloader());
    const std::vector<BYTE> image = TestImage(CUnitBootLoader::kProgrammedBytes);
    int pages = 0;
    EXPECT_FALSE(this->Loader().ProgramPages(image,
                                             [&](int)
                                             {
                                                 if (++pages == 3)
                                                     this->Loader().SetAbort(true);
                                             }));
    EXPECT_EQ(this->BootLoader([](const BootLoaderModel& b) { return b.PagesWritten(); }), 2);
    EXPECT_FALSE(this->Loader().VerifyPages(image));
}

TYPED_TEST(UnitBootLoaderTest, AClosedPortIsNotConnectedAgainTheLinksWay)
{
    // The link's own connect would ping a unit that sits in its boot loader,
    // fail, and offer a firmware update from within the firmware update.
    ASSERT_TRUE(this->EnterBootloader());
    this->Link().ClosePort();
    this->m_unit.ClearReceived();
    EXPECT_FALSE(this->Loader().QueryBootLoader());
    EXPECT_FALSE(this->Loader().EraseFlash());
    EXPECT_FALSE(this->Loader().RestartFirmware());
    EXPECT_FALSE(this->Link().IsOpen());
    EXPECT_EQ(this->m_unit.Received(), "");
    EXPECT_EQ(this->m_boxes.Count(), 0u);
}

// ---- What differs between the two units

namespace
{
using CorvaneBootLoaderTest = UnitBootLoaderTest<CorvaneDevice>;
using QuillonBootLoaderTest = UnitBootLoaderTest<QuillonDevice>;
} // namespace

TEST_F(CorvaneBootLoaderTest, AFastUnitIsSlowedDownBeforeItIsSentToItsBootLoader)
{
    // The unit was told to run fast; it must be told to slow down first.
    ASSERT_TRUE(m_device.m_link.Connect(true, true, false));
    ASSERT_TRUE(m_device.m_link.SetHighSpeed(true));
    // "H2" has no reply; the purges of the next ping would drop it unread.
    ASSERT_TRUE(m_unit.WaitForReceived(5, WidenedReplyWaits::kWaitMs));
    ASSERT_TRUE(EnterBootloader());
    // The connect (ping, version) and "H2", then the boot loader's way in.
    EXPECT_EQ(m_unit.Received(), "TTVH2TTVH1E319^*");
    EXPECT_TRUE(
        m_unit.Inspect([](const CorvaneModel& unit) { return unit.BootLoader().IsLoggedIn(); }));
}

TEST_F(CorvaneBootLoaderTest, AVersionOfTheBootLoaderRangeIsNotSentIntoIt)
{
    // Version 128 is not above the boot loader's range: no "E319"; the
    // loader waits for the greeting of a unit switched on.
    m_unit.Configure([](CorvaneModel& unit) { unit.SetFirmware("0.1.2.8"); });
    std::thread user(
        [this]
        {
            AfterThePingGaveUp();
            m_unit.PowerCycle();
        });
    EXPECT_TRUE(EnterBootloader());
    user.join();
    EXPECT_EQ(m_unit.Received(), "TTV^*");
}

// The firmware update clears the abort flag as it starts; the boot loader
// itself keeps a cancel that came before its greeting wait began.
TEST_F(CorvaneBootLoaderTest, AnAbortBeforeTheGreetingWaitIsNotLost)
{
    Loader().SetAbort(true);
    EXPECT_FALSE(EnterBootloader());
    EXPECT_TRUE(Loader().IsAbortSet());
}

// The Quillon link clears the flag itself: a cancel of an earlier update is
// not carried into this one.
TEST_F(QuillonBootLoaderTest, AnEarlierCancelIsNotCarriedIntoTheNextUpdate)
{
    Loader().SetAbort(true);
    EXPECT_TRUE(EnterBootloader());
    EXPECT_FALSE(Loader().IsAbortSet());
}
