/*
 * Routes each display type to the code that draws it. DrawDisplay hands the screen or a printed
 * page to DrawType, which gives types 4, 100 and 110 to their drawers through DrawByDrawer and the
 * other types to the image grid or a trace plot, adding the header line on the screen or the
 * caption on paper. DrawCaptureDisplay takes the same routes with no header strip, under a
 * CaptureScope that sets m_bCapture and m_bWhiteBackground. Those flags are what IsPaper and
 * ShowsLive read. The spiral's failure reason is kept in m_strSpiralError so that a capture can
 * report it after drawing.
 */
#include "graph/GraphPainter.h"

#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "document/IDocumentHost.h"
#include "graph/CalibrationPlot.h"
#include "graph/DisplayScale.h"
#include "graph/MemoryDC.h"
#include "graph/SweepPlot.h"
#include "base/StringTable.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <cmath>

namespace
{

// Printed-page layout: the side margins are 3 % of the page width, and the graph fills the lower
// 60 % of the height.
constexpr double kPrintMarginFraction = 0.03;
constexpr double kPrintGraphFraction = 0.6;
constexpr int kScreenFontHeight = 12;
constexpr int kHeaderFontHeight = 14;
constexpr double kPrintedCaptionFontInches = 0.14;
// Accelerometer type codes of the probe; they pick the "PD " or "MAG " prefix of the header line.
constexpr int kAccelTypePD = 2;
constexpr int kAccelTypeMAG = 3;

// Clears the capture flag however the capture's drawing ends.
class CaptureScope
{
public:
    // The painter's flags are set for the capture's whole drawing; copying is removed so that only
    // one scope clears them.
    CaptureScope(CGraphPainter& painter, bool white) : m_painter(painter)
    {
        m_painter.m_bCapture = true;
        m_painter.m_bWhiteBackground = white;
    }
    // Only the capture flag is reset; m_bWhiteBackground keeps the last capture's choice, which
    // IsPaper reads only while m_bCapture is set.
    ~CaptureScope() { m_painter.m_bCapture = false; }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    CGraphPainter& m_painter;
};

} // namespace

COLORREF CGraphPainter::ThreadColour(int thread)
{
    // A double modulo, so negative numbers also land in 0..12 and entry 13 is never reached:
    // thread -1 gives (-1 + 13) % 13 = 12, thread 14 gives 1.
    const int entry = ((thread % kThreadColourCycle) + kThreadColourCycle) % kThreadColourCycle;
    return kThreadColours[static_cast<std::size_t>(entry)];
}

void CGraphPainter::SetLiveValueSource(std::function<GraphLiveValues()> source)
{
    m_liveValues = std::move(source);
}

void CGraphPainter::SetSpiralDrawer(SpiralDrawer drawer)
{
    m_spiralDrawer = std::move(drawer);
}

void CGraphPainter::SetSummaryPageDrawer(std::function<void(CDC&, const CRect&)> drawer)
{
    m_summaryPage = std::move(drawer);
}

int CGraphPainter::IndividualThreadRows(int turnSpan)
{
    // At least three rows. A span of 10 turns gives 10 / 4 + 1 = 3, and 20 turns give 6; a
    // negative span counts by its size.
    return std::max(3, std::abs(turnSpan) / 4 + 1);
}

int CGraphPainter::MultiRowLinearRows(int turnSpan)
{
    // Two rows unless the span holds more than one group of four: 8 turns give 3 rows, while 7
    // turns or a negative span give 2.
    return turnSpan / 4 > 1 ? turnSpan / 4 + 1 : 2;
}

// ---- Whole displays

void CGraphPainter::DrawDisplay(CDC& dc, const CRect& client, int displayType)
{
    CMemoryDC memory(&dc);
    // Without a usable memory context nothing is drawn.
    if (memory.GetSafeHdc() == nullptr)
        return;
    // Whether the page is printed is asked of the memory context, not of the caller's.
    if (memory.IsPrinting())
        DrawPrintedPage(memory, displayType);
    else
        DrawScreen(memory, client, displayType);
}

void CGraphPainter::DrawScreen(CDC& dc, const CRect& client, int displayType)
{
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    DrawType(dc, client, displayType, false);
}

void CGraphPainter::DrawPrintedPage(CDC& dc, int displayType)
{
    const int width = dc.GetDeviceCaps(HORZRES);
    const int height = dc.GetDeviceCaps(VERTRES);
    // Example: a page of 5100 x 6600 pixels gets margins of 153 and the graph starts at 6600 -
    // 3960 = 2640.
    const int margin = static_cast<int>(width * kPrintMarginFraction);
    const int graphTop = height - static_cast<int>(height * kPrintGraphFraction);
    const CRect graph(margin, graphTop, width - margin, height);

    CBrush white(RGB(255, 255, 255));
    CBrush* oldBrush = dc.SelectObject(&white);
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    dc.Rectangle(&graph);
    // The images page has no summary block; its graph frame alone is drawn.
    if (displayType != kImages)
    {
        const CRect summary(margin, 0, width - margin, graphTop);
        dc.Rectangle(&summary);
        if (m_summaryPage)
            m_summaryPage(dc, summary);
    }
    // The page's pen and brush are restored before the plot, so the plot starts from the context's
    // own objects.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    DrawType(dc, graph, displayType, true);
}

void CGraphPainter::DrawType(CDC& dc, const CRect& rect, int displayType, bool printing)
{
    // The drawer types take the whole rectangle, so they get no header strip and no caption.
    if (DrawByDrawer(displayType, dc, rect))
    {
        if (displayType == kAccelerometerCalibration)
            DrawLinkStatistics(dc);
        return;
    }
    CRect plot = rect;
    // On the screen the bottom kHeaderHeight (25) pixels are kept for the header line drawn after
    // the plot.
    if (!printing)
        plot.bottom -= kHeaderHeight;
    if (displayType == kImages)
    {
        DrawImageGrid(&dc, plot.left, plot.top, plot.right, plot.bottom);
        if (printing)
            DrawPrintedCaption(&dc, rect);
        return;
    }
    DrawTracePlot(dc, plot, displayType);
    if (printing)
        DrawPrintedCaption(&dc, rect);
    else
        DrawHeaderLine(&dc, CRect(rect.left, rect.bottom - kHeaderHeight, rect.right, rect.bottom));
}

bool CGraphPainter::DrawCaptureDisplay(CDC& dc, const CRect& rect, bool whiteBackground,
                                       CString* error)
{
    CaptureScope scope(*this, whiteBackground);
    // A failure left over from an earlier drawing must not fail this capture, so the error is
    // cleared first.
    m_strSpiralError.Empty();
    const int displayType = m_pDocument ? m_pDocument->m_nDisplayType : kIndividualThreads;
    // The spiral's area is left to its drawer; every other type gets the chosen background first.
    if (displayType != kSpiral)
        dc.FillSolidRect(&rect, whiteBackground ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // The images have no capture of their own: they capture as threads.
    if (!DrawByDrawer(displayType, dc, rect))
        DrawTracePlot(dc, rect, displayType);
    // Only the spiral sets an error, so the other displays always report success.
    if (m_strSpiralError.IsEmpty())
        return true;
    if (error != nullptr)
        *error = m_strSpiralError;
    return false;
}

void CGraphPainter::DrawSpiral(CDC& dc, const CRect& rect, bool paper)
{
    // The default reason stands when no drawer is set; a drawer that fails may replace it.
    CString reason = "no off-screen renderer is installed";
    if (m_spiralDrawer && m_spiralDrawer(dc, rect, paper, &reason))
    {
        m_strSpiralError.Empty();
        return;
    }
    // On the screen the failure is only recorded; the window shows the spiral its own way.
    m_strSpiralError = "The 3D display could not be drawn off screen: " + reason + ".";
    if (!paper)
        return;
    // A page must not show an empty frame as if the spiral were there.
    CFont font;
    CreatePlotFont(&dc, font);
    CFont* oldFont = dc.SelectObject(&font);
    const COLORREF oldColour = dc.SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CRect box = rect;
    // The text box is the middle of the area: a 1000 x 600 rectangle leaves a box 800 wide and 200
    // high.
    box.DeflateRect(rect.Width() / 10, rect.Height() / 3);
    dc.DrawText(m_strSpiralError, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // Mode, colour and font are put back in reverse order, so the context leaves as it came.
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectObject(oldFont);
}

void CGraphPainter::DrawTracePlot(CDC& dc, const CRect& plot, int displayType)
{
    switch (displayType)
    {
    case kThreadOverlay:
        DrawThreadOverlay(&dc, plot.left, plot.top, plot.right, plot.bottom);
        break;
    case kMultiRowLinear:
        DrawMultiRowLinear(&dc, plot.left, plot.top, plot.right, plot.bottom);
        break;
    case kSingleRowLinear:
        DrawSingleRowLinear(&dc, plot.left, plot.top, plot.right, plot.bottom);
        break;
    // Type 2, the images (which come here only from a capture) and unknown types draw the
    // individual threads.
    default:
        DrawIndividualThreads(&dc, plot.left, plot.top, plot.right, plot.bottom);
        break;
    }
}

bool CGraphPainter::DrawByDrawer(int displayType, CDC& dc, const CRect& rect)
{
    // Paper for the drawers means printing, or a capture on white.
    const bool paper = IsPaper(&dc);
    switch (displayType)
    {
    case kSpiral:
        // The window shows the spiral through its own GL child; this is the
        // off-screen rendering of paper and captures.
        if (m_pDocument != nullptr)
            DrawSpiral(dc, rect, paper);
        // True even without a document, so the caller draws no trace plot in place of these types.
        return true;
    case kFrequencySweep:
        if (m_pDocument != nullptr)
            CSweepPlot::DrawFrequencySweep(dc, rect, m_pDocument->m_FrequencySweepData, false,
                                           paper);
        return true;
    case kAccelerometerCalibration:
        if (m_pDocument != nullptr)
            CCalibrationPlot::DrawAccelerometerCalibration(dc, rect, m_pDocument->m_Accelerometer,
                                                           LiveValues().m_nSpeed, paper);
        return true;
    default:
        return false;
    }
}

// The unit link's packet counts in the top left corner, so that a bad
// link shows while the probe's accelerometer is calibrated. Not in a
// capture: the counts are of the moment.
void CGraphPainter::DrawLinkStatistics(CDC& dc)
{
    const CString statistics = LiveValues().m_strLinkStatistics;
    // Without a unit link the string is empty and nothing is drawn.
    if (statistics.IsEmpty())
        return;
    dc.SetTextColor(IsPaper(&dc) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(kStatisticsLeft, kStatisticsTop, statistics);
}

// ---- Header line and caption

CString CGraphPainter::FormatHeaderLine() const
{
    CString line;
    if (m_pDocument == nullptr)
        return line;
    const CCorvaneDoc& doc = *m_pDocument;
    const double baseline = Baseline();
    const double zoom = Zoom();
    // Without a valid calibration only the scale is shown, e.g. baseline 512.4 and zoom 2 give
    // "Baseline: 512, Zoom: 2.0X".
    if (!doc.m_CalibrationResult.IsValid())
    {
        line.Format("Baseline: %.0f, Zoom: %.1fX", baseline, zoom);
        return line;
    }
    CString probe;
    // The probe's name is the string-table entry whose ID is the probe ID.
    AfxLoadString(static_cast<UINT>(doc.m_nProbeID), probe);
    const char* prefix = doc.m_nProbeAccelType == kAccelTypePD    ? "PD "
                         : doc.m_nProbeAccelType == kAccelTypeMAG ? "MAG "
                                                                  : "";
    const CString description = doc.m_CalibrationResult.GetDescription(false);
    // Three forms: without a probe serial, neither serial is shown; the standard's serial is shown
    // only when the probe's serial is there too.
    if (doc.m_strProbeSerialNumber.IsEmpty())
        line.Format("Baseline: %.0f, Zoom: %.1fX, %sProbe: %s; %s; Calibrated By: %s", baseline,
                    zoom, prefix, probe.GetString(), description.GetString(),
                    doc.m_strCalibratedBy.GetString());
    else if (doc.m_strCalStdSerialNumber.IsEmpty())
        line.Format("Baseline: %.0f, Zoom: %.1fX, %sProbe: %s (Serial# %s); %s; Calibrated By: %s",
                    baseline, zoom, prefix, probe.GetString(),
                    doc.m_strProbeSerialNumber.GetString(), description.GetString(),
                    doc.m_strCalibratedBy.GetString());
    else
        line.Format("Baseline: %.0f, Zoom: %.1fX, %sProbe: %s (Serial# %s, Cal.Std. Serial# %s); "
                    "%s; Calibrated By: %s",
                    baseline, zoom, prefix, probe.GetString(),
                    doc.m_strProbeSerialNumber.GetString(), doc.m_strCalStdSerialNumber.GetString(),
                    description.GetString(), doc.m_strCalibratedBy.GetString());
    return line;
}

// The header line's box in the strip: 10 pixels in from either side, the
// text's top where the small font's digits would stand centred.
CPoint CGraphPainter::HeaderLineOrigin(CDC* dc, const CRect& strip)
{
    CFont small;
    small.CreateFont(kScreenFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0,
                     0, 0, "Arial");
    CFont* oldFont = dc->SelectObject(&small);
    // The height of a digit in the 12-pixel font centres the text, although the line is written in
    // the 14-pixel header font. A strip of 25 with a digit height of, say, 14 puts the top 5
    // pixels below the strip's top.
    const int digitHeight = dc->GetTextExtent("8").cy;
    dc->SelectObject(oldFont);
    return CPoint(strip.left + kHeaderLineInset, strip.top + (strip.Height() - digitHeight) / 2);
}

CFont* CGraphPainter::SelectHeaderFont(CDC* dc, CFont& font)
{
    font.CreateFont(kHeaderFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0,
                    0, 0, "Arial");
    return dc->SelectObject(&font);
}

void CGraphPainter::DrawHeaderLine(CDC* dc, const CRect& strip)
{
    if (m_pDocument == nullptr)
        return;
    const CPoint at = HeaderLineOrigin(dc, strip);
    CFont font;
    CFont* oldFont = SelectHeaderFont(dc, font);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(at.x, at.y, FormatHeaderLine());
    // The data-source label near the top left appears only on the screen; paper gets
    // DrawPrintedCaption instead.
    if (!dc->IsPrinting())
        dc->TextOut(30, 6,
                    m_pDocument->m_nDataSource == CCorvaneDoc::kDataSourceCalibration
                        ? "Calibration"
                        : "Inspection");
    dc->SelectObject(oldFont);
}

void CGraphPainter::DrawPrintedCaption(CDC* dc, const CRect& rect)
{
    // Only calibration data gets the caption.
    if (m_pDocument == nullptr || m_pDocument->m_nDataSource != CCorvaneDoc::kDataSourceCalibration)
        return;
    CFont font;
    // The font is 0.14 inch high at the page's resolution: 84 pixels at 600 dpi.
    font.CreateFont(static_cast<int>(dc->GetDeviceCaps(LOGPIXELSX) * kPrintedCaptionFontInches), 0,
                    0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(rect.left + 30, rect.top + 6, "Calibration");
    dc->SelectObject(oldFont);
}

// ---- What the drawing reads

bool CGraphPainter::IsPaper(const CDC* dc) const
{
    // A capture on black draws with the screen scheme.
    return dc->IsPrinting() || (m_bCapture && m_bWhiteBackground);
}

bool CGraphPainter::ShowsLive(const CDC* dc) const
{
    // Live elements belong only to the window's own painting.
    return !dc->IsPrinting() && !m_bCapture;
}

bool CGraphPainter::IsAcquiring() const
{
    return m_pDocument != nullptr && m_pDocument->IsAcquiring();
}

GraphLiveValues CGraphPainter::LiveValues() const
{
    return m_liveValues ? m_liveValues() : GraphLiveValues{};
}

double CGraphPainter::Zoom() const
{
    // The document's zoom is read atomically; without a document the scale starts from zoom 1 and
    // baseline 0.
    return DisplayScale::Zoom(m_pDocument ? m_pDocument->m_dZoom.load() : 1.0);
}

double CGraphPainter::Baseline() const
{
    return DisplayScale::Baseline(m_pDocument ? m_pDocument->m_dBaseline : 0.0);
}

int CGraphPainter::Height(double signal)
{
    return DisplayScale::Height(signal);
}

int CGraphPainter::CalibrationCrackHeight() const
{
    return m_pDocument ? m_pDocument->m_CalibrationResult.m_nHeight : 0;
}

int CGraphPainter::TraceLineWidth(const CDC* dc) const
{
    // The screen always draws one-pixel lines; on paper the preferred thickness is raised to at
    // least 1.
    if (!dc->IsPrinting())
        return 1;
    return std::max(1, GetDocumentHost().GetPreferences().m_nPrintedGraphLineThickness);
}

void CGraphPainter::CreatePlotFont(CDC* dc, CFont& font) const
{
    int height = kScreenFontHeight;
    // A negative height asks GDI for the character height in points: 10 points at 600 dpi give
    // -MulDiv(10, 600, 72) = -83.
    if (dc->IsPrinting())
        height = -MulDiv(GetDocumentHost().GetPreferences().m_nPrintedGraphFontSize,
                         dc->GetDeviceCaps(LOGPIXELSY), 72);
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                    "Arial");
}

int CGraphPainter::TextHeight(const CDC* dc) const
{
    // Measured in whatever font is selected into the context at the moment.
    return dc->GetTextExtent("8").cy;
}

void CGraphPainter::TakeSnapshot()
{
    if (m_pDocument == nullptr)
    {
        m_snapshot.Clear();
        return;
    }
    // The snapshot comes from the trace of the current data source, calibration or inspection.
    const CAngularTrace& trace = m_pDocument->m_nDataSource == CCorvaneDoc::kDataSourceCalibration
                                     ? m_pDocument->m_CalibrationTrace
                                     : m_pDocument->m_InspectionTrace;
    m_snapshot.Take(trace);
}

int CGraphPainter::GetGraphScrollPos() const
{
    // The painter's own field is read only when no document is set.
    return m_pDocument ? m_pDocument->m_nGraphScrollPos : m_nScrollPos;
}

void CGraphPainter::SetGraphScrollPos(int position)
{
    // Only the painter's own field is written here.
    m_nScrollPos = position;
}
