#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/tests/TempConfigHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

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
    EXPECT_TRUE(printer.IsSpecialTapeRequested());
}
