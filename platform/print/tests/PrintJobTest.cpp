#include "print/testing/PrintTestSupport.h"

#include "base/AnsiCodePage.h"
#include "gdi/GdiConstants.h"
#include "print/CupsPrinters.h"
#include "print/DevMode.h"
#include "print/FilePrinter.h"
#include "print/PdfPageRotation.h"
#include "print/PrintJob.h"
#include "print/PrinterSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace printtest;

TEST(FilePrinter, ReservedFilesTakeTheNextFreeNumberAndSafeNames)
{
    const auto folder = FreshFolder("reserve");
    const CString base(folder.string().c_str());
    CString error;
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Label SN1", "Label SN1.pdf"},
        {"Label SN1", "Label SN1 (2).pdf"},
        {"Label SN1", "Label SN1 (3).pdf"},
        {"a/b:c", "a_b_c.pdf"},
        {"", "Print.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFilePrinter::ReserveFile(base, c.name, ".pdf", error),
                  CString((folder / c.expected).string().c_str()))
            << c.name;
    // A folder that cannot hold the file says why.
    EXPECT_TRUE(CFilePrinter::ReserveFile(base + "/missing", "Label", ".pdf", error).IsEmpty());
    EXPECT_NE(error.Find("cannot be made"), -1) << error.GetString();
}

TEST(DevMode, PaperAndOrientationGiveThePageSize)
{
    CDevMode mode;
    EXPECT_DOUBLE_EQ(mode.GetPageWidthMm(), 215.9);
    EXPECT_DOUBLE_EQ(mode.GetPageHeightMm(), 279.4);
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_DOUBLE_EQ(mode.GetPageWidthMm(), 279.4);
    EXPECT_DOUBLE_EQ(mode.GetPageHeightMm(), 215.9);

    struct Case
    {
        const char* media;
        bool known;
        short paper;
    };
    const Case cases[] = {{"iso_a4_210x297mm", true, DMPAPER_A4},
                          {"A4", true, DMPAPER_A4},
                          {"na_legal_8.5x14in", true, DMPAPER_LEGAL},
                          {"Letter", true, DMPAPER_LETTER},
                          {"roll_max_4x6in", false, DMPAPER_LETTER}};
    for (const Case& c : cases)
    {
        CDevMode m;
        EXPECT_EQ(m.SetPaperByMediaName(c.media), c.known) << c.media;
        EXPECT_EQ(m.dmPaperSize, c.paper) << c.media;
    }
    CDevMode a4;
    a4.SetPaper(DMPAPER_A4);
    EXPECT_EQ(a4.GetMediaName(), "iso_a4_210x297mm");
    EXPECT_DOUBLE_EQ(a4.GetPageHeightMm(), 297.0);
    EXPECT_FALSE(a4.SetPaper(999));
    EXPECT_EQ(a4.dmPaperSize, DMPAPER_A4);

    // A label printer's own paper is sent by its size, never as Letter; a
    // paper of no known size still falls back to Letter.
    CDevMode tape;
    tape.dmPaperSize = 271;
    tape.dmPaperWidth = 254;
    tape.dmPaperLength = 1016;
    EXPECT_EQ(tape.GetMediaName(), "Custom.25.4x101.6mm");
    tape.dmPaperWidth = 0;
    EXPECT_EQ(tape.GetMediaName(), "na_letter_8.5x11in");
}

TEST(PrintJob, RendersThePreparedRangeIntoOnePdfAtTheJobsResolution)
{
    const auto folder = FreshFolder("job-pdf");
    for (short dpi : {300, 600})
    {
        NumberedPages pages(3);
        CPrintJob job(pages, "Inspection");
        CPrintInfo info;
        info.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
        info.m_devMode.dmYResolution = dpi;
        ASSERT_TRUE(job.Prepare(info));
        info.SetFromPage(2);
        const std::string path = (folder / ("range-" + std::to_string(dpi) + ".pdf")).string();
        CString error;
        ASSERT_TRUE(job.RenderPdf(info, CString(path.c_str()), error)) << error.GetString();

        const std::string meta = PdfInfo(path);
        EXPECT_EQ(PdfPageCount(path), 2);
        EXPECT_NE(meta.find("792 x 612 pts"), std::string::npos) << meta;
        ASSERT_EQ(pages.m_sizes.size(), 2u);
        EXPECT_EQ(pages.m_sizes[0][0], 11 * dpi);
        EXPECT_EQ(pages.m_sizes[0][1], 17 * dpi / 2);
        const std::string text = PdfText(path);
        EXPECT_EQ(text.find("Page 1"), std::string::npos);
        EXPECT_NE(text.find("Page 2"), std::string::npos);
        EXPECT_NE(text.find("Page 3"), std::string::npos);
    }
}

TEST(PrintJob, PagesAreLaidOutInsideThePrintableArea)
{
    // A sheet the printer cannot print on within 6.35 mm of its sides,
    // 12.7 mm of its top and 19.05 mm of its bottom, at 600 dpi.
    CDevMode mode;
    mode.SetMargins(635, 1270, 635, 1905);
    CDeviceCaps caps = mode.GetPageCaps();
    EXPECT_EQ(caps.Get(PHYSICALWIDTH), 5100);
    EXPECT_EQ(caps.Get(PHYSICALHEIGHT), 6600);
    EXPECT_EQ(caps.Get(PHYSICALOFFSETX), 150);
    EXPECT_EQ(caps.Get(PHYSICALOFFSETY), 300);
    EXPECT_EQ(caps.Get(HORZRES), 4800);
    EXPECT_EQ(caps.Get(VERTRES), 5850);
    // Landscape: the sheet turned a quarter to the left.
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    caps = mode.GetPageCaps();
    EXPECT_EQ(caps.Get(PHYSICALOFFSETX), 300);
    EXPECT_EQ(caps.Get(PHYSICALOFFSETY), 150);
    EXPECT_EQ(caps.Get(HORZRES), 5850);
    EXPECT_EQ(caps.Get(VERTRES), 4800);

    // The pages are drawn inside it, the sheet keeps its size.
    const auto folder = FreshFolder("printable");
    NumberedPages pages(1);
    CPrintJob job(pages, "Printable");
    CPrintInfo info;
    info.m_devMode = mode;
    ASSERT_TRUE(job.Prepare(info));
    const std::string path = (folder / "printable.pdf").string();
    CString error;
    ASSERT_TRUE(job.RenderPdf(info, CString(path.c_str()), error)) << error.GetString();
    EXPECT_NE(PdfInfo(path).find("792 x 612 pts"), std::string::npos);
    ASSERT_EQ(pages.m_sizes.size(), 1u);
    EXPECT_EQ(pages.m_sizes[0][0], 5850);
    EXPECT_EQ(pages.m_sizes[0][1], 4800);
    // "Page 1" starts at the printable area's middle: (300 + 5850 / 2)
    // pixels from the sheet's left, 387 points.
    const std::string boxes = printtest::Run("pdftotext -bbox '" + path + "' -");
    const std::string::size_type at = boxes.find("xMin=\"");
    ASSERT_NE(at, std::string::npos) << boxes;
    EXPECT_NEAR(std::atof(boxes.c_str() + at + 6), 387.0, 1.0) << boxes;
}

TEST(PrintJob, ARefusedJobPrintsNothing)
{
    NumberedPages pages(0);
    CPrintJob job(pages, "Nothing");
    CPrintInfo info;
    EXPECT_FALSE(job.Prepare(info));
}

TEST(FilePrinter, WritesAPdfOrOnePngAPageNamedAfterTheTitle)
{
    const auto folder = FreshFolder("file-printer");
    NumberedPages pages(2);
    CPrintJob job(pages, "ACME/12345: cyl");
    CPrintInfo info;
    info.m_devMode.dmYResolution = 100;
    ASSERT_TRUE(job.Prepare(info));

    CString error;
    CFilePrinter pdf(CString(folder.string().c_str()), CFilePrinter::Format::Pdf);
    ASSERT_TRUE(pdf.Print(job, info, error)) << error.GetString();
    ASSERT_EQ(pdf.GetWrittenFiles().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "ACME_12345_ cyl.pdf"));

    CFilePrinter png(CString(folder.string().c_str()), CFilePrinter::Format::Png);
    ASSERT_TRUE(png.Print(job, info, error)) << error.GetString();
    ASSERT_EQ(png.GetWrittenFiles().size(), 2u);
    for (const char* name : {"ACME_12345_ cyl-1.png", "ACME_12345_ cyl-2.png"})
        EXPECT_GT(std::filesystem::file_size(folder / name), 100u) << name;
    // 8.5 x 11 inches at 100 dpi, portrait.
    ASSERT_EQ(pages.m_sizes.size(), 4u);
    EXPECT_EQ(pages.m_sizes[2][0], 850);
    EXPECT_EQ(pages.m_sizes[2][1], 1100);
}

TEST(FilePrinter, NamesAreSafeInAFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"", "Print"},
        {"..", "Print"},
        {"a\tb", "a_b"},
        {"C:\\x", "C__x"},
        {"Plain Title", "Plain Title"},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(CFilePrinter::SafeFileName(title), name) << title;
}

TEST(FilePrinter, ADoubleByteCharacterKeepsItsSecondByte)
{
    // "表" is 0x95 0x5C in code page 932: its second byte is no backslash.
    const CString title("\x95\x5C/x");
    ASSERT_TRUE(AnsiCodePage::Set(AnsiCodePage::kJapanese));
    const CString japanese = CFilePrinter::SafeFileName(title);
    AnsiCodePage::Set(AnsiCodePage::kWestern);
    EXPECT_EQ(japanese, "\x95\x5C_x");
    EXPECT_EQ(CFilePrinter::SafeFileName(title), "\x95__x");
}

// A name longer than a file name holds is cut to fit with the number a
// taken name gets, never inside a character (in the file system's UTF-8).
TEST(FilePrinter, ALongNameIsCutAtAWholeCharacter)
{
    const auto folder = FreshFolder("long");
    const CString base(folder.string().c_str());
    CString error;
    const CString latin(std::string(300, 'a').c_str());
    const CString first = CFilePrinter::ReserveFile(base, latin, ".pdf", error);
    ASSERT_FALSE(first.IsEmpty()) << error.GetString();
    EXPECT_EQ(std::filesystem::path(first.GetString()).filename().string(),
              std::string(244, 'a') + ".pdf");
    const CString second = CFilePrinter::ReserveFile(base, latin, ".pdf", error);
    EXPECT_EQ(std::filesystem::path(second.GetString()).filename().string(),
              std::string(244, 'a') + " (2).pdf");

    // "\xe9" is two bytes in UTF-8: 122 of them fill 244 bytes, a 123rd
    // would not fit whole.
    const CString accented(std::string(200, '\xe9').c_str());
    EXPECT_EQ(CFilePrinter::FitName(accented, 245), CString(std::string(122, '\xe9').c_str()));
    const CString made = CFilePrinter::ReserveFile(base, accented, ".pdf", error);
    ASSERT_FALSE(made.IsEmpty()) << error.GetString();
    EXPECT_LE(std::filesystem::path(made.ToUtf8()).filename().string().size(), 255u);

    // A double-byte character of code page 932 (three bytes in UTF-8) is
    // kept whole or left out.
    ASSERT_TRUE(AnsiCodePage::Set(AnsiCodePage::kJapanese));
    const CString japanese("a\x95\x5C\x95\x5C");
    EXPECT_EQ(CFilePrinter::FitName(japanese, 6), CString("a\x95\x5C"));
    EXPECT_EQ(CFilePrinter::FitName(japanese, 3), CString("a"));
    AnsiCodePage::Set(AnsiCodePage::kWestern);
}

TEST(FilePrinter, AnUnwritableFolderIsReported)
{
    NumberedPages pages(1);
    CPrintJob job(pages, "x");
    CPrintInfo info;
    ASSERT_TRUE(job.Prepare(info));
    CFilePrinter printer("/nonexistent/folder", CFilePrinter::Format::Pdf);
    CString error;
    EXPECT_FALSE(printer.Print(job, info, error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(PrinterSettings, WithoutACupsServerTheFilePrinterIsTheDefault)
{
    const char* saved = std::getenv("CUPS_SERVER");
    const std::string restore = saved ? saved : "";
    setenv("CUPS_SERVER", (std::filesystem::current_path() / "no-cups.sock").c_str(), 1);

    const std::vector<CPrinterInfo> printers = CPrinterSettings::GetPrinters();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_TRUE(printers[0].m_bFilePrinter);
    EXPECT_TRUE(printers[0].m_bDefault);
    CPrinterSettings settings;
    EXPECT_EQ(settings.GetPrinterDeviceDefaults().m_strDeviceName, CFilePrinter::kName);

    // A job's own settings change without touching the defaults.
    const auto folder = FreshFolder("settings");
    settings.SetFileFolder(CString(folder.string().c_str()));
    NumberedPages pages(1);
    CPrintJob job(pages, "Job");
    CPrintInfo info;
    info.m_devMode = settings.GetPrinterDeviceDefaults();
    info.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_TRUE(job.Prepare(info));
    CString error;
    ASSERT_TRUE(settings.Print(job, info, error)) << error.GetString();
    EXPECT_TRUE(std::filesystem::exists(folder / "Job.pdf"));
    EXPECT_EQ(settings.GetPrinterDeviceDefaults().dmOrientation, DMORIENT_PORTRAIT);
    // The same job again keeps the first file and takes the next number.
    const auto firstSize = std::filesystem::file_size(folder / "Job.pdf");
    std::filesystem::resize_file(folder / "Job.pdf", 3);
    ASSERT_TRUE(settings.Print(job, info, error)) << error.GetString();
    ASSERT_EQ(settings.GetWrittenFiles().size(), 1u);
    EXPECT_EQ(settings.GetWrittenFiles()[0], CString((folder / "Job (2).pdf").string().c_str()));
    EXPECT_EQ(std::filesystem::file_size(folder / "Job.pdf"), 3u);
    EXPECT_EQ(std::filesystem::file_size(folder / "Job (2).pdf"), firstSize);

    // A CUPS printer that is not there fails with CUPS' reason.
    info.m_devMode.m_strDeviceName = "Missing";
    EXPECT_FALSE(settings.Print(job, info, error));
    EXPECT_FALSE(error.IsEmpty());

    if (saved)
        setenv("CUPS_SERVER", restore.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
}

namespace
{
// The pixels of a PNG page, -1 when it cannot be read.
struct Picture
{
    int width = -1;
    int height = -1;
    std::vector<unsigned char> grey;
    int At(int x, int y) const { return grey[static_cast<std::size_t>(y * width + x)]; }
};

Picture ReadPgm(const std::string& path)
{
    Picture picture;
    // PGM through pdftoppm's own writer keeps the test free of an image library.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return picture;
    int maxValue = 0;
    if (std::fscanf(file, "P5 %d %d %d", &picture.width, &picture.height, &maxValue) == 3)
    {
        std::fgetc(file);
        picture.grey.resize(static_cast<std::size_t>(picture.width * picture.height));
        if (std::fread(picture.grey.data(), 1, picture.grey.size(), file) != picture.grey.size())
            picture.width = -1;
    }
    std::fclose(file);
    return picture;
}

Picture RenderPage(const std::string& pdf, int page, const std::string& name)
{
    const std::string base = (std::filesystem::current_path() / name).string();
    // At the page's own resolution and without smoothing, turning a page
    // moves whole pixels: the turned picture is the same pixel for pixel.
    Run("pdftoppm -gray -r 72 -aa no -aaVector no -singlefile -f " + std::to_string(page) + " -l " +
        std::to_string(page) + " '" + pdf + "' '" + base + "'");
    return ReadPgm(base + ".pgm");
}
} // namespace

// A page drawn across the sheet carries a rotation in the saved PDF, so
// that viewers show it upright; its drawing is the one the printer gets:
// turned back, the viewer's picture is the unrotated page's.
TEST(FilePrinter, PagesDrawnAcrossTheSheetAreSavedTurnedForViewers)
{
    const auto folder = FreshFolder("turned");
    TurnedPages pages(2);
    CPrintJob job(pages, "Turned");
    CPrintInfo info;
    info.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
    info.m_devMode.dmYResolution = 72;
    ASSERT_TRUE(job.Prepare(info));
    CString error;
    // As the printer gets it.
    const std::string plain = (folder / "plain.pdf").string();
    ASSERT_TRUE(job.RenderPdf(info, plain.c_str(), error)) << error.GetString();
    CFilePrinter printer(folder.string().c_str(), CFilePrinter::Format::Pdf);
    ASSERT_TRUE(printer.Print(job, info, error)) << error.GetString();
    const std::string saved = (folder / "Turned.pdf").string();

    const std::string pageInfo = printtest::Run("pdfinfo -f 1 -l 2 '" + saved + "'");
    EXPECT_NE(pageInfo.find("Page    1 rot:   0\n"), std::string::npos) << pageInfo;
    EXPECT_NE(pageInfo.find("Page    2 rot:   90"), std::string::npos) << pageInfo;
    EXPECT_EQ(PdfPageCount(saved), 2);
    // Every reader that is not ours takes the rewritten file whole.
    EXPECT_EQ(printtest::Run("pdfinfo '" + saved + "' 2>&1 >/dev/null"), "");

    const Picture printed = RenderPage(plain, 2, "plain-2");
    const Picture viewed = RenderPage(saved, 2, "saved-2");
    ASSERT_GT(printed.width, printed.height); // landscape
    ASSERT_EQ(viewed.width, printed.height);
    ASSERT_EQ(viewed.height, printed.width);
    int differing = 0;
    for (int y = 0; y < printed.height; ++y)
        for (int x = 0; x < printed.width; ++x)
            differing += printed.At(x, y) != viewed.At(printed.height - 1 - y, x) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The page that is not turned is the same too.
    const Picture first = RenderPage(saved, 1, "saved-1");
    EXPECT_GT(first.width, first.height);
}

TEST(PdfPageRotation, RefusesAFileItDoesNotKnowAndLeavesItAlone)
{
    std::string bytes = "%PDF-1.5\nnot a file cairo wrote\n";
    const std::string before = bytes;
    CString error;
    EXPECT_FALSE(PdfPageRotation::ApplyToBytes(bytes, {90}, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(bytes, before);
    // Nothing to turn: untouched, whatever the file.
    EXPECT_TRUE(PdfPageRotation::ApplyToBytes(bytes, {0, 0}, error));
}
