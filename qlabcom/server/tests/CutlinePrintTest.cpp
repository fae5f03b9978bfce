#include "server/testing/ServerTestSupport.h"

#include "printing/TlPrinterInfo.h"

#include <cstdio>
#include <cstdlib>

using namespace servertest;

namespace
{
class TapeLabel : public ServerTest
{
protected:
    static std::string PdfInfo(const std::string& path)
    {
        std::string out;
        if (FILE* pipe = popen(("pdfinfo -f 1 -l 9 '" + path + "' 2>&1").c_str(), "r"))
        {
            char buffer[512];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }
    // A continuous tape label of four units on the PDF printer; null when
    // that printer is missing.
    CLayoutPage* TapeOnThePdfPrinter(CTlDoc& doc)
    {
        Build(doc, "label 720 2880\ntext 60 30 2820 170 110 TextLine1\n");
        CTlPrinterInfo* printer = GetPrinterList().FindPrinter("Save as PDF", 0);
        if (printer == nullptr)
            return nullptr;
        CLayoutPage& page = doc.GetCurrentPage();
        page.m_sheet.SetPrinter(printer);
        page.m_sheet.m_wFlags |= CLayoutSheet::kFlagContinuous;
        return &page;
    }
    static int Pages(const std::string& info)
    {
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
};
} // namespace

TEST_F(TapeLabel, PeriodicCutsPrintOnePagePerPieceAndNoSliver)
{
    CTlDoc doc;
    CLayoutPage* tape = TapeOnThePdfPrinter(doc);
    ASSERT_NE(tape, nullptr);
    CLayoutPage& page = *tape;
    page.m_cuts.m_dwInterval = 720;
    // Five units from the label's end: no piece of five units.
    page.m_cuts.m_userCuts.Add(2875);
    ASSERT_TRUE(doc.DoPrint(0, "Tape,1")) << doc.GetLastError().GetString();
    const std::string info = PdfInfo(Path("Tape.pdf"));
    EXPECT_EQ(Pages(info), 4) << info;
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(info.find("Page    " + std::to_string(n) + " size:  72 x 72 pts"),
                  std::string::npos)
            << info;
    EXPECT_EQ(doc.GetSheetSize(10014).GetLong(), 3);
    EXPECT_STREQ(doc.GetSheetSize(10015).GetString().GetString(), "720,1440,2160,");
}

// An interval shorter than the shortest piece is raised when the label is
// opened, not at its first print: the label saved again holds the raised one.
TEST_F(TapeLabel, AnOpenedLabelRaisesAShortCutIntervalAtOnce)
{
    CTlDoc doc;
    CLayoutPage* tape = TapeOnThePdfPrinter(doc);
    ASSERT_NE(tape, nullptr);
    CLayoutPage& page = *tape;
    page.m_cuts.m_dwInterval = 5;
    ASSERT_TRUE(doc.OnSaveDocument(Path("short.lbl").c_str())) << doc.GetLastError().GetString();
    ASSERT_EQ(page.m_cuts.m_dwInterval, 5u);

    CTlDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(Path("short.lbl").c_str()))
        << opened.GetLastError().GetString();
    const DWORD raised = opened.GetCurrentPage().m_cuts.m_dwInterval;
    EXPECT_GE(raised, 28u); // at least the two margins and a millimetre
    ASSERT_TRUE(opened.OnSaveDocument(Path("short.lbl").c_str()));
    CTlDoc again;
    ASSERT_TRUE(again.OnOpenDocument(Path("short.lbl").c_str()));
    EXPECT_EQ(again.GetCurrentPage().m_cuts.m_dwInterval, raised);
    EXPECT_EQ(opened.GetCurrentPage().m_cuts.GetCuts(), again.GetCurrentPage().m_cuts.GetCuts());
    EXPECT_FALSE(opened.GetCurrentPage().m_cuts.GetCuts().empty());
}
