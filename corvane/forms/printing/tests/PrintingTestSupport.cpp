/*
 * Runs pdftotext on one page of a rendered PDF and parses the output into plain text or word
 * boxes. It also gives the print tests a fixture that fills a document, prints it through
 * CInspectionPrintJob and reads the result back. PrintPdf and KindText call CPrintJob::Prepare and
 * then RenderPdf at the requested resolution; PageText and PageWords then read the file they name.
 * SetUp must run before any print: it binds the painter to the fixture's document and creates the
 * job whose trace lines go to m_log.
 */
#include "forms/printing/tests/PrintingTestSupport.h"

#include "document/CorvaneDoc.h"
#include "forms/records/QDMeasurement.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace printingtest
{

namespace
{
std::string PageCommand(const char* options, const std::string& pdf, int page)
{
    // Both -f and -l are set to the page, so only that page is read. The trailing "-" sends the
    // output to standard output, which Run returns. For page 2 with "-raw" the command is
    // CORVANE_PDFTOTEXT -raw -f 2 -l 2 'file.pdf' -.
    std::string command = CORVANE_PDFTOTEXT;
    command.append(" ").append(options).append(" -f ").append(std::to_string(page));
    command.append(" -l ").append(std::to_string(page)).append(" '").append(pdf).append("' -");
    return command;
}

double Attribute(const std::string& line, const char* name)
{
    // Searching for the name followed by =" means that for xMin="72.5" atof starts at 72.5 and
    // stops at the closing quote; an absent attribute reads as 0.0.
    std::string key = name;
    key.append("=\"");
    const std::string::size_type at = line.find(key);
    return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + key.size());
}
} // namespace

std::string PageText(const std::string& pdf, int page)
{
    // Turned text comes out a word a line: the words are joined by blanks.
    std::string text = Run(PageCommand("-raw", pdf, page));
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::vector<Word> PageWords(const std::string& pdf, int page)
{
    std::vector<Word> words;
    std::istringstream lines(Run(PageCommand("-bbox", pdf, page)));
    std::string line;
    while (std::getline(lines, line))
    {
        const std::string::size_type open = line.find("<word ");
        if (open == std::string::npos)
            continue;
        // The word's text lies between the end of the opening tag and </word>. Lines without a
        // word element were skipped above.
        const std::string::size_type start = line.find('>', open) + 1;
        const std::string::size_type end = line.find("</word>", start);
        words.push_back({line.substr(start, end - start), Attribute(line, "xMin"),
                         Attribute(line, "yMin"), Attribute(line, "xMax"),
                         Attribute(line, "yMax")});
    }
    return words;
}

Word FindWord(const std::vector<Word>& words, const std::string& text)
{
    // When the same text occurs more than once, the smallest xMin wins, so the result does not
    // depend on pdftotext's order of words.
    const Word* leftmost = nullptr;
    for (const Word& word : words)
        if (word.text == text && (leftmost == nullptr || word.xMin < leftmost->xMin))
            leftmost = &word;
    if (leftmost != nullptr)
        return *leftmost;
    // ADD_FAILURE is used instead of a fatal assertion so the function can still return; the
    // caller gets a default-constructed Word.
    ADD_FAILURE() << "no word \"" << text << "\" on the page";
    return {};
}

void PrintFixture::SetUp()
{
    m_painter.SetDocument(&Doc());
    // Each trace line the job writes is appended to m_log, which the tests compare or search after
    // printing.
    m_job = std::make_unique<CInspectionPrintJob>(m_painter, [this](const CString& line)
                                                  { m_log.push_back(line); });
}

void PrintFixture::FillInspection()
{
    CCorvaneDoc& doc = Doc();
    m_fixture.FillSyntheticInspection();
    // The two measurements have distinct colours; the PNG test looks for these two colours on the
    // measurement page.
    m_fixture.AddMeasurement(320, 240, RGB(200, 60, 60), "Neck pit");
    m_fixture.AddMeasurement(240, 320, RGB(60, 60, 200), "Shoulder");
    doc.m_strCustomerName = "ACME Diving";
    doc.m_strSerialNumber = "SN-12345";
    doc.m_strSpecification = "3AL";
    doc.m_strManufacturer = "Luxor";
    doc.m_strInspectorName = "Pat Inspector";
    // The blanks around the number are deliberate; the graph-page test expects "PSI Inspector
    // Number: PSI-77" without them.
    doc.m_strPSIInspectorNumber = "  PSI-77 ";
    doc.m_InspectionDate = COleDateTime(2024, 3, 5, 10, 0, 0);
    doc.m_MfgDate = COleDateTime(2001, 6, 1, 0, 0, 0);
    doc.m_LastHydroDate = COleDateTime(2022, 2, 1, 0, 0, 0);
    doc.m_LastCRDate = COleDateTime(2023, 4, 1, 0, 0, 0);
    doc.m_nAlloyCode = 1;
    doc.m_nInspectionResult = 1;
    doc.m_nProbeID = 10001;
    doc.m_strProbeSerialNumber = "P-9";
    doc.m_strCalStdSerialNumber = "CS-3";
    doc.m_strUnitSerialNumber = "U-4711";
    doc.m_strComments = "Neck threads cleaned.";
    doc.m_strShopName = "Blue Reef Dive Shop";
    doc.m_strShopAddress = "1 Harbour Road";
    doc.m_strShopCity = "Portsmouth";
    doc.m_strShopState = "NH";
    doc.m_strShopZip = "03801";
    doc.m_strShopPhone = "555-0100";
    doc.m_strShopEmail = "shop@example.com";
    doc.m_strShopCode = "BR1";
    doc.m_strShopRIN = "RIN-42";
    doc.m_nDisplayType = CGraphPainter::kIndividualThreads;
    CPSIFormData& form = doc.m_PSIFormData;
    form.m_nFormFilled = 1;
    form.m_strOwnerAddress = "2 Quay Street";
    form.m_strOwnerCity = "Dover";
    form.m_strOwnerState = "NH";
    form.m_strOwnerZip = "03820";
    form.m_strOwnerPhone = "555-0199";
    form.m_strVolume = "80 cu ft";
    form.m_strMarket = "Scuba";
    form.m_strRegulatoryAgency = "DOT";
    form.m_strColor = "Yellow";
    form.m_strWorkingPressure = "3000 PSI";
    form.m_strMaterial = "Aluminum";
    form.m_strValve = "K-valve";
    form.m_strGas = "Air";
    form.m_strCustomerTrackingNumber = "TR-8";
    form.m_strExteriorDescription = "Light scratches near the boot, paint intact.";
    form.m_strPittingLocation = "Sidewall";
    form.m_strThreadDescription = "Clean";
    form.m_strCrackAssessment = "None found";
    form.m_strORingGland = "Good";
    form.m_strBurstDisc = "Intact";
    form.m_nCondition = 0;
    form.m_strActionTaken = "Visual plus";
    form.m_strRecommendation = "Return to service";
}

std::string PrintFixture::PrintPdf(const std::string& name, int dpi)
{
    const std::string path = name + ".pdf";
    CPrintJob job(*m_job, "Inspection");
    CPrintInfo info;
    info.m_devMode.dmYResolution = static_cast<short>(dpi);
    // EXPECT is used instead of ASSERT because gtest's fatal assertions only work in functions
    // returning void. The path is returned even when preparing or rendering failed.
    EXPECT_TRUE(job.Prepare(info));
    CString error;
    EXPECT_TRUE(job.RenderPdf(info, CString(path.c_str()), error)) << error.GetString();
    return path;
}

std::string PrintFixture::KindText(UINT kind, const std::string& name)
{
    const std::string path = PrintPdf(name, 300);
    const std::vector<UINT>& pages = m_job->GetPageList();
    // The page list holds the page kinds in print order, so a match at index i is PDF page i + 1.
    // For example, the form kind in {G, F, M} is page 2.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == kind)
            return PageText(path, static_cast<int>(i + 1));
    ADD_FAILURE() << "the job has no page of kind " << kind;
    return {};
}

} // namespace printingtest
