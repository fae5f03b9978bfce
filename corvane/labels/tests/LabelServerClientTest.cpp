#include "labels/testing/FakeLabelServerFixture.h"

#include "labels/LabelFields.h"
#include "labels/LabelServerClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace
{
using Result = CLabelServerClient::PrintResult;

const CLabelServerClient::Job kJob{0x10000000, "Test Label,1"};

// A label of two text fields with a barcode between them; "B" comes first
// in the template, so the indexes show that each field is looked up.
void FillTwoFields(CLabelFields& fields)
{
    fields.SetText("A", "first");
    fields.SetBarcode(0, "CODE");
    fields.SetText("B", "second");
}

class LabelServerClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FakeLabelServerFixture::Register());
        ::setenv("FAKE_LABEL_FIELDS", "B,A", 1);
    }

    Result Print(const CLabelServerClient::FillFunction& fill, CString* error = nullptr)
    {
        return CLabelServerClient::Print(CString(m_server.TemplatePath().c_str()), fill, kJob,
                                         error);
    }

    bool Called(const std::string& method) const
    {
        const auto calls = m_server.Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& call)
                           { return call.find(" " + method) != std::string::npos; });
    }

    FakeLabelServerFixture m_server;
};
} // namespace

TEST_F(LabelServerClientTest, OpensFillsPrintsAndClosesInThatOrder)
{
    CString error;
    ASSERT_EQ(Print(FillTwoFields, &error), Result::Printed) << error.ToUtf8();
    EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();
    const std::vector<std::string> expected = {
        "1 Open | BSTR \"" + m_server.TemplatePath() + "\"",
        "14 GetTextIndex | BSTR \"A\"",
        "6 SetText | I4 1 | BSTR \"first\"",
        "12 SetBarcodeData | I4 0 | BSTR \"CODE\"",
        "14 GetTextIndex | BSTR \"B\"",
        "6 SetText | I4 0 | BSTR \"second\"",
        "10 DoPrint | I4 268435456 | BSTR \"Test Label,1\"",
        "2 Close",
    };
    EXPECT_EQ(m_server.Calls(), expected);
}

// Every failure after the template opened is told, the first one wins, and
// the label is closed after it. A refused close leaves a label that went to
// print; a failed call ends the filling and nothing is printed. A text line
// that answers FALSE is no failure: the label goes on and prints.
TEST_F(LabelServerClientTest, EveryFailureIsToldAndTheLabelIsAlwaysClosed)
{
    struct Case
    {
        const char* failing;
        Result result;
        const char* reason; // empty: any text from the server
        bool fieldsAfterTheFailure;
        bool printCalled;
    };
    const Case cases[] = {
        {"Close", Result::Printed, "The label server could not close the label.", true, true},
        {"SetText,Close", Result::Printed, "The label server could not close the label.", true,
         true},
        {"GetTextIndex", Result::NotPrinted, "", false, false},
        {"DoPrint", Result::NotPrinted, "", true, true},
        {"GetTextIndex,Close", Result::NotPrinted, "", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failing);
        std::filesystem::remove(m_server.Root() + "/label-calls.log");
        ::setenv("FAKE_LABEL_FAIL", c.failing, 1);
        CString error;
        EXPECT_EQ(Print(FillTwoFields, &error), c.result);
        if (c.reason[0] != '\0')
            EXPECT_EQ(error, CString(c.reason));
        else
            EXPECT_FALSE(error.IsEmpty());
        // A failed close after an earlier failure does not hide it.
        if (std::string(c.failing).find("Close") == std::string::npos)
        {
            EXPECT_NE(error, CString("The label server could not close the label."));
        }
        const auto calls = m_server.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "2 Close");
        EXPECT_EQ(Called("SetBarcodeData"), c.fieldsAfterTheFailure);
        EXPECT_EQ(Called("DoPrint"), c.printCalled);
    }
}

TEST_F(LabelServerClientTest, ATextLineTheServerKeepsIsNoFailure)
{
    ::setenv("FAKE_LABEL_FAIL", "SetText", 1);
    CString error;
    EXPECT_EQ(Print(FillTwoFields, &error), Result::Printed);
    EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();
    EXPECT_TRUE(Called("SetBarcodeData"));
    EXPECT_TRUE(Called("DoPrint"));
    EXPECT_EQ(m_server.Calls().back(), "2 Close");
}

// Data a barcode refuses makes the server refuse the print: no label goes
// out without its barcode, and what was refused is the reason given, ahead
// of a field that failed on the way.
TEST_F(LabelServerClientTest, ALabelWhoseBarcodeRefusedItsDataIsNotPrinted)
{
    const CString serial = CString::FromUtf8("ÅS-Ø123É");
    for (const char* failing : {"", "SetText"})
    {
        SCOPED_TRACE(failing);
        std::filesystem::remove(m_server.Root() + "/label-calls.log");
        ::setenv("FAKE_LABEL_FAIL", failing, 1);
        CString error;
        EXPECT_EQ(Print(
                      [&](CLabelFields& fields)
                      {
                          fields.SetText("A", "first");
                          fields.SetBarcode(0, serial);
                      },
                      &error),
                  Result::Refused);
        EXPECT_NE(error.Find(serial), -1) << error.ToUtf8();
        EXPECT_TRUE(Called("DoPrint"));
        EXPECT_EQ(m_server.Calls().back(), "2 Close");
    }
}

TEST_F(LabelServerClientTest, AFillThatThrowsIsToldAndTheLabelClosed)
{
    CString error;
    EXPECT_EQ(Print(
                  [](CLabelFields& fields)
                  {
                      fields.SetText("A", "first");
                      throw std::runtime_error("The picture could not be drawn.");
                  },
                  &error),
              Result::NotPrinted);
    EXPECT_EQ(error, CString("The picture could not be drawn."));
    EXPECT_FALSE(Called("DoPrint"));
    EXPECT_EQ(m_server.Calls().back(), "2 Close");
}

// Before a label is open there is nothing to close: each failure answers
// its own kind with the reason.
TEST_F(LabelServerClientTest, NoTemplateNoServerOrNoPrinterIsNoLabel)
{
    CString error;
    EXPECT_EQ(CLabelServerClient::Print(CString(m_server.TemplatePath().c_str()) + ".missing",
                                        FillTwoFields, kJob, &error),
              Result::TemplateNotOpened);
    EXPECT_NE(error.Find(".missing"), -1) << error.ToUtf8();
    ASSERT_EQ(m_server.Calls().size(), 1u);
    EXPECT_EQ(m_server.Calls()[0].rfind("1 Open", 0), 0u);

    ::setenv("FAKE_LABEL_NO_PRINTER", "No label printer is chosen.", 1);
    EXPECT_EQ(Print(FillTwoFields, &error), Result::NoLabelPrinter);
    ::unsetenv("FAKE_LABEL_NO_PRINTER");
    EXPECT_EQ(error, CString("No label printer is chosen."));

    TempConfigHome emptyRegistry;
    error.Empty();
    EXPECT_EQ(Print(FillTwoFields, &error), Result::NoLabelServer);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(m_server.Calls().size(), 1u);
}
