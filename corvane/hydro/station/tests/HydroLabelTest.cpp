/*
 * Drives CHydroLabel against a fake label server that logs every call it receives, so each test
 * can compare the exact call sequence. That sequence is: open the template, look up each text
 * field by name, set its text, set the barcode to the serial number, print, and close. SetUp
 * registers the fake and sets its field list through an environment variable. FAKE_LABEL_FAIL
 * makes a named call fail and FAKE_LABEL_NO_PRINTER takes the printer away. These check each
 * PrintResult and its error text, and that every copy opens and closes a label of its own.
 */
#include "labels/testing/FakeLabelServerFixture.h"

#include "hydro/station/HydroLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
// A complete set of label values; each test changes only the fields it checks.
CHydroLabel::Values Cylinder()
{
    CHydroLabel::Values v;
    v.m_strOwner = "Dive Shop";
    v.m_strCustomerTrackingNumber = "C-77";
    v.m_strSerialNumber = "SN123";
    v.m_strManufacturer = "Luxfer";
    v.m_MfgDate = COleDateTime(2011, 4, 1, 0, 0, 0);
    v.m_strRegulatoryAgency = "DOT";
    v.m_strSpecification = "3AL";
    v.m_strValveTrackingNumber = "V9";
    v.m_strMarket = "SCUBA";
    v.m_strPressure = "3000";
    v.m_strServiceSize = "7.25 X 26";
    v.m_strGasService = "AIR";
    v.m_dREE = 45.5;
    v.m_strREESource = "Stamp";
    return v;
}

// "/Regserver" of the fake, the command built in steps (GCC 12 warns
// wrongly about the one-expression form once it is inlined here).
bool RegisterFakeServer()
{
    // FAKE_LABEL_SERVER is a macro holding the fake's command. A non-zero exit status answers
    // false, which stops SetUp.
    std::string command = FAKE_LABEL_SERVER;
    command.append(" /Regserver");
    return std::system(command.c_str()) == 0;
}

class HydroLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The field list is given out of order on purpose. The fake answers index 0 for TextLine1,
        // 1 for TextLine3 and 2 for TextLine2, so the expected calls show that each line's text
        // goes to the index returned for its own name.
        ASSERT_TRUE(RegisterFakeServer());
        ::setenv("FAKE_LABEL_FIELDS", "TextLine1,TextLine3,TextLine2", 1);
    }
    // The fake's template path as the CString that Print takes.
    CString Template() const { return CString(m_server.TemplatePath().c_str()); }

    // Owns the template file and the call log that Calls() reads back.
    FakeLabelServerFixture m_server;
};

TEST_F(HydroLabelTest, FillsTheThreeLinesAndTheBarcodeThenPrintsAndCloses)
{
    ASSERT_EQ(CHydroLabel::Print(Cylinder(), Template()), CHydroLabel::PrintResult::Printed);
    const std::vector<std::string> expected = {
        "1 Open | BSTR \"" + m_server.TemplatePath() + "\"",
        "14 GetTextIndex | BSTR \"TextLine1\"",
        "6 SetText | I4 0 | BSTR \"Owner: Dive Shop, ID: C-77\"",
        "14 GetTextIndex | BSTR \"TextLine2\"",
        "6 SetText | I4 2 | BSTR \"Mfg: Luxfer (04/2011), Agency: DOT 3AL, Valve Tracking No: V9, "
        "Market: SCUBA\"",
        "14 GetTextIndex | BSTR \"TextLine3\"",
        "6 SetText | I4 1 | BSTR \"Service: Pressure: 3000, Size: 7.25 X 26, Gas: AIR, REE: 45.50, "
        "REE Source: Stamp\"",
        "12 SetBarcodeData | I4 0 | BSTR \"SN123\"",
        "10 DoPrint | I4 268500992 | BSTR \"Corvane Hydro Label,1\"",
        "2 Close",
    };
    EXPECT_EQ(m_server.Calls(), expected);
}

TEST_F(HydroLabelTest, CopiesEachGoThroughTheirOwnCycleAndMissingPiecesAreSkipped)
{
    // A template without line 2 skips it; an REE of 0 leaves the REE out.
    ::setenv("FAKE_LABEL_FIELDS", "TextLine1,TextLine3", 1);
    CHydroLabel::Values v = Cylinder();
    v.m_dREE = 0.0;
    EXPECT_EQ(CHydroLabel::PrintCopies(v, Template(), 3), 3);
    const std::vector<std::string> calls = m_server.Calls();
    ASSERT_EQ(calls.size(), 3u * 9u);
    for (int copy = 0; copy < 3; ++copy)
    {
        EXPECT_EQ(calls[copy * 9].rfind("1 Open", 0), 0u);
        EXPECT_EQ(calls[copy * 9 + 4], "14 GetTextIndex | BSTR \"TextLine3\"");
        EXPECT_EQ(calls[copy * 9 + 5],
                  "6 SetText | I4 1 | BSTR \"Service: Pressure: 3000, Size: 7.25 X 26, Gas: AIR\"");
        EXPECT_EQ(calls[copy * 9 + 8], "2 Close");
    }
    // Zero copies answers 0 and makes no call, so the log keeps its size.
    EXPECT_EQ(CHydroLabel::PrintCopies(v, Template(), 0), 0);
    EXPECT_EQ(m_server.Calls().size(), calls.size());
}

TEST_F(HydroLabelTest, EveryFailureIsAnsweredWithItsKindAndReason)
{
    using Result = CHydroLabel::PrintResult;
    CString error;
    // A template path that does not exist ends after Open, and the error text names the path.
    EXPECT_EQ(CHydroLabel::Print(Cylinder(), Template() + ".missing", &error),
              Result::TemplateNotOpened);
    EXPECT_NE(error.Find(".missing"), -1) << error.GetString();
    ASSERT_EQ(m_server.Calls().size(), 1u);
    EXPECT_EQ(m_server.Calls()[0].rfind("1 Open", 0), 0u);

    ::setenv("FAKE_LABEL_FAIL", "DoPrint", 1);
    error.Empty();
    // A failed DoPrint answers NotPrinted with some reason text.
    EXPECT_EQ(CHydroLabel::Print(Cylinder(), Template(), &error), Result::NotPrinted);
    EXPECT_FALSE(error.IsEmpty());
    ::unsetenv("FAKE_LABEL_FAIL");

    // A label server without a printer ends at start and says why.
    ::setenv("FAKE_LABEL_NO_PRINTER", "No label printer is chosen.", 1);
    Result failure = Result::Printed;
    // PrintCopies answers the number of copies printed and reports the failure's kind through
    // failure and its text through error. With no printer, error is exactly the server's text.
    EXPECT_EQ(CHydroLabel::PrintCopies(Cylinder(), Template(), 1, &failure, &error), 0);
    ::unsetenv("FAKE_LABEL_NO_PRINTER");
    EXPECT_EQ(failure, Result::NoLabelPrinter);
    EXPECT_EQ(error, CString("No label printer is chosen."));

    // Each copy is a try of its own: one that failed does not keep the next
    // from its own open, print and close.
    std::filesystem::remove(m_server.Root() + "/label-calls.log");
    ::setenv("FAKE_LABEL_FAIL", "DoPrint", 1);
    failure = Result::Printed;
    // The log was removed first, so the counts below see only these three copies. Every one of
    // them still opens and closes although each print fails.
    EXPECT_EQ(CHydroLabel::PrintCopies(Cylinder(), Template(), 3, &failure, &error), 0);
    ::unsetenv("FAKE_LABEL_FAIL");
    EXPECT_EQ(failure, Result::NotPrinted);
    const std::vector<std::string> calls = m_server.Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("1 Open", 0) == 0; }),
              3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("2 Close")), 3);
}

// A line the label server keeps is no failure: the label prints, as on the
// calibration label; the label is closed after every failure, a failed
// print included.
TEST_F(HydroLabelTest, AKeptLinePrintsAndTheLabelIsClosedAfterAnyFailure)
{
    using Result = CHydroLabel::PrintResult;
    struct Case
    {
        const char* failing;
        Result result;
        const char* reason; // empty: the server's own text; null: nothing told
        // Whether DoPrint appears anywhere in the log for this case.
        bool printCalled;
    };
    // A failing SetText still prints and leaves the error empty. A failing DoPrint or GetTextIndex
    // answers NotPrinted with the server's message, and a failing GetTextIndex stops before
    // DoPrint is reached.
    for (const Case& c : {Case{"SetText", Result::Printed, nullptr, true},
                          Case{"DoPrint", Result::NotPrinted, "", true},
                          Case{"GetTextIndex", Result::NotPrinted, "", false}})
    {
        SCOPED_TRACE(c.failing);
        // Clearing the log keeps each case's calls apart, so calls.back() belongs to this case.
        std::filesystem::remove(m_server.Root() + "/label-calls.log");
        ::setenv("FAKE_LABEL_FAIL", c.failing, 1);
        CString error;
        EXPECT_EQ(CHydroLabel::Print(Cylinder(), Template(), &error), c.result);
        if (c.reason == nullptr)
            EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();
        else if (c.reason[0] != '\0')
            EXPECT_EQ(error, CString(c.reason));
        else
            EXPECT_FALSE(error.IsEmpty());
        const std::vector<std::string> calls = m_server.Calls();
        ASSERT_FALSE(calls.empty());
        // Close is the last call in every case, a failed print included.
        EXPECT_EQ(calls.back(), "2 Close");
        const bool printCalled =
            std::any_of(calls.begin(), calls.end(),
                        [](const std::string& call) { return call.rfind("10 DoPrint", 0) == 0; });
        EXPECT_EQ(printCalled, c.printCalled);
    }
}
} // namespace
