// What the links to the Corvane and the Quillon unit share (the reply forms
// of the firmware version and the identify line, the connect sequence with
// its version check, the serial number, the error texts and the reading of
// replies), run against each simulated unit by one set of tests. What only
// one unit does is tested in CorvaneLinkTest.cpp and QuillonLinkTest.cpp.

#include "instruments/tests/UnitLinkFixture.h"

#include "base/SteadyClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// This fixture holds no state: the tests call only the static parsers of the unit's Reply type.
template <class Unit> class UnitReplyTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(UnitReplyTest, BothUnits, UnitNames);

// The simulator, its COM mapping, the link and the counting update runner all come from
// UnitLinkFixture.
template <class Unit> class UnitLinkTest : public UnitLinkFixture<Unit>
{
};
TYPED_TEST_SUITE(UnitLinkTest, BothUnits, UnitNames);

// Converts to std::string so a CString can be compared with strings that are built by
// concatenation.
std::string Text(const CString& text)
{
    return std::string(text.GetString());
}

} // namespace

TYPED_TEST(UnitReplyTest, FirmwareNumbers)
{
    using Reply = typename TypeParam::Reply;
    const std::pair<const char*, LONG> good[] = {
        {"0.0.0.6", 6}, {"0.2.0.1", 201}, {"2.0.1.5", 2015}, {"9.9.9.9", 9999}};
    for (const auto& [text, expected] : good)
    {
        LONG number = -1;
        EXPECT_TRUE(Reply::ParseFirmwareNumber(text, number)) << text;
        EXPECT_EQ(number, expected) << text;
    }
    // Refused: three parts, a letter, a two-digit part, commas, a trailing space and the empty
    // string.
    for (const char* bad :
         {"0.0.5", "2.0.1", "0.0.0.x", "2.0.1.x", "0.0.0.65", "0,0,0,6", "2,0,1,5", "2.0.1.5 ", ""})
    {
        LONG number = -1;
        EXPECT_FALSE(Reply::ParseFirmwareNumber(bad, number)) << bad;
    }
}

TYPED_TEST(UnitReplyTest, TheIdentifyLineIsThePrefixAndExactlyAVersion)
{
    using Reply = typename TypeParam::Reply;
    const std::string prefix = TypeParam::kIdentifyPrefix;
    for (const auto& [version, expected] :
         {std::pair<const char*, LONG>{"2.0.1.5", 2015}, {"0.0.1.2", 12}})
    {
        LONG number = -1;
        EXPECT_TRUE(Reply::ParseIdentify((prefix + version).c_str(), number)) << version;
        EXPECT_EQ(number, expected) << version;
    }
    std::string lowerCase = prefix + "2.0.1.5";
    // Lowercases only the first letter, taken to be an uppercase ASCII letter ('C' - 'A' + 'a' is
    // 'c'); the test expects that line to be refused.
    lowerCase[0] = static_cast<char>(lowerCase[0] - 'A' + 'a');
    // Also refused: a two-digit last part, a two-digit third part, the other unit's identify line,
    // the bare prefix and the empty string.
    for (const std::string& bad :
         {prefix + "2.0.1", prefix + "2.0.1.x", prefix + "2.0.1.55", prefix + "0.0.1.23", lowerCase,
          std::string(TypeParam::kOtherIdentity), prefix, std::string()})
    {
        LONG number = -1;
        EXPECT_FALSE(Reply::ParseIdentify(bad.c_str(), number)) << bad;
    }
}

TYPED_TEST(UnitLinkTest, ConnectPingsReadsTheSerialNumberAndChecksTheVersion)
{
    this->m_unit.Configure(
        [](typename TypeParam::Model& unit)
        {
            unit.SetSerialNumber(0xBEEF);
            unit.SetFirmware(TypeParam::kNewerFirmware);
        });
    ASSERT_TRUE(this->m_link.Connect(true, false, false));
    // The bytes the simulator received during connect: the two of the ping, "P" for the serial
    // number, then "V" for the version.
    EXPECT_EQ(this->m_unit.Received(), "TTPV");
    EXPECT_EQ(this->m_link.GetSerialNumber(), 0xBEEF);
    EXPECT_EQ(this->m_link.GetFirmwareVersionNumber(), TypeParam::kNewerFirmwareNumber);
    EXPECT_EQ(this->m_link.GetBaudRate(), 38400);
    EXPECT_EQ(this->m_boxes.Count(), 0u);
    // An open link connects at once.
    this->m_unit.ClearReceived();
    // An open link sends nothing and connects again at once.
    EXPECT_TRUE(this->m_link.Connect(true, false, false));
    EXPECT_EQ(this->m_unit.Received(), "");
}

TYPED_TEST(UnitLinkTest, FirmwareBelowTheRequiredVersionIsRefusedAndUpdated)
{
    this->m_unit.Configure([](typename TypeParam::Model& unit)
                           { unit.SetFirmware(TypeParam::kOldFirmware); });
    // Old firmware fails the connect and leaves the port closed. The box names both numbers (200
    // and 201 for the Corvane unit), and the fixture's runner counts one update offer.
    EXPECT_FALSE(this->m_link.Connect(true, false, false));
    EXPECT_FALSE(this->m_link.IsOpen());
    EXPECT_EQ(Text(this->m_boxes.Last()),
              "The firmware version '" + std::to_string(TypeParam::kOldFirmwareNumber) + "' of " +
                  TypeParam::kName + " device needs to be upgraded to version '" +
                  std::to_string(TypeParam::kFirmwareNumber) +
                  "' before continuing. Please update the firmware.");
    EXPECT_EQ(this->m_updates, 1);

    this->m_unit.Configure([](typename TypeParam::Model& unit)
                           { unit.SetFirmware(TypeParam::kFirmware); });
    // Exactly the required version connects, with no new box.
    EXPECT_TRUE(this->m_link.Connect(true, false, false));
    EXPECT_EQ(this->m_boxes.Count(), 1u);
}

TYPED_TEST(UnitLinkTest, AVersionThatCannotBeReadAsksAboutAFirmwareUpload)
{
    // Each version is one the parsers refuse. The scripted IDYES answers the yes/no question, so
    // each pass runs the update runner once, three in all.
    for (const char* version : {"2.0.1", "2.0.1.x", "0.0.5"})
    {
        this->m_boxes.Clear();
        this->m_unit.Configure([&](typename TypeParam::Model& unit) { unit.SetFirmware(version); });
        this->m_boxes.Script({IDYES});
        EXPECT_FALSE(this->m_link.Connect(true, false, false)) << version;
        EXPECT_FALSE(this->m_link.IsOpen());
        ASSERT_EQ(this->m_boxes.Count(), 1u) << version;
        // The first 46 characters are exactly the fixed opening sentence of the message.
        EXPECT_EQ(this->m_boxes.Last().Left(46), "Unable to get firmware version of the device. ");
        EXPECT_EQ(this->m_boxes.All()[0].type & MB_TYPEMASK, MB_YESNO);
    }
    EXPECT_EQ(this->m_updates, 3);
}

TYPED_TEST(UnitLinkTest, AUnitThatDoesNotAnswerIsNotConnected)
{
    const std::string unableToConnect =
        std::string("Unable to connect to ") + TypeParam::kName + ". ";
    // A silent unit with an IDNO answer gives one box and no update offer.
    this->m_unit.SetSilent(true);
    this->m_boxes.Script({IDNO});
    EXPECT_FALSE(this->m_link.Connect(true, false, false));
    EXPECT_FALSE(this->m_link.IsOpen());
    ASSERT_EQ(this->m_boxes.Count(), 1u);
    EXPECT_EQ(Text(this->m_boxes.Last().Left(static_cast<int>(unableToConnect.size()))),
              unableToConnect);
    EXPECT_EQ(this->m_updates, 0);

    // A port that does not exist shows only the system's reason.
    this->m_boxes.Clear();
    // No simulator is mapped to COM9, so opening it fails and the box shows the system's own text.
    this->m_link.SetPortName("COM9");
    EXPECT_FALSE(this->m_link.Connect(true, false, false));
    ASSERT_EQ(this->m_boxes.Count(), 1u);
    EXPECT_EQ(this->m_boxes.Last(),
              "Error opening communications port. The system cannot find the file specified.");
}

TYPED_TEST(UnitLinkTest, ASwitchedOffUnitAsksWhetherToGoOn)
{
    // DSR clear: the unit is asked about before anything is sent.
    this->m_unit.SetModemStatus(MS_CTS_ON);
    // CTS without DSR: the first box asks whether to go on; IDNO leads to a second box that says
    // the connect failed.
    this->m_boxes.Script({IDNO, IDNO});
    EXPECT_FALSE(this->m_link.Connect(true, false, false));
    ASSERT_EQ(this->m_boxes.Count(), 2u);
    EXPECT_EQ(this->m_boxes.Texts()[0].Left(52),
              "The device is not on/connected or the cable is bad. ");
    const std::string unableToConnect =
        std::string("Unable to connect to ") + TypeParam::kName + ". ";
    EXPECT_EQ(Text(this->m_boxes.Texts()[1].Left(static_cast<int>(unableToConnect.size()))),
              unableToConnect);
    EXPECT_EQ(this->m_unit.Received(), "");

    // Going on anyway connects to a unit that answers.
    this->m_boxes.Clear();
    // IDYES to the first box goes on to a unit that answers; only that one box is shown.
    this->m_boxes.Script({IDYES});
    EXPECT_TRUE(this->m_link.Connect(true, false, false));
    EXPECT_EQ(this->m_boxes.Count(), 1u);
}

TYPED_TEST(UnitLinkTest, ErrorReportTexts)
{
    const std::string unit = TypeParam::kName;
    // Types 0 to 2 have their own texts, and any other type, such as 7, gives the invalid-type
    // text. ReportCommandError returns false each time.
    const std::pair<int, std::string> cases[] = {
        {0, "The " + unit + " unit did not respond to 'C' command."},
        {1, "The " + unit + " unit gave wrong reply to 'C' command."},
        {2, "Unable to send 'C' command to " + unit + " unit."},
        {7,
         "Invalid error type '7' for 'C' command. Please report this error to the manufacturer."},
    };
    for (const auto& [type, text] : cases)
    {
        EXPECT_FALSE(this->m_link.ReportCommandError(type, "C"));
        EXPECT_EQ(Text(this->m_boxes.Last()), text);
    }
}

TYPED_TEST(UnitLinkTest, IdentifyTakesOnlyThisUnitsLine)
{
    // The connect's bytes are cleared, so Sent(1) sees only the "I" of Identify.
    this->ConnectAndForget();
    const std::string prefix = TypeParam::kIdentifyPrefix;
    CString reply;
    ASSERT_TRUE(this->m_link.Identify(reply));
    EXPECT_EQ(Text(reply), prefix + TypeParam::kFirmware);
    EXPECT_EQ(this->Sent(1), "I");
    // Identify keeps the version it read: 201 for the Corvane unit and 6 for the Quillon unit.
    EXPECT_EQ(this->m_link.GetFirmwareVersionNumber(), TypeParam::kFirmwareNumber);

    for (const std::string& bad :
         {prefix + "0.0.0.x", prefix + "0.0.0.66", std::string(TypeParam::kOtherIdentity)})
    {
        // Each malformed line fails Identify and resets the kept firmware number to 0.
        this->Override("I", bad + "\r\n");
        EXPECT_FALSE(this->m_link.Identify(reply)) << bad;
        EXPECT_EQ(this->m_link.GetFirmwareVersionNumber(), 0) << bad;
    }
}

TYPED_TEST(UnitLinkTest, AnUnansweredSerialNumberIsAFailureKeptAs65535)
{
    this->ConnectAndForget();
    this->m_unit.Configure([](typename TypeParam::Model& unit) { unit.SetSerialNumber(0x0042); });
    EXPECT_EQ(this->m_link.ReadSerialNumber(true), 0x0042);

    // A line that is no number, and no line at all (on a clock that needs
    // no waiting for the time-out).
    for (const std::string& reply : {std::string("none\r\n"), std::string()})
    {
        SCOPED_TRACE(reply.empty() ? "no reply" : "no number");
        this->m_unit.Configure([](typename TypeParam::Model& unit) { unit.ClearReplyOverrides(); });
        // Each case starts from a good read, so the failure below follows a unit that has just
        // answered.
        ASSERT_EQ(this->m_link.ReadSerialNumber(true), 0x0042);
        this->Override("P", reply);
        // The fake clock is needed only when there is no reply, where the read waits out its
        // time-out.
        std::optional<ScopedFakeClock> clock;
        if (reply.empty())
            clock.emplace();
        WORD serial = 0;
        EXPECT_FALSE(this->m_link.TryReadSerialNumber(serial));
        // A failed read leaves 0xFFFF in `serial`.
        EXPECT_EQ(serial, 0xFFFF);
        // The silent unit is not taken for the one that answered before.
        EXPECT_EQ(this->m_link.ReadSerialNumber(false), 0xFFFF);
        EXPECT_EQ(this->m_link.GetSerialNumber(), 0xFFFF);
        EXPECT_EQ(this->m_link.ReadSerialNumber(true), 0xFFFF);
    }

    // 65535 itself is a serial number like any other.
    this->m_unit.Configure(
        [](typename TypeParam::Model& unit)
        {
            unit.ClearReplyOverrides();
            unit.SetSerialNumber(0xFFFF);
        });
    WORD serial = 0;
    // Read as an answer, 0xFFFF succeeds and is kept like any other number.
    ASSERT_TRUE(this->m_link.TryReadSerialNumber(serial));
    EXPECT_EQ(serial, 0xFFFF);
    EXPECT_EQ(this->m_link.GetSerialNumber(), 0xFFFF);
    EXPECT_EQ(this->m_boxes.Count(), 0u);
}

TYPED_TEST(UnitLinkTest, ReadsTimeOutOnTheSteadyClock)
{
    this->ConnectAndForget();
    this->m_unit.SetSilent(true);
    ScopedFakeClock clock;
    const std::int64_t start = clock.NowMs();
    // The silent unit fails the version read after at least 2000 ms and less than 2100 ms on the
    // fake clock.
    EXPECT_FALSE(this->m_link.GetFirmwareVersion());
    EXPECT_GE(clock.NowMs() - start, 2000);
    EXPECT_LT(clock.NowMs() - start, 2100);
    EXPECT_EQ(this->m_boxes.Count(), 0u);
}

TYPED_TEST(UnitLinkTest, GarbageOnTheLineIsSurvived)
{
    this->ConnectAndForget();
    std::string garbage;
    // The bytes cycle through all 256 values, because 37 is odd; e.g. i = 0 gives 11 and i = 1
    // gives 48.
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    this->m_unit.Inject(garbage);
    CString reply;
    // Without a line end, and then with one, the noise is no identify line, so both calls fail.
    EXPECT_FALSE(this->m_link.Identify(reply));
    this->m_unit.Inject(garbage + "\r\n");
    EXPECT_FALSE(this->m_link.Identify(reply));
    // Once the line is quiet again the link works as before.
    EXPECT_TRUE(TypeParam::Ping(this->m_link));
    EXPECT_TRUE(this->m_link.Identify(reply));
}
