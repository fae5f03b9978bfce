#include "forms/printing/tests/PrintingTestSupport.h"

#include "document/CorvaneDoc.h"
#include "forms/printing/FormRows.h"
#include "forms/printing/PSIFormPrinter.h"
#include "gdi/Font.h"
#include "gdi/PdfDC.h"
#include "graph/SpiralOffscreen.h"
#include "graph/SpiralScene.h"
#include "print/FilePrinter.h"
#include "print/PrinterSettings.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

using namespace printingtest;

namespace
{

using Pages = std::vector<UINT>;
constexpr UINT G = CInspectionPrintJob::kGraphPage;
constexpr UINT F = CInspectionPrintJob::kFormPage;
constexpr UINT M = CInspectionPrintJob::kMeasurementPage;

// Whether any pixel of the PNG in the rectangle has the colour, give or take.
bool HasColour(const std::string& png, int left, int top, int right, int bottom, int r, int g,
               int b)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    bool found = false;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        right = std::min(right, cairo_image_surface_get_width(surface));
        bottom = std::min(bottom, cairo_image_surface_get_height(surface));
        for (int y = top; y < bottom && !found; ++y)
            for (int x = left; x < right && !found; ++x)
            {
                const auto* p = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
                const int pr = (*p >> 16) & 0xFF, pg = (*p >> 8) & 0xFF, pb = *p & 0xFF;
                found = std::abs(pr - r) < 30 && std::abs(pg - g) < 30 && std::abs(pb - b) < 30;
            }
    }
    cairo_surface_destroy(surface);
    return found;
}

} // namespace

class PrintedInspection : public PrintFixture
{
};

TEST_F(PrintedInspection, PagesFollowTheTraceTheFormAndTheMeasurements)
{
    struct Case
    {
        bool trace;
        bool form;
        int measurements;
        Pages pages;
    };
    const Case cases[] = {
        {false, false, 0, {G}},   {true, false, 0, {G}},   {true, true, 2, {G, F, M}},
        {false, true, 2, {F, M}}, {true, true, 0, {G, F}}, {false, false, 1, {M}},
        {true, false, 1, {G, M}},
    };
    for (const Case& c : cases)
    {
        Doc().m_InspectionTrace.Clear();
        Doc().m_QDMeasurementList1.DeleteAll();
        if (c.trace)
            m_fixture.FillSyntheticInspection();
        for (int i = 0; i < c.measurements; ++i)
            m_fixture.AddMeasurement(40, 30, RGB(0, 0, 0), "pit");
        Doc().m_PSIFormData.m_nFormFilled = c.form ? 1 : 0;
        CPrintInfo info;
        ASSERT_TRUE(m_job->OnPreparePrinting(info));
        EXPECT_EQ(m_job->GetPageList(), c.pages)
            << "trace " << c.trace << " form " << c.form << " measurements " << c.measurements;
        EXPECT_EQ(info.GetMinPage(), 1u);
        EXPECT_EQ(info.GetMaxPage(), c.pages.size());
    }
}

TEST_F(PrintedInspection, EveryJobIsLandscapeWithoutChangingThePrintersDefaults)
{
    const auto folder = std::filesystem::current_path() / "defaults";
    std::filesystem::create_directories(folder);
    CPrinterSettings settings;
    CDevMode defaults;
    defaults.m_strDeviceName = CFilePrinter::kName;
    defaults.dmYResolution = 72;
    settings.SetPrinterDeviceDefaults(defaults);
    settings.SetFileFolder(CString(folder.string().c_str()));
    for (int job = 0; job < 2; ++job)
    {
        CPrintInfo info;
        info.m_devMode = settings.GetPrinterDeviceDefaults();
        EXPECT_EQ(info.m_devMode.dmOrientation, DMORIENT_PORTRAIT);
        CPrintJob printJob(*m_job, "Defaults");
        ASSERT_TRUE(printJob.Prepare(info));
        EXPECT_EQ(info.m_devMode.dmOrientation, DMORIENT_LANDSCAPE);
        CString error;
        ASSERT_TRUE(settings.Print(printJob, info, error)) << error.GetString();
    }
    std::string command = "pdfinfo '";
    command.append((folder / "Defaults.pdf").string()).append("'");
    EXPECT_NE(printingtest::Run(command).find("792 x 612"), std::string::npos);
}

TEST_F(PrintedInspection, TheDialogIsShownUnlessTheJobPrintsDirect)
{
    CPrintInfo info;
    ASSERT_TRUE(m_job->OnPreparePrinting(info));
    EXPECT_FALSE(info.m_bDirect);
    m_job->SetShowPrintDialog(false);
    ASSERT_TRUE(m_job->OnPreparePrinting(info));
    EXPECT_TRUE(info.m_bDirect);
}

TEST_F(PrintedInspection, AFullJobPrintsItsThreePagesWithTheirTextsAtAnyResolution)
{
    FillInspection();
    for (int dpi : {300, 600})
    {
        m_log.clear();
        const std::string pdf = PrintPdf("inspection-" + std::to_string(dpi), dpi);
        ASSERT_EQ(PdfPageCount(pdf), 3);
        const std::string graph = PageText(pdf, 1);
        for (const char* text :
             {"Instrument Serial# U-4711", "Blue Reef Dive Shop", "Portsmouth, NH 03801",
              "Shop Code: BR1", "DOT RIN Number: RIN-42", "PSI Inspector Number: PSI-77",
              "Customer: ACME Diving", "Date: 05/Mar/2024", "Manufacturer/Alloy: Luxor/6061",
              "Last Corvane: Apr/2023", "PASSES INSPECTION",
              "(Serial# P-9); (Cal.Std. Serial# CS-3);", "Neck threads cleaned."})
            EXPECT_TRUE(Contains(graph, text)) << dpi << " dpi graph page lacks " << text;
        const std::string form = PageText(pdf, 2);
        for (const char* text :
             {"PSI VISUAL CYLINDER INSPECTION EVALUATION FORM",
              "Cylinder Owner's Name: ACME Diving", "Date: Mar/05/2024",
              "First Hydro Date: Jun/2001", "RIN#: RIN-42", "EXTERNAL", "INTERNAL", "THREADING",
              "VALVE", "CYLINDER CONDITION", "Condition: Acceptable", "Valve Cover: No",
              "Inspector's Name: Pat Inspector", "Isolated Pits"})
            EXPECT_TRUE(Contains(form, text)) << dpi << " dpi form page lacks " << text;
        EXPECT_FALSE(Contains(form, "HYDRO"));
        const std::string measurements = PageText(pdf, 3);
        for (const char* text : {"QUILLON MEASUREMENTS", "Serial Number: SN-12345",
                                 "Description: Neck pit", "Description: Shoulder"})
            EXPECT_TRUE(Contains(measurements, text)) << dpi << " dpi lacks " << text;
    }
}

TEST_F(PrintedInspection, AJobWritesItsTraceLinesInOrder)
{
    FillInspection();
    PrintPdf("log", 150);
    const std::vector<std::string> expected = {
        "Starting printing session. CGraphView::OnPreparePrinting",
        "Page number set. CGraphView::OnPreparePrinting",
        "Landscape orientation set. CGraphView::OnPreparePrinting",
        "PrinterDC created. CGraphView::OnPreparePrinting",
        "Starting DoPreparePrinting. CGraphView::OnPreparePrinting",
        "DoPreparePrinting Returned. CGraphView::OnPreparePrinting",
        "Calling CView::OnBeginPrinting. CGraphView::OnBeginPrinting",
        "CView::OnBeginPrinting returned. CGraphView::OnBeginPrinting",
        "Generating graph page. CGraphView::OnPrint",
        "Calling OnDraw. CGraphView::OnPrint",
        "OnDraw returned. CGraphView::OnPrint",
        "Calling DrawPSIForm. CGraphView::OnPrint",
        "DrawPSIForm returned. CGraphView::OnPrint",
        "Calling OnDraw. CGraphView::OnPrint",
        "OnDraw returned. CGraphView::OnPrint",
        "Calling CView::OnEndPrinting. CGraphView::OnEndPrinting",
        "CView::OnEndPrinting returned. CGraphView::OnEndPrinting"};
    std::vector<std::string> written;
    for (const CString& line : m_log)
        written.push_back(line.GetString());
    EXPECT_EQ(written, expected);
}

// At 600 dpi the row font is 84 pixels high, the row step 100, the inset
// 21 and a caption band 198 wide; the PDF's word boxes show the same.
TEST_F(PrintedInspection, FormGeometryAt600DotsPerInch)
{
    {
        CPdfDC dc;
        CString error;
        ASSERT_TRUE(dc.Create("metrics.pdf", 279.4, 215.9, 600, error));
        CFont caption;
        CFont row;
        caption.CreateFont(132, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        row.CreateFont(84, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        dc.StartDoc("metrics");
        dc.StartPage();
        const int band = m_painter.DrawShadedCaptionBox(&dc, CRect(198, 198, 198, 5100), "GENERAL",
                                                        TRUE, &caption);
        EXPECT_EQ(band + 1, 198);
        dc.SelectObject(&row);
        CFormRows rows(dc, 198 + band, 198, 5100 - 198);
        EXPECT_EQ(rows.GetTextHeight(), 84);
        EXPECT_EQ(rows.GetStep(), 100);
        EXPECT_EQ(rows.GetInset(), 21);
        dc.EndPage();
        dc.EndDoc();
    }

    FillInspection();
    const std::string pdf = PrintPdf("geometry-600", 600);
    const std::vector<Word> words = PageWords(pdf, 2);
    constexpr double kUnitsPerPoint = 600.0 / 72.0;
    // Margins are 3 % of 6600 x 5100: the form starts at x 198.
    const double title = FindWord(words, "PSI").xMin * kUnitsPerPoint;
    const double row1 = FindWord(words, "Cylinder").xMin * kUnitsPerPoint;
    const double row2 = FindWord(words, "Quay").xMin * kUnitsPerPoint;
    const double row3 = FindWord(words, "State:").xMin * kUnitsPerPoint;
    // The caption's text at band + cy / 4; the first row at band end + inset.
    EXPECT_NEAR(title, 198 + 33, 4);
    EXPECT_NEAR(row1, 198 + 197 + 21, 4);
    // The rows are 1.2 text heights (100) apart, however much of the frame
    // a short form leaves empty.
    EXPECT_NEAR(row2 - row1, 100, 2);
    EXPECT_NEAR(row3 - row2, 100, 2);
    const Word owner = FindWord(words, "Cylinder");
    EXPECT_NEAR((owner.xMax - owner.xMin) * kUnitsPerPoint, 84, 4);
}

// The same inspection at 300 and 600 dpi puts every line at the same place
// on the sheet, the shop header and its logo included. Along a line the
// words may drift a little: glyph advances round to whole pixels; down a
// form each section may gain about a point at 300 dpi, where its band and
// inset are truncated to whole pixels.
TEST_F(PrintedInspection, PagesLookTheSameAtAnyResolution)
{
    FillInspection();
    const std::string low = PrintPdf("same-300", 300);
    const std::string high = PrintPdf("same-600", 600);
    for (int page = 1; page <= 3; ++page)
    {
        std::vector<Word> a = PageWords(low, page);
        std::vector<Word> b = PageWords(high, page);
        ASSERT_EQ(a.size(), b.size()) << "page " << page;
        // Each word against the same word at the other resolution: the
        // reader's order of words a point or two apart may differ.
        const auto byTextAndPlace = [](const Word& x, const Word& y)
        { return std::tie(x.text, x.xMin, x.yMin) < std::tie(y.text, y.xMin, y.yMin); };
        std::sort(a.begin(), a.end(), byTextAndPlace);
        std::sort(b.begin(), b.end(), byTextAndPlace);
        // The graph page's text runs across the sheet, the forms' up it.
        const bool turned = page > 1;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(a[i].text, b[i].text);
            const double across = turned ? a[i].xMin - b[i].xMin : a[i].yMin - b[i].yMin;
            const double along = turned ? a[i].yMin - b[i].yMin : a[i].xMin - b[i].xMin;
            EXPECT_NEAR(across, 0.0, turned ? 6.0 : 1.0) << a[i].text << " on page " << page;
            EXPECT_NEAR(along, 0.0, 8.0) << a[i].text << " on page " << page;
        }
    }
    // The serial number sits right of the logo: 516 pixels at 300 dpi from
    // the pane's inner edge (a 3 % margin and 0.05 inch in).
    const Word serial = FindWord(PageWords(high, 1), "Instrument");
    EXPECT_NEAR(serial.xMin, (0.03 * 11 * 72) + 0.05 * 72 + 516 * 72.0 / 300, 1.5);
}

TEST_F(PrintedInspection, MeasurementPageShowsThePictures)
{
    FillInspection();
    CPrintJob job(*m_job, "Pictures");
    CPrintInfo info;
    info.m_devMode.dmYResolution = 100;
    ASSERT_TRUE(job.Prepare(info));
    info.SetFromPage(3);
    std::vector<CString> written;
    CString error;
    ASSERT_TRUE(job.RenderPng(
        info, [](UINT) { return CString("measurements-100.png"); }, written, error))
        << error.GetString();
    // 1100 x 850 pixels; the pictures right of the general block.
    EXPECT_TRUE(HasColour("measurements-100.png", 300, 25, 1080, 830, 200, 60, 60));
    EXPECT_TRUE(HasColour("measurements-100.png", 300, 25, 1080, 830, 60, 60, 200));
}

// Where no off-screen context can be made the page says so in the
// spiral's place instead of showing an empty frame.
TEST_F(PrintedInspection, The3DViewThatCannotBeRenderedSaysSoOnThePage)
{
    FillInspection();
    Doc().m_PSIFormData.m_nFormFilled = 0;
    Doc().m_QDMeasurementList1.DeleteAll();
    Doc().m_nDisplayType = CGraphPainter::kSpiral;
    m_painter.SetSpiralDrawer(
        [](CDC&, const CRect&, bool, CString* error)
        {
            *error = "No EGL display";
            return false;
        });
    std::string text = PageText(PrintPdf("spiral-failed-300", 300), 1);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    EXPECT_TRUE(Contains(text, "The 3D display could not be drawn off screen: No EGL display."))
        << text;
}

TEST_F(PrintedInspection, The3DViewPrintsTheSpiralBelowTheSummary)
{
    FillInspection();
    Doc().m_PSIFormData.m_nFormFilled = 0;
    Doc().m_QDMeasurementList1.DeleteAll();
    Doc().m_nDisplayType = CGraphPainter::kSpiral;
    CSpiralScene scene;
    m_painter.SetSpiralDrawer(
        [&](CDC& dc, const CRect& rect, bool white, CString* error)
        { return CSpiralOffscreen::DrawDocument(dc, rect, Doc(), scene, white, error); });
    CPrintJob job(*m_job, "Spiral");
    CPrintInfo info;
    info.m_devMode.dmYResolution = 100;
    ASSERT_TRUE(job.Prepare(info));
    ASSERT_EQ(m_job->GetPageList(), Pages{G});
    std::vector<CString> written;
    CString error;
    ASSERT_TRUE(job.RenderPng(
        info, [](UINT) { return CString("spiral-100.png"); }, written, error));
    // The graph rectangle is the lower 60 % inside 3 % side margins; the
    // spiral's turns are drawn in colour on white there.
    EXPECT_EQ(info.m_rectDraw, CRect(33, 850 - 510, 1100 - 33, 850));
    bool coloured = false;
    for (int r : {0, 255})
        coloured = coloured || HasColour("spiral-100.png", 40, 345, 1060, 845, r, 255 - r, 0);
    EXPECT_TRUE(coloured);
    EXPECT_TRUE(Contains(m_log.back().GetString(), "OnEndPrinting"));
    EXPECT_NE(std::find(m_log.begin(), m_log.end(),
                        CString("3D view printout completed. CGraphView::OnPrint")),
              m_log.end());
    const std::string text = PageText(PrintPdf("spiral-300", 300), 1);
    EXPECT_TRUE(Contains(text, "PASSES INSPECTION"));
}

TEST_F(PrintedInspection, TheFilePrinterWritesTheJob)
{
    FillInspection();
    const auto folder = std::filesystem::current_path() / "file-printer";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CPrinterSettings settings;
    CDevMode mode;
    mode.m_strDeviceName = CFilePrinter::kName;
    settings.SetPrinterDeviceDefaults(mode);
    settings.SetFileFolder(CString(folder.string().c_str()));
    CPrintInfo info;
    info.m_devMode = settings.GetPrinterDeviceDefaults();
    CPrintJob job(*m_job, Doc().GetTitle());
    ASSERT_TRUE(job.Prepare(info));
    CString error;
    ASSERT_TRUE(settings.Print(job, info, error)) << error.GetString();
    ASSERT_EQ(settings.GetWrittenFiles().size(), 1u);
    EXPECT_EQ(PdfPageCount(settings.GetWrittenFiles()[0].GetString()), 3);
}

TEST_F(PrintedInspection, EveryDisplayPrintsItsAxisValuesReadably)
{
    FillInspection();
    for (int display : {CGraphPainter::kThreadOverlay, CGraphPainter::kIndividualThreads,
                        CGraphPainter::kMultiRowLinear, CGraphPainter::kSingleRowLinear})
    {
        Doc().m_nDisplayType = display;
        const std::string name = "graph-display-" + std::to_string(display);
        const std::string pdf = PrintPdf(name, 600);
        // Kept as a picture to look at.
        std::system(
            ("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf + "' '" + name + "'").c_str());
        // Every word drawn below the summary block (the top 40 % of the
        // page) is the graph's: at least 4 points high (the preference asks
        // for 6).
        int words = 0;
        for (const Word& word : PageWords(pdf, 1))
        {
            if (word.yMin < 612 * 0.4)
                continue;
            ++words;
            EXPECT_GE(word.yMax - word.yMin, 4.0) << "display " << display << ": " << word.text;
        }
        EXPECT_GT(words, 4) << "display " << display;
    }
}

TEST_F(PrintedInspection, ALongFileNameWrapsInThePane)
{
    FillInspection();
    Doc().SetTitle("ACME Diving & Rescue Services of Greater Portsmouth "
                   "Harbour-AB12345-12-14-2026-Failed.crv");
    const std::string pdf = PrintPdf("long-file-name", 300);
    const std::vector<Word> words = PageWords(pdf, 1);
    // The name breaks at a space onto the next line, whole; the ampersand
    // is printed.
    const Word file = FindWord(words, "File:");
    const Word rest = FindWord(words, "Harbour-AB12345-12-14-2026-Failed.crv");
    EXPECT_GT(rest.yMin, file.yMin);
    EXPECT_LT(rest.xMin, FindWord(words, "Diving").xMin);
    EXPECT_TRUE(Contains(PageText(pdf, 1), "&"));
}

TEST_F(PrintedInspection, EveryPageStaysInsideThePrintersPrintableArea)
{
    // A failed cylinder whose crack lies at the right end of the last cell
    // of a row: its labels stand at the graph's right frame.
    FillInspection();
    Doc().m_nInspectionResult = 2;
    Doc().m_nDisplayType = CGraphPainter::kMultiRowLinear;
    const int peak = graphtest::GraphFixture::IndexOf(3, 1425);
    for (int step = 1410; step < 1440; ++step)
        Doc().m_InspectionTrace.SetSample(graphtest::GraphFixture::IndexOf(3, step), 700);
    Doc().m_InspectionTrace.GetIndications().Add(
        new CIndication(peak - 10, peak + 10, peak, 400, 8, peak - 5, peak + 5, 300));

    const auto folder = std::filesystem::current_path() / "printable-area";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CPrinterSettings settings;
    settings.SetFileFolder(CString(folder.string().c_str()));
    CPrintInfo info;
    info.m_devMode = settings.GetPrinterDeviceDefaults();
    // "Save as PDF", wherever the machine's CUPS would send the job.
    info.m_devMode.m_strDeviceName = CFilePrinter::kName;
    CPrintJob job(*m_job, "Printable area");
    ASSERT_TRUE(job.Prepare(info));
    CString error;
    ASSERT_TRUE(settings.Print(job, info, error)) << error.GetString();
    ASSERT_EQ(settings.GetWrittenFiles().size(), 1u);
    const std::string pdf = settings.GetWrittenFiles()[0].GetString();
    ASSERT_EQ(PdfPageCount(pdf), 3);

    // A quarter inch at every edge of the landscape letter sheet. The form
    // pages (PSI and pit depth) carry a page rotation that shows them
    // upright: a reader sees them portrait, with the same margins.
    constexpr double kMargin = 18.0, kWidth = 792.0, kHeight = 612.0, kSlack = 0.5;
    for (int page = 1; page <= 3; ++page)
    {
        const std::string info = printtest::Run("pdfinfo -f " + std::to_string(page) + " -l " +
                                                std::to_string(page) + " '" + pdf + "'");
        const std::string::size_type rot = info.find("rot:");
        ASSERT_NE(rot, std::string::npos) << info;
        const int rotation = std::atoi(info.c_str() + rot + 4);
        EXPECT_EQ(rotation, page == 1 ? 0 : 90) << "page " << page;
        const bool upright = rotation == 90 || rotation == 270;
        const double width = upright ? kHeight : kWidth;
        const double height = upright ? kWidth : kHeight;
        const std::vector<Word> words = PageWords(pdf, page);
        ASSERT_FALSE(words.empty()) << "page " << page;
        for (const Word& word : words)
        {
            EXPECT_GE(word.xMin, kMargin - kSlack) << word.text << " on page " << page;
            EXPECT_GE(word.yMin, kMargin - kSlack) << word.text << " on page " << page;
            EXPECT_LE(word.xMax, width - kMargin + kSlack) << word.text << " on page " << page;
            EXPECT_LE(word.yMax, height - kMargin + kSlack) << word.text << " on page " << page;
        }
    }
    const std::vector<Word> graph = PageWords(pdf, 1);
    EXPECT_GE(FindWord(graph, "FAILS").yMin, kMargin);
    // The labels of the crack at the graph's right end stand centred on its
    // peak, one above the other, wherever that puts them.
    std::vector<double> centres;
    for (const char* label : {"Pos:", "Hgt:", "Ang:"})
    {
        // The right-most such label and the value after it on its line.
        const Word* found = nullptr;
        for (const Word& word : graph)
            if (word.text == label && (found == nullptr || word.xMin > found->xMin))
                found = &word;
        ASSERT_NE(found, nullptr) << label;
        const Word* value = nullptr;
        for (const Word& word : graph)
            if (std::abs(word.yMin - found->yMin) < 1 && word.xMin > found->xMin &&
                (value == nullptr || word.xMin < value->xMin))
                value = &word;
        ASSERT_NE(value, nullptr) << label;
        centres.push_back((found->xMin + value->xMax) / 2);
    }
    EXPECT_NEAR(centres[0], centres[1], 1.5);
    EXPECT_NEAR(centres[1], centres[2], 1.5);
}
