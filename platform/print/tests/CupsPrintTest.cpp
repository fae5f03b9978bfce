#include "print/testing/PrintTestSupport.h"

#include "print/CupsPrinters.h"
#include "print/PrintJob.h"
#include "print/PrinterSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace printtest;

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
    CString error;
    ASSERT_TRUE(settings.Print(job, info, error)) << error.GetString();

    // The queue's backend renames the document into place when complete.
    namespace fs = std::filesystem;
    fs::path written;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (written.empty() && std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& entry : fs::directory_iterator(output))
            if (entry.path().extension() == ".pdf" &&
                fs::last_write_time(entry.path()) >=
                    fs::file_time_type::clock::now() - std::chrono::minutes(1) &&
                PdfText(entry.path().string()).find("CUPS-") == std::string::npos)
                written = entry.path();
        if (written.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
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
