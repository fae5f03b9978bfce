// The Corvane unit's own command protocol against the simulated unit on a
// pseudo-terminal: the bytes of every command, the reply forms and their
// errors, the instrument number and the stored calibration date. What the
// Quillon link shares with it is tested for both in UnitLinkTest.cpp.

#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneReply.h"
#include "instruments/tests/UnitLinkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{

std::string ByteString(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes)
        text += static_cast<char>(b);
    return text;
}

using CorvaneLinkTest = UnitLinkFixture<CorvaneUnit>;

} // namespace

TEST(CorvaneReplyTest, ReplyForms)
{
    // The port search reads the identify line through the link.
    LONG number = -1;
    EXPECT_TRUE(CCorvaneLink::ParseIdentifyReply("Corvane XP v0.2.0.1", number));
    EXPECT_EQ(number, 201);
    EXPECT_FALSE(CCorvaneLink::ParseIdentifyReply("Corvane XP v0.2.0", number));

    DWORD value = 0;
    EXPECT_TRUE(CorvaneReply::ParseValueReply("f158=0000ABCD", "F158", value));
    EXPECT_EQ(value, 0xABCDu);
    for (const char* bad : {"F158=0000ABCD", "f158=ABCD", "f158=0000ABCDE", "f1=0000ABCD",
                            "f158:0000ABCD", "f158=0000ABCG"})
        EXPECT_FALSE(CorvaneReply::ParseValueReply(bad, "F158", value)) << bad;

    WORD word = 0;
    EXPECT_TRUE(CorvaneReply::ParseWordReply("y=00ab", "Y", word));
    EXPECT_EQ(word, 0xAB);
    EXPECT_FALSE(CorvaneReply::ParseWordReply("Y=00AB", "Y", word));
    EXPECT_TRUE(CorvaneReply::ParseBareWord("1A2b", word));
    EXPECT_EQ(word, 0x1A2B);
    EXPECT_FALSE(CorvaneReply::ParseBareWord("1A2", word));

    DWORD values[4] = {};
    EXPECT_TRUE(CorvaneReply::ParseProbeValues("0100,0200,0300,0abc", values));
    EXPECT_EQ(values[3], 0xABCu);
    for (const char* bad : {"0100,0200,0300,0ab", "0100,0200,0300;0abc", "0100,0200,,0300abcd",
                            "01000,200,0300,0abc0"})
        EXPECT_FALSE(CorvaneReply::ParseProbeValues(bad, values)) << bad;
    EXPECT_TRUE(CorvaneReply::ParseProbeValues("1,2,3,0000000000004", values) == false);

    DWORD tuning = 0;
    EXPECT_TRUE(CorvaneReply::ParseTuningReply("=0535a8b9", tuning));
    EXPECT_EQ(tuning, 0x0535A8B9u);
    EXPECT_FALSE(CorvaneReply::ParseTuningReply("=0535a8b", tuning));
}

TEST(CorvaneReplyTest, TheSweepReplyIsTakenWhole)
{
    // The second point's bytes are CR LF: they are data, not the end.
    const std::vector<BYTE> reply = {'z', '=', 1, 2, '\r', '\n', 0xFF, 0x7F, '\r', '\n'};
    std::vector<DWORD> values;
    ASSERT_TRUE(CorvaneReply::ParseSweepReply(reply, 3, values));
    EXPECT_EQ(values, (std::vector<DWORD>{0x0201, 0x0A0D, 0x7FFF}));
    EXPECT_FALSE(CorvaneReply::ParseSweepReply(reply, 2, values));
    std::vector<BYTE> unended = reply;
    unended.back() = 'x';
    EXPECT_FALSE(CorvaneReply::ParseSweepReply(unended, 3, values));
}

TEST_F(CorvaneLinkTest, PingOnAClosedPortSendsNothingUnlessAskedToReconnect)
{
    EXPECT_TRUE(m_link.Ping(false));
    EXPECT_FALSE(m_link.IsOpen());
    EXPECT_EQ(m_unit.Received(), "");
    EXPECT_TRUE(m_link.Ping(true));
    EXPECT_EQ(Sent(6), "TTPVTT");
}

TEST_F(CorvaneLinkTest, EveryCommandSendsItsBytes)
{
    ConnectAndForget();
    DWORD value = 0;
    WORD word = 0;
    DWORD probe[4] = {};
    struct Case
    {
        const char* name;
        std::function<bool()> run;
        std::string bytes;
    };
    const Case cases[] = {
        {"O", [&] { return m_link.SendOCommand(value) && value == 3600; }, "O"},
        {"F1", [&] { return m_link.GetFlashCycleCount(value) && value == 3; }, "F1"},
        {"F158", [&] { return m_link.SetFlashCycleCount(0x01020304); },
         "F158" + ByteString({1, 2, 3, 4})},
        {"D", [&] { return m_link.GetProbeType(value) && value == 1; }, "D"},
        {"G", [&] { return m_link.ReadOscillator(word) && word == 0x200; }, "G"},
        {"N", [&] { return m_link.ReadProbeValues(probe) && probe[3] == 0x400; }, "N"},
        {"Y", [&] { return m_link.ReadStoredWord(0x0102, word) && word == 0xFFFF; },
         "Y" + ByteString({1, 2})},
        {"W646", [&] { return m_link.WriteStoredWord(0x0A0B, 0xC0D0); },
         "W646" + ByteString({0x0A, 0x0B, 0xC0, 0xD0}) + "Y" + ByteString({0x0A, 0x0B})},
        {"R646", [&] { return m_link.ProgramSerialNumber(0xBEEF); },
         "R646" + ByteString({0xBE, 0xEF})},
        {"P", [&] { return m_link.ReadSerialNumber(true) == 0xBEEF; }, "P"},
        {"K0", [&] { return m_link.SetGain(true); }, "K0"},
        {"K1", [&] { return m_link.SetGain(false); }, "K1"},
        {"H2", [&] { return m_link.SetHighSpeed(true) && m_link.GetBaudRate() == 115200; }, "H2"},
        {"H2 again", [&] { return m_link.SetHighSpeed(true); }, ""},
        {"H1", [&] { return m_link.SetHighSpeed(false) && m_link.GetBaudRate() == 38400; }, "H1"},
        {"V", [&] { return m_link.GetFirmwareVersion(); }, "V"},
        {"T", [&] { return m_link.Ping(false); }, "TT"},
        {"A", [&] { return m_link.StartAcquisition(true); }, "A"},
        // 125 kHz: 125000 × 4294967295 / 12288000 = 43690666.66, cut to 0x029AAAAA.
        {"C1", [&] { return m_link.SetFrequency(1, 125000.0); },
         "C1" + ByteString({0x02, 0x9A, 0xAA, 0xAA})},
        {"C2", [&] { return m_link.SetFrequency(2, 100000.0); },
         "C2" + ByteString({0x02, 0x15, 0x55, 0x55})},
        {"C3", [&] { return m_link.SetFrequency(3, 250000.0); },
         "C3" + ByteString({0x05, 0x35, 0x55, 0x55})},
    };
    for (const Case& c : cases)
    {
        m_unit.ClearReceived();
        EXPECT_TRUE(c.run()) << c.name;
        EXPECT_EQ(Sent(c.bytes.size()), c.bytes) << c.name;
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_EQ(m_link.GetLastValue(), 125000.0);
    EXPECT_EQ(m_unit.Inspect([](const CorvaneModel& unit) { return unit.StoredWord(0x0A0B); }),
              0xC0D0);
    EXPECT_TRUE(m_unit.Inspect([](const CorvaneModel& unit) { return unit.IsCalibrationMode(); }));
    EXPECT_NEAR(m_unit.Inspect([](const CorvaneModel& unit) { return unit.Frequency(1); }),
                125000.0, 0.01);

    DWORD j1 = 0;
    DWORD j2 = 0;
    m_unit.ClearReceived();
    ASSERT_TRUE(m_link.ReadJValues(j1, j2));
    EXPECT_EQ(Sent(4), "J1J2");
    EXPECT_EQ(j1, 0x120u);
    EXPECT_EQ(j2, 0x340u);
}

TEST_F(CorvaneLinkTest, WrongRepliesAndSilenceAreReported)
{
    ConnectAndForget();
    struct Case
    {
        const char* command;
        std::string reply;
        const char* message;
    };
    const Case cases[] = {
        {"O", "O=00000E10\r\n", "The Corvane unit gave wrong reply to 'O' command."},
        {"O", "o=0E10\r\n", "The Corvane unit gave wrong reply to 'O' command."},
        {"O", "o=00000E100\r\n", "The Corvane unit gave wrong reply to 'O' command."},
        {"D", "", "The Corvane unit did not respond to 'D' command."},
        {"G", "02001\r\n", "The Corvane unit gave wrong reply to 'G' command."},
        {"C1", "=029AAAAB\r\n", "The Corvane unit gave wrong reply to 'C1' command."},
        {"K0", "K0\r\n", "The Corvane unit gave wrong reply to 'K0' command."},
        {"Y", "Y=FFFF\r\n", "The Corvane unit gave wrong reply to 'Y' command."},
    };
    for (const Case& c : cases)
    {
        m_boxes.Clear();
        m_unit.Configure(
            [&](CorvaneModel& unit)
            {
                unit.ClearReplyOverrides();
                unit.SetReplyOverride(c.command, c.reply);
            });
        DWORD value = 0;
        WORD word = 0;
        const std::string command = c.command;
        const bool ok = command == "O"    ? m_link.SendOCommand(value)
                        : command == "D"  ? m_link.GetProbeType(value)
                        : command == "G"  ? m_link.ReadOscillator(word)
                        : command == "C1" ? m_link.SetFrequency(1, 125000.0)
                        : command == "K0" ? m_link.SetGain(true)
                                          : m_link.ReadStoredWord(8, word);
        EXPECT_FALSE(ok) << c.command << " " << c.reply;
        EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{c.message}) << c.reply;
        EXPECT_TRUE(m_link.IsOpen());
    }
    m_unit.Configure([](CorvaneModel& unit) { unit.ClearReplyOverrides(); });

    // An echoed flash count that differs is a failure without a message.
    m_boxes.Clear();
    Override("F158", "f158=00000001\r\n");
    EXPECT_FALSE(m_link.SetFlashCycleCount(2));
    EXPECT_EQ(m_boxes.Count(), 0u);

    EXPECT_FALSE(m_link.SetFrequency(4, 1000.0));
    EXPECT_EQ(m_boxes.Last(), "Unknown frequency type in SetFrequency() function.");
}

// "A" goes out through the sending form, so a write that fails says so;
// the commands written directly ("V", "I") fail without a word.
TEST_F(CorvaneLinkTest, AnUnsentCalibrationStartSaysSoWhereDirectWritesDoNot)
{
    ConnectAndForget();
    m_unit.Stop();
    CString reply;
    EXPECT_FALSE(m_link.GetFirmwareVersion());
    EXPECT_FALSE(m_link.Identify(reply));
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_FALSE(m_link.StartAcquisition(true));
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{"Unable to send 'A' command to Corvane unit."});
}

// A frequency the synthesiser cannot make has no tuning word: nothing is
// sent, the unit's frequency and the link's stay as they were, and the user
// is told. The clock itself is the highest frequency there is.
TEST_F(CorvaneLinkTest, FrequenciesTheUnitCannotMakeAreRefused)
{
    ConnectAndForget();
    ASSERT_TRUE(m_link.SetFrequency(1, 125000.0));
    m_unit.ClearReceived();
    for (const double hz : {-1.0, -125000.0, 12288000.5, 20000000.0, std::nan("")})
    {
        SCOPED_TRACE(hz);
        m_boxes.Clear();
        EXPECT_FALSE(m_link.SetFrequency(1, hz));
        EXPECT_EQ(m_link.GetLastValue(), 125000.0);
        EXPECT_EQ(m_boxes.Count(), 1u);
        EXPECT_NE(m_boxes.Last().Find("from 0 to 12288000 Hz"), -1) << m_boxes.Last().GetString();
    }
    EXPECT_EQ(Sent(1), "");
    EXPECT_NEAR(m_unit.Inspect([](const CorvaneModel& unit) { return unit.Frequency(1); }),
                125000.0, 0.01);
    EXPECT_TRUE(m_link.SetFrequency(1, 12288000.0));
    EXPECT_EQ(Sent(6), "C1" + ByteString({0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(CorvaneLinkTest, TheInstrumentNumberIsTheOneTheUnitGave)
{
    ConnectAndForget();
    ASSERT_EQ(m_link.GetInstrumentNumber(), "A001111");
    // A unit that does not answer is numbered 65535, the number that says
    // so, not after the unit that answered before it on the port.
    Override("P", "none\r\n");
    EXPECT_EQ(m_link.ReadSerialNumber(true), 0xFFFF);
    EXPECT_EQ(m_link.GetInstrumentNumber(), "A065535");

    // A link that never asked has no instrument number at all; one that
    // asked a silent unit has 65535.
    CCorvaneLink fresh;
    EXPECT_EQ(fresh.GetInstrumentNumber(), "");
    m_link.ClosePort();
    fresh.SetPortName(PortName());
    EXPECT_TRUE(fresh.Connect(true, false, false));
    EXPECT_EQ(fresh.GetInstrumentNumber(), "A065535");

    // 65535 itself is a serial number like any other.
    m_unit.Configure(
        [](CorvaneModel& unit)
        {
            unit.ClearReplyOverrides();
            unit.SetSerialNumber(0xFFFF);
        });
    WORD serial = 0;
    ASSERT_TRUE(fresh.TryReadSerialNumber(serial));
    EXPECT_EQ(fresh.GetInstrumentNumber(), "A065535");
}

TEST_F(CorvaneLinkTest, TheCalibrationDateRoundTripsThroughStoredWords)
{
    ConnectAndForget();
    COleDateTime date;
    // A unit that never stored a date: the marker is missing.
    EXPECT_FALSE(m_link.ReadStoredRecord(date));
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);

    const COleDateTime written(2024, 3, 15, 10, 30, 0);
    ASSERT_TRUE(m_link.WriteCalibrationDate(written));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &written.m_dt, sizeof(bits));
    for (int word = 0; word < 4; ++word)
        EXPECT_EQ(
            m_unit.Inspect([&](const CorvaneModel& unit)
                           { return unit.StoredWord(static_cast<std::uint16_t>(10 + 2 * word)); }),
            static_cast<std::uint16_t>(bits >> (16 * word)));
    EXPECT_EQ(m_unit.Inspect([](const CorvaneModel& unit) { return unit.StoredWord(8); }), 171);

    COleDateTime read;
    ASSERT_TRUE(m_link.ReadStoredRecord(read));
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.GetStatus(), COleDateTime::valid);

    // Words that hold no date (all bits set: not a number) read as no date.
    m_unit.Configure(
        [](CorvaneModel& unit)
        {
            for (std::uint16_t address : {10, 12, 14, 16})
                unit.SetStoredWord(address, 0xFFFF);
        });
    EXPECT_FALSE(m_link.ReadStoredRecord(read));
    EXPECT_EQ(read.GetStatus(), COleDateTime::invalid);

    // A word that does not read back as written stops the write.
    Override("Y", "y=0000\r\n");
    EXPECT_FALSE(m_link.WriteCalibrationDate(written));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CorvaneLinkTest, StatisticsLine)
{
    EXPECT_EQ(m_link.FormatStatistics(),
              "Osc: 0, RcvGood: 0, RcvBad: 0, RcvTimeout: 0, RcvGoodPerSec: 0");
}
