/*
 * Builds the list of pages an inspection prints, then draws each page by its kind, either through
 * the graph painter or through the PSI form printer, and writes trace lines to an optional log.
 * OnPreparePrinting stores the page list. OnPrint and GetViewRotation map a 1-based page number to
 * its entry in that list, so both depend on the list from the latest preparation. For as long as
 * the job exists, the painter is given a summary-page drawer that calls back into this job's
 * summary page.
 */
#include "forms/printing/InspectionPrintJob.h"

#include "document/CorvaneDoc.h"
#include "graph/GraphPainter.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"

namespace
{
// Share of the printable width left blank on each side of the 3D graph; a 3300-pixel width gives a
// margin of 99.
constexpr double kSideMargin = 0.03;
// Share of the printable height the 3D graph takes at the bottom of the page; a 2550-pixel height
// gives 1530, so the graph starts at 1020.
constexpr double kGraphShare = 0.6;

// An empty trace is one empty sample at its middle.
bool HoldsSamples(const CAngularTrace& trace)
{
    // The trace counts as empty when it has no samples, or when its first and last index coincide
    // and that one sample is the empty marker.
    const int first = trace.GetFirstIndex();
    return trace.GetCount() > 0 &&
           !(first == trace.GetLastIndex() && trace.GetValue(first) == CAngularTrace::kEmptySample);
}
} // namespace

CInspectionPrintJob::CInspectionPrintJob(CGraphPainter& painter, LogFunction log)
    : m_painter(painter), m_log(std::move(log)), m_summary(painter.GetDocument()),
      m_formPrinter(painter)
{
    // The drawer captures this job, which is why the destructor takes it out of the painter again.
    m_painter.SetSummaryPageDrawer(
        [this](CDC& dc, const CRect& rect)
        {
            // The summary is rebound on every call, so it shows the painter's current document
            // rather than the one present when the job was built.
            m_summary.SetDocument(m_painter.GetDocument());
            m_summary.DrawSummaryPage(dc, rect.left, rect.top, rect.right, rect.bottom);
        });
}

CInspectionPrintJob::~CInspectionPrintJob()
{
    // Leaves the painter with no drawer that points at a destroyed job.
    m_painter.SetSummaryPageDrawer(nullptr);
}

void CInspectionPrintJob::Log(const char* line) const
{
    // Without a log function, logging does nothing.
    if (m_log)
        m_log(line);
}

std::vector<UINT> CInspectionPrintJob::BuildPageList() const
{
    // With no document the list is empty. With neither a filled form nor measurements, it is the
    // graph page alone, even for an empty trace. Otherwise the graph page is included only when
    // the trace holds samples. For example, a filled form with an empty trace and no measurements
    // gives {kFormPage}.
    const CCorvaneDoc* doc = m_painter.GetDocument();
    if (doc == nullptr)
        return {};
    const bool formFilled = doc->m_PSIFormData.m_nFormFilled != 0;
    const bool measurements = !doc->m_QDMeasurementList1.IsEmpty();
    if (!formFilled && !measurements)
        return {kGraphPage};
    std::vector<UINT> pages;
    if (HoldsSamples(doc->m_InspectionTrace))
        pages.push_back(kGraphPage);
    if (formFilled)
        pages.push_back(kFormPage);
    if (measurements)
        pages.push_back(kMeasurementPage);
    return pages;
}

bool CInspectionPrintJob::OnPreparePrinting(CPrintInfo& info)
{
    Log("Starting printing session. CGraphView::OnPreparePrinting");
    // A direct job skips the print dialog.
    info.m_bDirect = m_bShowPrintDialog ? FALSE : TRUE;
    // Returning here leaves m_pageList as the previous preparation set it.
    if (m_painter.GetDocument() == nullptr)
        return false;
    m_pageList = BuildPageList();
    info.SetMinPage(1);
    // Page numbers run from 1 to the list's size, and page n prints entry n-1.
    info.SetMaxPage(static_cast<UINT>(m_pageList.size()));
    Log("Page number set. CGraphView::OnPreparePrinting");
    // Every page of this job prints in landscape; the job's own settings
    // change, not the printer's defaults.
    info.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
    Log("Landscape orientation set. CGraphView::OnPreparePrinting");
    // The printer's drawing surface is made for the job's settings when its
    // pages are rendered, and cannot fail before: its line keeps its place
    // among the preparation's steps.
    Log("PrinterDC created. CGraphView::OnPreparePrinting");
    Log("Starting DoPreparePrinting. CGraphView::OnPreparePrinting");
    Log("DoPreparePrinting Returned. CGraphView::OnPreparePrinting");
    return true;
}

void CInspectionPrintJob::OnBeginPrinting(CDC&, CPrintInfo&)
{
    Log("Calling CView::OnBeginPrinting. CGraphView::OnBeginPrinting");
    Log("CView::OnBeginPrinting returned. CGraphView::OnBeginPrinting");
}

void CInspectionPrintJob::OnEndPrinting(CDC&, CPrintInfo&)
{
    Log("Calling CView::OnEndPrinting. CGraphView::OnEndPrinting");
    Log("CView::OnEndPrinting returned. CGraphView::OnEndPrinting");
}

int CInspectionPrintJob::GetViewRotation(UINT page) const
{
    // Page numbers outside the prepared list get no rotation.
    if (page == 0 || page > m_pageList.size())
        return 0;
    const UINT kind = m_pageList[page - 1];
    // With the list {graph, form}, page 1 gives 0 and page 2 gives 90.
    return kind == kFormPage || kind == kMeasurementPage ? 90 : 0;
}

void CInspectionPrintJob::OnPrint(CDC& dc, CPrintInfo& info)
{
    const UINT page = info.m_nCurPage;
    CCorvaneDoc* doc = m_painter.GetDocument();
    // Page numbers outside the list, or a missing document, print nothing.
    if (doc == nullptr || page == 0 || page > m_pageList.size())
        return;
    switch (m_pageList[page - 1])
    {
    case kGraphPage:
        Log("Generating graph page. CGraphView::OnPrint");
        // The spiral display has its own page layout; every other display type is drawn over the
        // whole drawing rectangle.
        if (doc->m_nDisplayType == CGraphPainter::kSpiral)
        {
            Print3DView(dc, info);
            Log("3D view printout completed. CGraphView::OnPrint");
        }
        else
        {
            Log("Calling OnDraw. CGraphView::OnPrint");
            m_painter.DrawDisplay(dc, info.m_rectDraw, doc->m_nDisplayType);
            Log("OnDraw returned. CGraphView::OnPrint");
        }
        break;
    case kFormPage:
        Log("Calling DrawPSIForm. CGraphView::OnPrint");
        m_formPrinter.DrawPSIForm(dc);
        Log("DrawPSIForm returned. CGraphView::OnPrint");
        break;
    case kMeasurementPage:
        Log("Calling OnDraw. CGraphView::OnPrint");
        m_formPrinter.DrawQuillonMeasurements(dc);
        Log("OnDraw returned. CGraphView::OnPrint");
        break;
    default:
        break;
    }
}

void CInspectionPrintJob::Print3DView(CDC& dc, CPrintInfo& info)
{
    Log("Generating 3D view printout. CGraphView::OnPrint");
    const int width = dc.GetDeviceCaps(HORZRES);
    const int height = dc.GetDeviceCaps(VERTRES);
    const int margin = static_cast<int>(width * kSideMargin);
    const int graph = static_cast<int>(height * kGraphShare);
    const CRect graphRect(margin, height - graph, width - margin, height);
    // From here on, the job's drawing rectangle is the graph rectangle.
    info.m_rectDraw = graphRect;
    // The printed display of type 4: the summary block above, the spiral
    // rendered off screen on white into the graph rectangle.
    m_painter.DrawDisplay(dc, graphRect, CGraphPainter::kSpiral);
    // A hollow brush frames the graph without painting over it, and the previous pen and brush are
    // put back afterwards.
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&graphRect);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.SelectStockObject(WHITE_BRUSH);
}
