#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/tests/TempConfigHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class OneRollPrinter : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override
    {
        CPrinterInfo info;
        info.m_strName = "Rolls";
        info.m_strMakeAndModel = "Tapeline R-300";
        return {info};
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
