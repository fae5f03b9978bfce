// The Quillon unit's own commands against the simulated unit on a
// pseudo-terminal: depths and the capture, the LED level, data mode and the
// identification of a reconnect. What the Corvane link shares with it is
// tested for both in UnitLinkTest.cpp.

#include "instruments/QuillonLink.h"
#include "instruments/tests/UnitLinkFixture.h"
#include "base/SteadyClock.h"
#include "instruments/QuillonReply.h"

#include <gtest/gtest.h>

namespace
{

using QuillonLinkTest = UnitLinkFixture<QuillonUnit>;

} // namespace

// Depth records scale by 720 counts per inch. "000002D0" is 0x2D0 = 720, so 1.0 inch. 0xB4 = 180
// gives 0.25, and 0x168 = 360 gives 0.5. A trailing Y or N is the capture flag, which is why "c"
// records are 12 characters long. "g" records carry no flag, are 11 characters long, and are
// passed a null flag pointer.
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
    // Refused: no flag, an extra character, an uppercase or other letter, a space or a non-hex
    // digit in the number, and the empty string.
    for (const char* bad : {"c  000002D0", "c  000002D0YY", "C  000002D0Y", "x  000002D0Y",
                            "c  0000 2D0Y", "c  00000XD0Y", ""})
        EXPECT_FALSE(QuillonReply::ParseDepthRecord(bad, 'c', 12, inches, &captured)) << bad;

    WORD value = 0;
    // A word reply is the command letter in lowercase, "=", then exactly four hex digits of either
    // case.
    ASSERT_TRUE(QuillonReply::ParseWordReply("h=03FF", "H", value));
    EXPECT_EQ(value, 0x3FF);
    ASSERT_TRUE(QuillonReply::ParseWordReply("k=00ab", "K", value));
    EXPECT_EQ(value, 0xAB);
    // Each entry breaks one rule: uppercase letter, three digits, five digits, a colon, a non-hex
    // digit, or another command's letter.
    for (const char* bad : {"H=03FF", "h=3FF", "h=03FFF", "h:03FF", "h=03FG", "k=03FF"})
        EXPECT_FALSE(QuillonReply::ParseWordReply(bad, "H", value)) << bad;

    DWORD number = 0;
    ASSERT_TRUE(QuillonReply::ParseHexNumber("1A2B", number));
    EXPECT_EQ(number, 0x1A2Bu);
    // Leading spaces, a 0x prefix and text after the number are accepted. Nine digits are refused
    // as too many for a DWORD.
    ASSERT_TRUE(QuillonReply::ParseHexNumber("  0xffff tail", number));
    EXPECT_EQ(number, 0xFFFFu);
    for (const char* bad : {"", "zz", "x1", "123456789", " "})
        EXPECT_FALSE(QuillonReply::ParseHexNumber(bad, number)) << bad;
}

TEST_F(QuillonLinkTest, ReconnectIdentifiesAndSetsDataModeZero)
{
    ConnectAndForget();
    ASSERT_TRUE(m_link.SetDataMode(true));
    ASSERT_TRUE(m_unit.Inspect([](const QuillonModel& unit) { return unit.DataMode(); }));
    m_unit.ClearReceived();
    EXPECT_TRUE(m_link.Reconnect());
    // A reconnect sends the identify command and then "D0", so data mode is off again afterwards.
    EXPECT_EQ(m_unit.Received(), "ID0");
    EXPECT_FALSE(m_unit.Inspect([](const QuillonModel& unit) { return unit.DataMode(); }));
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
    // SetLevel sends 1023 minus the level as two bytes, high byte first. For example, level 1023
    // sends 0x0000, and 1023 - 0x312 sends 0x0312.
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
    // The unit reports the stored drive 0x312 (786), and GetLevel turns it back into 1023 - 786 =
    // 237.
    EXPECT_EQ(level, 1023 - 0x0312);
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.StoredLedDrive(); }),
              0x0312);
    // The single "A" in the table zeroed the unit once.
    EXPECT_EQ(m_unit.Inspect([](const QuillonModel& unit) { return unit.ZeroCount(); }), 1);

    // Out of range: nothing is sent.
    m_unit.ClearReceived();
    // Only 0 to 1023 is accepted, and a value outside that range fails quietly, with nothing sent.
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
    // This waits until both "C" and "A" have reached the unit, so the configuration below comes
    // after the zero.
    m_unit.WaitForReceived(2, 1000);
    m_unit.Configure(
        [](QuillonModel& unit)
        {
            unit.SetDepthInches(-0.125);
            // A capture sets the next depth record's flag to Y and supplies the value the "G"
            // query returns.
            unit.Capture(0.0625);
        });
    ASSERT_TRUE(m_link.DecodeDepthData(inches, captured));
    EXPECT_DOUBLE_EQ(inches, -0.125);
    EXPECT_TRUE(captured);
    ASSERT_TRUE(m_link.ReadG(inches));
    EXPECT_DOUBLE_EQ(inches, 0.0625);
    // Sent(4) is the last four bytes the unit got: the first depth query, the zero, the second
    // depth query and the capture read.
    EXPECT_EQ(Sent(4), "CACG");
}

TEST_F(QuillonLinkTest, DepthRepliesOfAnotherFormFailWithoutAMessage)
{
    ConnectAndForget();
    // Depth replies with a missing or doubled flag, the wrong letter, error text, no line end or
    // binary bytes are all refused without a message box.
    for (const char* reply : {"c  000002D0\r\n", "c  000002D0YN\r\n", "x  000002D0Y\r\n",
                              "b error\r\n", "c  000002D0Y", "\x01\x02\xFF\r\n"})
    {
        m_unit.Configure([&](QuillonModel& unit) { unit.SetReplyOverride("C", reply); });
        double inches = 0.0;
        bool captured = false;
        EXPECT_FALSE(m_link.DecodeDepthData(inches, captured)) << reply;
    }
    // A "g" record with a flag is 12 characters, one more than "G" accepts.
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
    // A null message marks a reply that must succeed without any box.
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

TEST_F(QuillonLinkTest, ChangingThePortMakesTheNextCommandConnectAgain)
{
    ConnectAndForget();
    // Setting the port name closes the link, even when the name is the same one.
    m_link.SetPortName(PortName());
    EXPECT_FALSE(m_link.IsOpen());
    ASSERT_TRUE(m_link.SendA());
    // The next command reconnects first with the ping, the "P" and "V" queries of a connection,
    // and then sends "A".
    EXPECT_EQ(Sent(5), "TTPVA");
}

TEST_F(QuillonLinkTest, TheDepthQueryTimesOutOnTheSteadyClock)
{
    // The depth query pauses before it reads, then waits half a second.
    ConnectAndForget();
    m_unit.SetSilent(true);
    ScopedFakeClock clock;
    const std::int64_t start = clock.NowMs();
    double inches = 0.0;
    bool captured = false;
    EXPECT_FALSE(m_link.DecodeDepthData(inches, captured));
    // The depth query pauses 100 ms and then waits 500 ms. The upper bound leaves 60 ms for the
    // loop's last rest.
    EXPECT_GE(clock.NowMs() - start, 100 + 500);
    EXPECT_LT(clock.NowMs() - start, 100 + 500 + 60);
    EXPECT_EQ(m_boxes.Count(), 0u);
}
