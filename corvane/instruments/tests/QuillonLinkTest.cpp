#include "instruments/QuillonLink.h"
#include "UnitLinkFixture.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "instruments/QuillonReply.h"
#include "simulators/QuillonSimulator.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kPort = 2;

class QuillonLinkTest : public UnitLinkFixture<CQuillonLink, QuillonSimulator, kPort>
{
};

} // namespace

TEST(QuillonReplyTest, FirmwareAndIdentifyReplies)
{
    struct Case
    {
        const char* text;
        bool ok;
        LONG number;
    };
    const Case versions[] = {
        {"0.0.0.6", true, 6},  {"2.0.1.5", true, 2015}, {"9.9.9.9", true, 9999},
        {"0.0.5", false, 0},   {"0.0.0.x", false, 0},   {"0.0.0.65", false, 0},
        {"0,0,0,6", false, 0}, {"", false, 0},
    };
    for (const Case& c : versions)
    {
        LONG number = -1;
        EXPECT_EQ(QuillonReply::ParseFirmwareNumber(c.text, number), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
    const Case identities[] = {
        {"Quillon v0.0.1.2", true, 12},    {"Quillon v0.0.1.x", false, 0},
        {"Quillon v0.0.1.23", false, 0},   {"quillon v0.0.1.2", false, 0},
        {"Corvane XP v2.0.1.5", false, 0}, {"Quillon v", false, 0},
    };
    for (const Case& c : identities)
    {
        LONG number = -1;
        EXPECT_EQ(QuillonReply::ParseIdentify(c.text, number), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
}

TEST(QuillonReplyTest, DepthRecordsAndWordReplies)
{
    double inches = 0.0;
    bool captured = false;
    ASSERT_TRUE(QuillonReply::ParseDepthRecord("c  000002D0Y", 'c', 12, inches, &captured));
    EXPECT_DOUBLE_EQ(inches, 1.0);
    EXPECT_DOUBLE_EQ(inches * 25.4, 25.4);
    EXPECT_TRUE(captured);
    ASSERT_TRUE(QuillonReply::ParseDepthRecord("c0+000000b4N", 'c', 12, inches, &captured));
    EXPECT_DOUBLE_EQ(inches, -0.25);
    EXPECT_FALSE(captured);
    ASSERT_TRUE(QuillonReply::ParseDepthRecord("g -00000168", 'g', 11, inches, nullptr));
    EXPECT_DOUBLE_EQ(inches, 0.5);
    for (const char* bad : {"c  000002D0", "c  000002D0YY", "C  000002D0Y", "x  000002D0Y",
                            "c  0000 2D0Y", "c  00000XD0Y", ""})
        EXPECT_FALSE(QuillonReply::ParseDepthRecord(bad, 'c', 12, inches, &captured)) << bad;

    WORD value = 0;
    ASSERT_TRUE(QuillonReply::ParseWordReply("h=03FF", "H", value));
    EXPECT_EQ(value, 0x3FF);
    ASSERT_TRUE(QuillonReply::ParseWordReply("k=00ab", "K", value));
    EXPECT_EQ(value, 0xAB);
    for (const char* bad : {"H=03FF", "h=3FF", "h=03FFF", "h:03FF", "h=03FG", "k=03FF"})
        EXPECT_FALSE(QuillonReply::ParseWordReply(bad, "H", value)) << bad;

    DWORD number = 0;
    ASSERT_TRUE(QuillonReply::ParseHexNumber("1A2B", number));
    EXPECT_EQ(number, 0x1A2Bu);
    ASSERT_TRUE(QuillonReply::ParseHexNumber("  0xffff tail", number));
    EXPECT_EQ(number, 0xFFFFu);
    for (const char* bad : {"", "zz", "x1", "123456789", " "})
        EXPECT_FALSE(QuillonReply::ParseHexNumber(bad, number)) << bad;
}

TEST_F(QuillonLinkTest, ConnectPingsReadsTheSerialNumberAndChecksTheVersion)
{
    m_unit.Configure(
        [](QuillonModel& unit)
        {
            unit.SetSerialNumber(0xBEEF);
            unit.SetFirmware("0.0.1.2");
        });
    ASSERT_TRUE(m_link.Connect(true, false, false));
    EXPECT_EQ(m_unit.Received(), "TTPV");
    EXPECT_EQ(m_link.GetSerialNumber(), 0xBEEF);
    EXPECT_EQ(m_link.GetFirmwareVersionNumber(), 12);
    EXPECT_EQ(m_link.GetBaudRate(), 38400);
    EXPECT_EQ(m_boxes.Count(), 0u);

    // The identification of Reconnect: "I", then data mode 0.
    m_unit.ClearReceived();
    EXPECT_TRUE(m_link.Reconnect());
    EXPECT_EQ(m_unit.Received(), "ID0");
    EXPECT_FALSE(m_unit.Inspect([](const QuillonModel& unit) { return unit.DataMode(); }));
}

TEST_F(QuillonLinkTest, FirmwareBelowSixIsRefusedAndUpdated)
{
    m_unit.Configure([](QuillonModel& unit) { unit.SetFirmware("0.0.0.5"); });
    EXPECT_FALSE(m_link.Connect(true, false, false));
    EXPECT_FALSE(m_link.IsOpen());
    EXPECT_EQ(m_boxes.Last(), "The firmware version '5' of Quillon device needs to be upgraded "
                              "to version '6' before continuing. Please update the firmware.");
    EXPECT_EQ(m_updates, 1);

    m_unit.Configure([](QuillonModel& unit) { unit.SetFirmware("0.0.0.6"); });
    EXPECT_TRUE(m_link.Connect(true, false, false));
    EXPECT_EQ(m_boxes.Count(), 1u);
}

TEST_F(QuillonLinkTest, AVersionThatCannotBeReadAsksAboutAFirmwareUpload)
{
    m_unit.Configure([](QuillonModel& unit) { unit.SetFirmware("0.0.5"); });
    m_boxes.Script({IDYES});
    EXPECT_FALSE(m_link.Connect(true, false, false));
    EXPECT_FALSE(m_link.IsOpen());
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().Left(46), "Unable to get firmware version of the device. ");
    EXPECT_EQ(m_boxes.All()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(m_updates, 1);
}

TEST_F(QuillonLinkTest, AUnitThatDoesNotAnswerIsNotConnected)
{
    m_unit.SetSilent(true);
    m_boxes.Script({IDNO});
    EXPECT_FALSE(m_link.Connect(true, false, false));
    EXPECT_FALSE(m_link.IsOpen());
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().Left(30), "Unable to connect to Quillon. ");
    EXPECT_EQ(m_updates, 0);

    // A port that does not exist shows only the system's reason.
    m_boxes.Clear();
    m_link.SetPortName("COM9");
    EXPECT_FALSE(m_link.Connect(true, false, false));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(),
              "Error opening communications port. The system cannot find the file specified.");
}

TEST_F(QuillonLinkTest, ASwitchedOffUnitAsksWhetherToGoOn)
{
    m_unit.SetModemStatus(MS_CTS_ON);
    m_boxes.Script({IDNO, IDNO});
    EXPECT_FALSE(m_link.Connect(true, false, false));
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Texts()[0].Left(52), "The device is not on/connected or the cable is bad. ");
    EXPECT_EQ(m_boxes.Texts()[1].Left(30), "Unable to connect to Quillon. ");
    EXPECT_EQ(m_unit.Received(), "");

    // Going on anyway connects to a unit that answers.
    m_boxes.Clear();
    m_boxes.Script({IDYES});
    EXPECT_TRUE(m_link.Connect(true, false, false));
    EXPECT_EQ(m_boxes.Count(), 1u);
}

TEST_F(QuillonLinkTest, CommandsGoOutWithTheirExactBytes)
{
    ConnectAndForget();
    struct Case
    {
        const char* what;
        std::function<bool()> run;
        std::string sent;
    };
    int level = -1;
    const Case cases[] = {
        {"zero", [&] { return m_link.SendA(); }, "A"},
        {"data mode on", [&] { return m_link.SetDataMode(true); }, "D1"},
        {"data mode off", [&] { return m_link.SetDataMode(false); }, "D0"},
        {"brightest", [&] { return m_link.SetLevel(1023); }, std::string("H\x00\x00", 3)},
        {"darkest", [&] { return m_link.SetLevel(0); }, std::string("H\x03\xFF", 3)},
        {"a middle level", [&] { return m_link.SetLevel(1023 - 0x0312); }, "H\x03\x12"},
        {"read level", [&] { return m_link.GetLevel(level); }, std::string("K\x00\x00", 3)},
        {"store level", [&] { return m_link.SendJ(); }, "J"},
        {"ping", [&] { return m_link.Ping(); }, "TT"},
        {"version", [&] { return m_link.GetFirmwareVersion(); }, "V"},
    };
    for (const Case& c : cases)
    {
        m_unit.ClearReceived();
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(Sent(c.sent.size()), c.sent) << c.what;
    }
    EXPECT_EQ(level, 1023 - 0x0312);
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.StoredLedDrive(); }),
              0x0312);
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.ZeroCount(); }), 1);

    // Out of range: nothing is sent.
    m_unit.ClearReceived();
    EXPECT_FALSE(m_link.SetLevel(1024));
    EXPECT_FALSE(m_link.SetLevel(-1));
    EXPECT_EQ(m_unit.Received(), "");
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(QuillonLinkTest, DepthsAndTheCapture)
{
    ConnectAndForget();
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(1.0); });
    double inches = 0.0;
    bool captured = true;
    ASSERT_TRUE(m_link.DecodeDepthData(inches, captured));
    EXPECT_DOUBLE_EQ(inches, 1.0);
    EXPECT_FALSE(captured);

    ASSERT_TRUE(m_link.SendA());
    m_unit.WaitForReceived(2, 1000);
    m_unit.Configure(
        [](QuillonModel& unit)
        {
            unit.SetDepthInches(-0.125);
            unit.Capture(0.0625);
        });
    ASSERT_TRUE(m_link.DecodeDepthData(inches, captured));
    EXPECT_DOUBLE_EQ(inches, -0.125);
    EXPECT_TRUE(captured);
    ASSERT_TRUE(m_link.ReadG(inches));
    EXPECT_DOUBLE_EQ(inches, 0.0625);
    EXPECT_EQ(Sent(4), "CACG");
}

TEST_F(QuillonLinkTest, DepthRepliesOfAnotherFormFailWithoutAMessage)
{
    ConnectAndForget();
    for (const char* reply : {"c  000002D0\r\n", "c  000002D0YN\r\n", "x  000002D0Y\r\n",
                              "b error\r\n", "c  000002D0Y", "\x01\x02\xFF\r\n"})
    {
        m_unit.Configure([&](QuillonModel& unit) { unit.SetReplyOverride("C", reply); });
        double inches = 0.0;
        bool captured = false;
        EXPECT_FALSE(m_link.DecodeDepthData(inches, captured)) << reply;
    }
    m_unit.Configure([](QuillonModel& unit) { unit.SetReplyOverride("G", "g  000002D0Y\r\n"); });
    double inches = 0.0;
    EXPECT_FALSE(m_link.ReadG(inches));
    m_unit.Configure([](QuillonModel& unit) { unit.SetReplyOverride("J", "J\r\n"); });
    EXPECT_FALSE(m_link.SendJ());
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(QuillonLinkTest, WrongAndMissingRepliesAreReported)
{
    ConnectAndForget();
    struct Case
    {
        const char* command;
        const char* reply;
        std::function<bool()> run;
        const char* message;
    };
    int level = 0;
    const Case cases[] = {
        {"D1", "", [&] { return m_link.SetDataMode(true); },
         "The Quillon unit did not respond to 'D1' command."},
        {"D1", "D1\r\n", [&] { return m_link.SetDataMode(true); },
         "The Quillon unit gave wrong reply to 'D1' command."},
        {"D0", "d0 \r\nx", [&] { return m_link.SetDataMode(false); }, nullptr},
        {"H", "H=03FF\r\n", [&] { return m_link.SetLevel(0); },
         "The Quillon unit gave wrong reply to 'H' command."},
        {"H", "h=3FF\r\n", [&] { return m_link.SetLevel(0); },
         "The Quillon unit gave wrong reply to 'H' command."},
        {"K", "", [&] { return m_link.GetLevel(level); },
         "The Quillon unit did not respond to 'K' command."},
    };
    for (const Case& c : cases)
    {
        m_boxes.Clear();
        m_unit.Configure([&](QuillonModel& unit) { unit.SetReplyOverride(c.command, c.reply); });
        const bool result = c.run();
        if (c.message)
        {
            EXPECT_FALSE(result) << c.command << " " << c.reply;
            EXPECT_EQ(m_boxes.Last(), c.message);
        }
        else
        {
            // Trailing white space is not part of the reply.
            EXPECT_TRUE(result) << c.command;
            EXPECT_EQ(m_boxes.Count(), 0u);
        }
        m_unit.Configure([](QuillonModel& unit) { unit.ClearReplyOverrides(); });
    }
    EXPECT_EQ(level, 1023);
}

TEST_F(QuillonLinkTest, ErrorReportTexts)
{
    const std::pair<int, const char*> cases[] = {
        {0, "The Quillon unit did not respond to 'C' command."},
        {1, "The Quillon unit gave wrong reply to 'C' command."},
        {2, "Unable to send 'C' command to Quillon unit."},
        {7,
         "Invalid error type '7' for 'C' command. Please report this error to the manufacturer."},
    };
    for (const auto& [type, text] : cases)
    {
        m_link.ReportCommandError(type, "C");
        EXPECT_EQ(m_boxes.Last(), text);
    }
}

TEST_F(QuillonLinkTest, IdentifyAndTheSerialNumber)
{
    ConnectAndForget();
    CString reply;
    ASSERT_TRUE(m_link.Identify(reply));
    EXPECT_EQ(reply, "Quillon v0.0.0.6");

    for (const char* bad :
         {"Quillon v0.0.0.x\r\n", "Quillon v0.0.0.66\r\n", "Corvane XP v2.0.1.5\r\n"})
    {
        m_unit.Configure([&](QuillonModel& unit) { unit.SetReplyOverride("I", bad); });
        EXPECT_FALSE(m_link.Identify(reply)) << bad;
        EXPECT_EQ(m_link.GetFirmwareVersionNumber(), 0);
    }

    m_unit.Configure([](QuillonModel& unit) { unit.SetSerialNumber(0x0042); });
    EXPECT_EQ(m_link.ReadSerialNumber(true), 0x0042);
    // No answer: 0xFFFF comes back, but the number kept is the last real one.
    m_unit.Configure([](QuillonModel& unit) { unit.SetReplyOverride("P", "none\r\n"); });
    EXPECT_EQ(m_link.ReadSerialNumber(true), 0xFFFF);
    WORD serial = 0;
    EXPECT_FALSE(m_link.TryReadSerialNumber(serial));
    EXPECT_EQ(m_link.ReadSerialNumber(false), 0x0042);
}

TEST_F(QuillonLinkTest, ChangingThePortMakesTheNextCommandConnectAgain)
{
    ConnectAndForget();
    m_link.SetPortName("COM2");
    EXPECT_FALSE(m_link.IsOpen());
    ASSERT_TRUE(m_link.SendA());
    EXPECT_EQ(Sent(5), "TTPVA");
}

TEST_F(QuillonLinkTest, ReadsTimeOutOnTheSteadyClock)
{
    ConnectAndForget();
    m_unit.SetSilent(true);
    ScopedFakeClock clock;
    std::int64_t start = clock.NowMs();
    EXPECT_FALSE(m_link.GetFirmwareVersion());
    EXPECT_GE(clock.NowMs() - start, 2000);
    EXPECT_LT(clock.NowMs() - start, 2100);

    start = clock.NowMs();
    double inches = 0.0;
    bool captured = false;
    EXPECT_FALSE(m_link.DecodeDepthData(inches, captured));
    EXPECT_GE(clock.NowMs() - start, 100 + 500);
    EXPECT_LT(clock.NowMs() - start, 100 + 500 + 60);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(QuillonLinkTest, GarbageOnTheLineIsSurvived)
{
    ConnectAndForget();
    std::string garbage;
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    m_unit.Inject(garbage);
    CString reply;
    EXPECT_FALSE(m_link.Identify(reply));
    m_unit.Inject(garbage + "\r\n");
    EXPECT_FALSE(m_link.Identify(reply));
    // Once the line is quiet again the link works as before.
    EXPECT_TRUE(m_link.Ping());
    EXPECT_TRUE(m_link.Identify(reply));
}
