#include "printing/PaperNameTable.h"
#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/testing/TempConfigHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
class OneRollPrinter : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override
    {
        std::vector<CPrinterInfo> printers;
        for (auto [name, driver] :
             {std::pair{"Office", "Generic PostScript Printer"},
              std::pair{"Rolls", "Tapeline R-300"}, std::pair{"Tapes", "Tapeline T-360"},
              std::pair{"Tapeline Old", "Unknown Driver"}})
        {
            CPrinterInfo info;
            info.m_strName = name;
            info.m_strMakeAndModel = driver;
            info.m_bDefault = info.m_strName == "Office";
            printers.push_back(info);
        }
        return printers;
    }
    bool Submit(const CString&, const CString&, const CString&, const CDevMode&, CString&) override
    {
        return true;
    }
    // The drivers set the option value a test chooses.
    void FillDevMode(const CString&, CDevMode& devMode) override { devMode.dmOptions = options; }
    // What every queue says of itself (nothing unless a test says).
    CCupsCapabilities GetCapabilities(const CString&) override { return capabilities; }
    short options = 0;
    CCupsCapabilities capabilities;
};

// The printers' library answers some codes as each test scripts them.
class ScriptedLibrary : public ::testing::Test
{
protected:
    ScriptedLibrary()
    {
        setenv("TLDEVCAP_REAL", TLDEVCAP_REAL, 1);
        SetSpooler(&m_spooler);
        PrinterDiscovery::SetLibraryFolder(TLDEVCAP_SCRIPTED_FOLDER);
        GetPrinterList().RemoveAll();
    }
    ~ScriptedLibrary() override
    {
        unsetenv("TLDEVCAP_SCRIPT");
        GetPrinterList().RemoveAll();
        SetSpooler(nullptr);
    }
    static void Script(const char* script) { setenv("TLDEVCAP_SCRIPT", script, 1); }

    TempConfigHome m_config;
    OneRollPrinter m_spooler;
};
} // namespace

TEST_F(ScriptedLibrary, CopiesRepetitionsAndAdjustmentsAreKept)
{
    // 271: three copies in the low word; 274: x 5, y 2; 275: x -3, y 7.
    Script("271=0x70003,274=0x00020005,275=0x0007FFFD,276=2");
    CTlPrinterInfo printer;
    ASSERT_TRUE(printer.Open("Rolls"));
    EXPECT_EQ(printer.GetCopiesValue(), 3);
    EXPECT_EQ(printer.GetRepetitionCount(), 2);
    EXPECT_EQ(printer.GetAdjustment(0).x, 5);
    EXPECT_EQ(printer.GetAdjustment(0).y, 2);
    EXPECT_EQ(printer.GetAdjustment(1).x, -3);
    EXPECT_EQ(printer.GetAdjustment(1).y, 7);
    // The first set-up places its adjustment rectangle at the first pair
    // and moves the unprintable margins by the second.
    TlPageSetup setup;
    printer.GetPageSetup(setup);
    EXPECT_EQ(setup.adjustment.left, 5);
    EXPECT_EQ(setup.adjustment.top, 2);
    EXPECT_EQ(setup.shiftedMargins.left, setup.unprintableMargins.left - 3);
    EXPECT_EQ(setup.shiftedMargins.top, setup.unprintableMargins.top + 7);
}

TEST_F(ScriptedLibrary, TheDriversOptionTwoTakesTheSecondMediaList)
{
    CTlPrinterInfo usual;
    ASSERT_TRUE(usual.Open("Rolls"));
    const size_t rolls = usual.GetPapers().size();
    ASSERT_GT(rolls, 1u);

    struct Case
    {
        const char* what;
        short options;
        const char* script;
        bool libraryPapers; // else the spooler's one sheet
    };
    const Case cases[] = {
        {"option 2 asks 277", 2, "277=@257,257=-1", true},
        {"other options ask 257", 1, "277=@257,257=-1", false},
        // The library has no second list: the spooler's papers stand in.
        {"277 unanswered", 2, "", false},
    };
    for (const Case& c : cases)
    {
        m_spooler.options = c.options;
        Script(c.script);
        CTlPrinterInfo printer;
        ASSERT_TRUE(printer.Open("Rolls")) << c.what;
        // The driver's class is final (1) once the library gave papers.
        EXPECT_EQ(printer.GetDriverClass(), c.libraryPapers ? 1 : 2) << c.what;
        EXPECT_EQ(*printer.GetModelCode(), 0x4F30u) << c.what; // "0O"
        if (c.libraryPapers)
        {
            ASSERT_EQ(printer.GetPapers().size(), rolls) << c.what;
            EXPECT_EQ(printer.GetPapers().front().name, usual.GetPapers().front().name) << c.what;
        }
        else
        {
            ASSERT_EQ(printer.GetPapers().size(), 1u) << c.what;
            EXPECT_EQ(printer.GetPapers().front().mediaFlags, TlPaper::kSheet) << c.what;
        }
        TlPageSetup setup;
        printer.GetPageSetup(setup);
        EXPECT_GT(setup.width, 0) << c.what;
    }
}

TEST_F(ScriptedLibrary, UnansweredCodesLeaveTheDefaults)
{
    Script("271=-1,274=-1,275=-1,276=-1");
    CTlPrinterInfo printer;
    ASSERT_TRUE(printer.Open("Rolls"));
    EXPECT_EQ(printer.GetCopiesValue(), 1);
    EXPECT_EQ(printer.GetRepetitionCount(), 1);
    EXPECT_EQ(printer.GetAdjustment(0).x, 0);
    EXPECT_EQ(printer.GetAdjustment(1).y, 0);
}

namespace
{
constexpr DWORD TwoCharacters(char first, char second)
{
    return static_cast<BYTE>(first) | (static_cast<DWORD>(static_cast<BYTE>(second)) << 8);
}

std::vector<CString> Names(int mode)
{
    std::vector<PrinterDiscovery::PrinterEntry> entries;
    const int count = PrinterDiscovery::EnumLabelPrinters(mode, &entries);
    EXPECT_EQ(count, static_cast<int>(entries.size()));
    std::vector<CString> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}
} // namespace

TEST_F(ScriptedLibrary, PrintersAreListedByKindAndRankedByModelCode)
{
    EXPECT_EQ(Names(PrinterDiscovery::kEnumFamily), (std::vector<CString>{"Rolls", "Tapes"}));
    // Other printers leave out label printers of any maker.
    EXPECT_EQ(Names(PrinterDiscovery::kEnumOthers), (std::vector<CString>{"Office"}));
    EXPECT_EQ(Names(PrinterDiscovery::kEnumDefault), (std::vector<CString>{"Office"}));

    // Rolls answers "0O" (normalised "4O"), Tapes "0J".
    struct Case
    {
        DWORD wanted;
        const char* preferred;
        const char* expected;
    };
    const Case cases[] = {
        {TwoCharacters('0', 'J'), "", "Tapes"},      // the same code
        {TwoCharacters('0', 'X'), "", "Tapes"},      // the same first character
        {TwoCharacters('0', 'Q'), "", "Rolls"},      // "0Q" is "4Q": the same first character
        {TwoCharacters('4', 'O'), "Rolls", "Rolls"}, // the same code and name
    };
    for (const Case& c : cases)
    {
        CString name;
        ASSERT_TRUE(PrinterDiscovery::FindBestPrinter(c.wanted, name, c.preferred)) << c.expected;
        EXPECT_STREQ(name.GetString(), c.expected);
    }
    CString none;
    EXPECT_FALSE(PrinterDiscovery::FindBestPrinter(TwoCharacters('9', 'Z'), none));
}

TEST_F(ScriptedLibrary, SpecialTapePrintersAreListedTwiceAndTakenAtOnce)
{
    // Every model reports the special-tape feature (0x40000).
    Script("269=0x30950073");
    EXPECT_EQ(
        Names(PrinterDiscovery::kEnumFamily),
        (std::vector<CString>{"Rolls", "Rolls(Special Tape)", "Tapes", "Tapes(Special Tape)"}));
    CString name;
    ASSERT_TRUE(PrinterDiscovery::FindBestPrinter(TwoCharacters('0', 'J') | 0x10000, name));
    EXPECT_STREQ(name.GetString(), "Tapes(Special Tape)");
    CTlPrinterInfo printer;
    ASSERT_TRUE(printer.Open(name));
    EXPECT_STREQ(printer.GetPrinterName().GetString(), "Tapes");
    EXPECT_STREQ(printer.GetDisplayName().GetString(), "Tapes(Special Tape)");
    EXPECT_TRUE(printer.IsSpecialTapeRequested());
    // The entry with the suffix is ranked as its printer is, and wins by
    // its name.
    ASSERT_TRUE(
        PrinterDiscovery::FindBestPrinter(TwoCharacters('4', 'O'), name, "Rolls(Special Tape)"));
    EXPECT_STREQ(name.GetString(), "Rolls(Special Tape)");
}

namespace
{
// A spooler whose printers each case chooses: name, driver, default.
class ChosenPrinters : public ISpooler
{
public:
    struct Printer
    {
        const char* name;
        const char* driver;
        bool isDefault;
    };
    explicit ChosenPrinters(std::vector<Printer> printers) : m_printers(std::move(printers)) {}
    std::vector<CPrinterInfo> GetPrinters() override
    {
        std::vector<CPrinterInfo> printers;
        for (const Printer& p : m_printers)
        {
            CPrinterInfo info;
            info.m_strName = p.name;
            info.m_strMakeAndModel = p.driver;
            info.m_bDefault = p.isDefault;
            printers.push_back(info);
        }
        return printers;
    }
    bool Submit(const CString&, const CString&, const CString&, const CDevMode&, CString&) override
    {
        return true;
    }

private:
    std::vector<Printer> m_printers;
};
} // namespace

TEST_F(ScriptedLibrary, AMissingPrinterGivesWayToFamilyThenDefaultThenOtherPrinters)
{
    const ChosenPrinters::Printer office{"Office", "Generic PostScript Printer", false};
    const ChosenPrinters::Printer shop{"Shop", "Generic PostScript Printer", true};
    const ChosenPrinters::Printer rolls{"Rolls", "Tapeline R-300", false};
    const ChosenPrinters::Printer tapes{"Tapes", "Tapeline T-360", false};
    const ChosenPrinters::Printer oldLabel{"Tapeline Old", "Unknown Driver", false};
    struct Case
    {
        std::vector<ChosenPrinters::Printer> installed;
        DWORD modelCode;
        const char* expected; // null: none
    };
    const Case cases[] = {
        {{office, shop, rolls, tapes}, 0, "Rolls"},                       // family printers first
        {{office, shop, rolls, tapes}, TwoCharacters('9', 'Z'), "Rolls"}, // no model matches
        {{office, shop, oldLabel}, 0, "Shop"}, // then the default printer
        {{oldLabel, office}, 0, "Office"},     // then any other printer
        {{oldLabel}, 0, nullptr},              // label printers of other makers never
        {{}, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        ChosenPrinters spooler(c.installed);
        SetSpooler(&spooler);
        GetPrinterList().RemoveAll();
        CTlPrinterInfo* found = GetPrinterList().FindPrinter("Gone", c.modelCode);
        if (c.expected == nullptr)
        {
            EXPECT_EQ(found, nullptr) << c.installed.size();
            continue;
        }
        ASSERT_NE(found, nullptr) << c.expected;
        EXPECT_STREQ(found->GetPrinterName().GetString(), c.expected);
        // The printer taken is listed once, and found again by its own name.
        EXPECT_EQ(GetPrinterList().FindPrinter(c.expected, 0), found);
    }
    SetSpooler(&m_spooler);
}

// The default printer of another maker is listed, never as a family
// printer, whatever its driver.
TEST_F(ScriptedLibrary, TheDefaultPrinterOfAnotherMakerIsNoFamilyPrinter)
{
    for (const char* name : {"EPSON Shop", "Shop"})
    {
        ChosenPrinters spooler({{name, "Tapeline R-300", true}});
        SetSpooler(&spooler);
        std::vector<PrinterDiscovery::PrinterEntry> entries;
        ASSERT_EQ(PrinterDiscovery::EnumLabelPrinters(PrinterDiscovery::kEnumDefault, &entries), 1)
            << name;
        EXPECT_EQ(entries.front().library.IsEmpty(), std::string(name) == "EPSON Shop") << name;
    }
    SetSpooler(&m_spooler);
}

TEST_F(ScriptedLibrary, AMissingOrdinaryPrinterTakesAListedOneWithoutModelCode)
{
    CTlPrinterList& list = GetPrinterList();
    CTlPrinterInfo* office = list.FindPrinter("Office", 0);
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(list.FindPrinter("Gone", 0), office);
}

namespace
{
// A driver of class 0 with custom tapes, its private part of 30 bytes, on a
// roll whose page is 500 dots long.
class RollDriver : public CTlPrinterInfo
{
public:
    RollDriver()
    {
        m_bLoaded = true;
        m_nResolutionX = m_nResolutionY = 300;
        m_dwFeatures = kFeatureCustomTapes;
        m_devMode.m_driverExtra.assign(30, 0);
        m_devMode.m_driverExtra[0] = 30;
        TlPaper paper;
        paper.id = paper.idCopy = paper.driverPaperId = 258;
        paper.physicalWidth = 340;
        paper.mediaFlags = 0x20;
        m_papers.push_back(paper);
        m_devMode.dmPaperSize = 258;
        m_setup.mediaId = 258;
        m_setup.mediaFlags = 0x20;
        m_setup.length = 500;
    }
    DWORD CutBits() const
    {
        const auto& b = m_devMode.m_driverExtra;
        return (b[22] | b[23] << 8 | b[24] << 16 | static_cast<DWORD>(b[25]) << 24) & 0x60000;
    }
    WORD Word(size_t at) const
    {
        return static_cast<WORD>(m_devMode.m_driverExtra[at] | m_devMode.m_driverExtra[at + 1]
                                                                   << 8);
    }
};
} // namespace

TEST(PageLength, CutPiecesSetTheDriversCutBitsAndResetThePage)
{
    RollDriver printer;
    // The same length: the first piece is cut after, and the page stands.
    EXPECT_FALSE(printer.SetPageLength(500, 1));
    EXPECT_EQ(printer.CutBits(), 0x20000u);
    EXPECT_EQ(printer.GetResetCount(), 0);
    EXPECT_NE(printer.Word(2) & 8, 0);
    // A middle and the last piece make the driver take the page again.
    EXPECT_TRUE(printer.SetPageLength(500, 2));
    EXPECT_EQ(printer.CutBits(), 0x60000u);
    EXPECT_TRUE(printer.SetPageLength(500, 3));
    EXPECT_EQ(printer.CutBits(), 0x40000u);
    EXPECT_EQ(printer.GetResetCount(), 2);
    // A new length is set up and written into the private part for the
    // driver: request 1 on the paper of the set-up's media id.
    EXPECT_TRUE(printer.SetPageLength(800, 2));
    EXPECT_EQ(printer.GetPageLength(), 800);
    EXPECT_EQ(printer.Word(2) & 0xFF07, 1);
    EXPECT_EQ(printer.Word(6), 258);
    EXPECT_EQ(printer.CutBits(), 0x60000u);
    // A whole label sets no cut bits.
    RollDriver whole;
    whole.SetPageLength(500, 0);
    EXPECT_EQ(whole.CutBits(), 0u);
}

TEST(PaperNames, SpoolerPapersAreKnownByTheFamilysNames)
{
    struct Case
    {
        char first, second;
        const char* name;
        const char* inch;
        int classCode;
        WORD id;
        DWORD flags;
        const char* otherName; // the name the table gives back
    };
    const Case cases[] = {
        {'0', 'J', "24mm", "", 1, 261, 0, "1\""},              // a tape, by its metric name
        {'0', 'O', "", "1\" Dia", 12, 363, 0x210, "24mm Dia"}, // a round label, by its inch name
        {'0', 'Q', "58mm Dia", "", 13, 273, 0x1610, "2-1/3\" Dia"},
        {'0', 'O', "62mm", "", 1, 259, 0, "2-3/7\""}, // a roll of the label-roll models
        {'0', 'J', "62mm", "", 0, 7, 256, ""},        // no tape of that name
        {'2', '1', "Letter", "", 0, 7, 256, ""},      // the mobile table names nothing
        {'A', 'B', "Letter", "", 10, 7, 0x10, ""},    // another kind of model
    };
    for (const Case& c : cases)
    {
        TlPaper paper;
        paper.id = 7;
        paper.name = c.name;
        paper.displayName = c.inch;
        const DWORD code = static_cast<BYTE>(c.first) | (static_cast<DWORD>(c.second) << 8);
        const int found = PaperNameTable::Classify(code, paper);
        EXPECT_EQ(found, c.classCode) << c.name << c.inch;
        EXPECT_EQ(paper.id, c.id) << c.name << c.inch;
        PaperNameTable::ApplyClass(found, paper);
        EXPECT_EQ(paper.mediaFlags, c.flags) << c.name << c.inch;
        if (c.otherName[0] != 0)
        {
            EXPECT_TRUE(paper.name == c.otherName || paper.displayName == c.otherName);
        }
    }
}

namespace
{
class DieCutDriver : public CTlPrinterInfo
{
public:
    explicit DieCutDriver(DWORD flags)
    {
        m_bLoaded = true;
        m_nResolutionX = m_nResolutionY = 300;
        m_nDriverClass = 1;
        TlPaper paper;
        paper.id = paper.idCopy = paper.driverPaperId = 270;
        paper.offsetAcross = 12;
        paper.offsetAlong = 18;
        paper.mediaFlags = flags;
        m_papers.push_back(paper);
        m_devMode.dmPaperSize = 270;
        m_setup.margins = {1, 2, 3, 4};
    }
    void SetLayoutFlags(DWORD flags) { m_dwLayoutFlags = flags; }
};
} // namespace

TEST(LabelMargins, DieCutLabelsPrintFromTheirOffsets)
{
    const RECT offsets{12, 18, 12, 18};
    auto same = [](const RECT& a, const RECT& b)
    { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; };
    TlPageSetup record;
    DieCutDriver label(TlPaper::kDieCut);
    label.GetLabelMargins(record, 0);
    EXPECT_TRUE(same(record.margins, offsets));
    EXPECT_TRUE(same(record.shiftedMargins, offsets));
    EXPECT_EQ(record.mediaFlags, TlPaper::kDieCut);

    DieCutDriver roll(0x20);
    roll.GetLabelMargins(record, 0);
    EXPECT_TRUE(same(record.margins, RECT{1, 2, 3, 4}));
    roll.GetLabelMargins(record, 1);
    EXPECT_TRUE(same(record.margins, offsets));
    roll.SetLayoutFlags(0xF);
    roll.GetLabelMargins(record, 2);
    EXPECT_TRUE(same(record.margins, RECT{1, 2, 3, 4}));
    roll.SetLayoutFlags(0xB);
    roll.GetLabelMargins(record, 2);
    EXPECT_TRUE(same(record.margins, offsets));
}

namespace
{
class ModelDriver : public CTlPrinterInfo
{
public:
    ModelDriver(const char* driver, int driverClass)
    {
        m_strDriverName = driver;
        m_nDriverClass = driverClass;
        m_devMode.dmPaperWidth = 59;
        m_devMode.dmPaperLength = 1000;
    }
};
} // namespace

TEST(DriverDevMode, FamilyDriversGetTheirModelsSizeFixes)
{
    struct Case
    {
        const char* driver;
        int driverClass;
        short width, length;
    };
    const Case cases[] = {
        {"Tapeline T-200", 1, 60, 1042},
        {"Tapeline T-250", 1, 60, 1040},
        {"Tapeline T-360", 1, 60, 1000},
        {"Tapeline T-200", 0, 59, 1000}, // not a family driver
    };
    for (const Case& c : cases)
    {
        const CDevMode sent = ModelDriver(c.driver, c.driverClass).GetDriverDevMode();
        EXPECT_EQ(sent.dmPaperWidth, c.width) << c.driver << " " << c.driverClass;
        EXPECT_EQ(sent.dmPaperLength, c.length) << c.driver << " " << c.driverClass;
    }
}

namespace
{
// The tape printer's private part as its driver reports a page: size 30,
// the report flags at 4, the margin request at 10 and a length at 18.
void ReportPage(CTlPrinterInfo& printer, WORD flags, WORD margin, DWORD length)
{
    std::vector<BYTE>& b = printer.DevMode().m_driverExtra;
    b.assign(30, 0);
    b[0] = 30;
    b[4] = static_cast<BYTE>(flags);
    b[10] = static_cast<BYTE>(margin & 0xFF);
    b[11] = static_cast<BYTE>(margin >> 8);
    for (int i = 0; i < 4; ++i)
        b[18 + i] = static_cast<BYTE>(length >> (8 * i));
}

// Extra records: a code byte and the 16-bit value after it.
std::vector<std::uint8_t> ExtraRecords(std::initializer_list<std::pair<BYTE, WORD>> records)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& [code, value] : records)
    {
        std::vector<std::uint8_t> one(TlExtraRecord::kSize, 0);
        one[0] = code;
        one[1] = static_cast<std::uint8_t>(value & 0xFF);
        one[2] = static_cast<std::uint8_t>(value >> 8);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

class OwnSizePrinter : public CTlPrinterInfo
{
public:
    void TakeOwnSize() { m_bOwnSize = true; }
};
} // namespace

TEST_F(ScriptedLibrary, ThePageTheDriverReportsSetsLengthAndMargins)
{
    // The tape printer's newer driver with 0x100000: the reported margin
    // request is the top and bottom margin; flag 2 gives the length.
    Script("269=0x30D19073");
    CTlPrinterInfo tapes;
    ASSERT_TRUE(tapes.Open("Tapes"));
    ReportPage(tapes, 2, 90, 1234);
    tapes.RecomputePage();
    TlPageSetup setup;
    tapes.GetPageSetup(setup);
    EXPECT_EQ(setup.length, 1234);
    EXPECT_EQ(setup.margins.top, 90);
    // (The tape's unprintable end, 651 dots, stands below any request.)
    EXPECT_EQ(setup.margins.bottom, 651);

    // Without 0x100000, report flag 0x10 makes the margins at least the
    // extra record the request chooses (from the last backwards, the first
    // whose code is at most the request).
    Script("269=0x30C19073");
    CTlPrinterInfo older;
    ASSERT_TRUE(older.Open("Tapes"));
    const std::vector<std::uint8_t> records = ExtraRecords({{10, 60}, {20, 65}, {30, 200}});
    older.SetExtraList(records.data(), 3);
    ReportPage(older, 0x10 | 2, 35, 1500);
    older.RecomputePage();
    older.GetPageSetup(setup);
    EXPECT_EQ(setup.length, 1500);
    EXPECT_EQ(setup.margins.top, 200);
    EXPECT_GE(setup.margins.bottom, 200);
    EXPECT_EQ(setup.unprintableMargins.top, 60); // the first record's
    // Without the flag the request is not looked up.
    ReportPage(older, 2, 35, 1500);
    TlPageSetup plain = setup;
    plain.margins = RECT{0, 0, 0, 0};
    older.ApplyPageSetup(TlPageSetup::kMargins, plain);
    older.RecomputePage();
    older.GetPageSetup(setup);
    EXPECT_LT(setup.margins.top, 200);
}

TEST_F(ScriptedLibrary, AnOlderDriversOwnSizeFollowsTheOrientation)
{
    // Feature 0x80000 without 0x800000: the device mode's width is across
    // the feed in landscape (orientation 1) and along it otherwise.
    Script("269=0x30190063");
    OwnSizePrinter rolls;
    ASSERT_TRUE(rolls.Open("Rolls"));
    rolls.TakeOwnSize();
    rolls.DevMode().dmPaperWidth = 290;
    rolls.DevMode().dmPaperLength = 1000;
    const int across = rolls.DotsFromTenthMmX(290);
    const int along = rolls.DotsFromTenthMmX(1000);
    TlPageSetup setup;
    rolls.DevMode().dmOrientation = 1;
    rolls.RecomputePage();
    rolls.GetPageSetup(setup);
    EXPECT_EQ(setup.width, across);
    EXPECT_EQ(setup.length, along);
    rolls.DevMode().dmOrientation = 2;
    rolls.RecomputePage();
    rolls.GetPageSetup(setup);
    EXPECT_EQ(setup.width, along);
    EXPECT_EQ(setup.length, across);
}

TEST(PageSetup, RepeatedRollsPrintWithinTheLinkedPapersSides)
{
    // Two rolls side by side (repetition 2) link to the single roll, whose
    // sides are wider: the shifted margins grow to them.
    CTlPrinterInfo printer;
    printer.SetResolution(300, 300);
    TlPaper single;
    single.id = single.idCopy = single.driverPaperId = 258;
    single.physicalWidth = 342;
    single.printableWidth = 290;
    single.offsetAcross = 30; // 22 on the right
    single.physicalLength = 2125;
    single.printableLength = 1417;
    TlPaper twice = single;
    twice.id = twice.driverPaperId = 300;
    twice.idCopy = 258;
    twice.repetition = 2;
    twice.offsetAcross = 5;
    twice.printableWidth = 330; // 7 on the right
    printer.SetPapers({single, twice});
    printer.DevMode().dmPaperSize = 300;
    printer.RecomputePage();
    TlPageSetup setup;
    printer.GetPageSetup(setup);
    EXPECT_EQ(setup.mediaId, 300);
    EXPECT_EQ(setup.repetition, 2);
    EXPECT_EQ(setup.shiftedMargins.left, 30);
    EXPECT_EQ(setup.shiftedMargins.right, 22);
    // A single roll keeps its own.
    printer.DevMode().dmPaperSize = 258;
    printer.RecomputePage();
    printer.GetPageSetup(setup);
    EXPECT_EQ(setup.shiftedMargins.left, 30);
}

TEST(PageSetup, OneTapeModelsShortestTapeIs28Millimetres)
{
    // Its driver reports 25 mm; any other tape model's 25 mm stands.
    for (const char* driver : {"Tapeline T-360 Tape Unit (USB)", "Tapeline T-360"})
    {
        CTlPrinterInfo printer;
        printer.SetResolution(180, 180);
        printer.SetDriverName(driver);
        printer.SetDriverClass(1);
        printer.SetExtents(SIZE{60, 250}, SIZE{240, 10000});
        printer.ComputeSizeLimits();
        SIZE minimum, maximum;
        printer.GetSizeLimits(minimum, maximum);
        const int tenths = std::string(driver).size() > 20 ? 280 : 250;
        EXPECT_EQ(minimum.cy, static_cast<LONG>(tenths * 180 * 0.003937007874015748)) << driver;
        // The family's longest page is 990 mm.
        EXPECT_EQ(maximum.cy, static_cast<LONG>(9900 * 180 * 0.003937007874015748)) << driver;
        // A driver of its own ("MiniDriver") is taken at its word.
        printer.SetMiniDriver(1);
        printer.ComputeSizeLimits();
        printer.GetSizeLimits(minimum, maximum);
        EXPECT_EQ(maximum.cy, static_cast<LONG>(10000 * 180 * 0.003937007874015748)) << driver;
    }
}

TEST_F(ScriptedLibrary, AFamilyDriversQueuePapersAreKnownByTheFamilysNames)
{
    // The library lists no papers for the label-roll printer: its queue's
    // are classified by the family's names, by metric or inch name, and
    // the office sheets (ids below 256) go; the driver's class stays 2.
    Script("257=0,279=0");
    m_spooler.capabilities.m_media = {{"om_a_62x100mm", "62mm x 100mm", 620, 1000, 0, 0, 0, 0},
                                      {"om_b_29x180mm", "1-1/7\"", 290, 1800, 0, 0, 0, 0},
                                      {"om_c_58mm", "58mm Dia", 580, 580, 0, 0, 0, 0},
                                      {"iso_a4_210x297mm", "A4", 2100, 2970, 0, 0, 0, 0}};
    CTlPrinterInfo rolls;
    ASSERT_TRUE(rolls.Open("Rolls"));
    ASSERT_EQ(rolls.GetDriverClass(), 2);
    const std::vector<TlPaper>& papers = rolls.GetPapers();
    ASSERT_EQ(papers.size(), 3u);
    EXPECT_EQ(papers[0].id, 275); // a die-cut label
    EXPECT_EQ(papers[0].mediaFlags, TlPaper::kDieCut);
    EXPECT_EQ(papers[1].id, 258); // the 29 mm roll, by its inch name
    EXPECT_EQ(papers[1].mediaFlags, 0u);
    EXPECT_EQ(papers[1].name, CString("29mm"));
    EXPECT_EQ(papers[2].id, 273); // the round label
    EXPECT_EQ(papers[2].mediaFlags & 0x1600, 0x1600u);
    // A queue of office sheets alone keeps them.
    m_spooler.capabilities.m_media = {{"iso_a4_210x297mm", "A4", 2100, 2970, 0, 0, 0, 0}};
    CTlPrinterInfo sheets;
    ASSERT_TRUE(sheets.Open("Rolls"));
    ASSERT_EQ(sheets.GetPapers().size(), 1u);
    EXPECT_EQ(sheets.GetPapers().front().mediaFlags, TlPaper::kSheet);
}
