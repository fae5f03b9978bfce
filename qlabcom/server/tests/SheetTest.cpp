#include "server/testing/ServerTestSupport.h"

#include "gdi/Dib.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "objects/LabelGeometry.h"
#include "objects/RectObj.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/WinApp.h"
#include "server/AppSettings.h"
#include "server/CompoundFile.h"

#include <algorithm>
#include <fstream>

using namespace servertest;

namespace
{
// A loaded label printer whose model, features, papers and set-up a test
// gives directly.
class ModelPrinter : public CTlPrinterInfo
{
public:
    ModelPrinter(char first, char second, DWORD features)
    {
        m_bLoaded = true;
        m_nResolutionX = m_nResolutionY = 360;
        m_nDriverClass = 1;
        m_dwModelCode = static_cast<BYTE>(first) | (static_cast<DWORD>(second) << 8);
        m_dwFeatures = features;
    }
    void AddPaper(WORD id, DWORD flags, WORD length = 360)
    {
        TlPaper paper;
        paper.id = paper.idCopy = paper.driverPaperId = id;
        paper.physicalWidth = 360;
        paper.physicalLength = length;
        paper.mediaFlags = flags;
        m_papers.push_back(paper);
    }
    // The driver's current paper.
    void Select(WORD id) { m_devMode.dmPaperSize = static_cast<short>(id); }
    void SetLayoutCaps(DWORD caps) { m_dwLayoutCaps = caps; }
    void Page(WORD width, int length, int longest)
    {
        m_setup.width = width;
        m_setup.length = length;
        m_maxSize = {width, longest};
    }
};

class Sheet : public ServerTest
{
protected:
    ~Sheet() override
    {
        // The layout defaults and the remembered continuous length are the
        // process's own: the next test starts from the built-in ones.
        GetLayoutDefaults() = LayoutDefaults();
        CLayoutSheet::s_bContinuousDefault = true;
    }
};
} // namespace

TEST_F(Sheet, ANewSheetTakesItsColoursAndThemeFromTheLayoutSettings)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    // No "Layout Settings": white paper, black ink, no theme; continuous.
    CAppSettings settings;
    settings.Load();
    {
        const CLayoutPage page;
        EXPECT_EQ(page.m_sheet.m_crPaper, RGB(255, 255, 255));
        EXPECT_EQ(page.m_sheet.m_crInk, RGB(0, 0, 0));
        EXPECT_EQ(page.m_sheet.m_nTheme, 0u);
        EXPECT_TRUE(page.m_sheet.IsContinuous());
    }
    app.WriteProfileString("Layout Settings", "MonoPaperColor", "255,250,205");
    app.WriteProfileString("Layout Settings", "MonoInkColor", "0,0,128");
    app.WriteProfileInt("Layout Settings", "BkgrTheme", 3);
    settings.Load();
    CTlDoc doc;
    const CLayoutSheet& sheet = doc.GetCurrentPage().m_sheet;
    EXPECT_EQ(sheet.m_crPaper, RGB(255, 250, 205));
    EXPECT_EQ(sheet.m_crInk, RGB(0, 0, 128));
    EXPECT_EQ(sheet.m_nTheme, 3u);
    // A monochrome label shows on its paper colour: a sheet of a printer
    // with neither colour option is one.
    ModelPrinter printer('0', 'Q', 0);
    doc.GetCurrentPage().m_sheet.SetPrinter(&printer);
    doc.GetCurrentPage().m_sheet.UpdateMonochrome();
    ASSERT_TRUE(doc.GetCurrentPage().m_sheet.IsMonochrome());
    CImageDC picture(40, 40);
    picture.SetMapMode(MM_ANISOTROPIC);
    picture.SetWindowExt(720, 720);
    picture.SetViewportExt(96, 96);
    doc.DrawObjects(&picture, nullptr, 0);
    EXPECT_EQ(picture.GetDevicePixel(20, 20), RGB(255, 250, 205));

    // The theme only while themes are shown.
    app.WriteProfileInt("Layout Settings", "ShowBkgrTheme", 0);
    settings.Load();
    EXPECT_EQ(CLayoutPage(2).m_sheet.m_nTheme, 0u);
    // The continuous length is the one the last sheet used.
    CLayoutSheet::s_bContinuousDefault = false;
    EXPECT_FALSE(CLayoutPage(3).m_sheet.IsContinuous());
}

TEST_F(Sheet, DirectPrintingIsTheSettingOrWhatThePrinterAsksFor)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    ModelPrinter asks('0', 'J', 0x10);
    asks.SetLayoutCaps(0x10000 | 85);
    ModelPrinter plain('0', 'J', 0x10);
    plain.SetLayoutCaps(85);
    constexpr int kNone = -1;
    const struct
    {
        int stored;
        ModelPrinter* printer;
        DWORD direct;
    } cases[] = {
        {kNone, &asks, 0x10000}, {kNone, &plain, 0}, {kNone, nullptr, 0},
        {0, &asks, 0},           {1, &plain, 1},     {1, nullptr, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stored) + (c.printer == &asks    ? " asks"
                                                 : c.printer == &plain ? " plain"
                                                                       : " none"));
        if (c.stored != kNone)
            app.WriteProfileInt("Settings\\Print", "DirectPrint", c.stored);
        else
            app.WriteProfileString("Settings\\Print", "DirectPrint", nullptr);
        CLayoutSheet sheet;
        sheet.SetPrinter(c.printer);
        EXPECT_EQ(sheet.DirectPrintDefault(), c.direct);
    }
}

TEST_F(Sheet, DefaultMarginsFollowThePrintersModel)
{
    struct Case
    {
        WORD kind;
        char first, second;
        DWORD features;
        DWORD state;
        int vertical, horizontal;
    };
    const Case cases[] = {
        {0, '0', 'Q', 0, 0, 43, 43},     // label-roll model, plain sheet: 1.5 mm
        {4, '4', 'X', 0, 0, 43, 43},     // a '4' model
        {2, '0', 'Q', 0x10, 0, 57, 14},  // not a plain sheet: 2.0 and 0.5 mm
        {0, '0', 'J', 0, 0, 0, 0},       // no continuous length
        {2, '0', 'J', 0x10, 0x08, 0, 0}, // the printer says no continuous length
    };
    for (const Case& c : cases)
    {
        ModelPrinter printer(c.first, c.second, c.features);
        CLayoutSheet sheet;
        sheet.SetPrinter(&printer);
        sheet.m_nKind = c.kind;
        sheet.m_nState = c.state;
        sheet.m_margins = CRect(1, 1, 1, 1);
        sheet.SetDefaultMargins(true, false);
        EXPECT_EQ(sheet.m_margins.top, c.vertical) << c.first << c.second;
        EXPECT_EQ(sheet.m_margins.left, 1);
        sheet.SetDefaultMargins(false, true);
        EXPECT_EQ(sheet.m_margins.right, c.horizontal) << c.first << c.second;
    }
}

TEST_F(Sheet, MarginsStayBetweenThePrintersMinimumAndTheMiddle)
{
    CLayoutSheet sheet;
    EXPECT_EQ(sheet.m_nWidth, 680u);
    EXPECT_EQ(sheet.m_nLength, 1984u);
    sheet.m_nColumns = 2;
    sheet.m_minMargins = CRect(20, 10, 30, 15);
    EXPECT_TRUE(sheet.SetMargins(CRect(500, 5, 0, 9000)));
    // (340 - 30) / 2 across a column; (1984 - 15) / 2 along the sheet.
    EXPECT_EQ(sheet.m_margins, CRect(155, 10, 30, 984));
    EXPECT_FALSE(sheet.SetMargins(CRect(155, 10, 30, 984)));
    // Without a printer: 720 dpi, no model, no name, no media flags.
    EXPECT_EQ(sheet.GetResolution(), CSize(720, 720));
    EXPECT_EQ(sheet.GetModelCode(), 0u);
    EXPECT_TRUE(sheet.GetPrinterName().IsEmpty());
    EXPECT_EQ(sheet.GetMediaFlags(0), 0u);
}

// The margins are the printer's: left and right across the feed, top and
// bottom along it. An unrotated sheet (its length along x) is moved in by
// its top and left margins first, a rotated one by its left and top; the
// printer's page holds the margins and a unit in each direction; the
// printable offset moves with the paper's size.
TEST_F(Sheet, MarginsLieAcrossAndAlongTheFeedWhicheverWayTheSheetIsTurned)
{
    ModelPrinter printer('0', 'J', 0x10);
    printer.AddPaper(259, 0);
    printer.Page(10, 10, 3600); // a page smaller than its margins
    CLayoutSheet sheet;
    sheet.SetPrinter(&printer);
    sheet.m_nWidth = 700;
    sheet.m_nLength = 1400;
    sheet.m_margins = CRect(10, 20, 30, 40);
    sheet.m_marginRects[0] = CRect(1, 2, 3, 4);
    for (const bool rotated : {false, true})
    {
        SCOPED_TRACE(rotated);
        sheet.m_wFlags = rotated ? CLayoutSheet::kFlagRotated : 0;
        CRect area = sheet.GetPaperRect();
        sheet.AdjustRectToMargins(area);
        EXPECT_EQ(area, rotated ? CRect(10, 20, 700 - 30, 1400 - 40)
                                : CRect(20, 10, 1400 - 40, 700 - 30));
        CRect unprintable = sheet.GetPaperRect();
        EXPECT_TRUE(sheet.AdjustRectToMarginRect(unprintable, 0));
        EXPECT_EQ(unprintable.TopLeft(), rotated ? CPoint(1, 2) : CPoint(2, 1));
        CRect page, printable;
        sheet.GetPrinterPageRects(page, printable);
        // Across: 10 + 30 + 1; along: 20 + 40 + 1.
        EXPECT_EQ(page, rotated ? CRect(0, 0, 41, 61) : CRect(0, 0, 61, 41));
    }
    // Each refresh moves the printable offset by the change of the size.
    printer.Page(360, 720, 3600);
    sheet.m_wFlags = 0;
    TlPageSetup setup;
    printer.GetPageSetup(setup);
    sheet.TakeBack(setup, 542);
    EXPECT_EQ(sheet.m_printableOffset, CPoint(720 - 700, 1440 - 1400));
    EXPECT_EQ(sheet.m_margins, CRect(10, 20, 30, 40)); // 542 keeps them
}

TEST_F(Sheet, PrinterPageAndMediaFlags)
{
    ModelPrinter printer('0', 'J', 0x10);
    printer.AddPaper(259, 0x10);
    printer.AddPaper(263, 0x1600);
    printer.Page(360, 720, 3600); // 1 x 2 inches, at most 10 inches
    CLayoutSheet sheet;
    sheet.SetPrinter(&printer);
    sheet.m_margins = CRect(30, 20, 40, 10);
    CRect paper, printable;
    sheet.GetPrinterPageRects(paper, printable);
    EXPECT_EQ(paper, CRect(0, 0, 1440, 720)); // the length along x
    sheet.m_nState = 0x20;
    sheet.m_nForcedLength = 2000;
    sheet.GetPrinterPageRects(paper, printable);
    EXPECT_EQ(paper, CRect(0, 0, 2000, 720));
    EXPECT_EQ(sheet.GetMaximumLength(), 7200);
    EXPECT_EQ(sheet.GetMediaFlags(259), 0x10u);
    EXPECT_EQ(sheet.GetMediaFlags(999), 0u);
    sheet.m_nMediaId = 263;
    EXPECT_EQ(sheet.GetShape(), CLayoutSheet::kRound);
    sheet.m_nMediaId = 259;
    EXPECT_EQ(sheet.GetShape(), CLayoutSheet::kDieCut);
    // Neither colour capability: monochrome.
    sheet.m_wFlags &= ~CLayoutSheet::kFlagMonochrome;
    sheet.UpdateMonochrome();
    EXPECT_TRUE(sheet.IsMonochrome());
    CLayoutSheet copy;
    copy.CopyFrom(sheet);
    EXPECT_EQ(copy.m_margins, sheet.m_margins);
    EXPECT_EQ(copy.GetPrinter(), &printer);
}

TEST_F(Sheet, ALabelFeedsAtLeastItsOwnLengthForEitherLabelBit)
{
    // Labels of either kind (bit 8, die-cut bit 16, or both) are fed at
    // least their own length, 2 inches here; a tape or roll (0) the
    // spooler's shortest page, 12.7 mm. The cut line cuts no piece shorter.
    const struct
    {
        DWORD flags;
        bool ownLength;
    } cases[] = {{0, false}, {8, true}, {16, true}, {24, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ModelPrinter printer('0', 'Q', 0);
        printer.AddPaper(270, c.flags, 720);
        printer.SetExtents(SIZE{100, 127}, SIZE{1000, 9900});
        printer.Select(270);
        printer.RecomputePage();
        TlPageSetup setup;
        printer.GetPageSetup(setup);
        const int spoolerShortest = printer.DotsFromTenthMmX(127);
        ASSERT_EQ(spoolerShortest, 180);
        EXPECT_EQ(setup.minLength, c.ownLength ? 720 : spoolerShortest);

        CTlDoc doc;
        Build(doc, "label 720 2880\ntext 60 30 2820 170 110 TextLine1\n");
        CLayoutPage& page = doc.GetCurrentPage();
        page.m_sheet.SetPrinter(&printer);
        CutlineSheet cut;
        ASSERT_TRUE(doc.GetCutlineSheet(cut));
        EXPECT_EQ(cut.minimumFeedDots, setup.minLength);
        // A cut every 36 units becomes one every shortest piece: the
        // label's 1440 units, or the tape's 360.
        page.m_cuts.m_dwInterval = 36;
        page.m_cuts.SetDocument(&doc);
        page.m_cuts.UpdateCuts();
        EXPECT_EQ(page.m_cuts.m_dwInterval, c.ownLength ? 1440u : 360u);
    }
}

TEST_F(Sheet, ATapeLabelIsAtLeastThePrintersPageAndAtMostItsLongest)
{
    ModelPrinter printer('0', 'J', 0x10);
    printer.AddPaper(259, 0);
    printer.Page(360, 720, 1800); // page 2 inches, longest 5 inches
    CTlDoc doc;
    Build(doc, "label 720 1440\ntext 60 30 700 170 110 Short\n");
    CLayoutSheet& sheet = doc.GetCurrentPage().m_sheet;
    sheet.SetPrinter(&printer);
    sheet.m_wFlags |= CLayoutSheet::kFlagContinuous;
    // 20 before the objects along the feed, 30 after them.
    sheet.m_margins = CRect(0, 20, 0, 30);
    CRect area;
    CPoint origin;
    ASSERT_TRUE(doc.GetLabelRect(area, origin, TRUE));
    // The objects end at 700; the page (less its margins) at 1410; the far
    // margin of 30 follows.
    EXPECT_EQ(area, CRect(20, 0, 1440, 720));
    // Objects past the printer's longest page: cut at 3600, then the margin.
    // A new label brings a page, and a sheet, of its own.
    Build(doc, "label 720 1440\ntext 60 30 5000 170 110 Long\n");
    CLayoutSheet& longSheet = doc.GetCurrentPage().m_sheet;
    longSheet.SetPrinter(&printer);
    longSheet.m_wFlags |= CLayoutSheet::kFlagContinuous;
    longSheet.m_margins = CRect(0, 20, 0, 30);
    ASSERT_TRUE(doc.GetLabelRect(area, origin, TRUE));
    EXPECT_EQ(area.right, 3600 + 30);
    // Not continuous: the paper less the margins, whatever the objects.
    longSheet.m_wFlags &= ~CLayoutSheet::kFlagContinuous;
    doc.GetLabelRect(area, origin, TRUE);
    EXPECT_EQ(area, CRect(20, 0, 1410, 720));
}

TEST_F(Sheet, RoundLabelsClipWhatLiesOutsideThem)
{
    ModelPrinter printer('0', 'Q', 0);
    printer.AddPaper(263, 0x1600);
    CTlDoc doc;
    Build(doc, "label 720 720\n");
    auto block = std::make_unique<CRectObj>();
    block->m_rect = CRect(0, 0, 720, 720);
    block->m_logbrush.lbStyle = 0;
    block->m_logbrush.lbColor = 0;
    doc.GetCurrentPage().m_objects.AddTail(block.release());
    CLayoutSheet& sheet = doc.GetCurrentPage().m_sheet;
    sheet.SetPrinter(&printer);
    sheet.m_nMediaId = 263;
    ASSERT_TRUE(doc.Export(2, Path("round.bmp").c_str(), 72)) << doc.GetLastError().GetString();
    CString error;
    const std::unique_ptr<CDib> dib = CImageFile::Load(Path("round.bmp").c_str(), error);
    ASSERT_TRUE(dib) << error.GetString();
    EXPECT_EQ(dib->GetPixel(36, 36) & 0xFFFFFF, 0u);      // the centre is inked
    EXPECT_EQ(dib->GetPixel(2, 2) & 0xFFFFFF, 0xFFFFFFu); // the corner is not
    EXPECT_EQ(dib->GetPixel(69, 69) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(LabelGeometry, FramesScalingFittingAndTurns)
{
    using namespace LabelGeometry;
    CRect r(10, 10, 20, 30);
    MapRectBetweenFrames(CRect(0, 0, 200, 400), CRect(0, 0, 100, 100), r);
    EXPECT_EQ(r, CRect(20, 40, 40, 120));
    r = CRect(5, 5, 7, 9);
    MapRectBetweenFrames(CRect(0, 0, 100, 50), CRect(5, 0, 5, 10), r); // no width
    EXPECT_EQ(r, CRect(50, 25, 50, 45));
    r = CRect(1, 2, 3, 4);
    MapRectBetweenFrames(CRect(7, 8, 9, 10), CRect(3, 3, 3, 3), r);
    EXPECT_EQ(r, CRect(7, 8, 9, 10));

    EXPECT_EQ(ScaleRect(CPoint(10, 10), CSize(5, 5), CSize(3, 2), CSize(2, 1)),
              CRect(15, 20, 23, 30));

    // 4:3 proportions into a 100 x 100 square: fit 100 x 75, cover 133 x 100,
    // anchored at the first corner and running the way its edges run.
    EXPECT_EQ(FitAspectRect(CRect(0, 0, 100, 100), CSize(4, 3), false), CRect(0, 0, 100, 75));
    EXPECT_EQ(FitAspectRect(CRect(0, 0, 100, 100), CSize(4, 3), true), CRect(0, 0, 133, 100));
    EXPECT_EQ(FitAspectRect(CRect(100, 100, 0, 0), CSize(4, 3), false), CRect(100, 100, 0, 25));

    r = CRect(0, 0, 10, 10);
    CenterRectOn(CRect(100, 100, 200, 150), r);
    EXPECT_EQ(r, CRect(145, 120, 155, 130));
    r = CRect(0, 0, 100, 40);
    MakeSquareRect(r);
    EXPECT_EQ(r, CRect(30, 0, 70, 40));

    // A quarter turn about (50, 50) with y downwards: right goes up.
    POINT points[] = {{100, 50}, {50, 100}};
    RotatePoints(CRect(0, 0, 100, 100), points, 2, 90);
    EXPECT_EQ(points[0].x, 50);
    EXPECT_EQ(points[0].y, 0);
    EXPECT_EQ(points[1].x, 100);
    EXPECT_EQ(points[1].y, 50);
    RotatePoints(CRect(0, 0, 100, 100), points, 2, -90);
    EXPECT_EQ(points[0].x, 100);
    EXPECT_EQ(points[0].y, 50);
    RotatePoints(CRect(0, 0, 100, 100), points, 2, 45); // unchanged
    EXPECT_EQ(points[0].x, 100);

    EXPECT_EQ(UnionRectNormalized(CRect(0, 0, 0, 0), CRect(30, 30, 10, 10)), CRect(10, 10, 30, 30));
    EXPECT_EQ(UnionRectNormalized(CRect(5, 50, 1, 40), CRect(30, 30, 10, 10)),
              CRect(1, 10, 30, 50));
}

TEST_F(Sheet, OpeningForATapePrinterTakesItsTape)
{
    CTlDoc doc;
    // 0.95 inch across (24.1 mm): the 24 mm tape is the nearest; the text
    // lies inside the tape's margins.
    Build(doc, "label 684 2880\ntext 300 100 2500 240 110 TextLine1\n");
    ASSERT_TRUE(doc.OnSaveDocument(Path("tape.lbl").c_str()));
    ASSERT_TRUE(doc.Open((Path("tape.lbl") + " /DTapeWriter").c_str()));
    const CLayoutSheet& sheet = doc.GetCurrentPage().m_sheet;
    ASSERT_STREQ(sheet.GetPrinterName().GetString(), "TapeWriter");
    CString name = doc.GetSheetSize(0).GetString();
    EXPECT_STREQ(name.GetString(), "24mm");
    const TlPaper* paper = sheet.GetPrinter()->FindPaper(static_cast<int>(sheet.m_nMediaId));
    ASSERT_NE(paper, nullptr);
    // A tape printer keeps the label continuous; its length is the tape's
    // as its media table gives it, within the printer's longest page.
    EXPECT_TRUE(sheet.IsContinuous());
    EXPECT_GT(sheet.m_nLength, 0u);
    EXPECT_LE(static_cast<int>(sheet.m_nLength), sheet.GetMaximumLength());
    // The label-roll printer has no continuous length.
    ASSERT_TRUE(doc.Open((Path("tape.lbl") + " /DShopLabels").c_str()));
    EXPECT_FALSE(doc.GetCurrentPage().m_sheet.IsContinuous());
}

// A label whose printer is gone takes an installed printer of the model it
// was laid out for (the tape printer here), not merely the first label
// printer there is.
TEST_F(Sheet, ALabelWhosePrinterIsGoneTakesAPrinterOfItsModel)
{
    CTlDoc doc;
    Build(doc, "label 684 2880\ntext 300 100 2500 240 110 TextLine1\n");
    CTlPrinterInfo* tape = GetPrinterList().FindPrinter("TapeWriter", 0);
    ASSERT_NE(tape, nullptr);
    doc.GetCurrentPage().m_sheet.SetPrinter(tape);
    const std::string path = Path("gone.lbl");
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    // The file names a printer of that model this machine does not have.
    LabelStreams streams;
    CString error;
    ASSERT_TRUE(CompoundFile::Read(path.c_str(), streams, error)) << error.GetString();
    const std::string from = "\x0ATapeWriter", to = "\x0AGoneWriter";
    auto at =
        std::search(streams.contents.begin(), streams.contents.end(), from.begin(), from.end());
    ASSERT_NE(at, streams.contents.end());
    std::copy(to.begin(), to.end(), at);
    ASSERT_TRUE(CompoundFile::Write(path.c_str(), streams, error)) << error.GetString();

    GetPrinterList().RemoveAll();
    CTlDoc opened;
    ASSERT_TRUE(opened.Open(path.c_str())) << opened.GetLastError().GetString();
    EXPECT_STREQ(opened.GetCurrentPage().m_sheet.GetPrinterName().GetString(), "TapeWriter");
}

TEST_F(Sheet, PropertiesSetTheSheetAndAskThePrinter)
{
    ModelPrinter printer('0', 'J', 0x10);
    printer.AddPaper(259, 0);    // a tape
    printer.AddPaper(270, 0x10); // a die-cut label
    CLayoutSheet sheet;
    sheet.SetPrinter(&printer);
    EXPECT_EQ(sheet.SetProperty(1, 3000, false), 1);
    EXPECT_EQ(sheet.m_nLength, 3000u);
    const RECT along{0, 0, 1500, 720};
    sheet.SetProperty(8, 0, false, &along);
    EXPECT_EQ(sheet.m_nLength, 1500u);
    sheet.SetProperty(0x10, 270, false);
    EXPECT_EQ(sheet.m_nMediaId, 270u);
    EXPECT_FALSE(sheet.IsContinuous()); // a die-cut label has its own length
    sheet.SetProperty(0x80, 259, false);
    EXPECT_TRUE(sheet.IsContinuous());
    EXPECT_EQ(sheet.SetProperty(99, 0, false), 0);

    // With a refresh the printer answers: the tape printer's 24 mm tape.
    CTlDoc doc;
    Build(doc, "label 684 2880\ntext 60 30 2820 170 110 TextLine1\n");
    ASSERT_TRUE(doc.OnSaveDocument(Path("property.lbl").c_str()));
    ASSERT_TRUE(doc.Open((Path("property.lbl") + " /DTapeWriter").c_str()));
    CLayoutSheet& tape = doc.GetCurrentPage().m_sheet;
    EXPECT_EQ(tape.SetProperty(2, 340, true), 1); // half an inch: the 12 mm tape
    EXPECT_STREQ(doc.GetSheetSize(0).GetString().GetString(), "12mm");
    // The margins are the printer's answer, never below its minimum.
    EXPECT_GE(tape.m_margins.top, tape.m_minMargins.top);
    EXPECT_GE(tape.m_margins.left, tape.m_minMargins.left);
}

namespace
{
class ScriptedSheet : public Sheet
{
protected:
    ScriptedSheet()
    {
        setenv("TLDEVCAP_REAL", TLDEVCAP_REAL, 1);
        PrinterDiscovery::SetLibraryFolder(TLDEVCAP_SCRIPTED_FOLDER);
    }
    ~ScriptedSheet() override
    {
        unsetenv("TLDEVCAP_SCRIPT");
        PrinterDiscovery::SetLibraryFolder(TLDEVCAP_FOLDER);
    }
};
} // namespace

TEST_F(ScriptedSheet, TheSheetsKindIsItsPrintersMediaKind)
{
    // The cut-mode word: on a newer driver (0x10000000) from the model
    // code's first character, else from feature bit 0x20000.
    const struct
    {
        const char* script;
        WORD kind;
    } cases[] = {
        {"269=0x10000010,278=0x4B31", 10}, // '1'
        {"269=0x10000010,278=0x4B41", 2},  // 'A'
        {"269=0x10000010,278=0x4B32", 2},  // '2'
        {"269=0x10000010,278=0x4A30", 0},  // '0'
        {"269=0x00020010,278=0x4A30", 10}, {"269=0x00000010,278=0x4A30", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        setenv("TLDEVCAP_SCRIPT", c.script, 1);
        GetPrinterList().RemoveAll();
        CTlPrinterInfo* printer = GetPrinterList().FindPrinter("TapeWriter", 0);
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->GetMediaKind(), c.kind);
        CLayoutSheet sheet;
        sheet.SetPrinter(printer);
        EXPECT_EQ(sheet.m_nKind, c.kind);
        EXPECT_EQ(sheet.IsMarginKind(), c.kind == 10);
    }
    // An ordinary printer cuts nothing.
    CLayoutSheet sheet;
    sheet.SetPrinter(GetPrinterList().FindPrinter("Office", 0));
    EXPECT_EQ(sheet.m_nKind, 0);
}

TEST_F(ScriptedSheet, ANewLabelTakesItsDefaultPrintersKindMarginsAndMedia)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileString("Settings", "DefPrn", "ShopLabels");
    GetPrinterList().RemoveAll();
    // The label-roll printer's real answers: kind 0, no colour option.
    CTlDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const CLayoutSheet& sheet = doc.GetCurrentPage().m_sheet;
    ASSERT_STREQ(sheet.GetPrinterName().GetString(), "ShopLabels");
    EXPECT_EQ(sheet.m_nKind, 0);
    EXPECT_TRUE(sheet.IsMonochrome());
    // Its media is the printer's current paper, the first label (17 x 54
    // mm: 201 x 636 dots at 300 dpi), with the printer's margins, never
    // below its minimum; the label area lies within them.
    const CTlPrinterInfo* printer = sheet.GetPrinter();
    ASSERT_NE(printer->GetCurrentPaper(), nullptr);
    EXPECT_EQ(sheet.m_nMediaId, printer->GetCurrentPaper()->id);
    EXPECT_EQ(sheet.m_nWidth, static_cast<DWORD>((201 * 720 + 150) / 300));
    EXPECT_EQ(sheet.m_nLength, static_cast<DWORD>((636 * 720 + 150) / 300));
    // A die-cut label prints within its offsets on every side: across the
    // feed (left and right) and along it (top and bottom); the printer
    // answers in landscape, and the turned sheet lies as the margins do.
    const TlPaper& label = *printer->GetCurrentPaper();
    const auto units = [](int dots) { return (dots * 720 + 150) / 300; };
    ASSERT_TRUE(sheet.IsRotated());
    EXPECT_EQ(sheet.m_margins, CRect(units(label.offsetAcross), units(label.offsetAlong),
                                     units(label.offsetAcross), units(label.offsetAlong)));
    CRect rect;
    CPoint origin;
    doc.GetLabelRect(rect, origin, FALSE);
    EXPECT_EQ(rect, CRect(sheet.m_margins.left, sheet.m_margins.top,
                          static_cast<int>(sheet.m_nWidth) - sheet.m_margins.right,
                          static_cast<int>(sheet.m_nLength) - sheet.m_margins.bottom));

    // A colour option makes a new label colour; the margins of the plain
    // kind on this model are 1.5 mm where the printer asks for less.
    setenv("TLDEVCAP_SCRIPT", "269=0x31910063", 1); // 0x1000000: colour option 0x40
    GetPrinterList().RemoveAll();
    CTlDoc colour;
    ASSERT_TRUE(colour.OnNewDocument());
    EXPECT_FALSE(colour.GetCurrentPage().m_sheet.IsMonochrome());
}

TEST_F(Sheet, AnOpenedLabelTakesItsPrintersMediaUnlessTheAnswerWouldCutIt)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileString("Settings", "DefPrn", "TapeWriter");
    // Laid out for a narrow tape, well inside it: the opened label takes
    // the tape printer's media and margins, for its default printer as for
    // the one "/D" names.
    CTlDoc fits;
    Build(fits, "label 340 1500\ntext 300 100 1200 240 110 TextLine1\n");
    // A file that names no printer.
    CLayoutSheet& unnamed = fits.GetCurrentPage().m_sheet;
    unnamed.SetPrinter(nullptr);
    unnamed.m_strStoredPrinterName.Empty();
    unnamed.m_dwStoredModelCode = 0;
    ASSERT_TRUE(fits.OnSaveDocument(Path("fits.lbl").c_str()));
    ASSERT_TRUE(fits.Close());
    for (const char* option : {"", " /DTapeWriter"})
    {
        SCOPED_TRACE(option);
        app.WriteProfileString("Settings", "DefPrn", *option != 0 ? "Office" : "TapeWriter");
        // The default printer is looked up again, as in a server just started.
        GetPrinterList().RemoveAll();
        CTlDoc doc;
        ASSERT_TRUE(doc.Open((Path("fits.lbl") + option).c_str()));
        const CLayoutSheet& sheet = doc.GetCurrentPage().m_sheet;
        ASSERT_STREQ(sheet.GetPrinterName().GetString(), "TapeWriter");
        EXPECT_NE(sheet.m_nMediaId, 0u);
        EXPECT_GE(sheet.m_margins.left, sheet.m_minMargins.left);
        EXPECT_GT(sheet.m_minMargins.left + sheet.m_minMargins.top, 0);
    }

    // The main program's hydro label starts its lines inside the printer's
    // unprintable margins and is wider than the nearest tape: it keeps the
    // size and margins its file gives, so no line moves or is cut, whether
    // the tape printer is its default printer, is named by "/D" or is
    // chosen in the label window after it was opened for another.
    CTlDoc hydro;
    std::ifstream description(std::string(TEMPLATE_FOLDER) + "CorvaneHydroLabel.txt");
    CString error;
    ASSERT_TRUE(LabelTemplate::Build(description, hydro, error)) << error.GetString();
    CLayoutSheet& hydroSheet = hydro.GetCurrentPage().m_sheet;
    hydroSheet.SetPrinter(nullptr);
    hydroSheet.m_strStoredPrinterName.Empty();
    hydroSheet.m_dwStoredModelCode = 0;
    const CLayoutSheet laid = hydroSheet;
    ASSERT_TRUE(hydro.OnSaveDocument(Path("hydro.lbl").c_str()));
    ASSERT_TRUE(hydro.Close());
    const struct
    {
        const char* defaultPrinter;
        const char* option;
        bool choose;
    } routes[] = {
        {"TapeWriter", "", false}, {"Office", " /DTapeWriter", false}, {"Office", "", true}};
    for (const auto& route : routes)
    {
        SCOPED_TRACE(std::string(route.defaultPrinter) + route.option);
        app.WriteProfileString("Settings", "DefPrn", route.defaultPrinter);
        GetPrinterList().RemoveAll();
        CTlDoc doc;
        ASSERT_TRUE(doc.Open((Path("hydro.lbl") + route.option).c_str()));
        if (route.choose)
        {
            ASSERT_TRUE(doc.ChangePrinter("TapeWriter"));
        }
        const CLayoutSheet& opened = doc.GetCurrentPage().m_sheet;
        ASSERT_STREQ(opened.GetPrinterName().GetString(), "TapeWriter");
        EXPECT_EQ(opened.m_nWidth, laid.m_nWidth);
        EXPECT_EQ(opened.m_nLength, laid.m_nLength);
        EXPECT_EQ(opened.m_margins, laid.m_margins);
        EXPECT_EQ(opened.m_nMediaId, laid.m_nMediaId);
    }
}
