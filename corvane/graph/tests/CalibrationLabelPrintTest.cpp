/*
 * Tests CCalibrationLabel::PrintLabel against a fake label server that logs every call it receives
 * as one string. SetUp fills a document with known fields and registers the fake server. Each test
 * prints, then reads the logged calls back through m_server.Calls(). The environment variables
 * FAKE_LABEL_FAIL and FAKE_LABEL_FIELDS choose a call for the server to fail, or the fields the
 * template holds. A test that prints twice removes label-calls.log first, so the second read holds
 * only the second print's calls.
 */
#include "labels/testing/FakeLabelServerFixture.h"

#include "base/StringTable.h"
#include "document/CorvaneDoc.h"
#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "graph/CalibrationLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace
{
// This text is registered for ID 10001 and reappears in the expected ProbeSerNo text and summary.
constexpr const char* kScubaName = "SCUBA #1 (0.75\"-14NPSM)";

// A missing file gives an empty vector.
std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CalibrationLabelPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_nProbeID below is 10001, so the label's probe name is this registered string.
        AfxRegisterStrings({{10001, kScubaName}});
        m_doc = std::make_unique<CCorvaneDoc>();
        m_doc->m_InspectionDate = COleDateTime(2024, 3, 5, 14, 30, 0);
        m_doc->m_strUnitSerialNumber = "CR1234";
        m_doc->m_strProbeSerialNumber = "ABCDEFGHIJ";
        m_doc->m_nProbeID = 10001;
        m_doc->m_strCalStdSerialNumber = "STD9";
        m_doc->m_dBaseline = 300.0;
        m_doc->m_dZoom = 1.7;
        m_doc->m_strCalibratedBy = "Pat";
        // A failed registration ends the test here, before any print.
        ASSERT_TRUE(FakeLabelServerFixture::Register());
    }

    CCalibrationLabel::PrintResult Print(CString* error = nullptr)
    {
        return CCalibrationLabel::PrintLabel(*m_doc, CString(m_server.TemplatePath().c_str()),
                                             error);
    }

    FakeLabelServerFixture m_server;
    std::unique_ptr<CCorvaneDoc> m_doc;
};

// The picture calls carry temporary paths: they are checked apart.
std::string PicturePath(const std::string& call, int index)
{
    // regex_match must cover the whole call, and group 1 captures the path: index 2 matches "13
    // ReplaceImageFile | I4 2 | BSTR "<path>" | I4 0". No match gives "".
    const std::regex pattern("13 ReplaceImageFile \\| I4 " + std::to_string(index) +
                             " \\| BSTR \"(.*)\" \\| I4 0");
    std::smatch match;
    return std::regex_match(call, match, pattern) ? match[1].str() : std::string();
}
} // namespace

TEST_F(CalibrationLabelPrintTest, CallsTheLabelServerInOrderWithTheLabelsValues)
{
    CString error;
    ASSERT_EQ(Print(&error), CCalibrationLabel::PrintResult::Printed) << error.ToUtf8();
    // This must equal the fifth SetText word for word, so it is built from the same baseline,
    // zoom, probe name and calibration description as the document.
    const std::string summary = "Baseline: 300, Zoom: 1.7X, Probe: " + std::string(kScubaName) +
                                "; " + m_doc->m_CalibrationResult.GetDescription(false).ToUtf8() +
                                "; Calibrated By: Pat";
    // Each GetTextIndex answer is the index of the SetText that follows it; the three barcodes are
    // counted separately, 0 to 2.
    const std::vector<std::string> expected = {
        "1 Open | BSTR \"" + m_server.TemplatePath() + "\"",
        "14 GetTextIndex | BSTR \"CalDate\"",
        "6 SetText | I4 0 | BSTR \"March 05, 2024\"",
        "14 GetTextIndex | BSTR \"CRSerNo\"",
        "6 SetText | I4 1 | BSTR \"CR1234\"",
        "12 SetBarcodeData | I4 0 | BSTR \"CR1234\"",
        "14 GetTextIndex | BSTR \"ProbeSerNo\"",
        // All ten characters in the text, the first seven in the barcode.
        "6 SetText | I4 2 | BSTR \"ABCDEFGHIJ [" + std::string(kScubaName) + "]\"",
        "12 SetBarcodeData | I4 1 | BSTR \"ABCDEFG\"",
        "14 GetTextIndex | BSTR \"CalStdSerNo\"",
        "6 SetText | I4 3 | BSTR \"STD9\"",
        "12 SetBarcodeData | I4 2 | BSTR \"STD9\"",
        "14 GetTextIndex | BSTR \"CalibrationData\"",
        "6 SetText | I4 4 | BSTR \"" + summary + "\"",
    };
    const std::vector<std::string> calls = m_server.Calls();
    // The five calls after the 14 expected ones are three ReplaceImageFile calls, DoPrint and
    // Close, at positions 14 to 18.
    ASSERT_EQ(calls.size(), expected.size() + 5);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(calls[i], expected[i]) << "call " << i;

    struct Picture
    {
        int index;
        int width;
        int height;
    };
    std::vector<std::string> paths;
    for (const Picture& picture :
         {Picture{1, 1200, 300}, Picture{2, 300, 300}, Picture{3, 300, 300}})
    {
        SCOPED_TRACE(picture.index);
        // Picture k is at position 14 + k - 1, so pictures 1 to 3 are at positions 14, 15 and 16.
        const std::string path =
            PicturePath(calls[expected.size() + picture.index - 1], picture.index);
        ASSERT_FALSE(path.empty()) << calls[expected.size() + picture.index - 1];
        paths.push_back(path);
        // Each picture had a file of its own, removed once the label was done.
        EXPECT_FALSE(std::filesystem::exists(path));
        // The temporary file is gone by now, so the bitmap is read from the copy the fake server
        // kept.
        const std::vector<BYTE> bytes = ReadBytes(m_server.KeptPicture(picture.index));
        CString reason;
        const auto dib = CBmpFile::Read(bytes.data(), bytes.size(), reason);
        ASSERT_TRUE(dib) << reason.ToUtf8();
        // All three pictures must be one-bit bitmaps: 1200 x 300 for the first, 300 x 300 for the
        // others.
        EXPECT_EQ(dib->GetBitCount(), 1);
        EXPECT_EQ(dib->GetWidth(), picture.width);
        EXPECT_EQ(dib->GetHeight(), picture.height);
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
    // DoPrint's arguments are compared verbatim as the label code sends them.
    EXPECT_EQ(calls[expected.size() + 3], "10 DoPrint | I4 268435456 | BSTR \"Corvane,1\"");
    EXPECT_EQ(calls[expected.size() + 4], "2 Close");
}

// Every failed step is told and the label is still closed; only a failed
// DoPrint leaves the label unprinted: the closing that failed after the
// label went to print does not make it "not printed".
TEST_F(CalibrationLabelPrintTest, FailedStepsAreToldAndOnlyAFailedPrintIsNotPrinted)
{
    struct Case
    {
        const char* failing;
        CCalibrationLabel::PrintResult result;
    };
    // Both cases still call DoPrint and Close; only the result tells them apart.
    for (const Case& c : {Case{"DoPrint", CCalibrationLabel::PrintResult::NotPrinted},
                          Case{"Close", CCalibrationLabel::PrintResult::Printed}})
    {
        SCOPED_TRACE(c.failing);
        // Without this removal, Calls() would also return the previous case's calls.
        std::filesystem::remove(m_server.Root() + "/label-calls.log");
        ::setenv("FAKE_LABEL_FAIL", c.failing, 1);
        CString error;
        EXPECT_EQ(Print(&error), c.result);
        EXPECT_FALSE(error.IsEmpty());
        const auto calls = m_server.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "2 Close");
        const bool printCalled = std::find_if(calls.begin(), calls.end(),
                                              [](const std::string& call) {
                                                  // rfind with position 0 only matches at the start,
                                                  // so this is a prefix test.
                                                  return call.rfind("10 DoPrint", 0) == 0;
                                              }) != calls.end();
        EXPECT_TRUE(printCalled);
    }
}

// The failures are met as on the hydro label: a text line the server keeps
// is no failure, and a call the server fails ends the label unprinted,
// closed.
TEST_F(CalibrationLabelPrintTest, AKeptLineGoesOnAndAFailedCallStillCloses)
{
    ::setenv("FAKE_LABEL_FAIL", "SetText", 1);
    CString error;
    // A SetText failure stops nothing: the label prints and no error is reported.
    EXPECT_EQ(Print(&error), CCalibrationLabel::PrintResult::Printed);
    EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();

    std::filesystem::remove(m_server.Root() + "/label-calls.log");
    ::setenv("FAKE_LABEL_FAIL", "GetTextIndex", 1);
    // Clearing the error means the check below reflects only the second print.
    error.Empty();
    EXPECT_EQ(Print(&error), CCalibrationLabel::PrintResult::NotPrinted);
    EXPECT_FALSE(error.IsEmpty());
    const auto calls = m_server.Calls();
    // A failure on the first field's GetTextIndex leaves only Open, that call and Close.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], "14 GetTextIndex | BSTR \"CalDate\"");
    EXPECT_EQ(calls[2], "2 Close");
}

TEST_F(CalibrationLabelPrintTest, MissingFieldsAreSkippedAndTheRestPrints)
{
    ::setenv("FAKE_LABEL_FIELDS", "CalDate,CRSerNo,ProbeSerNo,CalStdSerNo", 1);
    // CalibrationData is not among the listed fields, so the summary's SetText at index 4 must
    // never appear.
    EXPECT_EQ(Print(), CCalibrationLabel::PrintResult::Printed);
    const auto calls = m_server.Calls();
    for (const std::string& call : calls)
        EXPECT_EQ(call.find("SetText | I4 4"), std::string::npos) << call;
    EXPECT_EQ(calls.back(), "2 Close");
}

TEST_F(CalibrationLabelPrintTest, NoTemplateOrNoServerIsNoLabel)
{
    std::filesystem::remove(m_server.TemplatePath());
    // With the template gone, Open fails, and it is the only call logged.
    EXPECT_EQ(Print(), CCalibrationLabel::PrintResult::TemplateNotOpened);
    // Open failed: nothing else was asked of the label server.
    EXPECT_EQ(m_server.Calls().size(), 1u);

    // This fresh TempConfigHome never had the fake server registered, so no server is found.
    TempConfigHome emptyRegistry;
    EXPECT_EQ(Print(), CCalibrationLabel::PrintResult::NoLabelServer);
}
