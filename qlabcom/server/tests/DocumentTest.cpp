#include "server/testing/ServerTestSupport.h"

#include "base/testing/FileSizeLimit.h"
#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/Cutline.h"
#include "objects/GrpObj.h"
#include "objects/PicturePrinting.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"
#include "printing/TlPaper.h"
#include "printing/TlPrinterInfo.h"
#include "registry/WinApp.h"
#include "server/AppSettings.h"
#include "server/HiddenMessageBoxes.h"
#include "server/TlDocDispatch.h"
#include "server/UndoHistory.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>

using namespace servertest;

namespace
{
class Document : public ServerTest
{
protected:
    void SetUp() override
    {
        Build(m_doc, kTwoLineLabel);
        ASSERT_TRUE(m_doc.OnSaveDocument(Path("label.lbl").c_str()));
        ASSERT_TRUE(m_doc.Close());
    }
    void AttachFilePrinter()
    {
        CTlPrinterInfo* printer = GetPrinterList().FindPrinter("Save as PDF", 0);
        ASSERT_NE(printer, nullptr);
        m_doc.GetCurrentPage().m_sheet.SetPrinter(printer);
    }
    static std::string PdfInfo(const std::string& path, const std::string& options = "")
    {
        std::string out;
        if (FILE* pipe = popen(("pdfinfo " + options + " '" + path + "' 2>&1").c_str(), "r"))
        {
            char buffer[512];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }
    static int Pages(const std::string& path)
    {
        const std::string info = PdfInfo(path);
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    void WriteBmp(const std::string& path)
    {
        // One black pixel: file and info headers, two colours, one row.
        std::vector<BYTE> bmp(62 + 4, 0);
        bmp[0] = 'B';
        bmp[1] = 'M';
        bmp[2] = 66;
        bmp[10] = 62;
        bmp[14] = 40;
        bmp[18] = 1; // width
        bmp[22] = 1; // height
        bmp[26] = 1; // planes
        bmp[28] = 1; // bits a pixel
        bmp[58] = bmp[59] = bmp[60] = 255;
        WriteFile(path, bmp);
    }

    CTlDoc m_doc;
};
} // namespace

TEST_F(Document, TextLinesAreFoundByTheTextsTheFileHolds)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    EXPECT_EQ(m_doc.GetTextCount(), 2);
    EXPECT_EQ(m_doc.GetTextIndex("TextLine2"), 1);
    EXPECT_EQ(m_doc.GetTextIndex("Nothing"), -1);
    ASSERT_TRUE(m_doc.SetText(1, "Cylinder 42"));
    CString text;
    ASSERT_TRUE(m_doc.GetText(1, text));
    EXPECT_STREQ(text.GetString(), "Cylinder 42");
    // The index keeps the texts as the file held them.
    EXPECT_EQ(m_doc.GetTextIndex("TextLine2"), 1);
    EXPECT_FALSE(m_doc.GetText(2, text));
    EXPECT_FALSE(m_doc.GetText(-1, text));
}

// The automation reads a line as the text object reads it: a text held in
// the line by its own text (never a NUL byte), a prompt as nothing; and
// finds the line by that text.
TEST_F(Document, ALineIsReadAndFoundByTheTextItShows)
{
    {
        CTlDoc document;
        auto text = std::make_unique<CTextObj>();
        text->m_rect = CRect(0, 0, 6000, 2000);
        ASSERT_TRUE(text->SetPlainText("Serial\r\nNo. "));
        text->SetSelection(text->m_nCharCount, text->m_nCharCount);
        auto inner = std::make_unique<CTextObj>();
        inner->m_rect = CRect(0, 0, 900, 300);
        ASSERT_TRUE(inner->SetPlainText("Cyl 42"));
        ASSERT_TRUE(text->InsertChar(0, std::move(inner)));
        auto prompt = std::make_unique<CTextObj>();
        prompt->m_rect = CRect(0, 2000, 6000, 3000);
        ASSERT_TRUE(prompt->SetPlainText("Type here"));
        prompt->m_bPrompt = 1;
        document.GetCurrentPage().m_objects.AddTail(text.release());
        document.GetCurrentPage().m_objects.AddTail(prompt.release());
        ASSERT_TRUE(document.OnSaveDocument(Path("held.lbl").c_str()));
    }
    CTlDocDispatch dispatch(m_doc);
    std::vector<COleVariant> results;
    ASSERT_EQ(
        dispatch.Invoke(CTlDocDispatch::idOpen, {COleVariant(Path("held.lbl").c_str())}, results),
        S_OK);
    ASSERT_TRUE(results.at(0).GetBool());
    const struct
    {
        LONG line;
        const char* text;
    } lines[] = {{0, "Serial"}, {1, "No. Cyl 42"}, {2, ""}};
    for (const auto& line : lines)
    {
        ASSERT_EQ(dispatch.Invoke(CTlDocDispatch::idGetText, {COleVariant(line.line)}, results),
                  S_OK);
        ASSERT_TRUE(results.at(0).GetBool()) << line.line;
        const CString got = results.at(1).GetString();
        EXPECT_STREQ(got.GetString(), line.text) << line.line;
        EXPECT_EQ(got.Find('\0'), -1) << line.line;
    }
    ASSERT_EQ(dispatch.Invoke(CTlDocDispatch::idGetTextIndex, {COleVariant("No. Cyl 42")}, results),
              S_OK);
    EXPECT_EQ(results.at(0).GetLong(), 1);
    ASSERT_EQ(dispatch.Invoke(CTlDocDispatch::idGetTextIndex, {COleVariant("Type here")}, results),
              S_OK);
    EXPECT_EQ(results.at(0).GetLong(), -1);
}

TEST_F(Document, LinesOfAGroupCountInDocumentOrder)
{
    CTlDoc document;
    auto group = std::make_unique<CGrpObj>();
    auto inner = std::make_unique<CTextObj>();
    inner->SetPlainText("Inside\r\nSecond");
    group->m_members.AddTail(inner.release());
    auto after = std::make_unique<CTextObj>();
    after->SetPlainText("After");
    document.GetCurrentPage().m_objects.AddTail(group.release());
    document.GetCurrentPage().m_objects.AddTail(after.release());
    EXPECT_EQ(document.GetTextCount(), 3);
    CString text;
    ASSERT_TRUE(document.GetText(1, text));
    EXPECT_STREQ(text.GetString(), "Second");
    ASSERT_TRUE(document.GetText(2, text));
    EXPECT_STREQ(text.GetString(), "After");
}

TEST_F(Document, MissingLinesPicturesAndPrintersReportFailure)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    // Each of these answered success before while changing nothing.
    EXPECT_FALSE(m_doc.SetText(5, "nowhere"));
    EXPECT_FALSE(m_doc.GetLastError().IsEmpty());
    EXPECT_FALSE(m_doc.SetText(-1, "nowhere"));
    WriteBmp(Path("picture.bmp"));
    EXPECT_FALSE(m_doc.ReplaceImageFile(0, Path("missing.bmp").c_str(), 0));
    EXPECT_FALSE(m_doc.ReplaceImageFile(7, Path("picture.bmp").c_str(), 0));
    EXPECT_TRUE(m_doc.ReplaceImageFile(1, Path("picture.bmp").c_str(), 0));
    auto* bitmap = dynamic_cast<CBitmapObj*>(m_doc.GetCurrentPage().m_objects.GetAt(4));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetPicture().size(), 66u);
    // A file that is no picture is refused too.
    WriteFile(Path("text.bmp"), {'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(m_doc.ReplaceImageFile(0, Path("text.bmp").c_str(), 0));
    EXPECT_TRUE(m_doc.SetBarcodeData(0, "7654321"));
    EXPECT_FALSE(m_doc.SetBarcodeData(1, "7654321"));
    // No printer: nothing printed, and the call says so.
    m_doc.GetCurrentPage().m_sheet.SetPrinter(nullptr);
    EXPECT_FALSE(m_doc.DoPrint(0x10000000, "Corvane,1"));
    EXPECT_NE(std::string(m_doc.GetLastError().GetString()).find("printer"), std::string::npos);
}

TEST_F(Document, OpenTakesAPrinterOptionAndDoesNotReloadTheSameFile)
{
    const std::string argument = Path("label.lbl") + "  /D \"ShopLabels\"";
    ASSERT_TRUE(m_doc.Open(argument.c_str())) << m_doc.GetLastError().GetString();
    EXPECT_EQ(m_doc.GetPathName(), CString(Path("label.lbl").c_str()));
    const CLayoutSheet& sheet = m_doc.GetCurrentPage().m_sheet;
    EXPECT_EQ(sheet.GetPrinterName(), CString("ShopLabels"));
    EXPECT_EQ(m_doc.GetSheetSize(10001).GetLong(), ('O' << 8) | '0');
    EXPECT_EQ(m_doc.GetSheetSize(10002).GetString(), CString("ShopLabels"));

    ASSERT_TRUE(m_doc.SetText(0, "kept"));
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    CString text;
    ASSERT_TRUE(m_doc.GetText(0, text));
    EXPECT_STREQ(text.GetString(), "kept");

    // A printer the list does not know changes nothing; "//" is path.
    ASSERT_TRUE(m_doc.Open((Path("label.lbl") + " /DNoSuchPrinter").c_str()));
    EXPECT_EQ(sheet.GetPrinterName(), CString("ShopLabels"));
    EXPECT_FALSE(m_doc.Open("  /Dx"));
    EXPECT_FALSE(m_doc.Open((m_folder + "//nothing.lbl").c_str()));
}

TEST_F(Document, OpenTellsApartFilesWhoseNamesDifferOnlyInCase)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    ASSERT_TRUE(m_doc.SetText(0, "upper"));
    ASSERT_TRUE(m_doc.OnSaveDocument(Path("A.lbl").c_str()));
    ASSERT_TRUE(m_doc.SetText(0, "lower"));
    ASSERT_TRUE(m_doc.OnSaveDocument(Path("a.lbl").c_str()));
    ASSERT_TRUE(m_doc.Close());

    CString text;
    ASSERT_TRUE(m_doc.Open(Path("A.lbl").c_str()));
    ASSERT_TRUE(m_doc.GetText(0, text));
    EXPECT_STREQ(text.GetString(), "upper");
    ASSERT_TRUE(m_doc.Open(Path("a.lbl").c_str()));
    EXPECT_EQ(m_doc.GetPathName(), CString(Path("a.lbl").c_str()));
    ASSERT_TRUE(m_doc.GetText(0, text));
    EXPECT_STREQ(text.GetString(), "lower");
}

TEST_F(Document, TheSheetsMediaNameFollowsTheMeasuringUnit)
{
    ASSERT_TRUE(m_doc.Open((Path("label.lbl") + " /DShopLabels").c_str()));
    const int before = MeasuringUnit();
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved != nullptr ? saved : "";
    MeasuringUnit() = 0;
    const CString metric = m_doc.GetSheetSize(10099).GetString();
    MeasuringUnit() = 1;
    const CString inches = m_doc.GetSheetSize(10099).GetString();
    EXPECT_FALSE(metric.IsEmpty());
    EXPECT_FALSE(inches.IsEmpty());
    EXPECT_NE(metric, inches);
    // Unit 2 is the locale's: inches in the U.S., millimetres elsewhere.
    MeasuringUnit() = 2;
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(m_doc.GetSheetSize(10099).GetString(), inches);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(m_doc.GetSheetSize(10099).GetString(), metric);
    if (saved != nullptr)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    MeasuringUnit() = before;
}

TEST_F(Document, SheetSizeCodes)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    // Left and right across the feed, top and bottom along it.
    m_doc.GetCurrentPage().m_sheet.m_margins = CRect(10, 20, 30, 40);
    EXPECT_EQ(m_doc.GetSheetSize(10000).GetLong(), 0x420);
    // The file printer, the current one, is no family printer.
    EXPECT_EQ(m_doc.GetSheetSize(10001).GetLong(), 0);
    EXPECT_EQ(m_doc.GetSheetSize(10002).GetString(), CString("Save as PDF"));
    EXPECT_EQ(m_doc.GetSheetSize(10005).GetLong(), 720 - 10 - 30);
    EXPECT_EQ(m_doc.GetSheetSize(10006).GetLong(), 2880 - 20 - 40);
    EXPECT_EQ(m_doc.GetSheetSize(10007).GetLong(), 1);
    EXPECT_EQ(m_doc.GetSheetSize(10009).GetLong(), 1);
    EXPECT_EQ(m_doc.GetSheetSize(10013).GetLong(), 40);
    EXPECT_EQ(m_doc.GetSheetSize(10014).GetLong(), 0);
}

namespace
{
// Notes, each time the label is drawn, whether a picture drawn there now
// could be resampled for the printer.
class ResamplingSpy : public CRectObj
{
public:
    explicit ResamplingSpy(std::vector<bool>& seen) : m_seen(seen) {}
    void Draw(CDC* dc, UINT flags) override
    {
        m_seen.push_back(pictureprinting::PrinterPermitsResampling());
        CRectObj::Draw(dc, flags);
    }

private:
    std::vector<bool>& m_seen;
};
} // namespace

TEST_F(Document, PicturesAreResampledOnlyForAPrinterThatPermitsIt)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    std::vector<bool> seen;
    auto spy = std::make_unique<ResamplingSpy>(seen);
    spy->m_rect = CRect(10, 10, 200, 200);
    m_doc.GetCurrentPage().m_objects.AddTail(spy.release());
    const struct
    {
        const char* printer;
        bool permits;
    } cases[] = {{"ShopLabels", false}, {"Save as PDF", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.printer);
        CTlPrinterInfo* printer = GetPrinterList().FindPrinter(c.printer, 0);
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->PermitsPictureResampling(), c.permits);
        m_doc.GetCurrentPage().m_sheet.SetPrinter(printer);
        seen.clear();
        ASSERT_TRUE(m_doc.DoPrint(0, "Pictures,1")) << m_doc.GetLastError().GetString();
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(),
                                [&](bool permits) { return permits == c.permits; }));
        // Outside the print the hook is as it was.
        EXPECT_FALSE(pictureprinting::ResamplingPermission());
    }
}

// Labels print on label printers and on the file printer; an ordinary
// queue prints nothing, and the call says why.
TEST_F(Document, PrintsOnlyOnALabelPrinterOrTheFilePrinter)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    const struct
    {
        const char* printer;
        bool prints;
    } cases[] = {{"Office", false}, {"ShopLabels", true}, {"Save as PDF", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.printer);
        CTlPrinterInfo* printer = GetPrinterList().FindPrinter(c.printer, 0);
        ASSERT_NE(printer, nullptr);
        m_doc.GetCurrentPage().m_sheet.SetPrinter(printer);
        m_spooler.submitted.clear();
        const std::string file = Path(std::string("Queue ") + c.printer + " 0000000.pdf");
        const CString job = CString("Queue ") + c.printer + ",1";
        EXPECT_EQ(m_doc.DoPrint(0, job) != FALSE, c.prints) << m_doc.GetLastError().GetString();
        const bool printed = !m_spooler.submitted.empty() || std::filesystem::exists(file);
        EXPECT_EQ(printed, c.prints);
        if (!c.prints)
        {
            EXPECT_NE(m_doc.GetLastError().Find("\"Office\" is not a label printer"), -1)
                << m_doc.GetLastError().GetString();
            EXPECT_FALSE(m_doc.GetPrintJob().IsOpen());
        }
    }
}

TEST_F(Document, PrintsCopiesUnderTheJobNameIntoTheFilePrinter)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    AttachFilePrinter();
    ASSERT_TRUE(m_doc.DoPrint(0x10010000, "Corvane Hydro Label,3"))
        << m_doc.GetLastError().GetString();
    EXPECT_EQ(Pages(Path("Corvane Hydro Label 0000000.pdf")), 3);
    const std::string info = PdfInfo(Path("Corvane Hydro Label 0000000.pdf"));
    // 2880 x 720 units: 4 x 1 inch
    EXPECT_NE(info.find("288 x 72 pts"), std::string::npos) << info;

    // Without a name the job takes the main window's title (the
    // application's and the label's); copies 0 print one.
    ASSERT_TRUE(m_doc.DoPrint(0, ",0"));
    EXPECT_EQ(Pages(Path("Tagkit - label.lbl 0000000.pdf")), 1);

    // Bit 0x40000000 keeps the job open for the next label.
    ASSERT_TRUE(m_doc.DoPrint(0x40000000, "Batch,1"));
    EXPECT_TRUE(m_doc.GetPrintJob().IsOpen());
    ASSERT_TRUE(m_doc.DoPrint(0, "Batch,1"));
    EXPECT_FALSE(m_doc.GetPrintJob().IsOpen());
    EXPECT_EQ(Pages(Path("Batch 0000000.pdf")), 2);
}

// The client's job name reaches the spooler whole; the file printer cuts a
// name too long for a file at a whole character and keeps the serial.
TEST_F(Document, TheJobNameIsPassedUncut)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    m_doc.GetCurrentPage().m_sheet.SetPrinter(GetPrinterList().FindPrinter("ShopLabels", 0));
    const CString name("Corvane Hydro Label for the shop's second station");
    ASSERT_TRUE(m_doc.DoPrint(0, name + ",1")) << m_doc.GetLastError().GetString();
    EXPECT_EQ(m_doc.GetPrintJob().GetTitle(), name);
    EXPECT_TRUE(std::filesystem::exists(Path(name.GetString()) + ".pdf"));

    AttachFilePrinter();
    ASSERT_TRUE(m_doc.DoPrint(0, name + ",1")) << m_doc.GetLastError().GetString();
    EXPECT_TRUE(std::filesystem::exists(Path(name.GetString()) + " 0000000.pdf"));

    // 150 two-byte letters are 300 bytes in a file name: the name keeps
    // what fits whole with " 0000000", a number and ".pdf".
    const CString accented(std::string(150, '\xe9').c_str());
    ASSERT_TRUE(m_doc.DoPrint(0, accented + ",1")) << m_doc.GetLastError().GetString();
    EXPECT_EQ(m_doc.GetPrintJob().GetTitle(), accented);
    const std::string kept = CString(std::string(118, '\xe9').c_str()).ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/" + kept + " 0000000.pdf"))
        << m_doc.GetPrintJob().GetLastOutput().ToUtf8();
}

TEST_F(Document, CutPiecesPrintAsPagesOfTheirOwn)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    AttachFilePrinter();
    // Cuts at 1 and 3 inches of a 4-inch label (one outside it is ignored).
    CCutline& cuts = m_doc.GetCurrentPage().m_cuts;
    cuts.m_userCuts.Add(2160);
    cuts.m_userCuts.Add(720);
    cuts.m_userCuts.Add(9000);
    ASSERT_TRUE(m_doc.DoPrint(0, "Pieces,2")) << m_doc.GetLastError().GetString();
    EXPECT_EQ(Pages(Path("Pieces 0000000.pdf")), 6);
    const std::string sizes = PdfInfo(Path("Pieces 0000000.pdf"), "-f 1 -l 3");
    EXPECT_NE(sizes.find("Page    1 size:  72 x 72 pts"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page    2 size:  144 x 72 pts"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page    3 size:  72 x 72 pts"), std::string::npos) << sizes;
    // The last piece was the last page the printer was told of.
    const CTlPrinterInfo* printer = m_doc.GetCurrentPage().m_sheet.GetPrinter();
    EXPECT_EQ(printer->GetPiecePosition(), 3);
}

TEST_F(Document, AnOpenJobTakesANewPageSizeWithoutANewDocument)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    AttachFilePrinter();
    ASSERT_TRUE(m_doc.DoPrint(0x40000000, "Sizes,1"));
    CLayoutSheet& sheet = m_doc.GetCurrentPage().m_sheet;
    sheet.m_margins.right += 360; // half an inch narrower (across the feed)
    ASSERT_TRUE(m_doc.DoPrint(0, "Sizes,1"));
    EXPECT_EQ(Pages(Path("Sizes 0000000.pdf")), 2);
    const std::string sizes = PdfInfo(Path("Sizes 0000000.pdf"), "-f 1 -l 2");
    EXPECT_NE(sizes.find("Page    1 size:  288 x 72 pts"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page    2 size:  288 x 36 pts"), std::string::npos) << sizes;
}

TEST_F(Document, ATapeLabelLongerThanThePrinterMakesIsRefusedNeverCut)
{
    // A 24 mm tape label whose last line ends 200 mm along: the tape
    // printer's own tapes are at most 150 mm, and its queue says nothing
    // of longer ones. The lines lie inside the tape's margins, so the
    // label takes the tape.
    CTlDoc doc;
    Build(doc, "label 684 2880\n"
               "text 300 100 2820 240 110 TextLine1\n"
               "text 5000 100 5669 240 110 TextLine2\n");
    ASSERT_TRUE(doc.OnSaveDocument(Path("long.lbl").c_str()));
    ASSERT_TRUE(doc.Open((Path("long.lbl") + " /DTapeWriter").c_str()));
    ASSERT_TRUE(doc.GetCurrentPage().m_sheet.IsContinuous());
    EXPECT_FALSE(doc.DoPrint(0, "Long,1"));
    // 5669 units and the lead before the first line (300 less the tape's
    // 113-unit margin), kept after the last one on a plain label.
    EXPECT_NE(doc.GetLastError().Find("206.6 mm long"), -1) << doc.GetLastError().GetString();
    EXPECT_TRUE(m_spooler.submitted.empty());
    ASSERT_TRUE(doc.Close());

    // Its queue takes custom lengths up to 1 m: the label prints whole.
    CCupsCapabilities queue;
    queue.m_bKnown = true;
    queue.m_nColor = 0;
    queue.minWidth = 35;
    queue.minLength = 250;
    queue.maxWidth = 360;
    queue.maxLength = 10000;
    m_spooler.capabilities["TapeWriter"] = queue;
    // The printers are asked again, by a document that holds none of the
    // objects the list let go.
    GetPrinterList().RemoveAll();
    CTlDoc whole;
    ASSERT_TRUE(whole.Open((Path("long.lbl") + " /DTapeWriter").c_str()));
    ASSERT_TRUE(whole.DoPrint(0, "Long,1")) << whole.GetLastError().GetString();
    ASSERT_EQ(m_spooler.submitted.size(), 1u);
    const std::string info = PdfInfo(Path("Long.pdf"));
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    // The page runs past the last line's end (5669 / 10 points).
    EXPECT_GE(std::atof(info.c_str() + at + 10), 566.9) << info;
}

TEST_F(Document, LabelPrintersDrawThroughAPictureUnlessItIsTooLarge)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    ASSERT_TRUE(m_doc.Open((Path("label.lbl") + " /DShopLabels").c_str()));
    // This driver asks for direct drawing by default.
    ASSERT_TRUE(m_doc.DoPrint(0, "Direct,1"));
    EXPECT_TRUE(m_doc.GetPrintJob().DrewDirectly());
    app.WriteProfileInt("Settings\\Print", "DirectPrint", 0);
    ASSERT_TRUE(m_doc.DoPrint(0, "Picture,1")) << m_doc.GetLastError().GetString();
    EXPECT_FALSE(m_doc.GetPrintJob().DrewDirectly());
    EXPECT_EQ(Pages(Path("Picture.pdf")), 1);
    // A page of more pixels than "MaxMemorySize" is never drawn off screen.
    app.WriteProfileInt("Settings\\Print", "MaxMemorySize", 1000);
    ASSERT_TRUE(m_doc.DoPrint(0, "Large,1"));
    EXPECT_TRUE(m_doc.GetPrintJob().DrewDirectly());
}

TEST_F(Document, ALabelPrinterJobGoesToItsQueue)
{
    ASSERT_TRUE(m_doc.Open((Path("label.lbl") + " /DShopLabels").c_str()));
    ASSERT_TRUE(m_doc.DoPrint(0x10000000, "Corvane,1")) << m_doc.GetLastError().GetString();
    ASSERT_EQ(m_spooler.submitted.size(), 1u);
    EXPECT_EQ(m_spooler.submitted[0], CString("ShopLabels"));
    EXPECT_EQ(Pages(Path("Corvane.pdf")), 1);
}

TEST_F(Document, ALabelPrinterPageHoldsEveryLineWhole)
{
    // Two lines well inside the label's margins, printed on the family
    // printer whose current paper is a die-cut label with printing offsets
    // of its own: the page handed to the queue starts at the label area's
    // corner, so neither line loses its top or its start to the offsets.
    CTlDoc label;
    Build(label, "label 720 2880\n"
                 "text 200 100 2600 240 110 TextLine1\n"
                 "text 200 260 2600 400 110 TextLine2\n");
    ASSERT_TRUE(label.OnSaveDocument(Path("inside.lbl").c_str()));
    ASSERT_TRUE(label.Close());
    ASSERT_TRUE(m_doc.Open((Path("inside.lbl") + " /DShopLabels").c_str()));
    const CTlPrinterInfo* printer = m_doc.GetCurrentPage().m_sheet.GetPrinter();
    ASSERT_NE(printer, nullptr);
    ASSERT_NE(printer->GetCurrentPaper(), nullptr);
    ASSERT_TRUE(printer->GetCurrentPaper()->mediaFlags & TlPaper::kDieCut);
    ASSERT_NE(printer->GetPrintingOffsets(), CPoint(0, 0));
    ASSERT_TRUE(m_doc.DoPrint(0, "Tape,1")) << m_doc.GetLastError().GetString();

    FILE* pipe = popen(("pdftotext -bbox '" + Path("Tape.pdf") + "' - 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string xml;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        xml += buffer;
    pclose(pipe);
    std::istringstream lines(xml);
    std::string line;
    double width = 0, height = 0;
    int words = 0;
    while (std::getline(lines, line))
    {
        double a = 0, b = 0, c = 0, d = 0;
        char text[256] = {};
        if (std::sscanf(line.c_str(), " <page width=\"%lf\" height=\"%lf\"", &a, &b) == 2)
        {
            width = a;
            height = b;
        }
        else if (std::sscanf(line.c_str(),
                             " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]",
                             &a, &b, &c, &d, text) == 5)
        {
            ++words;
            EXPECT_TRUE(a >= 0 && b >= 0 && c <= width && d <= height)
                << text << " (" << a << " " << b << " " << c << " " << d << ") off the page of "
                << width << " x " << height;
        }
    }
    EXPECT_EQ(words, 2) << xml;
}

TEST_F(Document, AHiddenServerAnswersItsBoxesAndTheCallFails)
{
    std::vector<CString> log;
    CHiddenMessageBoxes boxes([&log](const CString& line) { log.push_back(line); });
    CTlDocDispatch dispatch(m_doc);
    dispatch.SetHiddenMessageBoxes(&boxes);
    std::vector<COleVariant> results;
    const std::string open = Path("label.lbl") + " /DShopLabels";
    ASSERT_EQ(dispatch.Invoke(CTlDocDispatch::idOpen, {COleVariant(open.c_str())}, results), S_OK);
    ASSERT_TRUE(results.at(0).GetBool());

    // The spooler refuses the job: the box that says so is answered at
    // once, logged, and the call fails with its text.
    m_spooler.refuse = true;
    EXPECT_EQ(dispatch.Invoke(CTlDocDispatch::idDoPrint,
                              {COleVariant(LONG{0x10000000}), COleVariant("Corvane,1")}, results),
              E_FAIL);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(std::string(log[0].GetString()).find("dcPrint.EndDoc - ("), std::string::npos)
        << log[0].GetString();
    EXPECT_NE(std::string(log[0].GetString()).find("does not accept"), std::string::npos);
    // The caller is handed the reason alone, without the box's step.
    EXPECT_EQ(std::string(m_doc.GetLastError().GetString()).find("dcPrint.EndDoc"),
              std::string::npos)
        << m_doc.GetLastError().GetString();
    EXPECT_NE(std::string(m_doc.GetLastError().GetString()).find("does not accept"),
              std::string::npos);
    EXPECT_FALSE(m_doc.GetPrintJob().IsOpen());

    // The box belongs to that call alone; the next print goes through.
    m_spooler.refuse = false;
    EXPECT_EQ(dispatch.Invoke(CTlDocDispatch::idDoPrint,
                              {COleVariant(LONG{0x10000000}), COleVariant("Corvane,1")}, results),
              S_OK);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(m_spooler.submitted.size(), 1u);
}

// A label printer whose capabilities library is missing, or is no such
// library, prints nothing: the hidden server's call fails with the reason,
// and its log keeps it.
TEST_F(Document, ALabelPrinterWithoutItsLibraryPrintsNothingAndTheClientIsTold)
{
    for (const char* folder : {TLDEVCAP_NOENTRY_FOLDER, "/nonexistent-corvane-libraries"})
    {
        SCOPED_TRACE(folder);
        PrinterDiscovery::SetLibraryFolder(folder);
        GetPrinterList().RemoveAll();
        std::vector<CString> log;
        CHiddenMessageBoxes boxes([&log](const CString& line) { log.push_back(line); });
        CTlDoc doc;
        CTlDocDispatch dispatch(doc);
        dispatch.SetHiddenMessageBoxes(&boxes);
        std::vector<COleVariant> results;
        const std::string open = Path("label.lbl") + " /DShopLabels";
        ASSERT_EQ(dispatch.Invoke(CTlDocDispatch::idOpen, {COleVariant(open.c_str())}, results),
                  S_OK);
        ASSERT_TRUE(results.at(0).GetBool());
        const CTlPrinterInfo* printer = doc.GetCurrentPage().m_sheet.GetPrinter();
        ASSERT_NE(printer, nullptr);
        ASSERT_FALSE(printer->GetLibraryProblem().IsEmpty());
        EXPECT_EQ(dispatch.Invoke(CTlDocDispatch::idDoPrint,
                                  {COleVariant(LONG{0x10000000}), COleVariant("Corvane,1")},
                                  results),
                  E_FAIL);
        EXPECT_EQ(doc.GetLastError(), printer->GetLibraryProblem());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].Find("libtldevcap.so"), -1) << log[0].GetString();
        EXPECT_TRUE(m_spooler.submitted.empty());
    }
    PrinterDiscovery::SetLibraryFolder(TLDEVCAP_FOLDER);
}

// A family label printer whose queue prints colour is handed the colour
// choice of each print call; a queue without colour is handed none.
TEST_F(Document, TheColourOptionGoesWithTheJob)
{
    CCupsCapabilities colour;
    colour.m_bKnown = true;
    colour.m_nColor = 1;
    m_spooler.capabilities["ShopLabels"] = colour;
    ASSERT_TRUE(m_doc.Open((Path("label.lbl") + " /DShopLabels").c_str()));
    const CTlPrinterInfo* printer = m_doc.GetCurrentPage().m_sheet.GetPrinter();
    ASSERT_NE(printer->GetSupportedOptions() & CTlPrinterInfo::kOptionColour, 0u);
    ASSERT_TRUE(m_doc.DoPrint(0x10000000 | CTlPrinterInfo::kOptionColour, "Colour,1"));
    ASSERT_TRUE(m_doc.DoPrint(0x10000000, "Mono,1"));
    ASSERT_EQ(m_spooler.devModes.size(), 2u);
    EXPECT_EQ(m_spooler.devModes[0].dmColor, DMCOLOR_COLOR);
    EXPECT_EQ(m_spooler.devModes[1].dmColor, DMCOLOR_MONOCHROME);

    // The tape printer's queue says nothing of colour.
    ASSERT_TRUE(m_doc.Open((Path("label.lbl") + " /DTapeWriter").c_str()));
    ASSERT_EQ(m_doc.GetCurrentPage().m_sheet.GetPrinter()->GetSupportedOptions() &
                  CTlPrinterInfo::kOptionColour,
              0u);
    ASSERT_TRUE(m_doc.DoPrint(0x10000000 | CTlPrinterInfo::kOptionColour, "Plain,1"))
        << m_doc.GetLastError().GetString();
    ASSERT_EQ(m_spooler.devModes.size(), 3u);
    EXPECT_EQ(m_spooler.devModes[2].dmColor, 0);
}

namespace
{
// The colour mode of the newest job on `queue` as the CUPS server holds it;
// empty when it holds none.
std::string NewestJobColourMode(const char* queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    if (newest == 0)
        return std::string();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(newest);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "print-color-mode");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string mode;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "print-color-mode", IPP_TAG_ZERO))
        mode = ippGetString(attribute, 0, nullptr);
    ippDelete(response);
    return mode;
}
} // namespace

// Runs when scripts/test has started the private CUPS server, whose queue
// "corvane-tapeline-colour" is a family label printer that prints colour.
TEST_F(Document, TheColourChoiceReachesTheCupsJob)
{
    const char* server = std::getenv("CORVANE_TEST_CUPS_SERVER");
    if (server == nullptr)
        GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    ::setenv("CUPS_SERVER", server, 1);
    cupsSetServer(server);
    SetSpooler(nullptr);
    GetPrinterList().RemoveAll();
    // A document that holds none of the printer objects the list let go.
    {
        CTlDoc doc;
        constexpr const char* kQueue = "corvane-tapeline-colour";
        ASSERT_TRUE(doc.Open((Path("label.lbl") + " /D" + kQueue).c_str()));
        ASSERT_STREQ(doc.GetCurrentPage().m_sheet.GetPrinterName().GetString(), kQueue);
        for (const bool colour : {true, false})
        {
            SCOPED_TRACE(colour);
            const long options = 0x10000000 | (colour ? CTlPrinterInfo::kOptionColour : 0);
            ASSERT_TRUE(doc.DoPrint(options, "Colour,1")) << doc.GetLastError().GetString();
            EXPECT_EQ(NewestJobColourMode(kQueue), colour ? "color" : "monochrome");
        }
        ASSERT_TRUE(doc.Close());
    }
    GetPrinterList().RemoveAll();
    SetSpooler(&m_spooler);
    ::unsetenv("CUPS_SERVER");
}

// A folder the file printer cannot write in: the server's box names the
// failure's own number (ENOTDIR, not "the name is taken"), and the caller
// is handed the reason alone.
TEST_F(Document, AFilePrinterFailureNamesItsOwnErrorNumber)
{
    std::vector<CString> log;
    CHiddenMessageBoxes boxes([&log](const CString& line) { log.push_back(line); });
    CTlDocDispatch dispatch(m_doc);
    dispatch.SetHiddenMessageBoxes(&boxes);
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    AttachFilePrinter();
    const std::string blocked = Path("blocked");
    std::ofstream(blocked) << "not a folder";
    CTlPrinterList::SetFileFolder(blocked.c_str());
    std::vector<COleVariant> results;
    EXPECT_EQ(dispatch.Invoke(CTlDocDispatch::idDoPrint,
                              {COleVariant(LONG{0x10000000}), COleVariant("Corvane,1")}, results),
              E_FAIL);
    CTlPrinterList::SetFileFolder(m_folder.c_str());
    ASSERT_EQ(log.size(), 1u);
    char step[64];
    std::snprintf(step, sizeof step, "dcPrint.EndDoc - (%d)", ENOTDIR);
    EXPECT_NE(std::string(log[0].GetString()).find(step), std::string::npos) << log[0].GetString();
    EXPECT_EQ(m_doc.GetLastError().Find("The file "), 0) << m_doc.GetLastError().GetString();
}

TEST_F(Document, ExportAsAPictureAndAsAOnePictureCopy)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    // No printer and no resolution: 96 dots per inch over the 4 x 1 inch label.
    m_doc.GetCurrentPage().m_sheet.SetPrinter(nullptr);
    ASSERT_TRUE(m_doc.Export(2, Path("label.png").c_str(), 0)) << m_doc.GetLastError().GetString();
    // A bitmap file under the name given, whatever the name ends in.
    {
        std::ifstream written(Path("label.png"), std::ios::binary);
        char magic[2] = {};
        written.read(magic, 2);
        EXPECT_EQ(std::string(magic, 2), "BM");
    }
    CString error;
    std::unique_ptr<CDib> png = CImageFile::Load(Path("label.png").c_str(), error);
    ASSERT_NE(png, nullptr) << error.GetString();
    EXPECT_EQ(png->GetWidth(), 384);
    EXPECT_EQ(png->GetHeight(), 96);
    ASSERT_TRUE(m_doc.Export(2, Path("label.bmp").c_str(), 72));
    std::unique_ptr<CDib> bmp = CImageFile::Load(Path("label.bmp").c_str(), error);
    ASSERT_NE(bmp, nullptr) << error.GetString();
    EXPECT_EQ(bmp->GetWidth(), 288);
    // A client's absurd resolution is refused, not allocated.
    EXPECT_FALSE(m_doc.Export(2, Path("huge.png").c_str(), 2000000000));
    EXPECT_FALSE(std::filesystem::exists(Path("huge.png")));

    // The copy holds the page as one picture; the document stays as it was.
    const int objects = m_doc.GetCurrentPage().m_objects.GetCount();
    ASSERT_TRUE(m_doc.Export(1, Path("copy.lbl").c_str(), 0)) << m_doc.GetLastError().GetString();
    EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetCount(), objects);
    EXPECT_EQ(m_doc.GetPathName(), CString(Path("label.lbl").c_str()));
    CTlDoc copy;
    ASSERT_TRUE(copy.Open(Path("copy.lbl").c_str())) << copy.GetLastError().GetString();
    ASSERT_EQ(copy.GetCurrentPage().m_objects.GetCount(), 1);
    auto* picture = dynamic_cast<CBitmapObj*>(copy.GetCurrentPage().m_objects.GetAt(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->GetBlob().empty());
    EXPECT_EQ(copy.GetTextCount(), 0);

    // A copy whose writing fails in any way leaves the page its objects and
    // tells the client why.
    const CTlObj* first = m_doc.GetCurrentPage().m_objects.GetAt(0);
    for (int kind = 0; kind < 2; ++kind)
    {
        m_doc.m_saveCopy = [kind](const CString&) -> BOOL
        {
            if (kind == 0)
                throw std::runtime_error("disk gone");
            throw std::bad_alloc();
        };
        EXPECT_FALSE(m_doc.Export(1, Path("failed.lbl").c_str(), 0)) << kind;
        EXPECT_FALSE(m_doc.GetLastError().IsEmpty()) << kind;
        EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetCount(), objects) << kind;
        EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetAt(0), first) << kind;
    }
    m_doc.m_saveCopy = nullptr;
}

// A copy (Export type 1) stamps the summary as any save does; only its
// title is restored. A page that cannot be drawn into a picture is copied
// with its objects as they are.
TEST_F(Document, ACopyKeepsTheSavesStampsAndAnUndrawablePageItsObjects)
{
    Build(m_doc, "label 720 2880\ntext 60 30 1400 170 110 TextLine1\n");
    m_doc.GetSummary().m_strTitle = "Cylinder";
    ASSERT_EQ(m_doc.GetSummary().m_strRevision, CString("0"));
    // Margins wider than the label leave no area to draw.
    m_doc.GetCurrentPage().m_sheet.m_margins = CRect(2000, 500, 2000, 500);
    ASSERT_TRUE(m_doc.Export(1, Path("copy.lbl").c_str(), 0)) << m_doc.GetLastError().GetString();
    EXPECT_EQ(m_doc.GetSummary().m_strRevision, CString("1"));
    EXPECT_EQ(m_doc.GetSummary().m_strTitle, CString("Cylinder"));
    EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetCount(), 1);
    CTlDoc copy;
    ASSERT_TRUE(copy.Open(Path("copy.lbl").c_str())) << copy.GetLastError().GetString();
    ASSERT_EQ(copy.GetCurrentPage().m_objects.GetCount(), 1);
    EXPECT_EQ(copy.GetTextIndex("TextLine1"), 0);
    EXPECT_EQ(copy.GetSummary().m_strRevision, CString("1"));
}

// The page drawn into a picture object shows the label's background only
// when asked for it (flag 2); otherwise its objects alone, on white.
TEST_F(Document, APictureOfThePageHoldsTheLabelsBackgroundOnlyWhenAsked)
{
    Build(m_doc, "label 720 1440\ntext 700 300 1400 500 110 Far\n");
    CLayoutSheet& sheet = m_doc.GetCurrentPage().m_sheet;
    sheet.m_wFlags |= CLayoutSheet::kFlagMonochrome;
    sheet.m_crPaper = RGB(255, 255, 0);
    for (const int flags : {1, 1 | 2})
    {
        CBitmapObj picture;
        ASSERT_TRUE(m_doc.RenderToBitmap(picture, nullptr, 72, flags)) << flags;
        CString error;
        const std::unique_ptr<CDib> dib =
            CBmpFile::Read(picture.GetBlob().data(), picture.GetBlob().size(), error);
        ASSERT_NE(dib, nullptr) << error.GetString();
        // A corner no object covers.
        EXPECT_EQ(dib->GetPixel(2, 2), (flags & 2) ? RGB(255, 255, 0) : RGB(255, 255, 255))
            << flags;
    }
}

TEST_F(Document, ObjectsUnderAPointInTurn)
{
    Build(m_doc, "label 720 2880\n"
                 "picture 0 0 1000 700\n"
                 "picture 500 0 1500 700\n"
                 "picture 800 0 2000 700\n"
                 "text 1800 0 2800 700 110 Aside\n");
    CTlObjList& list = m_doc.GetCurrentPage().m_objects;
    const POINT point{900, 100};
    // After the topmost (the third) the search turns round to the first.
    EXPECT_EQ(m_doc.NextObjectAtPoint(point, nullptr, false, 0), list.GetAt(0));
    EXPECT_EQ(m_doc.NextObjectAtPoint(point, nullptr, true, 0), list.GetAt(1));
    const std::vector<CTlObj*> skip{list.GetAt(0)};
    EXPECT_EQ(m_doc.NextObjectAtPoint(point, &skip, false, 0), list.GetAt(1));
    // Only the topmost lies under this point: it is found again.
    EXPECT_EQ(m_doc.NextObjectAtPoint({2500, 100}, nullptr, false, 0), list.GetAt(3));
    // Under this one the text is topmost and the third picture comes next.
    EXPECT_EQ(m_doc.NextObjectAtPoint({1900, 100}, nullptr, false, 0), list.GetAt(2));
    // No picture answers for text lines; nothing lies under a far point.
    EXPECT_EQ(m_doc.NextObjectAtPoint(point, nullptr, false, 4), nullptr);
    EXPECT_EQ(m_doc.NextObjectAtPoint({5000, 5000}, nullptr, false, 0), nullptr);
}

TEST_F(Document, MergeFieldsFillAndGoWithTheirDatabase)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    CTlObj* first = m_doc.GetCurrentPage().m_objects.GetAt(0);
    CTlObj* second = m_doc.GetCurrentPage().m_objects.GetAt(1);
    m_doc.GetMergeFieldNames() = {"Serial", "Date"};
    first->m_nMergeField = 1;
    second->m_nMergeField = 2;
    m_doc.GetMerge().AddBinding(0);
    m_doc.GetMerge().AddBinding(1);
    m_doc.FillMergeFields(true, false);
    const CString caption = m_doc.GetMerge().GetFieldNameCaption({0});
    EXPECT_EQ(first->GetText(), caption);
    EXPECT_NE(std::string(caption.GetString()).find("[Record 0/5]-[Field-0]"), std::string::npos);
    m_doc.FillMergeFields(false, false);
    EXPECT_EQ(second->GetText(), m_doc.GetMerge().GetFieldDataCaption({1}));

    // A database that is there keeps the bindings; a missing one drops them.
    WriteFile(Path("records.db"), {1, 2, 3});
    const CString database = Path("records.db").c_str();
    EXPECT_TRUE(m_doc.ReopenDatabase(&database));
    const CString missing = Path("missing.db").c_str();
    EXPECT_FALSE(m_doc.ReopenDatabase(&missing));
    EXPECT_FALSE(m_doc.GetMerge().HasBindings());
    EXPECT_EQ(first->m_nMergeField, 0);
    EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetCount(), 5);
    EXPECT_FALSE(m_doc.ReopenDatabase(&missing)); // nothing bound any more

    // Removing: a placeholder that shows its field's name goes with it.
    second->m_nMergeField = 2;
    m_doc.GetMerge().AddBinding(1);
    m_doc.FillMergeFields(true, false);
    m_doc.ResetMergeBindings(true);
    EXPECT_EQ(m_doc.GetCurrentPage().m_objects.GetCount(), 4);
    EXPECT_FALSE(m_doc.GetMerge().HasBindings());
}

TEST_F(Document, FillingMergeFieldsKeepsABarcodesStoredData)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    m_doc.GetMergeFieldNames() = {"Serial"};
    m_doc.GetMerge().AddBinding(0);
    auto* barcode = new CBcdObj(CRect(0, 0, 2000, 600));
    barcode->SetText("12345678");
    barcode->m_nMergeField = 1;
    m_doc.GetCurrentPage().m_objects.AddTail(barcode);
    m_doc.FillMergeFields(false, false);
    m_doc.FillMergeFields(true, false);
    EXPECT_EQ(barcode->m_strData, CString("12345678"));
}

TEST_F(Document, FillingMergeFieldsClearsTheBoundObjectsValuesUnlessKept)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    m_doc.GetMergeFieldNames() = {"Serial"};
    m_doc.GetMerge().AddBinding(0);
    auto* bound = new CBcdObj(CRect(0, 0, 2000, 600));
    bound->m_nMergeField = 1;
    auto* loose = new CBcdObj(CRect(0, 700, 2000, 1300));
    m_doc.GetCurrentPage().m_objects.AddTail(bound);
    m_doc.GetCurrentPage().m_objects.AddTail(loose);
    const COleVariant value(LONG{42});

    bound->m_varValue = loose->m_varValue = value;
    m_doc.FillMergeFields(false, true);
    EXPECT_EQ(bound->m_varValue, value);
    m_doc.FillMergeFields(false, false);
    EXPECT_EQ(bound->m_varValue.vt, VT_EMPTY);
    EXPECT_EQ(loose->m_varValue, value); // not bound: not touched
    EXPECT_EQ(bound->m_strMergeData, m_doc.GetMerge().GetFieldDataCaption({0}));
}

TEST_F(Document, ExportWritesTheLabelAndItsObjectList)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    ASSERT_TRUE(m_doc.Export(0, Path("copy.lbl").c_str(), 0));
    EXPECT_EQ(m_doc.GetPathName(), CString(Path("copy.lbl").c_str()));
    ASSERT_TRUE(m_doc.Export(3, Path("objects.bin").c_str(), 0));
    std::vector<BYTE> list = ReadFile(Path("objects.bin"));
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0], 64);
    // The list reads back as the page's objects; one of a later version is
    // refused, naming its file.
    CTlObjList objects;
    CString error;
    ASSERT_TRUE(CTlDoc::ReadObjectList(Path("objects.bin").c_str(), objects, error))
        << error.GetString();
    ASSERT_EQ(objects.GetCount(), m_doc.GetCurrentPage().m_objects.GetCount());
    EXPECT_NE(dynamic_cast<CTextObj*>(objects.GetAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<CBcdObj*>(objects.GetAt(2)), nullptr);
    list[0] = 65;
    WriteFile(Path("later.bin"), list);
    EXPECT_FALSE(CTlDoc::ReadObjectList(Path("later.bin").c_str(), objects, error));
    EXPECT_NE(error.Find("incompatible version"), -1) << error.GetString();
    EXPECT_NE(error.Find("later.bin"), -1) << error.GetString();
    EXPECT_EQ(objects.GetCount(), 0);
    EXPECT_FALSE(m_doc.Export(9, Path("x").c_str(), 0));
    ASSERT_TRUE(m_doc.Close());
    EXPECT_FALSE(m_doc.Export(3, Path("empty.bin").c_str(), 0));
}

TEST_F(Document, AnObjectListThatCannotBeWrittenLeavesTheEarlierOneWhole)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    ASSERT_TRUE(m_doc.Export(3, Path("objects.bin").c_str(), 0));
    const std::vector<BYTE> earlier = ReadFile(Path("objects.bin"));
    // The new list is longer than the disk lets any file grow: its write
    // fails midway.
    ASSERT_TRUE(m_doc.SetText(0, CString(std::string(4000, 'x').c_str())));
    {
        FileSizeLimit full(earlier.size() + 16);
        EXPECT_FALSE(m_doc.Export(3, Path("objects.bin").c_str(), 0));
    }
    EXPECT_TRUE(ReadFile(Path("objects.bin")) == earlier);
    EXPECT_NE(m_doc.GetLastError().Find("cannot be written"), -1)
        << m_doc.GetLastError().GetString();
    // Nothing is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        files += entry.path().filename().string().rfind("objects.bin", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
    ASSERT_TRUE(m_doc.Export(3, Path("objects.bin").c_str(), 0));
    EXPECT_GT(ReadFile(Path("objects.bin")).size(), earlier.size() + 16);
}

// A label file (or object list) made read-only is not replaced by a save:
// the save fails and says so, and the file stays as it was.
TEST_F(Document, AReadOnlyFileIsNotSavedOver)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    ASSERT_TRUE(m_doc.Export(3, Path("objects.bin").c_str(), 0));
    const std::vector<BYTE> label = ReadFile(Path("label.lbl"));
    const std::vector<BYTE> list = ReadFile(Path("objects.bin"));
    for (const char* name : {"label.lbl", "objects.bin"})
        std::filesystem::permissions(Path(name), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read);
    ASSERT_TRUE(m_doc.SetText(0, "Changed"));
    EXPECT_FALSE(m_doc.Save());
    EXPECT_NE(m_doc.GetLastError().Find("read-only"), -1) << m_doc.GetLastError().GetString();
    EXPECT_FALSE(m_doc.Export(0, Path("label.lbl").c_str(), 0));
    EXPECT_FALSE(m_doc.Export(3, Path("objects.bin").c_str(), 0));
    EXPECT_TRUE(ReadFile(Path("label.lbl")) == label);
    EXPECT_TRUE(ReadFile(Path("objects.bin")) == list);
    EXPECT_TRUE(m_doc.IsModified());
    // Another name takes the label.
    EXPECT_TRUE(m_doc.Export(0, Path("writable.lbl").c_str(), 0));
    for (const char* name : {"label.lbl", "objects.bin"})
        std::filesystem::permissions(Path(name), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
}

TEST_F(Document, FontInfoReadsAndChangesTheLinesFont)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    ASSERT_TRUE(m_doc.SetFontInfo(0, "Arial,-1,1,1,,,200,2"));
    CString info;
    ASSERT_TRUE(m_doc.GetFontInfo(0, info));
    // The line fits its frame, 140 units high: it reports the size it is
    // laid out in.
    int size = 0;
    ASSERT_EQ(std::sscanf(info.GetString(), "Arial,0,1,1,0,0,%d,2", &size), 1) << info.GetString();
    EXPECT_GT(size, 100);
    EXPECT_LT(size, 200);
    EXPECT_FALSE(m_doc.GetFontInfo(9, info));
    EXPECT_FALSE(m_doc.SetFontInfo(9, "Arial"));
}

namespace
{
int g_deleted = 0;
class CountedObj : public CTlObj
{
public:
    ~CountedObj() override { ++g_deleted; }
};
} // namespace

TEST_F(Document, UndoHistoryStepsAndTheObjectsItHolds)
{
    CTlObjList list;
    CUndoHistory history;
    auto* first = new CountedObj;
    list.AddTail(first);
    history.BeginStep(1, 2);
    history.AddAction(&list, first, CUndoAction::kAdded);
    history.Undo(1);
    EXPECT_EQ(list.GetCount(), 0);
    history.Redo(1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), first);

    first->m_rect = CRect(0, 0, 10, 10);
    history.BeginStep(6, 2);
    history.AddAction(&list, first, CUndoAction::kMoved);
    first->SetRect(CRect(50, 50, 60, 60));
    history.Undo(1);
    EXPECT_TRUE(first->m_rect == CRect(0, 0, 10, 10));
    history.Redo(1);
    EXPECT_TRUE(first->m_rect == CRect(50, 50, 60, 60));

    // With two steps at most, a third drops the oldest; a step begun after
    // an undo discards the undone one.
    history.BeginStep(3, 2);
    EXPECT_EQ(history.GetStepCount(), 2);
    history.Undo(1);
    EXPECT_EQ(history.GetRedoCount(), 1);
    history.BeginStep(4, 2);
    EXPECT_EQ(history.GetRedoCount(), 0);

    // A removed member's action owns the object and frees it.
    g_deleted = 0;
    history.BeginStep(5, 2);
    history.AddAction(&list, first, CUndoAction::kMemberRemoved);
    list.ReleaseAll();
    history.Clear();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(Document, UndoingAGroupsChangeRestoresItInPlaceAndRedoingBringsTheChangeBack)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    CTlObjList& page = m_doc.GetCurrentPage().m_objects;
    auto* group = new CGrpObj;
    group->AddMember(new CRectObj(CRect(0, 800, 200, 900)));
    group->AddMember(new CRectObj(CRect(300, 800, 500, 1000)));
    group->SetDocument(&m_doc);
    page.AddTail(group);
    const int position = page.GetCount() - 1;
    std::vector<std::pair<CTlObj*, int>> redrawn;
    m_doc.m_onObjectChanged = [&](CTlObj* object, int hint) { redrawn.emplace_back(object, hint); };

    // A member's change is recorded as its group's, before the change.
    CTlObj* member = group->m_members.GetAt(1);
    m_doc.RecordUndo(member, CUndoAction::kChanged, 1);
    m_doc.EndUndoStep();
    group->MoveBy(0, 400);
    member->m_logbrush.lbColor = RGB(0, 120, 0);

    EXPECT_FALSE(m_doc.CanRedo());
    ASSERT_TRUE(m_doc.CanUndo());
    m_doc.OnEditUndo();
    ASSERT_EQ(page.GetAt(position), group); // the same group, restored
    EXPECT_EQ(group->m_rect, CRect(0, 800, 500, 1000));
    ASSERT_EQ(group->m_members.GetCount(), 2);
    EXPECT_EQ(group->m_members.GetAt(1)->m_rect, CRect(300, 800, 500, 1000));
    EXPECT_EQ(group->m_members.GetAt(1)->m_logbrush.lbColor, RGB(0, 0, 0));
    for (CTlObj* each : group->m_members)
    {
        EXPECT_EQ(each->m_pOwner, group);
        EXPECT_EQ(each->m_pDoc, &m_doc);
    }
    // Redrawn where it was and where it is now.
    EXPECT_GE(std::count(redrawn.begin(), redrawn.end(), std::make_pair<CTlObj*, int>(group, 1)),
              2);

    EXPECT_FALSE(m_doc.CanUndo());
    ASSERT_TRUE(m_doc.CanRedo());
    m_doc.OnEditRedo();
    ASSERT_EQ(page.GetAt(position), group);
    EXPECT_EQ(group->m_rect, CRect(0, 1200, 500, 1400));
    EXPECT_EQ(group->m_members.GetAt(1), member); // the changed member is back
    EXPECT_EQ(member->m_logbrush.lbColor, RGB(0, 120, 0));
    EXPECT_EQ(member->m_pOwner, group);
    m_doc.OnEditUndo();
    EXPECT_EQ(group->m_rect, CRect(0, 800, 500, 1000));
    m_doc.m_onObjectChanged = nullptr;
}

// Only a text-bearing object that a merge field fills gets the badge, red
// just left of its anchor (a text's caret on its baseline); a bound
// rectangle and an unbound text get none.
TEST_F(Document, BoundTextObjectsShowTheirFieldNumber)
{
    CTlDoc document;
    auto bound = std::make_unique<CTextObj>();
    bound->SetPlainText("Serial");
    bound->SetRect(CRect(400, 300, 1200, 500));
    bound->m_nMergeField = 3;
    auto unbound = std::make_unique<CTextObj>();
    unbound->SetPlainText("Owner");
    unbound->SetRect(CRect(400, 900, 1200, 1100));
    auto shape = std::make_unique<CRectObj>();
    shape->SetRect(CRect(1600, 300, 2000, 500));
    shape->m_nMergeField = 1;
    const auto badgeAt = [](CTlObj* object)
    {
        POINT anchor{};
        static_cast<CFontObj*>(object)->GetBadgeAnchor(&anchor);
        return CRect(anchor.x, anchor.y, anchor.x, anchor.y);
    };
    const CRect boundRect = badgeAt(bound.get());
    const CRect unboundRect = badgeAt(unbound.get());
    CTlObjList& objects = document.GetCurrentPage().m_objects;
    objects.AddTail(bound.release());
    objects.AddTail(unbound.release());
    objects.AddTail(shape.release());

    // One label unit a pixel: the badge is 20 units square.
    CImageDC page(2400, 1400, RGB(255, 255, 255));
    document.DrawFieldNumbers(&page);
    page.Flush();
    const auto isRed = [&](int x, int y) { return page.GetDevicePixel(x, y) == RGB(255, 0, 0); };
    const auto redAround = [&](const CRect& r)
    {
        int count = 0;
        for (int y = r.top - 30; y < r.top + 30; ++y)
            for (int x = r.left - 30; x < r.left + 10; ++x)
                count += isRed(x, y) ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(isRed(boundRect.left - 23, boundRect.top - 3));
    EXPECT_GT(redAround(boundRect), 100);
    EXPECT_EQ(redAround(unboundRect), 0);
    EXPECT_EQ(redAround(CRect(1600, 300, 2000, 500)), 0);

    // The binding is kept in the label file: the reopened label shows the
    // badge again.
    const std::string path = Path("bound.lbl");
    ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    CTlDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    CImageDC again(2400, 1400, RGB(255, 255, 255));
    reopened.DrawFieldNumbers(&again);
    again.Flush();
    const CRect reopenedRect = badgeAt(reopened.GetCurrentPage().m_objects.GetAt(0));
    EXPECT_EQ(again.GetDevicePixel(reopenedRect.left - 23, reopenedRect.top - 3), RGB(255, 0, 0));
}
