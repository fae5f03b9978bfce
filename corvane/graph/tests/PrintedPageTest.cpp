/*
 * Checks what the graph painter puts on paper. Each display type is drawn onto a one-page PDF,
 * whose text is read back with pdftotext. A printing image stands in for a page to check where the
 * summary and the graph fall. The fixture's SetUp gives every test the same synthetic inspection
 * with two added measurements. Tests that read PDF text skip when pdftotext is absent; the layout
 * test needs no outside tool.
 */
#include "graph/testing/GraphTestSupport.h"

#include "graph/GraphPainter.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/PdfDC.h"

#include <gtest/gtest.h>

#include <string>

using namespace graphtest;

namespace
{

class PrintedPages : public ::testing::Test
{
protected:
    GraphFixture m_fixture;
    CGraphPainter m_painter;
    void SetUp() override
    {
        m_painter.SetDocument(&m_fixture.Doc());
        m_fixture.FillSyntheticInspection();
        // The two measurements give the images page its "Neck pit" and "Shoulder" descriptions,
        // which EveryDisplayTypePrintsItsText looks for.
        m_fixture.AddMeasurement(320, 240, RGB(200, 60, 60), "Neck pit");
        m_fixture.AddMeasurement(240, 320, RGB(60, 60, 200), "Shoulder");
    }

    // One letter page of the display at 300 dots per inch; the file is kept
    // for a person to look at. Answers the page's text.
    std::string PrintPage(int displayType, const std::string& name)
    {
        const std::string path = "printed-" + name + ".pdf";
        {
            // The block ends the PDF device's lifetime before PdfText reads the file back.
            CPdfDC dc;
            CString error;
            // A letter page in millimetres at 300 dots per inch. A failed Create is recorded, but
            // the test still draws and reads.
            EXPECT_TRUE(dc.Create(CString(path.c_str()), 215.9, 279.4, 300, error))
                << error.GetString();
            dc.StartDoc("Corvane");
            dc.StartPage();
            m_painter.DrawDisplay(dc, CRect(), displayType);
            dc.EndPage();
            dc.EndDoc();
        }
        return PdfText(path);
    }
};

} // namespace

TEST_F(PrintedPages, EveryDisplayTypePrintsItsText)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    // With a calibration height of 800, a sample height of 400 is printed as a percentage with the
    // raw value in brackets: 400 / 800 gives "Hgt: 50%[400]".
    m_fixture.Doc().m_CalibrationResult.m_nHeight = 800;
    struct Case
    {
        int type;
        const char* name;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {CGraphPainter::kThreadOverlay,
         "overlay",
         {"0\u00B0", "90\u00B0", "180\u00B0", "270\u00B0"}},
        {CGraphPainter::kIndividualThreads, "threads", {"Thread #0", "Thread #9", "90\u00B0"}},
        {CGraphPainter::kMultiRowLinear,
         "multirow",
         {"Thread #0", "Thread #9", "Hgt: 50%[400]", "Ang: 4\u00B0", "Pos: 90\u00B0"}},
        {CGraphPainter::kSingleRowLinear, "singlerow", {"Thread #0", "Hgt: 50%[400]"}},
        {CGraphPainter::kImages,
         "images",
         {"Depth: 0.050in", "Condition: Isolated Pits", "Description: Neck pit", "Shoulder"}},
    };
    for (const Case& c : cases)
    {
        const std::string text = PrintPage(c.type, c.name);
        for (const std::string& expected : c.texts)
            EXPECT_NE(text.find(expected), std::string::npos)
                << c.name << " lacks \"" << expected << "\" in:\n"
                << text;
        // The header line is the screen's, not the page's.
        EXPECT_EQ(text.find("Baseline:"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("Calibration"), std::string::npos) << c.name;
    }
}

TEST_F(PrintedPages, HeightMarkHasNoPercentageWithoutACalibrationCrack)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    // A calibration height of 0 leaves no base for the percentage, so the mark keeps only the raw
    // height.
    m_fixture.Doc().m_CalibrationResult.m_nHeight = 0;
    const std::string text = PrintPage(CGraphPainter::kMultiRowLinear, "no-crack-height");
    EXPECT_NE(text.find("Hgt: 400"), std::string::npos) << text;
    EXPECT_EQ(text.find("%["), std::string::npos) << text;
}

TEST_F(PrintedPages, CalibrationTraceIsCaptioned)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    m_fixture.Doc().m_nDataSource = 1;
    const std::string text = PrintPage(CGraphPainter::kMultiRowLinear, "calibration");
    EXPECT_NE(text.find("Calibration"), std::string::npos) << text;
}

TEST_F(PrintedPages, PageLayoutHasSummaryAboveAndGraphBelow)
{
    // A printing image stands in for paper: 850 x 1100 pixels.
    bool summaryCalled = false;
    CRect summaryRect;
    m_painter.SetSummaryPageDrawer(
        [&](CDC&, const CRect& rect)
        {
            summaryCalled = true;
            summaryRect = rect;
        });
    CImageDC dc(850, 1100, RGB(255, 255, 255));
    // Printing is what makes DrawDisplay call the summary drawer and split the page.
    dc.m_bPrinting = TRUE;
    m_painter.DrawDisplay(dc, CRect(), CGraphPainter::kMultiRowLinear);
    EXPECT_TRUE(summaryCalled);
    // Margins of 3 % (25 pixels), the graph in the lower 60 %.
    EXPECT_EQ(summaryRect, CRect(25, 0, 825, 440));
    // x = 25 is the graph's left margin and y = 700 lies in its lower 60 %, so a dark pixel is
    // expected there.
    EXPECT_TRUE(Near(dc.GetDevicePixel(25, 700), RGB(0, 0, 0), 60));
    EXPECT_TRUE(Near(dc.GetDevicePixel(400, 440), RGB(0, 0, 0), 60));
    SavePicture(dc, "printed-layout");

    // The images page has no summary.
    summaryCalled = false;
    // The flag was reset above, so the earlier call cannot hide a call made for the images page.
    CImageDC images(850, 1100, RGB(255, 255, 255));
    images.m_bPrinting = TRUE;
    m_painter.DrawDisplay(images, CRect(), CGraphPainter::kImages);
    EXPECT_FALSE(summaryCalled);
}
