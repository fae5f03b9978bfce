#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/WinApp.h"
#include "registry/tests/TempConfigHome.h"

#include <gtest/gtest.h>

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
              std::pair{"Tapes", "Tapeline T-360"}, std::pair{"EPSON Tapeline", "Tapeline T-360"}})
        {
            CPrinterInfo info;
            info.m_strName = name;
            info.m_strMakeAndModel = driver;
            printers.push_back(info);
        }
        return printers;
    }
    bool Submit(const CString&, const CString&, const CString&, const CDevMode&, CString&) override
    {
        return true;
    }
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
}

TEST_F(Printers, DefaultPrinterComesFromTheSettings)
{
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    EXPECT_FALSE(GetPrinterList().GetDefaultPrinter(""));
    app.WriteProfileString("Settings", "DefTlPrn", "Tapes");
    ASSERT_TRUE(GetPrinterList().GetDefaultPrinter(""));
    EXPECT_EQ(GetPrinterList().GetCurrentName(), CString("Tapes"));
    ASSERT_TRUE(GetPrinterList().GetDefaultPrinter("Office"));
    EXPECT_EQ(GetPrinterList().GetCurrentPrinter()->GetPrinterName(), CString("Office"));
}

TEST_F(Printers, OptionWordsFollowTheFeatureWord)
{
    CTlPrinterInfo info;
    info.SetFeatureWord(0x10000000 | 0x10 | 0x40 | 0x1000 | 0x4000000);
    info.BuildOptionWords();
    EXPECT_EQ(info.GetSupportedOptions(), 0x1u | 0x4u | 0x400u | 0x4000000u);
    // One copy at most: the copy bits 0x50 of 85 go.
    EXPECT_EQ(info.GetLayoutCaps(), 5u);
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
