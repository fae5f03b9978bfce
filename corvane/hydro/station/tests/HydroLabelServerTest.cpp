// The hydro label printed through the real label server, as the hydro
// station prints it: the server is registered in a registry of the test's
// own, its printer is the file printer, and the job is a one-page PDF of
// the label's size whose text layer holds the three lines.

#include "base/CommandOutput.h"
#include "hydro/station/HydroLabel.h"
#include "labels/testing/RealLabelServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// The PDF's text with every run of blanks and line ends as one blank, so
// that a line wrapped or fitted differently still reads the same.
std::string PdfText(const std::string& path)
{
    const std::string raw = CommandOutput("pdftotext -raw '" + path + "' - 2>&1");
    std::string text;
    for (char c : raw)
    {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
        if (blank && (text.empty() || text.back() == ' '))
            continue;
        text += blank ? ' ' : c;
    }
    return text;
}

// The PDF job in `folder` whose text holds `line`, waited for while the
// spooler passes it on; empty when none arrives.
std::string WaitForJob(const std::string& folder, const std::string& line)
{
    namespace fs = std::filesystem;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".pdf" &&
                PdfText(entry.path().string()).find(line) != std::string::npos)
                return entry.path().string();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Every word of the PDF's first page that pokes out of the page, as
// "word (xMin yMin xMax yMax) on W x H"; `words` counts the words read.
std::vector<std::string> WordsOffThePage(const std::string& path, int& words)
{
    const std::string boxes = CommandOutput("pdftotext -f 1 -l 1 -bbox '" + path + "' - 2>&1");
    std::smatch page;
    words = 0;
    if (!std::regex_search(boxes, page,
                           std::regex(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re")))
        return {"no page in: " + boxes};
    const double width = std::stod(page[1]);
    const double height = std::stod(page[2]);
    const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<std::string> off;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
         it != std::sregex_iterator(); ++it)
    {
        const std::smatch& m = *it;
        ++words;
        if (std::stod(m[1]) < 0 || std::stod(m[2]) < 0 || std::stod(m[3]) > width ||
            std::stod(m[4]) > height)
            off.push_back(m[5].str() + " (" + m[1].str() + " " + m[2].str() + " " + m[3].str() +
                          " " + m[4].str() + ") on " + page[1].str() + " x " + page[2].str());
    }
    return off;
}

// Dark pixels of the PDF's first page at 100 dots per inch: all of them,
// and those on the page's outermost rows and columns, where ink means that
// a line or the barcode runs past the page's edge.
struct Ink
{
    int total = 0;
    int onTheEdge = 0;
};

Ink PageInk(const std::string& path)
{
    const std::string stem = path + "-grey";
    CommandOutput("pdftoppm -f 1 -l 1 -singlefile -gray -r 100 '" + path + "' '" + stem + "' 2>&1");
    std::ifstream in(stem + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    Ink ink;
    if (magic != "P5" || !in)
        return ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                       static_cast<size_t>(x)] < 128)
            {
                ++ink.total;
                ink.onTheEdge += x == 0 || y == 0 || x == width - 1 || y == height - 1;
            }
    return ink;
}

class HydroLabelServerTest : public RealLabelServerFixture
{
protected:
    HydroLabelServerTest() : RealLabelServerFixture(CHydroLabel::kTemplateName) {}

    std::string Printed() const
    {
        std::string path = m_folder;
        path += "/Corvane Hydro Label SN778120.pdf";
        return path;
    }

    static CHydroLabel::Values Sample()
    {
        CHydroLabel::Values values;
        values.m_strOwner = "Harbour Gas";
        values.m_strCustomerTrackingNumber = "HG-0042";
        values.m_strSerialNumber = "SN778120";
        values.m_strManufacturer = "Norcyl";
        values.m_MfgDate = COleDateTime(2019, 4, 1, 0, 0, 0);
        values.m_strRegulatoryAgency = "DOT";
        values.m_strSpecification = "3AA";
        values.m_strValveTrackingNumber = "V-991";
        values.m_strMarket = "EU";
        values.m_strPressure = "2015";
        values.m_strServiceSize = "49L";
        values.m_strGasService = "Argon";
        values.m_dREE = 31.25;
        values.m_strREESource = "Test";
        return values;
    }
};
} // namespace

TEST_F(HydroLabelServerTest, ThreeLinesReachThePrintedLabel)
{
    const CHydroLabel::Values values = Sample();
    ASSERT_EQ(CHydroLabel::Print(values, Template().c_str()), CHydroLabel::PrintResult::Printed);
    const std::string info = CommandOutput("pdfinfo '" + Printed() + "' 2>&1");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("288 x 72 pts"), std::string::npos) << info; // 4 x 1 inches
    const std::string text = PdfText(Printed());
    for (const CString& line :
         {CHydroLabel::Line1(values), CHydroLabel::Line2(values), CHydroLabel::Line3(values)})
        EXPECT_NE(text.find(line.GetString()), std::string::npos)
            << "missing \"" << line.GetString() << "\" in: " << text;
    // The template's field names are gone from the label.
    EXPECT_EQ(text.find("TextLine"), std::string::npos) << text;
}

TEST_F(HydroLabelServerTest, EachCopyIsAJobOfItsOwn)
{
    // Each copy is a file of its own: the second takes the next number.
    EXPECT_EQ(CHydroLabel::PrintCopies(Sample(), Template().c_str(), 2), 2);
    EXPECT_TRUE(std::filesystem::exists(Printed()));
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/Corvane Hydro Label SN778120 (2).pdf"));
    EXPECT_EQ(CHydroLabel::PrintCopies(Sample(), Template().c_str(), 0), 0);
    EXPECT_EQ(CHydroLabel::Print(Sample(), (m_config.Root() + "/none.lbl").c_str()),
              CHydroLabel::PrintResult::TemplateNotOpened);
}

// A serial number the label's barcode cannot encode: no label without its
// barcode is printed, and the reason names the serial number.
TEST_F(HydroLabelServerTest, ASerialTheBarcodeRefusesPrintsNoLabel)
{
    CHydroLabel::Values values = Sample();
    values.m_strSerialNumber = CString::FromUtf8("ÅS-Ø123É");
    CString error;
    EXPECT_EQ(CHydroLabel::Print(values, Template().c_str(), &error),
              CHydroLabel::PrintResult::Refused);
    EXPECT_NE(error.Find(values.m_strSerialNumber), -1) << error.ToUtf8();
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        ADD_FAILURE() << "printed: " << entry.path().filename().string();
}

// Runs when scripts/test has started the private CUPS server: its queue
// "corvane-tapeline" has a family label printer's driver and keeps every
// job's PDF in the folder beside the plain queue's.
TEST_F(HydroLabelServerTest, ThroughACupsQueueOfAFamilyLabelPrinter)
{
    const char* server = std::getenv("CORVANE_TEST_CUPS_SERVER");
    const char* output = std::getenv("CORVANE_TEST_CUPS_OUTPUT");
    if (server == nullptr || output == nullptr)
        GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    ::setenv("CUPS_SERVER", server, 1);
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileString("Settings", "DefPrn", "corvane-tapeline");
    CHydroLabel::Values values = Sample();
    // Our own owner text picks our job out of the queue's folder.
    CString owner;
    owner.Format("Queue %d", static_cast<int>(::getpid()));
    values.m_strOwner = owner;
    ASSERT_EQ(CHydroLabel::Print(values, Template().c_str()), CHydroLabel::PrintResult::Printed);

    const std::string folder = std::string(output) + "-tapeline";
    const std::string line1 = CHydroLabel::Line1(values).GetString();
    const std::string found = WaitForJob(folder, line1);
    ASSERT_FALSE(found.empty()) << "no job with \"" << line1 << "\" arrived in " << folder;
    const std::string text = PdfText(found);
    for (const CString& line : {CHydroLabel::Line2(values), CHydroLabel::Line3(values)})
        EXPECT_NE(text.find(line.GetString()), std::string::npos) << text;
    // Nothing went to the file printer.
    EXPECT_FALSE(std::filesystem::exists(Printed()));

    // The tape's page holds the whole label: no line is cut at the top or
    // the left (the printer's paper offsets once pushed the owner line past
    // the page's top), and no ink, the barcode's included, runs off an edge.
    int words = 0;
    const std::vector<std::string> off = WordsOffThePage(found, words);
    EXPECT_GE(words, 3);
    EXPECT_TRUE(off.empty()) << off.front();
    const Ink ink = PageInk(found);
    EXPECT_GT(ink.total, 500) << found;
    EXPECT_EQ(ink.onTheEdge, 0) << found;
}
