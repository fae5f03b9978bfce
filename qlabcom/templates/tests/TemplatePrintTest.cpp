// The two templates printed by the real qlabcom program, filled through
// its automation interface as the main program fills them, with the
// longest values it sends; the PDF page it writes is read back by tools
// that are not ours. With CORVANE_KEEP_LABEL_PNG naming a folder, the
// pages are kept there as PNG files to be looked at.

#include "barcode/testing/ZxingDecode.h"
#include "base/CommandOutput.h"
#include "com/ComRegistration.h"
#include "com/OleDispatchDriver.h"
#include "contract/LabelServerRegistration.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "templates/tests/TurnedShapesLabel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace templateprint
{
enum : DISPID
{
    idOpen = 1,
    idClose = 2,
    idSetText = 6,
    idDoPrint = 10,
    idSetBarcodeData = 12,
    idGetTextIndex = 14,
};

struct Field
{
    const char* name;
    const char* text;
};

class TemplatePrint : public ::testing::Test
{
protected:
    TemplatePrint()
    {
        m_folder = m_config.Root() + "/labels";
        std::filesystem::create_directories(m_folder);
        // No spooler: the file printer is the printer.
        ::setenv("CUPS_SERVER", (m_config.Root() + "/no-cups.sock").c_str(), 1);
        CWinApp app("Tagkit");
        app.SetRegistryKey("Halden");
        app.WriteProfileString("Settings", "DefPrn", "Save as PDF");
        app.WriteProfileString("Settings\\Print", "FileFolder", m_folder.c_str());
    }
    ~TemplatePrint() override { ::unsetenv("CUPS_SERVER"); }

    // Opens `name` from the share folder (or the label file a full path
    // names), fills it and prints it as `job`;
    // the path of the PDF file written, empty when something failed.
    std::string Print(const char* name, const std::vector<Field>& fields,
                      const std::vector<const char*>& barcodes, long options, const char* job)
    {
        if (!LabelServerContract::Register(QLABCOM_PROGRAM))
            return {};
        COleDispatchDriver label;
        if (!label.CreateDispatch("QlabCom.Document"))
            return {};
        const std::string path =
            name[0] == '/' ? std::string(name) : SHARE_FOLDER + std::string(name);
        if (!label.Invoke(idOpen, {COleVariant(path.c_str())})[0].GetBool())
            return {};
        for (const Field& field : fields)
        {
            const LONG index = label.Invoke(idGetTextIndex, {COleVariant(field.name)})[0].GetLong();
            EXPECT_GE(index, 0) << field.name;
            EXPECT_TRUE(
                label.Invoke(idSetText, {COleVariant(index), COleVariant(field.text)})[0].GetBool())
                << field.name;
        }
        for (size_t i = 0; i < barcodes.size(); ++i)
            EXPECT_TRUE(label
                            .Invoke(idSetBarcodeData, {COleVariant(static_cast<LONG>(i)),
                                                       COleVariant(barcodes[i])})[0]
                            .GetBool())
                << barcodes[i];
        label.Invoke(idDoPrint, {COleVariant(static_cast<LONG>(options)), COleVariant(job)});
        label.Invoke(idClose);
        // The file printer names the PDF after the job and the label's
        // serial number (its first barcode).
        return m_folder + "/" + job + (barcodes.empty() ? "" : " " + std::string(barcodes[0])) +
               ".pdf";
    }

    // The page at 300 dpi as an image; kept when asked.
    cairo_surface_t* Raster(const std::string& pdf, const char* keepAs)
    {
        const std::string stem = m_folder + "/page";
        // A page that names what it does not hold (a font, a picture) still
        // rasters, with the reader's complaints, which a printer may not
        // forgive: the reader must have none.
        EXPECT_EQ(
            CommandOutput("pdftoppm -r 300 -png -singlefile '" + pdf + "' '" + stem + "' 2>&1"), "")
            << pdf;
        if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
            std::filesystem::copy_file(stem + ".png", std::string(keep) + "/" + keepAs,
                                       std::filesystem::copy_options::overwrite_existing);
        return cairo_image_surface_create_from_png((stem + ".png").c_str());
    }

    TempConfigHome m_config;
    std::string m_folder;
};
} // namespace templateprint

using namespace templateprint;

TEST_F(TemplatePrint, TheCalibrationLabelPrintsTheLongestProbeTextWhole)
{
    const char* probe = "PRB-0042817 [SpareAir/Paintball #5 (0.625\"-18UNF)]";
    const std::string pdf =
        Print("CalibrationLabel.lbl",
              {{"CalDate", "September 30, 2026"},
               {"CRSerNo", "CR-2026-0042"},
               {"ProbeSerNo", probe},
               {"CalStdSerNo", "STD-88121"},
               {"CalibrationData", "Baseline: 1024, Zoom: 12.5X, Probe: SpareAir/Paintball #5 "
                                   "(0.625\"-18UNF); Cal Standard Crack: 45 wide, 100 high, 512 "
                                   "baseline @ 150.00kHz; Calibrated By: Jonathan Whitmore"}},
              {"CR-2026-0042", "PRB-004", "STD-881"}, 0x10000000, "Calibration");
    ASSERT_FALSE(pdf.empty());
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
    EXPECT_NE(text.find(probe), std::string::npos) << text;
    // The barcodes' readable characters are text on the page too.
    for (const char* characters : {"*CR-2026-0042*", "*PRB-004*", "*STD-881*"})
        EXPECT_NE(text.find(characters), std::string::npos) << characters << " in:\n" << text;
    cairo_surface_t* page = Raster(pdf, "calibration-label-long-values.png");
    EXPECT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(page);
}

TEST_F(TemplatePrint, TheHydroLabelPrintsTheLongestSerialAsABarcodeThatReads)
{
    const char* serial = "ZX99-2026-0004281-77163AB";
    const std::string pdf = Print(
        "CorvaneHydroLabel.lbl",
        {{"TextLine1",
          "Owner: Blue Water Dive & Scuba Supply of Greater Boston, ID: CT-2026-000481"},
         {"TextLine2", "Mfg: Norvik Gas Cylinders (03/2019), Agency: DOT 3AL3000, Valve Tracking "
                       "No: VT-00428193, Market: SCUBA"},
         {"TextLine3", "Service: Pressure: 3000, Size: 7.25 X 25.9, Gas: AIR, REE: 45.67, REE "
                       "Source: Manufacturer"}},
        {serial}, 0x10010000, "Corvane Hydro Label");
    ASSERT_FALSE(pdf.empty());
    cairo_surface_t* page = Raster(pdf, "hydro-label-long-values.png");
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> grey = zxingtest::GreyOf(page, width, height);
    cairo_surface_destroy(page);
    EXPECT_EQ(width, 1200); // 4 inches at 300 dpi
    EXPECT_EQ(zxingtest::DecodeGrey(grey, width, height).text, serial);
    // The right quiet zone, 46 dots of 1/180 inch, is blank and on the page.
    const int quiet = 46 * 300 / 180;
    int rightmost = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (grey[static_cast<size_t>(y) * width + x] < 128 && y > height * 2 / 3)
                rightmost = std::max(rightmost, x);
    EXPECT_LT(rightmost + quiet, width);
}

TEST_F(TemplatePrint, TurnedShapesAndAnEraDatePrintAsDrawn)
{
    const std::string file = m_config.Root() + "/turned-shapes.lbl";
    ASSERT_TRUE(turnedshapes::WriteLabel(file));
    const std::string pdf = Print(file.c_str(), {}, {}, 0x10000000, "Turned");
    ASSERT_FALSE(pdf.empty());
    // The era date prints as text: Reiwa 3, March 4th, in double-byte digits.
    const std::string text = CommandOutput("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_NE(text.find("\u4ee4\u548c\uff13\u5e74\uff10\uff13\u6708\uff10\uff14\u65e5"),
              std::string::npos)
        << text;
    cairo_surface_t* page = Raster(pdf, "turned-shapes-era-date-printed.png");
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(page);
    const unsigned char* data = cairo_image_surface_get_data(page);
    const int stride = cairo_image_surface_get_stride(page);
    // A label point's colour at 300 dpi: red, black or paper.
    auto at = [&](int x, int y)
    {
        const auto* pixel =
            reinterpret_cast<const uint32_t*>(data + (y * 300 / 720) * stride) + x * 300 / 720;
        const int r = (*pixel >> 16) & 0xFF;
        const int g = (*pixel >> 8) & 0xFF;
        return r > 150 && g < 80 ? 'r' : (r < 80 && g < 80 ? 'k' : (r > 200 ? 'w' : '?'));
    };
    // The triangle turned a quarter clockwise: its right angle now top
    // right.
    EXPECT_EQ(at(750, 250), 'r');
    EXPECT_EQ(at(760, 700), 'r');
    EXPECT_EQ(at(450, 700), 'w');
    // The line turned upright: ink along x = 1600 from y = 100 to 900.
    EXPECT_EQ(at(1600, 150), 'k');
    EXPECT_EQ(at(1600, 850), 'k');
    EXPECT_EQ(at(1300, 500), 'w');
    cairo_surface_destroy(page);
}
