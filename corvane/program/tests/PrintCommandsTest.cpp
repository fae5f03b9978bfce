/*
 * Tests the print commands through the running program, with output sent to a file printer. Each
 * test fills an inspection and answers the print dialog through the frame's m_askPrint hook. It
 * then checks the PDF files written to the test folder: their page count and rotation read with
 * the pdfinfo tool, their pixels rendered with pdftoppm. It also checks the print log, message
 * boxes, the preview window and the print and page-setup dialogs. The fixture switches to the file
 * printer in SetUp and offers FillTwoPages for a two-page job.
 */
#include "program/tests/ProgramFixture.h"
#include "base/CommandOutput.h"
#include "print/ui/Printout.h"

#include "document/ApplicationPreferences.h"
#include "document/DataFolderRule.h"
#include "document/testing/DocumentTestSupport.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "graph/GraphCapture.h"
#include "graph/GraphPainter.h"
#include "graph/ui/GraphView.h"
#include "forms/records/QDMeasurement.h"
#include "print/FilePrinter.h"
#include "print/PrintInfo.h"
#include "print/PrintJob.h"
#include "print/PrinterSettings.h"
#include "print/ui/PageSetupDialog.h"
#include "print/ui/PrintDialog.h"
#include "resources/CommandIds.h"
#include "program/CorvaneView.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/choice.h>
#include <wx/prntbase.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace CommandIds;
namespace fs = std::filesystem;

namespace
{

// Reads the whole file as text. A missing file gives an empty string, because the failed stream
// copies nothing.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs pdfinfo through popen and parses the number after "Pages:". Returns -1 if the tool cannot
// be run or prints no such line.
int PdfPages(const fs::path& pdf)
{
    std::string command = "pdfinfo '";
    command.append(pdf.string()).append("'");
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    const auto at = out.find("Pages:");
    // 6 is the length of "Pages:", and atoi skips the padding that follows: "Pages:          2"
    // gives 2.
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// Searches the window tree depth-first and returns the first preview control bar found, or null.
wxPreviewControlBar* FindControlBar(wxWindow* window)
{
    if (auto* bar = dynamic_cast<wxPreviewControlBar*>(window))
        return bar;
    for (wxWindow* child : window->GetChildren())
        if (wxPreviewControlBar* bar = FindControlBar(child))
            return bar;
    return nullptr;
}

} // namespace

class PrintCommandsTest : public FilePrintingTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, and then printing is switched to the file printer.
        FilePrintingTest::SetUp();
        UseFilePrinter();
    }
    // A form filled and one measurement: the form and measurement pages.
    void FillTwoPages()
    {
        FillHeader();
        // A filled form gives the form page, and one measurement in the first list gives the
        // measurement page: 2 pages in all.
        Doc().m_PSIFormData.m_nFormFilled = 1;
        auto measurement = std::make_unique<CQDMeasurement>();
        Doc().m_QDMeasurementList1.AddMeasurement(std::move(measurement));
    }
};

TEST_F(PrintCommandsTest, PrintAsksThenWritesEveryPageAndLogsItsSteps)
{
    Start();
    // Logging is switched on so that the print steps are written to the log checked at the end.
    App().GetPreferences().m_bEnablePrintLogging = true;
    FillTwoPages();
    int asked = 0;
    // Replaces the print dialog. It must be called once, see a 2-page job set to landscape, and
    // return true to let the print go ahead.
    Frame().m_askPrint = [&](CPrintInfo& info)
    {
        ++asked;
        EXPECT_EQ(info.GetMaxPage(), 2u);
        EXPECT_EQ(info.m_devMode.dmOrientation, DMORIENT_LANDSCAPE);
        return true;
    };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    EXPECT_EQ(asked, 1);
    const std::vector<fs::path> files = Printed();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_EQ(PdfPages(files[0]), 2);
    // The form and measurement pages are drawn across the landscape sheet:
    // the saved file turns them for its viewers.
    const std::string pageInfo = CommandOutput("pdfinfo -f 1 -l 2 '" + files[0].string() + "'");
    EXPECT_NE(pageInfo.find("Page    1 rot:   90"), std::string::npos) << pageInfo;
    EXPECT_NE(pageInfo.find("Page    2 rot:   90"), std::string::npos) << pageInfo;
    // The printer's settings stay portrait for the next job.
    EXPECT_EQ(CMainFrame::GetPrinterSettings().GetPrinterDeviceDefaults().dmOrientation,
              DMORIENT_PORTRAIT);

    // The log is kept under the application path. These lines may appear in any order here; the
    // next test checks their order.
    const std::string log =
        ReadFile(App().GetApplicationPath().GetString() + std::string("Data/PrintLog.txt"));
    for (const char* line : {"Calling pGraphView->FilePrint(). CMainFrame::OnFilePrint",
                             "Calling CView::OnFilePrint(). CGraphView::FilePrint",
                             "Calling DrawPSIForm. CGraphView::OnPrint",
                             "Returned from pGraphView->FilePrint(). CMainFrame::OnFilePrint"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The main view prints as its graph view: every step goes to the graph
// view's job, with the view's own lines around them in the print log.
TEST_F(PrintCommandsTest, TheMainViewPrintsItsGraphViewsPagesAndLogsItsSteps)
{
    Start();
    App().GetPreferences().m_bEnablePrintLogging = true;
    FillTwoPages();
    CCorvaneView& view = *Frame().GetMainView();
    const fs::path log = App().GetApplicationPath().GetString() + std::string("Data/PrintLog.txt");
    // The log's size before the job, so only lines written by this job are searched.
    const size_t before = ReadFile(log).size();
    {
        CPrintJob job(view, Doc().GetTitle());
        CPrintInfo info;
        // The job starts from the printer defaults, as a print from the menu does.
        info.m_devMode = CMainFrame::GetPrinterSettings().GetPrinterDeviceDefaults();
        ASSERT_TRUE(job.Prepare(info));
        EXPECT_EQ(info.GetMaxPage(), 2u);
        CString error;
        ASSERT_TRUE(job.RenderPdf(info, CString::FromUtf8((m_folder / "view.pdf").string()), error))
            << error.ToUtf8();
    }
    EXPECT_EQ(PdfPages(m_folder / "view.pdf"), 2);
    const std::string written = ReadFile(log).substr(before);
    // Each line is searched from where the previous one was found, so the lines must appear in
    // this order.
    size_t at = 0;
    for (const char* line :
         {"Calling m_pGraphView->OnPreparePrinting. CCorvaneView::OnPreparePrinting",
          "Starting printing session. CGraphView::OnPreparePrinting",
          "Returned from m_pGraphView->OnPreparePrinting. CCorvaneView::OnPreparePrinting",
          "Calling CView::OnBeginPrinting. CGraphView::OnBeginPrinting",
          "Calling DrawPSIForm. CGraphView::OnPrint",
          "Calling CView::OnEndPrinting. CGraphView::OnEndPrinting",
          "m_pGraphView->OnEndPrinting returned. CCorvaneView::OnEndPrinting"})
    {
        const size_t found = written.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << written;
        at = found;
    }

    // Without a graph view that prints, the framework's own preparing.
    view.SetPrinting(nullptr, [&](const CString& line) { App().LogPrint(line); });
    const size_t again = ReadFile(log).size();
    CPrintInfo info;
    EXPECT_TRUE(view.OnPreparePrinting(info));
    const std::string plain = ReadFile(log).substr(again);
    const size_t calling = plain.find("Calling DoPreparePrinting. CCorvaneView::OnPreparePrinting");
    const size_t returned =
        plain.find("Returned from DoPreparePrinting. CCorvaneView::OnPreparePrinting");
    ASSERT_NE(calling, std::string::npos) << plain;
    ASSERT_NE(returned, std::string::npos) << plain;
    EXPECT_LT(calling, returned);
}

TEST_F(PrintCommandsTest, EachPrintToAFileHasANameOfItsOwnAndTheUserIsToldWhere)
{
    Start();
    FillHeader();
    Frame().m_askPrint = [](CPrintInfo&) { return true; };
    // An unsaved inspection prints under its serial number; again, the
    // first file stays and the second takes the next number.
    const std::string serial = Doc().m_strSerialNumber.GetString();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    // The second print of the same name keeps the first file and adds " (2)".
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    EXPECT_TRUE(fs::exists(m_folder / ("Inspection " + serial + ".pdf")));
    EXPECT_TRUE(fs::exists(m_folder / ("Inspection " + serial + " (2).pdf")));
    const std::vector<CString> texts = Boxes().Texts();
    ASSERT_FALSE(texts.empty());
    // The last message names the full path of the second file.
    EXPECT_NE(texts.back().Find((m_folder / ("Inspection " + serial + " (2).pdf")).c_str()), -1)
        << texts.back().GetString();

    // A saved inspection prints under its file's name.
    ASSERT_TRUE(SaveAs(DataDirectory() + "named.crv"));
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    EXPECT_TRUE(fs::exists(m_folder / "named.pdf"));
}

// Without a folder of its own the file printer writes into the data folder
// as it is at each print (never the folder the program started in): one
// changed in Preferences takes the next print, an empty one is the default
// folder, and one the rule refuses prints nothing.
TEST_F(PrintCommandsTest, SaveAsPdfWritesIntoTheDataFolderOfEachPrint)
{
    Start();
    FillHeader();
    // An empty file folder makes the file printer fall back to the data folder in effect at each
    // print.
    CMainFrame::GetPrinterSettings().SetFileFolder(CString());
    Frame().m_askPrint = [](CPrintInfo&) { return true; };
    const std::string name = "Inspection " + Doc().m_strSerialNumber.ToUtf8() + ".pdf";
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    EXPECT_TRUE(fs::exists(DataDirectory().ToUtf8() + name));

    const CString other = DataDirectory() + "Elsewhere/";
    // The folder does not exist yet; the print creates it.
    ASSERT_TRUE(ChangeDataFolder(other));
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    EXPECT_TRUE(fs::exists(other.ToUtf8() + name)) << "the folder is made for it";

    ASSERT_TRUE(ChangeDataFolder(""));
    const std::string defaultFolder = DataFolderRule::DefaultFolder().ToUtf8();
    // Removes any file left from earlier runs, so its presence afterwards proves this print wrote
    // it.
    fs::remove(defaultFolder + name);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    EXPECT_TRUE(fs::exists(defaultFolder + name));

    // A root folder a setting still holds from before is refused, with
    // what to do.
    Stop();
    WriteSetting("Preferences", "Data Directory", "/");
    Start();
    FillHeader();
    Frame().m_askPrint = [](CPrintInfo&) { return true; };
    Boxes().Clear();
    // The result is not asserted; the single refusal box and the missing file are what is checked.
    Frame().RunCommand(ID_FILE_PRINT);
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Last(), DataFolderRule::Refusal("/", "save PDF files"));
    EXPECT_FALSE(fs::exists("/" + name));
    // Puts the fixture's folder back for the file printer.
    CMainFrame::GetPrinterSettings().SetFileFolder(CString::FromUtf8(m_folder.string()));
}

namespace
{
// Pixels of the spiral's colours (green where the height holds, red where
// it changes) in `picture`: never the page's white, the background's black
// or the summary's black text.
int SpiralPixels(const CDib& picture)
{
    int found = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            const COLORREF pixel = picture.GetPixel(x, y);
            const int red = GetRValue(pixel), green = GetGValue(pixel), blue = GetBValue(pixel);
            // Counts strongly green or strongly red pixels: (0, 200, 0) counts, while white (255,
            // 255, 255) and black (0, 0, 0) do not.
            if ((green > 150 && red < 100 && blue < 100) || (red > 150 && green < 100 && blue < 100))
                ++found;
        }
    return found;
}

std::unique_ptr<CDib> FirstPageOf(const fs::path& pdf)
{
    const fs::path stem = pdf.parent_path() / "page";
    // Renders only page 1 at 100 dpi. With -singlefile, pdftoppm writes stem.png without a
    // page-number suffix.
    const std::string command =
        "pdftoppm -r 100 -png -singlefile -f 1 -l 1 '" + pdf.string() + "' '" + stem.string() + "'";
    // A failed render gives null, which the caller asserts against.
    if (std::system(command.c_str()) != 0)
        return nullptr;
    CString error;
    auto page = CImageFile::Load(CString::FromUtf8(stem.string() + ".png"), error);
    // The rendered picture is deleted once loaded, so each call starts fresh.
    fs::remove(stem.string() + ".png");
    return page;
}
} // namespace

// Display type 4 reaches paper and pictures through the program's own
// commands: the spiral rendered off screen, not an empty frame.
TEST_F(PrintCommandsTest, The3DDisplayIsPrintedAndCaptured)
{
    // The capture is a command of the Advanced menu.
    WriteSetting("Preferences", "AdvMP", "QEV604");
    Start();
    ASSERT_TRUE(Frame().IsAdvancedMenuShown());
    FillHeader();
    CAngularTrace& trace = Doc().m_InspectionTrace;
    // Allocates only an empty trace, so a trace that already has points keeps them.
    if (trace.GetCount() == 0)
    {
        ASSERT_TRUE(trace.Allocate(CAngularTrace::kDefaultCount));
    }
    doctest::FillTurns(trace, 0, 20);
    doctest::AddCrack(trace, 300, 2, 12, 200);
    // Selects the spiral display, the one whose colours SpiralPixels counts.
    Doc().m_nDisplayType = CGraphPainter::kSpiral;
    Frame().m_askPrint = [](CPrintInfo&) { return true; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    const std::vector<fs::path> files = Printed();
    ASSERT_EQ(files.size(), 1u);
    const auto page = FirstPageOf(files[0]);
    ASSERT_NE(page, nullptr);
    CString error;
    // The spiral lies in the graph's frame, the lower 60 % of the page.
    EXPECT_GT(SpiralPixels(*page), 200);
    // Saved for viewing; any error from the save is not checked.
    CImageFile::Save("printed-3d-page.png", *page, ImageFormat::Png, error);

    Boxes().Clear();
    ASSERT_TRUE(Frame().RunCommand(ID_CAPTURE_IN_METAFILE));
    const CString capture = Frame().GetCapturePath();
    // The capture command reports its file's path in a message.
    EXPECT_EQ(Boxes().Last(), "The display has been stored in " + capture + ".");
    const auto picture = CImageFile::Load(capture, error);
    ASSERT_NE(picture, nullptr) << error.ToUtf8();
    EXPECT_GT(SpiralPixels(*picture), 1000);
}

TEST_F(PrintCommandsTest, CancelledPrintDialogPrintsNothing)
{
    Start();
    FillHeader();
    // Returning false declines the dialog. The command is still handled, but nothing is written.
    Frame().m_askPrint = [](CPrintInfo&) { return false; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
    EXPECT_TRUE(Printed().empty());
}

TEST_F(PrintCommandsTest, FirstSavePrintsWithoutTheDialogWhenThePreferenceSaysSo)
{
    WriteSetting("Preferences", "Autoprint File On First Save", 1);
    Start();
    FillTwoPages();
    int asked = 0;
    // Returns true if it is ever called, so the print would still proceed. The count shows whether
    // the dialog was skipped.
    Frame().m_askPrint = [&](CPrintInfo&) { return ++asked > 0; };
    ASSERT_TRUE(SaveAs(DataDirectory() + "autoprint.crv"));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(PdfPages(Printed()[0]), 2);
}

TEST_F(PrintCommandsTest, NoPrintAtSaveWithoutThePreference)
{
    Start();
    FillTwoPages();
    ASSERT_TRUE(SaveAs(DataDirectory() + "quiet.crv"));
    EXPECT_TRUE(Printed().empty());
}

TEST_F(PrintCommandsTest, PreviewOpensAndPagesThrough)
{
    Start();
    FillTwoPages();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_PRINT_PREVIEW));
    wxFrame* preview = Frame().GetPrintPreviewFrame();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->IsShown());
    wxPreviewControlBar* bar = FindControlBar(preview);
    ASSERT_NE(bar, nullptr);
    wxPrintPreviewBase* pages = bar->GetPrintPreview();
    EXPECT_EQ(pages->GetMinPage(), 1);
    EXPECT_EQ(pages->GetMaxPage(), 2);
    EXPECT_EQ(pages->GetCurrentPage(), 1);
    // Processes pending events so the page box shows the current page.
    FlushWxEvents();
    // The page box shows the page at once.
    wxTextCtrl* pageBox = nullptr;
    // The last text control among the bar's children is taken as the page box.
    for (wxWindow* child : bar->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            pageBox = text;
    ASSERT_NE(pageBox, nullptr);
    EXPECT_EQ(pageBox->GetValue(), "1");
    ASSERT_TRUE(pages->SetCurrentPage(2));
    EXPECT_EQ(pages->GetCurrentPage(), 2);
    // The preview shows the turned pages upright: a portrait page in the
    // middle of the landscape sheet's picture, grey beside it.
    auto* printout = dynamic_cast<CPrintout*>(pages->GetPrintout());
    ASSERT_NE(printout, nullptr);
    // A bitmap in landscape proportions, on which page 1 is drawn.
    wxBitmap sheet(330, 255);
    ASSERT_TRUE(printout->RenderPage(sheet, 1));
    const wxImage picture = sheet.ConvertToImage();
    // Near both side edges the picture is grey (about 128), beside the upright page. At the top
    // middle it is white (255), which is the page itself.
    for (int x : {3, 326})
        EXPECT_NEAR(picture.GetRed(x, 127), 128, 2) << x;
    EXPECT_EQ(picture.GetRed(165, 2), 255);
    preview->SetSize(1100, 850);
    ShowAndSettle(preview);
    EXPECT_TRUE(SaveWindowScreenshot(preview, "print-preview.png"));
    preview->Close(true);
    FlushWxEvents();
    // Previewing writes no file.
    EXPECT_TRUE(Printed().empty());
}

// A main window whose graph view could not be made shows its placeholder:
// printing and the preview say that the inspection cannot be printed.
TEST_F(PrintCommandsTest, APlaceholderDisplayIsToldNotPrinted)
{
    // Makes the main view's graph view fail to be made at start-up. The hook is reset right after,
    // so later tests build views normally.
    CCorvaneView::s_graphViewCanBeMade = [] { return false; };
    Start();
    CCorvaneView::s_graphViewCanBeMade = nullptr;
    ASSERT_EQ(dynamic_cast<CGraphView*>(Frame().GetMainView()->GetGraphView()), nullptr);
    FillTwoPages();
    Frame().m_askPrint = [](CPrintInfo&) { return true; };
    // Each command must add exactly one message, and that message says the inspection cannot be
    // printed.
    for (const int command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
    {
        SCOPED_TRACE(command);
        const size_t before = Boxes().Count();
        Frame().RunCommand(command);
        ASSERT_EQ(Boxes().Count(), before + 1);
        EXPECT_NE(Boxes().Last().Find("cannot be printed"), -1) << Boxes().Last().ToUtf8();
    }
    EXPECT_TRUE(Printed().empty());
    // The preview command opened no preview frame.
    EXPECT_EQ(Frame().GetPrintPreviewFrame(), nullptr);
}

TEST_F(PrintCommandsTest, DialogsEditTheJobAndTheDefaults)
{
    Start();
    // Two printers: an ordinary one named "laser" and the file printer.
    std::vector<CPrinterInfo> printers(2);
    printers[0].m_strName = "laser";
    printers[1].m_strName = CFilePrinter::kName;
    printers[1].m_bFilePrinter = true;

    CPrintInfo info;
    info.SetMaxPage(3);
    info.m_devMode.m_strDeviceName = "laser";
    {
        CPrintDialog dialog(&Frame(), info, printers);
        // The dialog selects the printer whose name matches the job's device name.
        EXPECT_EQ(dialog.GetPrinterChoice()->GetSelection(), 0);
        dialog.GetPrinterChoice()->SetSelection(1);
        dialog.GetCopies()->SetValue(3);
        dialog.GetPageRange()->SetValue(true);
        // The range is entered backwards (3 to 2). It is kept as 2 to 3, as the checks below
        // expect.
        dialog.GetFromPage()->SetValue(3);
        dialog.GetToPage()->SetValue(2);
        ASSERT_TRUE(dialog.TransferDataFromWindow());
    }
    EXPECT_EQ(info.m_devMode.m_strDeviceName, CFilePrinter::kName);
    EXPECT_EQ(info.m_devMode.dmCopies, 3);
    EXPECT_EQ(info.GetFromPage(), 2u);
    EXPECT_EQ(info.GetToPage(), 3u);

    CDevMode mode;
    mode.m_strDeviceName = "laser";
    CPageSetupDialog setup(&Frame(), mode, printers);
    // Paper index 2 in the list stands for A4, as the check below expects. The device name is kept
    // from the mode passed in.
    setup.GetPaperChoice()->SetSelection(2);
    setup.GetLandscape()->SetValue(true);
    ASSERT_TRUE(setup.TransferDataFromWindow());
    EXPECT_EQ(setup.GetDevMode().dmPaperSize, DMPAPER_A4);
    EXPECT_TRUE(setup.GetDevMode().IsLandscape());
    EXPECT_EQ(setup.GetDevMode().m_strDeviceName, "laser");
}
