#include "base/ScriptedMessageBoxes.h"
#include "printing/DriverPrivatePart.h"
#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "printing/TlPrintJob.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/Registry.h"
#include "registry/SyntheticKey.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace
{
class FakeSpooler : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override
    {
        std::vector<CPrinterInfo> printers;
        for (auto [name, driver] :
             {std::pair{"Office", "Generic PostScript Printer"},
              std::pair{"Rolls", "Tapeline R-300"}, std::pair{"Rolls2", "Tapeline R-310"},
              std::pair{"Tapes", "Tapeline T-360"}, std::pair{"EPSON Tapeline", "Tapeline T-360"},
              std::pair{"Small", "Tapeline T-120"}})
        {
            CPrinterInfo info;
            info.m_strName = name;
            info.m_strMakeAndModel = driver;
            printers.push_back(info);
        }
        for (const auto& [name, driver] : extra)
        {
            CPrinterInfo info;
            info.m_strName = name.c_str();
            info.m_strMakeAndModel = driver.c_str();
            printers.push_back(info);
        }
        return printers;
    }
    // As the CUPS spooler does when asked to.
    void FillDevMode(const CString& printer, CDevMode& devMode) override
    {
        devMode.dmPrintQuality = quality;
        if (!fillPrivatePart)
            return;
        for (const CPrinterInfo& info : GetPrinters())
            if (info.m_strName == printer)
                devMode.m_driverExtra = DriverPrivatePart::ForModel(info.m_strMakeAndModel);
    }
    bool fillPrivatePart = false;
    // The device mode's quality (dmPrintQuality) every queue starts with.
    short quality = 0;
    // More queues (name, driver) than the usual ones.
    std::vector<std::pair<std::string, std::string>> extra;
    bool Submit(const CString&, const CString&, const CString&, const CDevMode&, CString&) override
    {
        return true;
    }
    // A driver that corrects the page length to its shortest on one paper.
    int CorrectDevMode(const CString& printer, CDevMode& devMode) override
    {
        corrected.emplace_back(printer, devMode.dmPaperSize);
        if (devMode.dmPaperSize != correctingPaper)
            return correctAnswer;
        devMode.dmPaperLength = std::max<short>(devMode.dmPaperLength, shortestTenthMm);
        return 1;
    }
    CCupsCapabilities GetCapabilities(const CString& printer) override
    {
        const auto found = capabilities.find(printer.GetString());
        return found != capabilities.end() ? found->second : CCupsCapabilities{};
    }
    std::map<std::string, CCupsCapabilities> capabilities;
    std::vector<std::pair<CString, short>> corrected;
    short correctingPaper = -1;
    short shortestTenthMm = 254;
    int correctAnswer = 0;
};

constexpr DWORD Code(char first, char second)
{
    return static_cast<BYTE>(first) | (static_cast<DWORD>(static_cast<BYTE>(second)) << 8);
}

class Printers : public ::testing::Test
{
protected:
    Printers()
    {
        SetSpooler(&m_spooler);
        PrinterDiscovery::SetLibraryFolder(TLDEVCAP_FOLDER);
        GetPrinterList().RemoveAll();
    }
    ~Printers() override
    {
        GetPrinterList().RemoveAll();
        SetSpooler(nullptr);
    }
    TempConfigHome m_config;
    FakeSpooler m_spooler;
};
} // namespace

TEST_F(Printers, FamilyPrintersTakeTheirPapersAndCodesFromTheLibrary)
{
    CTlPrinterInfo rolls;
    ASSERT_TRUE(rolls.Open("Rolls"));
    EXPECT_EQ(rolls.GetDriverClass(), 1);
    EXPECT_EQ(*rolls.GetModelCode(), Code('0', 'O'));
    EXPECT_EQ(rolls.GetFeatureWord(), 0x30910063u);
    ASSERT_FALSE(rolls.GetPapers().empty());
    CString name;
    const TlPaper& first = rolls.GetPapers().front();
    EXPECT_TRUE(rolls.GetPaperName(name, 0, 0, 0, 0, first.id));
    EXPECT_EQ(name, first.name);
    EXPECT_GT(rolls.GetResolutionX(), 0);

    CTlPrinterInfo tapes;
    ASSERT_TRUE(tapes.Open("Tapes"));
    EXPECT_EQ(*tapes.GetModelCode(), Code('0', 'J'));
    EXPECT_NE(tapes.GetPapers().size(), rolls.GetPapers().size());

    // An ordinary printer: one sheet paper, no model code, no options.
    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("Office"));
    EXPECT_EQ(office.GetDriverClass(), 0);
    EXPECT_EQ(*office.GetModelCode(), 0u);
    ASSERT_EQ(office.GetPapers().size(), 1u);
    EXPECT_EQ(office.GetPapers().front().mediaFlags, TlPaper::kSheet);
    EXPECT_EQ(office.GetSupportedOptions(), 0u);

    // Another maker's printer is never looked up, whatever its driver.
    CTlPrinterInfo other;
    ASSERT_TRUE(other.Open("EPSON Tapeline"));
    EXPECT_EQ(other.GetDriverClass(), 0);
    EXPECT_FALSE(CTlPrinterInfo().Open("Nobody"));
    EXPECT_FALSE(CTlPrinterInfo().Open(""));
}

TEST_F(Printers, ThePrintersDescriptionComesFromTheSpooler)
{
    // A family printer's resolution is its papers' own dots over their
    // size, in whole tens (6 mm tape: 42 dots over 5.9 mm, 180.8 dpi)...
    CTlPrinterInfo small;
    ASSERT_TRUE(small.Open("Small"));
    EXPECT_EQ(small.GetResolutionX(), 180);
    EXPECT_EQ(small.GetResolutionY(), 180);
    // ...or the spooler's resolution nearest to that.
    CCupsCapabilities smallQueue;
    smallQueue.m_resolutions = {{360, 360}, {180, 180}, {203, 203}};
    m_spooler.capabilities["Small"] = smallQueue;
    ASSERT_TRUE(small.Open("Small"));
    EXPECT_EQ(small.GetResolutionX(), 180);
    ASSERT_EQ(small.GetResolutions().size(), 3u);
    EXPECT_EQ(small.GetResolutions().front(), std::make_pair(180, 180)); // ascending

    // An ordinary printer: monochrome, its resolution, its papers with
    // their margins, and its custom-size range as its extents.
    CCupsCapabilities office;
    office.m_bKnown = true;
    office.m_nColor = 0;
    office.m_resolutions = {{600, 600}, {300, 300}};
    office.m_media = {{"iso_a4_210x297mm", "A4", 2100, 2970, 42, 42, 42, 42},
                      {"na_letter_8.5x11in", "Letter", 2159, 2794, 64, 64, 64, 64},
                      {"om_card_100x150mm", "Card", 1000, 1500, 0, 0, 0, 0}};
    office.minWidth = 508;
    office.minLength = 508;
    office.maxWidth = 2159;
    office.maxLength = 3556;
    m_spooler.capabilities["Office"] = office;
    CTlPrinterInfo info;
    ASSERT_TRUE(info.Open("Office"));
    EXPECT_EQ(info.GetColorValue(), 2u);
    EXPECT_FALSE(info.IsColorDevice());
    EXPECT_EQ(info.GetResolutionX(), 600);
    ASSERT_EQ(info.GetPapers().size(), 3u);
    const TlPaper& a4 = info.GetPapers()[0];
    EXPECT_EQ(a4.id, DMPAPER_A4);
    EXPECT_EQ(a4.displayName, CString("A4"));
    EXPECT_EQ(a4.mediaFlags, TlPaper::kSheet);
    EXPECT_EQ(a4.physicalWidth, info.DotsFromTenthMmX(2100));
    EXPECT_EQ(a4.offsetAcross, info.DotsFromTenthMmX(42));
    EXPECT_EQ(a4.printableWidth, a4.physicalWidth - 2 * info.DotsFromTenthMmX(42));
    EXPECT_EQ(info.GetPapers()[1].id, DMPAPER_LETTER);
    EXPECT_GE(info.GetPapers()[2].id, 256); // a paper of the queue's own
    SIZE minimum, maximum;
    info.GetSizeLimits(minimum, maximum);
    EXPECT_EQ(maximum.cx, info.DotsFromTenthMmX(2159));
    EXPECT_EQ(maximum.cy, static_cast<LONG>(3556 * 600 * 0.003937007874015748));
    EXPECT_EQ(minimum.cx, static_cast<LONG>(508 * 600 * 0.003937007874015748) + 1);

    // A range without a width says nothing; the papers give the limits.
    office.minWidth = office.maxWidth = 0;
    m_spooler.capabilities["Office"] = office;
    ASSERT_TRUE(info.Open("Office"));
    info.GetSizeLimits(minimum, maximum);
    EXPECT_EQ(maximum.cy, info.DotsFromTenthMmX(2970));

    // A queue that says nothing prints colour.
    CTlPrinterInfo plain;
    m_spooler.capabilities.clear();
    ASSERT_TRUE(plain.Open("Office"));
    EXPECT_EQ(plain.GetColorValue(), 0xFFFFFFu);
    EXPECT_EQ(plain.GetPapers().size(), 1u);
}

TEST_F(Printers, AFamilyDriverWithoutLibraryPapersTakesTheQueues)
{
    // The library has no papers for a mobile-series driver: the queue's
    // are looked up in the family's names (the mobile table's are empty,
    // so every named paper is a sheet) and keep their names.
    CCupsCapabilities queue;
    queue.m_media = {{"custom_62mm", "62mm", 620, 1000, 0, 0, 0, 0},
                     {"custom_2x1in", "2\" x 1\"", 508, 254, 0, 0, 0, 0}};
    m_spooler.capabilities["Mobile"] = queue;
    struct MobileSpooler : FakeSpooler
    {
        std::vector<CPrinterInfo> GetPrinters() override
        {
            std::vector<CPrinterInfo> printers = FakeSpooler::GetPrinters();
            CPrinterInfo mobile;
            mobile.m_strName = "Mobile";
            mobile.m_strMakeAndModel = "Tapeline M-21";
            printers.push_back(mobile);
            return printers;
        }
    } spooler;
    spooler.capabilities = m_spooler.capabilities;
    SetSpooler(&spooler);
    CTlPrinterInfo mobile;
    ASSERT_TRUE(mobile.Open("Mobile"));
    EXPECT_NE(mobile.GetDriverClass(), 0);
    ASSERT_EQ(mobile.GetPapers().size(), 2u);
    EXPECT_EQ(mobile.GetPapers()[0].displayName, CString("62mm"));
    for (const TlPaper& paper : mobile.GetPapers())
        EXPECT_EQ(paper.mediaFlags, TlPaper::kSheet) << paper.name.GetString();
    SetSpooler(&m_spooler);
}

// The resolution is the spooler's only one, else the one the device
// mode's quality names among four or more (high the last, draft the first,
// low the second, medium the third; of two the first, of three none),
// else what the device mode asks for; what stays open is the nearest to
// the papers' own (a family printer) or the first of the queue's.
TEST_F(Printers, TheResolutionFollowsTheDeviceModesQuality)
{
    const std::vector<std::pair<int, int>> four = {{180, 180}, {300, 300}, {360, 360}, {720, 720}};
    const std::vector<std::pair<int, int>> three = {{200, 200}, {300, 300}, {400, 400}};
    struct Case
    {
        const char* printer;
        std::vector<std::pair<int, int>> resolutions;
        short quality;
        int x;
    };
    const Case cases[] = {
        {"Office", {{300, 300}}, -4, 300},
        {"Office", four, -4, 720},
        {"Office", four, -1, 180},
        {"Office", four, -3, 300},
        {"Office", four, -2, 360},
        {"Office", {{600, 600}, {300, 300}}, -4, 300},
        // Three leave it open; the queue's first stands in.
        {"Office", three, -2, 200},
        // A resolution of the device mode's own.
        {"Office", four, 0, 180},
        // A family printer left open takes the one nearest its papers'.
        {"Small", four, 0, 180},
        {"Small", three, -3, 200},
    };
    for (const Case& c : cases)
    {
        CCupsCapabilities queue;
        queue.m_resolutions = c.resolutions;
        m_spooler.capabilities[c.printer] = queue;
        m_spooler.quality = c.quality;
        CTlPrinterInfo printer;
        ASSERT_TRUE(printer.Open(c.printer));
        EXPECT_EQ(printer.GetResolutionX(), c.x)
            << c.printer << " " << c.resolutions.size() << " " << c.quality;
    }
}

// A printer is opened only by a name; a model code takes the best
// installed printer of that model when there is one, and only then asks
// for its special tape. The counters start afresh: an ordinary printer's
// page counters at 2, 2 and 1.
TEST_F(Printers, OpeningTakesANameAndTheBestPrinterOfAModel)
{
    constexpr DWORD kSpecial = PrinterDiscovery::kSpecialTapeBit;
    EXPECT_FALSE(CTlPrinterInfo().Open("", Code('0', 'J')));
    CTlPrinterInfo tapes;
    ASSERT_TRUE(tapes.Open("Office", Code('0', 'J') | kSpecial));
    EXPECT_EQ(tapes.GetPrinterName(), CString("Tapes"));
    EXPECT_TRUE(tapes.IsSpecialTapeRequested());
    // No printer of the model: the name given, without the special tape.
    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("Office", Code('9', 'Z') | kSpecial));
    EXPECT_EQ(office.GetPrinterName(), CString("Office"));
    EXPECT_FALSE(office.IsSpecialTapeRequested());
    EXPECT_EQ(office.GetPageCounters(), (std::array<int, 3>{2, 2, 1}));
    EXPECT_EQ(tapes.GetPageCounters(), (std::array<int, 3>{0, 0, 0}));
    // The name itself may ask for the special tape.
    CTlPrinterInfo suffixed;
    ASSERT_TRUE(suffixed.Open(CString("Tapes") + PrinterDiscovery::kSpecialTapeSuffix));
    EXPECT_EQ(suffixed.GetPrinterName(), CString("Tapes"));
    EXPECT_TRUE(suffixed.IsSpecialTapeRequested());
}

// A job starts by asking the printer for the sheet's page (its margins
// left out for a label cut in pieces), takes the main window's title, cut
// to 31 bytes, when it has no name of its own, and says in the drawing
// state when a page is drawn straight onto the printer's. A page is set up
// again only in an open job.
TEST_F(Printers, AJobAsksForTheSheetsPageAndNamesItselfByTheWindow)
{
    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("Office"));
    CTlPrintJob job;
    job.SetPage(&office, false, CRect(0, 0, 1440, 360));
    TlPrintRecord record;
    EXPECT_FALSE(job.ResetPage(record));
    EXPECT_FALSE(job.IsOpen());

    std::vector<DWORD> codes;
    record.refreshSheet = [&codes](DWORD code) { codes.push_back(code); };
    const std::string title = "Tagkit - A label whose name runs past the spooler's.lbl";
    record.windowTitle = title.c_str();
    DWORD state = 0;
    record.draw = [&state](CDC&, TlPrintRecord&) { state = CTlPrintJob::DrawingState(); };
    ASSERT_TRUE(job.StartDoc(record));
    EXPECT_EQ(codes, std::vector<DWORD>{0x8000021E});
    EXPECT_EQ(job.GetTitle(), CString(title.substr(0, 31).c_str()));
    ASSERT_EQ(job.PrintPages(record), 0);
    EXPECT_TRUE(job.DrewDirectly()); // an ordinary printer
    EXPECT_EQ(state & CTlPrintJob::kDrawingDirectly, CTlPrintJob::kDrawingDirectly);
    EXPECT_EQ(CTlPrintJob::DrawingState() & CTlPrintJob::kDrawingDirectly, 0u);
    job.EndDoc();

    record.jobName = "Hydro";
    record.pieces = {CRect(0, 0, 720, 360), CRect(720, 0, 1440, 360)};
    ASSERT_TRUE(job.StartDoc(record));
    EXPECT_EQ(codes.back(), 0xA000021Eu);
    EXPECT_EQ(job.GetTitle(), CString("Hydro"));
    job.EndDoc();
}

TEST_F(Printers, TheFamilyLibraryIsNamedByTheDriverKeys)
{
    CString library;
    EXPECT_EQ(PrinterDiscovery::FindInfoDll("Tapeline R-300", library) != 0, true);
    EXPECT_EQ(library, CString("libtldevcap.so"));
    EXPECT_TRUE(PrinterDiscovery::IsFamilyLibrary("libTLDEVCAP.so"));
    EXPECT_TRUE(PrinterDiscovery::IsFamilyLibrary("tldevcap.so"));
    EXPECT_FALSE(PrinterDiscovery::IsFamilyLibrary("libother.so"));
    EXPECT_EQ(PrinterDiscovery::FindInfoDll("Generic PostScript Printer", library), 0);
    // Only the family library, and only from our own folder, is loaded.
    EXPECT_EQ(PrinterDiscovery::CInfoDll::Load("/tmp/libtldevcap.so"), nullptr);
}

TEST_F(Printers, ALabelPrinterWhoseLibraryCannotBeUsedIsToldAndPrintsNothing)
{
    const struct
    {
        const char* folder;
        const char* reason;
    } cases[] = {
        {TLDEVCAP_NOENTRY_FOLDER, "no entry point \"MyDeviceCapabilities\""},
        {"/nonexistent-corvane-libraries", "No such file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        PrinterDiscovery::SetLibraryFolder(c.folder);
        CTlPrinterInfo rolls;
        ASSERT_TRUE(rolls.Open("Rolls"));
        const std::string problem = rolls.GetLibraryProblem().GetString();
        EXPECT_NE(problem.find("\"Rolls\""), std::string::npos) << problem;
        EXPECT_NE(problem.find("\"libtldevcap.so\""), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        // The label still shows on the spooler's paper...
        EXPECT_EQ(*rolls.GetModelCode(), 0u);
        EXPECT_EQ(rolls.GetPapers().size(), 1u);
        // ...but no job starts on it: the box and the caller say why.
        ScriptedMessageBoxes boxes;
        CTlPrintJob job;
        CString handed;
        job.SetErrorHandler([&handed](const CString& reason) { handed = reason; });
        job.SetPage(&rolls, false, CRect(0, 0, 1440, 360));
        TlPrintRecord record;
        EXPECT_FALSE(job.StartDoc(record));
        EXPECT_FALSE(job.IsOpen());
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{rolls.GetLibraryProblem()});
        EXPECT_EQ(handed, rolls.GetLibraryProblem());

        // A printer whose driver names no library has nothing to tell.
        CTlPrinterInfo office;
        ASSERT_TRUE(office.Open("Office"));
        EXPECT_TRUE(office.GetLibraryProblem().IsEmpty());
    }
    PrinterDiscovery::SetLibraryFolder(TLDEVCAP_FOLDER);
    CTlPrinterInfo rolls;
    ASSERT_TRUE(rolls.Open("Rolls"));
    EXPECT_TRUE(rolls.GetLibraryProblem().IsEmpty());
    EXPECT_EQ(*rolls.GetModelCode(), Code('0', 'O'));
}

TEST_F(Printers, BestPrinterForAModelCode)
{
    EXPECT_EQ(PrinterDiscovery::NormaliseModelCode(Code('0', 'O')), Code('4', 'O'));
    EXPECT_EQ(PrinterDiscovery::NormaliseModelCode(Code('0', 'J')), Code('0', 'J'));
    CString name;
    ASSERT_TRUE(PrinterDiscovery::FindBestPrinter(Code('4', 'O'), name));
    EXPECT_EQ(name, CString("Rolls"));
    ASSERT_TRUE(PrinterDiscovery::FindBestPrinter(Code('0', 'O'), name, "Rolls2"));
    EXPECT_EQ(name, CString("Rolls2"));
    EXPECT_FALSE(PrinterDiscovery::FindBestPrinter(Code('9', 'Z'), name));

    CTlPrinterList& list = GetPrinterList();
    CTlPrinterInfo* found = list.FindPrinter("", Code('0', 'J'));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetPrinterName(), CString("Tapes"));
    EXPECT_EQ(list.FindPrinter("Tapes", 0), found); // listed once

    // A model code finds the first listed printer of that code, whatever
    // the name asked for.
    CTlPrinterInfo* rolls = list.FindPrinter("Rolls", 0);
    CTlPrinterInfo* rolls2 = list.FindPrinter("Rolls2", 0);
    ASSERT_NE(rolls, nullptr);
    ASSERT_NE(rolls2, rolls);
    EXPECT_EQ(list.FindPrinter("Rolls2", *rolls2->GetModelCode()), rolls);
}

TEST_F(Printers, DefaultPrinterComesFromTheSettings)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    // No name anywhere: the printer search opens the first family printer,
    // which becomes current and is remembered.
    ASSERT_TRUE(GetPrinterList().GetDefaultPrinter(""));
    const CString first = GetPrinterList().GetCurrentName();
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_NE(GetPrinterList().GetCurrentModelCode(), 0u);
    EXPECT_EQ(app.GetProfileString("Settings", "DefPrn", ""), first);
    app.WriteProfileString("Settings", "DefPrn", "");
    GetPrinterList().RemoveAll();
    app.WriteProfileString("Settings", "DefTlPrn", "Tapes");
    ASSERT_TRUE(GetPrinterList().GetDefaultPrinter(""));
    EXPECT_EQ(GetPrinterList().GetCurrentName(), CString("Tapes"));
    ASSERT_TRUE(GetPrinterList().GetDefaultPrinter("Office"));
    EXPECT_EQ(GetPrinterList().GetCurrentPrinter()->GetPrinterName(), CString("Office"));
    // The printer named is found as it is: nothing is written back.
    EXPECT_EQ(app.GetProfileString("Settings", "DefPrn", "unset"), CString());

    // A label printer that stands in for one gone is remembered as the
    // default; an ordinary one is not.
    GetPrinterList().RemoveAll();
    ASSERT_TRUE(GetPrinterList().GetDefaultPrinter("Gone"));
    const CString found = GetPrinterList().GetCurrentName();
    ASSERT_NE(*GetPrinterList().GetCurrentPrinter()->GetModelCode(), 0u);
    EXPECT_EQ(app.GetProfileString("Settings", "DefPrn", ""), found);
    app.WriteProfileString("Settings", "DefPrn", "");
    app.WriteProfileString("Settings", "DefTlPrn", "");
    GetPrinterList().RemoveAll();
    ASSERT_TRUE(GetPrinterList().GetDefaultPrinter("Office"));
    EXPECT_EQ(app.GetProfileString("Settings", "DefPrn", ""), CString());
}

TEST_F(Printers, OptionWordsFollowTheFeatureWord)
{
    CTlPrinterInfo info;
    info.SetFeatureWord(0x10000000 | 0x10 | 0x40 | 0x1000 | 0x4000000);
    info.BuildOptionWords();
    EXPECT_EQ(info.GetSupportedOptions(), 0x1u | 0x4u | 0x400u | 0x4000000u);
    // The spooler named no most copies: 85 stays.
    EXPECT_EQ(info.GetLayoutCaps(), 85u);
    // One copy at most: the copy bits 0x50 of 85 go.
    struct OneCopy : CTlPrinterInfo
    {
        OneCopy() { m_nMaxCopies = 1; }
    } one;
    one.SetFeatureWord(0x10000000 | 0x10 | 0x40 | 0x1000 | 0x4000000);
    one.BuildOptionWords();
    EXPECT_EQ(one.GetLayoutCaps(), 5u);
    // Bit 0x4000000 travels as the inverse of the stored 0x400.
    info.SetPrintOptions(0x1 | 0x4000000 | 0x80);
    EXPECT_EQ(info.GetPrintOptions(), 0x1u | 0x4000000u);
    info.SetPrintOptions(0x4);
    EXPECT_EQ(info.GetPrintOptions(), 0x4u);
}

TEST_F(Printers, DriverPrivateWriteBackIsBoundsChecked)
{
    CTlPrinterInfo info;
    info.SetDriverClass(0);
    info.SetFeatureWord(CTlPrinterInfo::kFeatureCustomTapes);
    info.SetPrintOptions(0);
    info.SetFeatureWord(CTlPrinterInfo::kFeatureCustomTapes | 0x10);
    info.BuildOptionWords(); // supports option 0x1
    info.SetPrintOptions(0x1);

    struct Case
    {
        const char* name;
        std::vector<BYTE> part;
        bool written;
    };
    auto sized = [](size_t bytes, WORD claimed)
    {
        std::vector<BYTE> part(bytes, 0);
        if (bytes >= 2)
        {
            part[0] = static_cast<BYTE>(claimed);
            part[1] = static_cast<BYTE>(claimed >> 8);
        }
        return part;
    };
    const Case cases[] = {
        {"valid 30 bytes", sized(30, 30), true},
        {"valid with one custom tape", sized(180, 180), true},
        {"too short for its size word", sized(24, 30), false},
        {"size word not a valid size", sized(40, 40), false},
        {"empty", {}, false},
        {"one byte", sized(1, 0), false},
    };
    for (const Case& c : cases)
    {
        info.DevMode().m_driverExtra = c.part;
        info.WriteOptionsToDevMode();
        const std::vector<BYTE>& after = info.DevMode().m_driverExtra;
        EXPECT_EQ(after.size(), c.part.size()) << c.name;
        EXPECT_EQ(after != c.part, c.written) << c.name;
        if (c.written)
        {
            EXPECT_EQ(after[22] & 1, 1) << c.name;
            EXPECT_EQ(after[2] & 8, 8) << c.name;
        }
    }

    // A family driver's options follow its marker, unless the marker sits
    // so near the end that the options word would not fit.
    info.SetDriverClass(1);
    std::vector<BYTE> part(40, 0);
    std::copy_n(CTlPrinterInfo::kDriverMarker, 10, part.begin() + 4);
    info.DevMode().m_driverExtra = part;
    EXPECT_EQ(info.FindDriverMarker(), 4);
    info.WriteOptionsToDevMode();
    EXPECT_EQ(info.DevMode().m_driverExtra[16], 1);
    std::vector<BYTE> late(20, 0);
    std::copy_n(CTlPrinterInfo::kDriverMarker, 10, late.begin() + 8);
    info.DevMode().m_driverExtra = late;
    EXPECT_EQ(info.FindDriverMarker(), -1);
    info.WriteOptionsToDevMode();
    EXPECT_EQ(info.DevMode().m_driverExtra, late);
}

namespace
{
// A driver that reads its options from its private part (class 0), with
// the spooler's answers a test sets directly.
class PrivatePartPrinter : public CTlPrinterInfo
{
public:
    PrivatePartPrinter(const char* driver, DWORD features, DWORD capabilityFlags)
    {
        m_strDriverName = driver;
        m_nDriverClass = 0;
        m_dwFeatures = features;
        m_dwCapabilityFlags = capabilityFlags;
        m_nMaxCopies = 2;
        BuildOptionWords();
    }
    void Resolutions(std::vector<std::pair<int, int>> list, int x, int y)
    {
        m_resolutions = std::move(list);
        m_nResolutionX = x;
        m_nResolutionY = y;
    }
    void AddPaper(WORD id, DWORD flags)
    {
        TlPaper paper;
        paper.id = paper.idCopy = paper.driverPaperId = id;
        paper.mediaFlags = flags;
        m_papers.push_back(paper);
    }
    void Media(WORD id) { m_setup.mediaId = id; }
    void SetStoredOptions(DWORD options) { m_dwPrintOptions = options; }
};

// A valid private part of 30 + 150 x 2 bytes (long enough for either
// model byte) with the DWORD at 22.
std::vector<BYTE> PrivatePart(DWORD cutWord)
{
    std::vector<BYTE> part(330, 0);
    part[0] = 330 & 0xFF;
    part[1] = 330 >> 8;
    for (int i = 0; i < 4; ++i)
        part[22 + static_cast<size_t>(i)] = static_cast<BYTE>(cutWord >> (8 * i));
    return part;
}

DWORD Dword(const std::vector<BYTE>& bytes, size_t at)
{
    return static_cast<DWORD>(bytes[at]) | (static_cast<DWORD>(bytes[at + 1]) << 8) |
           (static_cast<DWORD>(bytes[at + 2]) << 16) | (static_cast<DWORD>(bytes[at + 3]) << 24);
}
} // namespace

// A driver that keeps its options in its private part: colour from the
// device mode, the model byte at 269 for two label-roll models (265 for
// the others), and one choice of four from the cut bits, which offers all
// four.
TEST_F(Printers, OptionsAreReadBackFromTheDriversPrivatePart)
{
    // Feature 0x10 grants option 0x1, 0x80 the model byte; the queue
    // prints colour (option 0x8).
    constexpr DWORD kFeatures = CTlPrinterInfo::kFeatureCustomTapes | 0x10 | 0x80;
    const struct
    {
        const char* driver;
        size_t modelByte;
    } drivers[] = {{"Tapeline R-300", 269}, {"Tapeline T-360", 265}};
    for (const auto& d : drivers)
    {
        SCOPED_TRACE(d.driver);
        PrivatePartPrinter info(d.driver, kFeatures, 0x101 | 0x800);
        EXPECT_EQ(info.ModelByteIndex(), d.modelByte);
        const DWORD layout = info.GetLayoutCaps();
        ASSERT_EQ(info.GetSupportedOptions(), 0x1u | 0x8u | 0x10000u);
        std::vector<BYTE> part = PrivatePart(0x1 | 0x6000);
        part[d.modelByte] = 1;
        part[d.modelByte == 269 ? 265 : 269] = 0;
        info.DevMode().m_driverExtra = part;
        info.DevMode().dmColor = DMCOLOR_COLOR;
        info.ReadOptionsFromDevMode();
        EXPECT_EQ(info.GetPrintOptions(), 0x1u | 0x8u | 0x10000u | 0x2000u);
        EXPECT_EQ(info.GetLayoutCaps(), layout | 0x2000u);
        EXPECT_EQ(info.GetSupportedOptions(), 0x1u | 0x8u | 0x10000u | 0xF000u);

        // Monochrome, the model byte 0 and no choice: none of them.
        PrivatePartPrinter plain(d.driver, kFeatures, 0x101 | 0x800);
        plain.DevMode().m_driverExtra = PrivatePart(0);
        plain.DevMode().dmColor = DMCOLOR_MONOCHROME;
        plain.SetStoredOptions(0x8 | 0x10000);
        plain.ReadOptionsFromDevMode();
        EXPECT_EQ(plain.GetPrintOptions(), 0u);
        EXPECT_EQ(plain.GetSupportedOptions(), 0x1u | 0x8u | 0x10000u);
    }
    // A private part too short for the model byte leaves that option as
    // it was.
    PrivatePartPrinter shortPart("Tapeline T-360", kFeatures, 0x101);
    std::vector<BYTE> head(30, 0);
    head[0] = 30;
    shortPart.DevMode().m_driverExtra = head;
    shortPart.SetStoredOptions(0x10000);
    shortPart.ReadOptionsFromDevMode();
    EXPECT_EQ(shortPart.GetPrintOptions(), 0x10000u);
}

// Written back: option 0x100 follows the current paper (set unless it has
// media flag 8), the model byte is 1 or 0, and the resolution chosen
// among the queue's several goes into the device mode.
TEST_F(Printers, OptionsAreWrittenIntoTheDriversPrivatePart)
{
    // Feature 0x800 grants option 0x100, 0x80 the model byte; the driver
    // takes the resolution along (0x2000).
    constexpr DWORD kFeatures = CTlPrinterInfo::kFeatureCustomTapes | 0x800 | 0x80;
    PrivatePartPrinter info("Tapeline T-360", kFeatures, 0x101 | CTlPrinterInfo::kFieldYResolution);
    ASSERT_EQ(info.GetSupportedOptions(), 0x100u | 0x10000u);
    info.AddPaper(300, 8);
    info.AddPaper(301, 0);
    info.Resolutions({{180, 180}, {180, 360}}, 180, 360);
    const struct
    {
        WORD media;
        DWORD options;
        DWORD cutWord;
        BYTE modelByte;
    } cases[] = {
        {301, 0x10000, 0x100, 1}, // a paper without flag 8: 0x100 set
        {300, 0x10100, 0, 1},     // with flag 8: cleared
        {301, 0, 0x100, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.media);
        info.DevMode().m_driverExtra = PrivatePart(0);
        info.DevMode().dmYResolution = 600;
        info.Media(c.media);
        info.SetPrintOptions(c.options);
        info.WriteOptionsToDevMode();
        const std::vector<BYTE>& part = info.DevMode().m_driverExtra;
        EXPECT_EQ(Dword(part, 22), c.cutWord);
        EXPECT_EQ(part[265], c.modelByte);
        EXPECT_EQ(part[2] & 8, 8);
        EXPECT_EQ(info.GetPrintOptions() & 0x100, c.cutWord & 0x100);
        EXPECT_EQ(info.DevMode().dmPrintQuality, 180);
        EXPECT_EQ(info.DevMode().dmYResolution, 360);
    }
    // One resolution: the device mode keeps its own; a short private part
    // gets no model byte.
    PrivatePartPrinter single("Tapeline T-360", kFeatures,
                              0x101 | CTlPrinterInfo::kFieldYResolution);
    single.Resolutions({{180, 180}}, 180, 180);
    std::vector<BYTE> head(30, 0);
    head[0] = 30;
    single.DevMode().m_driverExtra = head;
    single.DevMode().dmYResolution = 600;
    single.SetPrintOptions(0x10000);
    single.WriteOptionsToDevMode();
    EXPECT_EQ(single.DevMode().dmPrintQuality, 0);
    EXPECT_EQ(single.DevMode().dmYResolution, 600);
    EXPECT_EQ(single.DevMode().m_driverExtra.size(), 30u);
}

// A driver's key with a "MiniDriver" value makes a family driver of class
// 4, which takes no model size fixes; a family driver's "InboxVersion" is
// read with its key.
TEST_F(Printers, TheDriverKeyNamesMiniDriversAndTheInboxVersion)
{
    // The family's keys first, so that these two keys are filled after
    // them (each whole, with its "Info Dll").
    PrinterDiscovery::RegisterDriverKeys();
    const int id = RegisterMachineKeyProvider(
        (CString(PrinterDiscovery::kDriverKey) + "\\Tapeline T-200").GetString(),
        [](SyntheticKey& key)
        {
            key.SetString(PrinterDiscovery::kInfoDllValue, PrinterDiscovery::kLibraryName);
            key.SetDword(PrinterDiscovery::kMiniDriverValue, 7);
        });
    const int inbox = RegisterMachineKeyProvider(
        (CString(PrinterDiscovery::kDriverKey) + "\\Tapeline T-360").GetString(),
        [](SyntheticKey& key)
        {
            key.SetString(PrinterDiscovery::kInfoDllValue, PrinterDiscovery::kLibraryName);
            key.SetDword(PrinterDiscovery::kInboxVersionValue, 3);
        });
    m_spooler.extra = {{"Mini", "Tapeline T-200"}, {"Full", "Tapeline T-210"}};
    CTlPrinterInfo mini;
    ASSERT_TRUE(mini.Open("Mini"));
    EXPECT_EQ(mini.GetDriverClass(), 4);
    EXPECT_EQ(mini.GetMiniDriver(), 7u);
    EXPECT_NE(*mini.GetModelCode(), 0u);
    mini.DevMode().dmPaperLength = 1000;
    EXPECT_EQ(mini.GetDriverDevMode().dmPaperLength, 1000);
    // Its neighbour without the value takes the fix of its model.
    CTlPrinterInfo full;
    ASSERT_TRUE(full.Open("Full"));
    EXPECT_EQ(full.GetDriverClass(), 1);
    EXPECT_EQ(full.GetMiniDriver(), 0u);
    full.DevMode().dmPaperLength = 1000;
    EXPECT_EQ(full.GetDriverDevMode().dmPaperLength, 1042);
    CTlPrinterInfo tapes;
    ASSERT_TRUE(tapes.Open("Tapes"));
    EXPECT_EQ(tapes.GetDriverClass(), 1);
    EXPECT_EQ(tapes.GetInboxVersion(), 3u);
    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("Office"));
    EXPECT_EQ(office.GetDriverClass(), 0);
    UnregisterMachineKeyProvider(inbox);
    UnregisterMachineKeyProvider(id);
}

// The private bytes a family model's queue starts with: the custom-tape
// head of 30 bytes and the marker with its options word; a queue with
// them keeps its options there for its driver.
TEST_F(Printers, AFamilyQueueStartsWithItsDriversPrivateBytes)
{
    EXPECT_TRUE(DriverPrivatePart::ForModel("Generic PostScript Printer").empty());
    EXPECT_TRUE(DriverPrivatePart::ForModel("").empty());
    for (const char* model : {"Tapeline R-300", "tapeline m-21"})
    {
        const std::vector<BYTE> part = DriverPrivatePart::ForModel(model);
        ASSERT_EQ(part.size(), 46u) << model;
        EXPECT_EQ(part[0], 30);
        EXPECT_EQ(std::string(part.begin() + 30, part.begin() + 40), "TLOPTIONS:");
    }

    m_spooler.fillPrivatePart = true;
    CTlPrinterInfo rolls;
    ASSERT_TRUE(rolls.Open("Rolls"));
    EXPECT_TRUE(rolls.IsPrivatePartValid());
    EXPECT_EQ(rolls.FindDriverMarker(), 30);
    EXPECT_TRUE(rolls.GetCustomTapes().empty());
    // The library's feature word 0x30910063 grants option 0x4 (its 0x40).
    ASSERT_EQ(rolls.GetSupportedOptions() & 0x4, 0x4u);
    rolls.SetPrintOptions(0x4);
    TlPrintRecord record;
    CTlPrintJob job;
    job.SetPage(&rolls, false, CRect(0, 0, 2880, 720));
    ASSERT_TRUE(job.StartDoc(record));
    job.EndDoc();
    EXPECT_EQ(Dword(rolls.DevMode().m_driverExtra, 42), 0x4u);
    // Read back at the next open of the same device mode.
    rolls.SetPrintOptions(0);
    rolls.ReadOptionsFromDevMode();
    EXPECT_EQ(rolls.GetPrintOptions(), 0x4u);

    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("Office"));
    EXPECT_TRUE(office.DevMode().m_driverExtra.empty());
}

namespace
{
// A printer whose current set-up, limits and papers a test sets directly.
class SetupPrinter : public CTlPrinterInfo
{
public:
    SetupPrinter()
    {
        m_nResolutionX = m_nResolutionY = 300;
        m_nDriverClass = 1;
    }
    void Current(int length, RECT margins)
    {
        m_setup.length = length;
        m_setup.margins = margins;
    }
    void Limits(SIZE minimum, SIZE maximum)
    {
        m_minSize = minimum;
        m_maxSize = maximum;
    }
    void AddPaper(WORD id, WORD width, WORD length, DWORD flags, BYTE repetition = 1)
    {
        TlPaper paper;
        paper.id = paper.idCopy = paper.driverPaperId = id;
        paper.physicalWidth = width;
        paper.physicalLength = length;
        paper.mediaFlags = flags;
        paper.repetition = repetition;
        paper.name.Format("paper %u", id);
        m_papers.push_back(paper);
    }
    void SetLayoutFlags(DWORD flags) { m_dwLayoutFlags = flags; }
    TlPaper& LastPaper() { return m_papers.back(); }
    void Select(WORD id) { m_devMode.dmPaperSize = static_cast<short>(id); }
};
} // namespace

TEST_F(Printers, APageSetupRequestIsFittedToThePrinter)
{
    SetupPrinter printer;
    printer.AddPaper(257, 720, 0, 0x20);
    printer.Limits({100, 50}, {900, 3000});
    printer.Current(100, {0, 10, 0, 10});
    struct Case
    {
        const char* name;
        DWORD changes;
        int length;
        RECT margins;
        BOOL accepted;
        int wantLength;
        LONG wantTop;
        LONG wantBottom;
    };
    const Case cases[] = {
        {"below the minimum", TlPageSetup::kLength, 20, {}, TRUE, 50, 0, 0},
        {"negative counts as 0", TlPageSetup::kLength, -7, {}, TRUE, 50, 0, 0},
        {"above the maximum", TlPageSetup::kLength, 5000, {}, TRUE, 3000, 0, 0},
        // the current margins (10 + 10) and 4 dots must fit
        {"shorter than the current margins", TlPageSetup::kLength, 60, {}, TRUE, 60, 0, 0},
        {"shorter than the new margins",
         TlPageSetup::kLength | TlPageSetup::kMargins,
         60,
         {0, 40, 0, 30},
         TRUE,
         74,
         40,
         30},
        // a shortfall of 14 on the 100-dot page is split between the two
        {"margins without length", TlPageSetup::kMargins, 0, {0, 60, 0, 50}, TRUE, 0, 53, 43},
    };
    for (const Case& c : cases)
    {
        TlPageSetup request;
        request.length = c.length;
        request.margins = c.margins;
        EXPECT_EQ(printer.CheckPageSetup(c.changes, request), c.accepted) << c.name;
        EXPECT_EQ(request.length, c.wantLength) << c.name;
        EXPECT_EQ(request.margins.top, c.wantTop) << c.name;
        EXPECT_EQ(request.margins.bottom, c.wantBottom) << c.name;
    }
    TlPageSetup request;
    request.mediaId = 999;
    EXPECT_FALSE(printer.CheckPageSetup(TlPageSetup::kMedia, request));
    request.mediaId = 257;
    EXPECT_TRUE(printer.CheckPageSetup(TlPageSetup::kMedia, request));
    request.orientation = 3;
    EXPECT_FALSE(printer.CheckPageSetup(TlPageSetup::kOrientation, request));
    EXPECT_FALSE(printer.CheckPageSetup(TlPageSetup::kCustomTape, request)); // no tapes
}

namespace
{
// A family driver with custom tapes in its private part (the newer layout:
// a count at 14, records of 150 bytes from 30).
class TapePrinter : public SetupPrinter
{
public:
    struct Tape
    {
        WORD id, paperId, length, width, repetition;
        const char* name;
    };
    explicit TapePrinter(const std::vector<Tape>& tapes)
    {
        m_dwFeatures = kFeatureCustomTapes;
        m_dwLayoutFlags = 0x1F;
        AddPaper(258, 340, 2125, 0);
        AddPaper(259, 720, 2125, 0);
        // Two rolls of 259 side by side: a paper of its own, linked to 259.
        AddPaper(273, 1420, 2125, 0, 2);
        m_papers.back().idCopy = 259;
        auto& part = m_devMode.m_driverExtra;
        part.assign(30 + 150 * tapes.size(), 0);
        Put(0, static_cast<WORD>(part.size()));
        Put(14, static_cast<WORD>(tapes.size()));
        for (size_t i = 0; i < tapes.size(); ++i)
        {
            const size_t at = 30 + 150 * i;
            const Tape& t = tapes[i];
            Put(at, t.id);
            std::copy(t.name, t.name + std::strlen(t.name), part.begin() + at + 2);
            Put(at + 130, t.paperId);
            Put(at + 132, t.length);
            Put(at + 134, t.width);
            Put(at + 140, t.repetition);
        }
        ReadCustomTapes();
        m_devMode.dmPaperSize = 258;
        RecomputePage();
    }
    void Put(size_t at, WORD value)
    {
        m_devMode.m_driverExtra[at] = static_cast<BYTE>(value);
        m_devMode.m_driverExtra[at + 1] = static_cast<BYTE>(value >> 8);
    }
};
} // namespace

// A custom tape the driver keeps is read with its length before its width,
// a width of 0 taken from its paper and the paper found by its repetition
// number; selected, it stays selected: the page is the tape's, on its
// paper. A tape the driver does not have is refused.
TEST_F(Printers, ACustomTapeIsSelectedAndKept)
{
    TapePrinter printer({{320, 259, 900, 0, 0, "Short 62"},
                         {321, 259, 1200, 500, 2, "Twin 62"},
                         {322, 258, 3000, 300, 1, "Long 29"}});
    const auto& tapes = printer.GetCustomTapes();
    ASSERT_EQ(tapes.size(), 3u);
    EXPECT_EQ(tapes[0].name, CString("Short 62"));
    EXPECT_EQ(tapes[0].length, 900);
    EXPECT_EQ(tapes[0].width, 720); // its paper's
    EXPECT_EQ(tapes[0].paperId, 259);
    EXPECT_EQ(tapes[0].repetition, 1);
    EXPECT_EQ(tapes[1].paperId, 273); // 259 twice side by side
    EXPECT_EQ(tapes[1].width, 500);
    EXPECT_EQ(tapes[2].length, 3000);

    for (const auto& tape : tapes)
    {
        TlPageSetup request;
        printer.GetPageSetup(request);
        request.mediaId = tape.id;
        ASSERT_NE(printer.ApplyPageSetup(TlPageSetup::kCustomTape, request), nullptr) << tape.id;
        EXPECT_TRUE(printer.IsCustomTape()) << tape.id;
        EXPECT_EQ(printer.DevMode().dmPaperSize, static_cast<short>(tape.id));
        ASSERT_NE(printer.CurrentCustomTape(), nullptr);
        EXPECT_EQ(printer.CurrentCustomTape()->id, tape.id);
        EXPECT_EQ(request.width, tape.width) << tape.id;
        EXPECT_EQ(request.length, tape.length) << tape.id;
        EXPECT_EQ(request.mediaId, tape.paperId) << tape.id;
        ASSERT_NE(printer.GetCurrentPaper(), nullptr);
        EXPECT_EQ(printer.GetCurrentPaper()->id, tape.paperId);
    }

    TlPageSetup before;
    printer.GetPageSetup(before);
    TlPageSetup missing = before;
    missing.mediaId = 399;
    EXPECT_EQ(printer.ApplyPageSetup(TlPageSetup::kCustomTape, missing), nullptr);
    EXPECT_EQ(printer.DevMode().dmPaperSize, 322);
    EXPECT_EQ(missing.length, before.length);
    // A paper chosen by id ends the tape.
    TlPageSetup paper = before;
    paper.mediaId = 258;
    ASSERT_NE(printer.ApplyPageSetup(TlPageSetup::kMedia, paper), nullptr);
    EXPECT_FALSE(printer.IsCustomTape());
    EXPECT_EQ(printer.CurrentCustomTape(), nullptr);
    EXPECT_EQ(paper.length, 2125);
}

// A width or length asked for without a paper goes into the device mode as
// the page's size (width across at the x resolution, length at the y);
// the unprintable margins are what the paper's sizes give, below 0 too.
TEST_F(Printers, ASizeAskedForIsTheDeviceModesAndMarginsAreAsTheyCome)
{
    SetupPrinter printer;
    printer.SetLayoutFlags(0x1F);
    printer.AddPaper(257, 720, 2125, 0);
    printer.LastPaper().printableWidth = 730;
    printer.LastPaper().printableLength = 2000;
    printer.LastPaper().offsetAlong = 20;
    printer.Select(257);
    printer.RecomputePage();
    TlPageSetup request;
    printer.GetPageSetup(request);
    EXPECT_EQ(request.unprintableMargins.right, 720 - 730);
    EXPECT_EQ(request.unprintableMargins.bottom, 2125 - 2000 - 20);
    // The width as it was, a length of its own: no other paper is taken.
    request.length = 1000;
    ASSERT_NE(printer.ApplyPageSetup(TlPageSetup::kWidth, request), nullptr);
    EXPECT_EQ(printer.DevMode().dmPaperSize, 257);
    EXPECT_EQ(printer.DevMode().dmPaperWidth, printer.TenthMmFromDotsX(720));
    EXPECT_EQ(printer.DevMode().dmPaperLength, printer.TenthMmFromDotsY(1000));
    EXPECT_EQ(request.width, 720);
    EXPECT_EQ(request.length, 1000);
}

// An older driver's tapes (feature bit 0x80000 alone): a count byte at 109
// and 73-byte records from 112, each tape numbered from 306 and as wide as
// the paper at the position its paper id gives.
TEST(CustomTapes, AnOlderDriversTapesTakeIdsFrom306AndTheirPapersWidth)
{
    std::vector<TlPaper> papers(3);
    for (WORD i = 0; i < 3; ++i)
    {
        papers[i].id = static_cast<WORD>(257 + i);
        papers[i].physicalWidth = static_cast<WORD>(100 * (i + 1));
    }
    std::vector<BYTE> part(112 + 2 * 73, 0);
    part[109] = 2;
    const auto record = [&part](size_t at, const char* name, WORD paperId)
    {
        std::copy(name, name + std::strlen(name), part.begin() + static_cast<long>(at));
        part[at + 64] = static_cast<BYTE>(paperId);
        part[at + 65] = static_cast<BYTE>(paperId >> 8);
    };
    record(112, "Narrow", 257);
    record(112 + 73, "Wide", 259);
    const std::vector<TlCustomTape> tapes = TlCustomTape::ReadOlder(part, papers);
    ASSERT_EQ(tapes.size(), 2u);
    EXPECT_EQ(tapes[0].id, 306);
    EXPECT_EQ(tapes[0].name, CString("Narrow"));
    EXPECT_EQ(tapes[0].displayName, CString("Narrow"));
    EXPECT_EQ(tapes[0].width, 100);
    EXPECT_EQ(tapes[0].repetition, 1);
    EXPECT_EQ(tapes[1].id, 307);
    EXPECT_EQ(tapes[1].width, 300);
    // A count past the part's bytes reads only the whole records.
    part[109] = 9;
    EXPECT_EQ(TlCustomTape::ReadOlder(part, papers).size(), 2u);
}

TEST_F(Printers, SizeLimitsComeFromTheSpoolerOrThePapers)
{
    SetupPrinter printer;
    printer.AddPaper(257, 720, 900, 0);
    printer.AddPaper(258, 300, 2400, 0);
    SIZE minimum, maximum;

    printer.SetExtents({100, 3}, {2000, 20000});
    printer.ComputeSizeLimits();
    printer.GetSizeLimits(minimum, maximum);
    // 0.1 mm to 300 dpi dots, truncated; the family's 990 mm cap on length;
    // the shortest length is at least 4 dots
    EXPECT_EQ(minimum.cx, 118 + 1);
    EXPECT_EQ(minimum.cy, 4);
    EXPECT_EQ(maximum.cx, 2362);
    EXPECT_EQ(maximum.cy, 11692);

    // No extents: the papers give the limits, the smallest at most 115 mm.
    printer.SetExtents({0, 0}, {0, 0});
    printer.ComputeSizeLimits();
    printer.GetSizeLimits(minimum, maximum);
    EXPECT_EQ(maximum.cx, 720);
    EXPECT_EQ(maximum.cy, 2400);
    EXPECT_EQ(minimum.cx, 300);
    EXPECT_EQ(minimum.cy, 900);
    SetupPrinter wide;
    wide.AddPaper(1, 2000, 3000, 0);
    wide.ComputeSizeLimits();
    wide.GetSizeLimits(minimum, maximum);
    EXPECT_EQ(minimum.cx, 1358); // 115 mm at 300 dpi
    EXPECT_EQ(minimum.cy, 1358);
}

TEST_F(Printers, PaperNamesByIdOrNearestSize)
{
    SetupPrinter printer;
    printer.AddPaper(1, 600, 600, 0x18);
    printer.AddPaper(2, 720, 0, 0x20);
    printer.AddPaper(3, 2550, 3300, TlPaper::kSheet);
    CString name;
    // Without the width and length bits only the id finds a paper.
    printer.SetLayoutFlags(0);
    EXPECT_FALSE(printer.GetPaperName(name, 0, 700, 0, 0, 0));
    EXPECT_TRUE(printer.GetPaperName(name, 0, 700, 0, 0, 3));
    EXPECT_EQ(name, CString("paper 3"));
    // Width only: a zero length compares widths; sheet papers never count
    // for a family printer.
    printer.SetLayoutFlags(2);
    ASSERT_TRUE(printer.GetPaperName(name, 0, 2500, 0, 0, 0));
    EXPECT_EQ(name, CString("paper 2"));
    // Width only with a length: label papers are compared by both.
    ASSERT_TRUE(printer.GetPaperName(name, 0, 650, 620, 0, 0));
    EXPECT_EQ(name, CString("paper 1"));
    // With the length bit both count for every paper.
    printer.SetLayoutFlags(6);
    ASSERT_TRUE(printer.GetPaperName(name, 0, 700, 100, 0, 0));
    EXPECT_EQ(name, CString("paper 2"));
    // A roll number leaves out the other rolls.
    EXPECT_FALSE(printer.GetPaperName(name, 0, 700, 100, 2, 0));
}

TEST_F(Printers, TheFirstSetUpFollowsThePaper)
{
    CTlPrinterInfo rolls;
    ASSERT_TRUE(rolls.Open("Rolls"));
    TlPageSetup setup;
    rolls.GetPageSetup(setup);
    const TlPaper* paper = rolls.GetCurrentPaper();
    ASSERT_NE(paper, nullptr);
    // A family printer starts on a label paper, never an office sheet.
    EXPECT_NE(paper->mediaFlags, TlPaper::kSheet);
    EXPECT_EQ(setup.mediaId, paper->id);
    EXPECT_EQ(setup.width, paper->physicalWidth);
    EXPECT_GE(setup.margins.left, setup.shiftedMargins.left);
    EXPECT_GE(setup.repetition, 1);

    // Another paper by id; an id the printer lacks leaves the set-up.
    const TlPaper& other = rolls.GetPapers().back();
    TlPageSetup request = setup;
    request.mediaId = other.id;
    ASSERT_NE(rolls.ApplyPageSetup(TlPageSetup::kMedia, request), nullptr);
    EXPECT_EQ(request.mediaId, other.id);
    TlPageSetup refused = request;
    refused.mediaId = 12345;
    EXPECT_EQ(rolls.ApplyPageSetup(TlPageSetup::kMedia, refused), nullptr);
    EXPECT_EQ(refused.mediaId, other.id);
}

TEST_F(Printers, PositionCorrectionForTapePrinters)
{
    struct Case
    {
        const char* driver;
        int dpi;
        WORD printableWidth;
        int physicalHeight;
        int physicalOffsetY;
        int correction;
    };
    const Case cases[] = {
        {"Tapeline T-360", 180, 42, 43, 0, 1},
        {"Tapeline T-360", 180, 42, 44, 0, 0},
        {"Tapeline T-360", 180, 64, 0, 5, 4},
        {"Tapeline T-360", 180, 84, 0, 5, 4},
        {"Tapeline T-360", 180, 84, 0, 4, 0},
        {"Tapeline T-360", 180, 128, 0, 5, 0},
        {"Tapeline T-100", 180, 128, 0, 5, 6},
        {"Tapeline T-120 USB", 180, 129, 0, 5, 6},
        // One model's name is compared over 21 characters, so only whole;
        // the other's over its 18.
        {"Tapeline T-100 Plus", 180, 128, 0, 5, 0},
        {"Tapeline T-120 USB2", 180, 128, 0, 5, 6},
        {"Tapeline T-360", 360, 84, 85, 0, 1},
        {"Tapeline T-360", 360, 128, 0, 10, 2},
        {"Tapeline T-360", 360, 256, 0, 10, 2},
        {"Tapeline T-360", 360, 256, 0, 5, 0},
        {"Tapeline T-360", 300, 42, 43, 0, 0},
    };
    for (const Case& c : cases)
    {
        CTlPrinterInfo tapes;
        ASSERT_TRUE(tapes.Open("Tapes"));
        tapes.SetDriverName(c.driver);
        tapes.SetResolution(c.dpi, c.dpi);
        TlPaper paper;
        paper.id = paper.driverPaperId = 259;
        paper.printableWidth = c.printableWidth;
        tapes.SetPapers({paper});
        tapes.DevMode().dmPaperSize = 259;
        EXPECT_EQ(tapes.GetPositionCorrection(c.physicalHeight, c.physicalOffsetY), c.correction)
            << c.driver << " " << c.dpi << " dpi, " << c.printableWidth << " dots";
        // Only the family's tape models ('0' first) are corrected.
        tapes.SetModelCode(Code('2', '1'));
        EXPECT_EQ(tapes.GetPositionCorrection(c.physicalHeight, c.physicalOffsetY), 0);
    }
    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("Office"));
    EXPECT_EQ(office.GetPositionCorrection(43, 5), 0);
    EXPECT_EQ(office.GetPositionCorrection(nullptr), 0);
}

TEST_F(Printers, ExtraListPlacesTheMarginsAndOffsetsAlongTheFeed)
{
    CTlPrinterInfo tapes;
    ASSERT_TRUE(tapes.Open("Tapes"));
    // The real library has no extra records.
    EXPECT_TRUE(tapes.GetExtraList().empty());

    std::vector<std::uint8_t> records(3 * TlExtraRecord::kSize, 0);
    auto put = [&](int i, BYTE code, WORD value)
    {
        std::uint8_t* r = records.data() + i * TlExtraRecord::kSize;
        r[0] = code;
        r[1] = static_cast<std::uint8_t>(value);
        r[2] = static_cast<std::uint8_t>(value >> 8);
        r[TlExtraRecord::kSize - 1] = 0xEE; // carried, never read
    };
    put(0, 1, 14);
    put(1, 0, 28);
    put(2, 2, 0x0128);
    tapes.SetExtraList(records.data(), 3);
    ASSERT_EQ(tapes.GetExtraList().size(), 3u);
    EXPECT_EQ(tapes.GetLastExtraRecord().value, 0x0128);
    EXPECT_EQ(tapes.GetLastExtraRecord().rest.back(), 0xEE);
    // From the last record backwards, the first whose value fits.
    EXPECT_EQ(tapes.ExtraRecordForMargin(20).value, 14);
    EXPECT_EQ(tapes.ExtraRecordForMargin(30).value, 28);
    EXPECT_EQ(tapes.ExtraRecordForMargin(400).value, 0x0128);
    EXPECT_EQ(tapes.ExtraRecordForMargin(10).code, 0);

    // A tape's unprintable margins along the feed are the first record's
    // value, and so are the page's margins.
    tapes.RecomputePage();
    TlPageSetup setup;
    tapes.GetPageSetup(setup);
    EXPECT_EQ(setup.unprintableMargins.top, 14);
    EXPECT_EQ(setup.unprintableMargins.bottom, 14);
    // The record for the smaller of the top and bottom margins places the
    // page: its low byte when its code is set, else no offset.
    for (auto [margin, offset] : {std::pair{14, 14}, std::pair{30, 0}, std::pair{300, 0x28}})
    {
        tapes.GetPageSetup(setup);
        setup.margins.top = setup.margins.bottom = margin;
        tapes.ApplyPageSetup(TlPageSetup::kMargins, setup);
        ASSERT_EQ(setup.margins.top, margin);
        EXPECT_EQ(tapes.GetPrintingOffsets().y, offset) << margin;
    }
}

TEST_F(Printers, DriverShortestLengthOrTheSpoolersMinimum)
{
    CTlPrinterInfo rolls;
    ASSERT_TRUE(rolls.Open("Rolls"));
    rolls.SetExtents(SIZE{120, 60}, SIZE{1020, 9000});
    const TlPaper& paper = rolls.GetPapers().front();
    m_spooler.correctingPaper = static_cast<short>(paper.driverPaperId);
    m_spooler.corrected.clear();
    // The driver takes a 0.1 mm page on that paper to 25.4 mm.
    EXPECT_EQ(rolls.GetDriverMinLength(paper.id), rolls.DotsFromTenthMmX(254));
    ASSERT_EQ(m_spooler.corrected.size(), 1u);
    EXPECT_EQ(m_spooler.corrected[0].first, CString("Rolls"));
    // A driver that corrects nothing (or refuses) leaves the minimum extent.
    for (int answer : {0, 2, -1})
    {
        m_spooler.correctAnswer = answer;
        EXPECT_EQ(rolls.GetDriverMinLength(9999), rolls.DotsFromTenthMmX(60)) << answer;
    }
    // The paper id goes to the driver as is when the printer has no such paper.
    EXPECT_EQ(m_spooler.corrected.back().second, 9999);

    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("Office"));
    office.SetExtents(SIZE{100, 100}, SIZE{2159, 3556});
    EXPECT_EQ(office.GetDriverMinLength(1), office.DotsFromTenthMmX(100));
}

// Runs when scripts/test has started the private CUPS server, whose queue
// "corvane-tapeline" has a family label printer's driver (make and model).
TEST_F(Printers, ACupsQueueWithAFamilyDriverIsALabelPrinter)
{
    const char* server = std::getenv("CORVANE_TEST_CUPS_SERVER");
    if (server == nullptr)
        GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    ::setenv("CUPS_SERVER", server, 1);
    SetSpooler(nullptr);
    CTlPrinterInfo tapeline;
    ASSERT_TRUE(tapeline.Open("corvane-tapeline"));
    EXPECT_EQ(tapeline.GetDriverName(), CString("Tapeline R-300"));
    EXPECT_EQ(tapeline.GetDriverClass(), 1);
    EXPECT_EQ(*tapeline.GetModelCode(), Code('0', 'O'));
    EXPECT_EQ(tapeline.GetFeatureWord(), 0x30910063u);
    EXPECT_FALSE(tapeline.GetPapers().empty());
    // Its device mode carries the private bytes of its model's driver.
    EXPECT_TRUE(tapeline.IsPrivatePartValid());
    EXPECT_EQ(tapeline.FindDriverMarker(), 30);
    // What CUPS says of the queue: no colour, 300 dpi, tapes up to 1 m
    // (the family's longest page, 990 mm, stands below that).
    EXPECT_FALSE(tapeline.IsColorDevice());
    EXPECT_EQ(tapeline.GetResolutionX(), 300);
    SIZE minimum, maximum;
    tapeline.GetExtents(minimum, maximum);
    EXPECT_EQ(minimum.cx, 127);
    EXPECT_EQ(maximum.cx, 1016);
    EXPECT_EQ(maximum.cy, 9998);
    tapeline.GetSizeLimits(minimum, maximum);
    EXPECT_EQ(maximum.cy, static_cast<LONG>(9900 * 300 * 0.003937007874015748));

    // An office queue: colour, its two resolutions, its papers with the
    // margins of its description, its custom sizes.
    CTlPrinterInfo office;
    ASSERT_TRUE(office.Open("corvane-office"));
    EXPECT_EQ(office.GetDriverClass(), 0);
    EXPECT_TRUE(office.DevMode().m_driverExtra.empty());
    EXPECT_TRUE(office.IsColorDevice());
    EXPECT_EQ(office.GetColorValue(), 0xFFFFFFu);
    ASSERT_EQ(office.GetResolutions().size(), 2u);
    EXPECT_EQ(office.GetResolutionX(), 600);
    ASSERT_EQ(office.GetPapers().size(), 2u);
    EXPECT_EQ(office.GetPapers()[0].id, DMPAPER_A4);
    EXPECT_EQ(office.GetPapers()[0].offsetAcross, office.DotsFromTenthMmX(42));
    EXPECT_EQ(office.GetPapers()[1].id, DMPAPER_LETTER);
    EXPECT_EQ(office.GetPapers()[1].offsetAlong, office.DotsFromTenthMmX(64));
    office.GetExtents(minimum, maximum);
    EXPECT_EQ(minimum.cx, 508);
    EXPECT_EQ(maximum.cx, 2159);
    EXPECT_EQ(maximum.cy, 3556);

    // A raw queue says nothing: colour, one paper.
    CTlPrinterInfo plain;
    ASSERT_TRUE(plain.Open("corvane-pdf"));
    EXPECT_EQ(plain.GetDriverClass(), 0);
    EXPECT_EQ(*plain.GetModelCode(), 0u);
    EXPECT_TRUE(plain.IsColorDevice());
    EXPECT_EQ(plain.GetPapers().size(), 1u);
    // The best printer for the family model is the queue.
    CString best;
    EXPECT_TRUE(PrinterDiscovery::FindBestPrinter(Code('0', 'O'), best));
    EXPECT_EQ(best, CString("corvane-tapeline"));
    SetSpooler(&m_spooler);
}
