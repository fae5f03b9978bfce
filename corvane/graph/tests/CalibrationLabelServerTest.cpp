// The calibration label printed through the real label server, as the
// program prints it: the server is registered in a registry of the test's
// own, its printer is the file printer, and the job it prints is a PDF page
// of the label's size in the test's folder.

#include "base/CommandOutput.h"
#include "document/CorvaneDoc.h"
#include "graph/CalibrationLabel.h"
#include "labels/testing/RealLabelServerFixture.h"
#include "registry/WinApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::string PdfInfo(const std::string& path)
{
    return CommandOutput("pdfinfo '" + path + "' 2>&1");
}

class CalibrationLabelServerTest : public RealLabelServerFixture
{
protected:
    CalibrationLabelServerTest() : RealLabelServerFixture("CalibrationLabel.lbl") {}
};
} // namespace

TEST_F(CalibrationLabelServerTest, TheJobReachesThePrinter)
{
    CCorvaneDoc document;
    document.m_InspectionDate = COleDateTime(2026, 12, 13, 9, 30, 0);
    document.m_strUnitSerialNumber = "CR1234";
    document.m_strProbeSerialNumber = "ABCDEFGHIJ";
    document.m_strCalStdSerialNumber = "STD9";
    document.m_strCalibratedBy = "Pat";
    CCalibrationLabel label;
    CString error;
    ASSERT_EQ(CCalibrationLabel::PrintLabel(document, Template().c_str(), &error),
              CCalibrationLabel::PrintResult::Printed)
        << error.ToUtf8();
    // The file printer names the label after its job and the unit's serial
    // number (the label's first barcode).
    const std::string first = m_folder + "/Corvane CR1234.pdf";
    const std::string info = PdfInfo(first);
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("288 x 216 pts"), std::string::npos) << info; // 4 x 3 inches
    // A page that names what it does not hold (a font of the barcodes'
    // characters, a picture) still rasters, with the reader's complaints,
    // which a printer may not forgive: the reader must have none.
    EXPECT_EQ(CommandOutput("pdftoppm -r 72 -png -singlefile '" + first + "' '" + m_folder +
                            "/page' 2>&1"),
              "");
    // The server is gone with the label: a second label starts another, and
    // its file takes the next number instead of the first label's place.
    const auto written = std::filesystem::last_write_time(first);
    ASSERT_EQ(CCalibrationLabel::PrintLabel(document, Template().c_str(), &error),
              CCalibrationLabel::PrintResult::Printed)
        << error.ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/Corvane CR1234 (2).pdf"));
    EXPECT_EQ(std::filesystem::last_write_time(first), written);
}

TEST_F(CalibrationLabelServerTest, WithoutALabelPrinterTheServerSaysWhy)
{
    // A fresh installation: no printer chosen anywhere.
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileString("Settings", "DefPrn", "");
    CCorvaneDoc document;
    CString error;
    EXPECT_EQ(CCalibrationLabel::PrintLabel(document, Template().c_str(), &error),
              CCalibrationLabel::PrintResult::NoLabelPrinter);
    EXPECT_NE(error.Find("No label printer is chosen"), -1) << error.ToUtf8();
}

TEST_F(CalibrationLabelServerTest, AMissingTemplateIsReported)
{
    CCorvaneDoc document;
    CString error;
    EXPECT_EQ(
        CCalibrationLabel::PrintLabel(document, (m_config.Root() + "/none.lbl").c_str(), &error),
        CCalibrationLabel::PrintResult::TemplateNotOpened);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}
