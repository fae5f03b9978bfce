/*
 * Prints two pages through the PDF context, reads the file back as text with an external pdftotext
 * run, and looks for the printed strings. It also checks that Create fails, with a message, for a
 * path that cannot be written, and fails for a zero page width. The page size goes in as
 * millimetres and the resolution as dots per inch, and the device capabilities are derived from
 * them.
 */
#include "gdi/Brush.h"
#include "gdi/Dib.h"
#include "gdi/Font.h"
#include "gdi/PdfDC.h"
#include "gdi/Pen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Runs the tool with -layout, writing to standard output ("-"), and collects that output through a
// pipe in 4096-byte reads. The path is single-quoted for the shell. If popen fails, the answer is
// empty, so the searches below fail instead of the test crashing.
std::string PdfText(const std::string& path)
{
    std::string command = CORVANE_PDFTOTEXT;
    command.append(" -layout '").append(path).append("' -");
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), n);
    pclose(pipe);
    return text;
}

} // namespace

TEST(PdfPages, PrintedTextIsTextInTheFile)
{
    // The tool's path is built in at compile time; without one, the text cannot be read back.
    if (std::string(CORVANE_PDFTOTEXT).empty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Kept in the test's folder for a person to look at.
    const std::string path = "gdi-pages.pdf";
    {
        // The closing brace of this scope destroys the context before the file is read back.
        CPdfDC dc;
        CString error;
        // A landscape letter page at 600 dots per inch.
        ASSERT_TRUE(dc.Create(CString(path.c_str()), 279.4, 215.9, 600, error))
            << error.GetString();
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        // 279.4 mm is 11 inches and 215.9 mm is 8.5 inches; at 600 dots per inch that gives 6600
        // by 5100 dots, and HORZSIZE drops the fraction of millimetres to 279.
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 6600);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 5100);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
        EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 279);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 6600);
        ASSERT_GT(dc.StartDoc("Corvane"), 0);
        dc.StartPage();
        CFont font;
        // 12 points at 600 dots per inch is MulDiv(12, 600, 72) = 100 dots, made negative to ask
        // for a character height.
        font.CreateFont(-MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                        ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
        CFont* old = dc.SelectObject(&font);
        CPen thick(PS_SOLID, 8, RGB(0, 0, 0));
        dc.SelectObject(&thick);
        dc.Rectangle(198, 100, 6402, 2000);
        dc.TextOut(300, 300, "Baseline: 120, Zoom: 1.0X");
        CRect box(300, 600, 3000, 1500);
        // The box is narrower than the sentence, so word breaking has to spread it over lines;
        // only its opening words are searched for.
        dc.DrawText("PASSES INSPECTION - Here is your Corvane Inspection Report!", box,
                    DT_WORDBREAK | DT_END_ELLIPSIS);
        dc.EndPage();
        dc.StartPage();
        CFont turned;
        turned.CreateFont(-100, 0, 900, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                          "Arial");
        dc.SelectObject(&turned);
        dc.TextOut(500, 4000, "GENERAL");
        dc.SelectObject(old);
        dc.EndPage();
        EXPECT_GT(dc.EndDoc(), 0);
    }
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Baseline: 120, Zoom: 1.0X"), std::string::npos) << text;
    EXPECT_NE(text.find("PASSES INSPECTION"), std::string::npos) << text;
    EXPECT_NE(text.find("GENERAL"), std::string::npos) << text;
    // Two pages: pdftotext ends each with a form feed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;
}

TEST(PdfPages, AFileThatCannotBeWrittenIsReported)
{
    CPdfDC dc;
    CString error;
    EXPECT_FALSE(dc.Create("/nonexistent-folder/x.pdf", 100, 100, 300, error));
    EXPECT_FALSE(error.IsEmpty());
    // A zero page width is refused as well.
    EXPECT_FALSE(dc.Create("/tmp/x.pdf", 0, 100, 300, error));
}
