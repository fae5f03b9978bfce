#include "print/testing/PrintTestSupport.h"

#include "print/CupsPrinters.h"
#include "print/PrintJob.h"
#include "print/PrinterSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace printtest;

namespace
{
namespace fs = std::filesystem;

// The document of a job of `pages` NumberedPages the queue's backend wrote
// into `output` (it renames each into place when complete), other than one
// of `skip`; empty when none came within 30 seconds. The page count tells
// the jobs of tests that run at the same time apart.
fs::path WaitForJob(const char* output, const std::vector<fs::path>& skip, int pages)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& entry : fs::directory_iterator(output))
            if (entry.path().extension() == ".pdf" &&
                std::find(skip.begin(), skip.end(), entry.path()) == skip.end() &&
                fs::last_write_time(entry.path()) >=
                    fs::file_time_type::clock::now() - std::chrono::minutes(1) &&
                PdfText(entry.path().string()).find("Page 2") != std::string::npos &&
                PdfPageCount(entry.path().string()) == pages)
                return entry.path();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

std::vector<fs::path> JobsIn(const char* output)
{
    std::vector<fs::path> jobs;
    for (const auto& entry : fs::directory_iterator(output))
        jobs.push_back(entry.path());
    return jobs;
}
} // namespace

// Runs when scripts/test has started the private CUPS server: its socket
// and the folder its queue writes each job's PDF into.
TEST(CupsPrinting, AJobReachesTheQueueAsOnePdfOfItsPages)
{
    const char* server = std::getenv("CORVANE_TEST_CUPS_SERVER");
    const char* output = std::getenv("CORVANE_TEST_CUPS_OUTPUT");
    if (server == nullptr || output == nullptr)
        GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    setenv("CUPS_SERVER", server, 1);

    const std::vector<CPrinterInfo> printers = CPrinterSettings::GetPrinters();
    ASSERT_GE(printers.size(), 2u);
    EXPECT_EQ(printers[0].m_strName, "corvane-pdf");
    EXPECT_TRUE(printers[0].m_bDefault);
    EXPECT_TRUE(printers.back().m_bFilePrinter);

    CPrinterSettings settings;
    CPrintInfo info;
    info.m_devMode = settings.GetPrinterDeviceDefaults();
    ASSERT_EQ(info.m_devMode.m_strDeviceName, "corvane-pdf");
    info.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
    info.m_devMode.dmYResolution = 300;
    NumberedPages pages(3);
    CPrintJob job(pages, "CUPS test");
    ASSERT_TRUE(job.Prepare(info));
    const std::vector<fs::path> before = JobsIn(output);
    CString error;
    ASSERT_TRUE(settings.Print(job, info, error)) << error.GetString();

    const fs::path written = WaitForJob(output, before, 3);
    ASSERT_FALSE(written.empty()) << "no job arrived in " << output;
    const std::string meta = PdfInfo(written.string());
    EXPECT_EQ(PdfPageCount(written.string()), 3);
    EXPECT_NE(meta.find("792 x 612 pts"), std::string::npos) << meta;
    const std::string text = PdfText(written.string());
    for (const char* page : {"Page 1", "Page 2", "Page 3"})
        EXPECT_NE(text.find(page), std::string::npos) << page;
    EXPECT_EQ(settings.GetPrinterDeviceDefaults().dmOrientation, DMORIENT_PORTRAIT);
    unsetenv("CUPS_SERVER");
}

// A page drawn across the sheet (a form) reaches the printer as the saved
// PDF shows it: turned upright by its page rotation, the other pages as
// they are.
TEST(CupsPrinting, APageDrawnAcrossTheSheetReachesThePrinterTurnedUpright)
{
    const char* server = std::getenv("CORVANE_TEST_CUPS_SERVER");
    const char* output = std::getenv("CORVANE_TEST_CUPS_OUTPUT");
    if (server == nullptr || output == nullptr)
        GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    setenv("CUPS_SERVER", server, 1);
    CPrinterSettings settings;
    CPrintInfo info;
    info.m_devMode = settings.GetPrinterDeviceDefaults();
    ASSERT_EQ(info.m_devMode.m_strDeviceName, "corvane-pdf");
    info.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
    TurnedPages pages(2);
    CPrintJob job(pages, "CUPS turned");
    ASSERT_TRUE(job.Prepare(info));
    const std::vector<fs::path> before = JobsIn(output);
    CString error;
    ASSERT_TRUE(settings.Print(job, info, error)) << error.GetString();

    const fs::path written = WaitForJob(output, before, 2);
    ASSERT_FALSE(written.empty()) << "no job arrived in " << output;
    const std::string pageInfo = printtest::Run("pdfinfo -f 1 -l 2 '" + written.string() + "'");
    EXPECT_NE(pageInfo.find("Page    1 rot:   0\n"), std::string::npos) << pageInfo;
    EXPECT_NE(pageInfo.find("Page    2 rot:   90"), std::string::npos) << pageInfo;
    unsetenv("CUPS_SERVER");
}

// A printer that names its printable area has its pages laid out inside it;
// one that names none (the raw queue) gets a quarter inch at every edge.
TEST(CupsPrinting, PagesStayInsideTheMarginsThePrinterNames)
{
    const char* server = std::getenv("CORVANE_TEST_CUPS_SERVER");
    if (server == nullptr)
        GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    setenv("CUPS_SERVER", server, 1);
    int margins[4] = {};
    ASSERT_TRUE(CCupsPrinters::GetPrintableMargins("corvane-margins", "na_letter_8.5x11in",
                                                   margins));
    EXPECT_EQ(std::vector<int>(margins, margins + 4), (std::vector<int>{635, 1270, 635, 1905}));

    CDevMode office;
    office.m_strDeviceName = "corvane-margins";
    CPrinterSettings::SetPrintableArea(office);
    EXPECT_EQ(std::vector<int>(office.m_nMargins, office.m_nMargins + 4),
              (std::vector<int>{635, 1270, 635, 1905}));
    CDevMode raw;
    raw.m_strDeviceName = "corvane-pdf";
    CPrinterSettings::SetPrintableArea(raw);
    EXPECT_EQ(std::vector<int>(raw.m_nMargins, raw.m_nMargins + 4),
              std::vector<int>(4, CDevMode::kDefaultMargin));
    unsetenv("CUPS_SERVER");
}
