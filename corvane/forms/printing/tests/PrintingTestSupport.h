#pragma once
// What the printed-page tests share: an inspection with every field the
// pages print filled in, its print job, rendering it to PDF or PNG at a
// resolution, and reading back a page's text and word boxes.

#include "graph/testing/GraphTestSupport.h"

#include "graph/GraphPainter.h"
#include "forms/printing/InspectionPrintJob.h"
#include "print/PrintJob.h"
#include "print/testing/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace printingtest
{

// One word of pdftotext's box output, in points from the page's top left.
struct Word
{
    std::string text;
    double xMin;
    double yMin;
    double xMax;
    double yMax;
};

using printtest::PdfPageCount;
using printtest::Run;
// The text of one page (1-based), in reading order.
std::string PageText(const std::string& pdf, int page);
std::vector<Word> PageWords(const std::string& pdf, int page);
// The leftmost word equal to `text`; fails the test when there is none.
Word FindWord(const std::vector<Word>& words, const std::string& text);

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class PrintFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    CCorvaneDoc& Doc() { return m_fixture.Doc(); }
    CApplicationPreferences& Preferences() { return m_fixture.Preferences(); }
    // Every field of the header, shop and form filled; trace, form and two
    // measurements present.
    void FillInspection();

    // The whole job into "<name>.pdf" at `dpi` (landscape letter); answers
    // the path.
    std::string PrintPdf(const std::string& name, int dpi);
    // The text of the job's page kind `kind` printed alone at 300 dpi.
    std::string KindText(UINT kind, const std::string& name);

    graphtest::GraphFixture m_fixture;
    CGraphPainter m_painter;
    std::vector<CString> m_log;
    std::unique_ptr<CInspectionPrintJob> m_job;
};

} // namespace printingtest
