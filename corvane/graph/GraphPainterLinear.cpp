// The linear displays: multi-row and single-row graphs, their scale
// labels and the indication marks.

#include "document/CorvaneDoc.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "graph/GraphConstants.h"
#include "graph/GraphPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

using graphdraw::kBlack;
using graphdraw::kCellsPerRow;
using graphdraw::kFilledBandPaper;
using graphdraw::kFilledBandScreen;
using graphdraw::kFullScale;
using graphdraw::kLevelScale;
using graphdraw::kWhite;
constexpr int kSteps = CTraceSnapshot::kStepsPerTurn;
constexpr int kScaleLabelShift = 15;
constexpr int kScaleFontHeight = 12;
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kYellow = RGB(220, 220, 0);

enum MarkKind
{
    kMarkPeak = 0,
    kMarkLowerBound = 1,
    kMarkUpperBound = 2,
    kMarkLeftHalf = 3,
    kMarkRightHalf = 4,
    kMarkWidthText = 5,
    kMarkHeightText = 6,
    kMarkAngleText = 7
};

// Whether the box comes within `gap` of any of the others.
bool OverlapsAny(const CRect& box, const std::vector<CRect>& others, int gap)
{
    return std::any_of(others.begin(), others.end(),
                       [&](const CRect& other)
                       {
                           return box.left < other.right + gap && other.left < box.right + gap &&
                                  box.top < other.bottom + gap && other.top < box.bottom + gap;
                       });
}
} // namespace

int CGraphPainter::LinearY(const CRect& cell, int height) const
{
    // Samples and the zoom may be far out of range (a damaged file, a zoom
    // pressed up many times): the arithmetic stays in bounds and the point
    // is held at the cell's top.
    constexpr double kLimit = 1e9;
    const long long scaled =
        static_cast<long long>(std::clamp(std::trunc(height * Zoom()), -kLimit, kLimit));
    const long long y = cell.bottom - scaled * cell.Height() / kFullScale;
    return static_cast<int>(std::clamp<long long>(y, cell.top, cell.bottom + kLimit));
}

void CGraphPainter::DrawScaleLabels(CDC* dc, CRect* rect, int rows, int rowHeight, int textHeight)
{
    const bool paper = IsPaper(dc);
    // The sizes are the screen's pixels; a printer's are far smaller, so
    // on paper they grow with its resolution and the values take the
    // printed graph's font.
    const double scale = dc->IsPrinting() ? dc->GetDeviceCaps(LOGPIXELSY) / 96.0 : 1.0;
    const auto onPage = [scale](int pixels) { return static_cast<int>(pixels * scale); };
    CFont font;
    if (dc->IsPrinting())
        CreatePlotFont(dc, font);
    else
        font.CreateFont(kScaleFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                        0, 0, 0, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    CGdiObject* oldPen = dc->SelectStockObject(paper ? BLACK_PEN : WHITE_PEN);
    const COLORREF oldColour = dc->SetTextColor(paper ? kBlack : kWhite);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const double zoom = Zoom();
    const double baseline = Baseline();
    // On a printed page the rows of a long recording are low and the
    // printer's type large: a number that would run into the one drawn
    // before is left out there. The screen and pictures show all four.
    const bool leaveOutOverlaps = dc->IsPrinting();
    m_scaleLabelBoxes.clear();
    for (int row = 1; row <= rows && rowHeight > 0; ++row)
    {
        const int rowBottom = rect->top + row * rowHeight;
        for (int k = 0; k <= 3; ++k)
        {
            const int d = k * ((rowHeight - textHeight) / 3);
            // A zoom of 0 from a damaged file gives the largest label.
            const double scaled = static_cast<double>(d) / rowHeight * (kLevelScale / zoom);
            const int value = Height(std::isnan(scaled) ? baseline : scaled + baseline);
            const int y = rowBottom - d - textHeight;
            dc->MoveTo(rect->left + onPage(2), y);
            dc->LineTo(rect->left + onPage(10), y);
            CString text;
            text.Format("%d", value);
            const CSize extent = dc->GetTextExtent(text);
            const int x = rect->left + onPage(2);
            const int top = k == 3 ? y + textHeight - onPage(2) : y - (extent.cy + onPage(2));
            const CRect box(x, top, x + extent.cx, top + extent.cy);
            if (leaveOutOverlaps && OverlapsAny(box, m_scaleLabelBoxes, onPage(1)))
                continue;
            dc->TextOut(x, top, text);
            m_scaleLabelBoxes.push_back(box);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    rect->left += onPage(kScaleLabelShift);
}

void CGraphPainter::DrawLinearThread(CDC* dc, const CRect& cell, int turn, int startStep,
                                     int endStep)
{
    const int width = cell.Width();
    if (width <= 0)
        return;
    const int stride = std::max(1, kSteps / width);
    const double baseline = Baseline();
    // One polyline a thread: the drawing layer draws it in one pass.
    std::vector<POINT> points;
    points.reserve(static_cast<std::size_t>((endStep - startStep) / stride + 1));
    for (int step = startStep; step <= endStep; step += stride)
    {
        const double signal = m_snapshot.GetValue(turn, step) - baseline;
        if (signal < 0)
            continue;
        points.push_back({cell.left + width * step / kSteps, LinearY(cell, Height(signal))});
    }
    if (points.size() >= 2)
        dc->Polyline(points.data(), static_cast<int>(points.size()));
}

void CGraphPainter::DrawFilledBands(CDC* dc, const CRect& cell, int turn, bool paper)
{
    const int width = cell.Width();
    if (width <= 0)
        return;
    const CTraceSnapshot& trace = Trace();
    const long long turnStart = static_cast<long long>(turn) * kSteps + trace.GetCount() / 2;
    // Filling sets the background colour, which the thread's label uses.
    const COLORREF background = dc->GetBkColor();
    for (const FilledStretch& stretch : trace.GetFilledStretches())
    {
        const long long from = std::max<long long>(stretch.firstIndex, turnStart) - turnStart;
        const long long to =
            std::min<long long>(stretch.lastIndex, turnStart + kSteps - 1) - turnStart;
        if (from > to)
            continue;
        const int left = cell.left + static_cast<int>(width * from / kSteps);
        const int right = cell.left + static_cast<int>(width * to / kSteps);
        dc->FillSolidRect(left, cell.top, std::max(1, right - left), cell.Height(),
                          paper ? kFilledBandPaper : kFilledBandScreen);
    }
    dc->SetBkColor(background);
}

// What opens both linear graphs: the trace's snapshot, the DC saved with the
// plot font selected and the plot clipped, the level meter and the scale
// numbers drawn beside the plot (each narrowing `rect`), the turns the trace
// spans and the size of a thread's cell. The DC is restored when the frame
// goes, so nothing a graph selects outlives it.
class CGraphPainter::LinearFrame
{
public:
    // `multiRow` lays the turns out four to a row, in as many rows as they
    // need; otherwise they stand in one row.
    LinearFrame(CGraphPainter& painter, CDC* dc, const CRect& plot, bool multiRow);
    ~LinearFrame();
    LinearFrame(const LinearFrame&) = delete;
    LinearFrame& operator=(const LinearFrame&) = delete;

    // Turn `turn`'s filled bands and line in its cell, `full` less the
    // caption row at its foot; returns that cell. Leaves the white pen.
    CRect DrawThread(const CRect& full, int turn);
    // "Thread #n" centred at the foot of the cell.
    void DrawCaption(const CRect& full, int turn);

    const CTraceSnapshot& trace;
    CRect rect;
    bool paper = false;
    // Live marks: on the screen while recording.
    bool live = false;
    int lineWidth = 1;
    CPen grey{PS_SOLID, 1, kGrey};
    CPen white{PS_SOLID, 1, kWhite};
    CPen red{PS_SOLID, 1, kRed};
    int firstTurn = 0;
    int lastTurn = 0;
    int firstStep = 0;
    int lastStep = kSteps - 1;
    int rows = 1;
    int rowHeight = 0;
    int textHeight = 0;
    int cellWidth = 0;

private:
    CGraphPainter& m_painter;
    CDC* m_dc;
    int m_saved = 0;
    CFont m_font;
};

CGraphPainter::LinearFrame::LinearFrame(CGraphPainter& painter, CDC* dc, const CRect& plot,
                                        bool multiRow)
    : trace(painter.Trace()), rect(plot), m_painter(painter), m_dc(dc)
{
    painter.TakeSnapshot();
    paper = painter.IsPaper(dc);
    live = painter.ShowsLive(dc) && painter.IsAcquiring();
    lineWidth = painter.TraceLineWidth(dc);
    m_saved = dc->SaveDC();
    painter.CreatePlotFont(dc, m_font);
    dc->SelectObject(&m_font);
    // The single row is clipped a pixel further in than the rows are.
    const int inset = multiRow ? 1 : 2;
    CRect clip = rect;
    clip.DeflateRect(inset, inset);
    dc->IntersectClipRect(&clip);
    if (painter.ShowsLive(dc))
    {
        dc->SelectStockObject(WHITE_PEN);
        painter.DrawLevelMeter(dc, &rect);
    }
    trace.SplitIndex(trace.GetFirstIndex(), firstTurn, firstStep);
    trace.SplitIndex(trace.GetLastIndex(), lastTurn, lastStep);
    if (multiRow)
        rows = MultiRowLinearRows(lastTurn - firstTurn);
    rowHeight = rect.Height() / rows;
    textHeight = painter.TextHeight(dc);
    painter.DrawScaleLabels(dc, &rect, rows, rowHeight, textHeight);
    cellWidth = rect.Width() / kCellsPerRow;
}

CGraphPainter::LinearFrame::~LinearFrame()
{
    m_dc->SelectStockObject(BLACK_PEN);
    m_dc->RestoreDC(m_saved);
}

CRect CGraphPainter::LinearFrame::DrawThread(const CRect& full, int turn)
{
    CRect cell = full;
    cell.bottom -= textHeight;
    m_dc->SelectStockObject(paper ? WHITE_BRUSH : BLACK_BRUSH);
    m_dc->SelectObject(&red);
    m_dc->SetBkColor(paper ? kWhite : kBlack);
    m_dc->SetTextColor(paper ? kBlack : kWhite);
    m_dc->SetBkMode(OPAQUE);
    CPen pen(PS_SOLID, lineWidth, ThreadColour(turn - firstTurn));
    m_dc->SelectObject(&pen);
    m_painter.DrawFilledBands(m_dc, cell, turn, paper);
    if (trace.HasSamples())
        m_painter.DrawLinearThread(m_dc, cell, turn, turn == firstTurn ? firstStep : 0,
                                   turn == lastTurn ? lastStep : kSteps - 1);
    m_dc->SelectStockObject(WHITE_PEN);
    return cell;
}

void CGraphPainter::LinearFrame::DrawCaption(const CRect& full, int turn)
{
    CString label;
    label.Format("Thread #%d", turn);
    CRect box = full;
    m_dc->DrawText(label, &box, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
}

void CGraphPainter::DrawMultiRowLinear(CDC* dc, int left, int top, int right, int bottom)
{
    LinearFrame frame(*this, dc, CRect(left, top, right, bottom), true);
    const CTraceSnapshot& trace = frame.trace;
    const CRect& rect = frame.rect;
    const int cellWidth = frame.cellWidth;
    const int rowHeight = frame.rowHeight;

    for (int turn = frame.firstTurn; turn <= frame.lastTurn; ++turn)
    {
        const int k = turn - frame.firstTurn;
        const CRect full(rect.left + cellWidth * (k % kCellsPerRow),
                         rect.top + rowHeight * (k / kCellsPerRow),
                         rect.left + cellWidth * (k % kCellsPerRow + 1),
                         rect.top + rowHeight * (k / kCellsPerRow + 1));
        const CRect cell = frame.DrawThread(full, turn);
        const int angle = trace.GetLastAngle();
        if (frame.live && angle >= 0 && angle < kSteps)
        {
            dc->SelectObject(&frame.white);
            const int x = cell.left + angle * cell.Width() / kSteps;
            // An angle without a sample (-1) puts the cursor below the cell.
            const int y = LinearY(cell, Height(trace.GetValue(turn, angle) - Baseline()));
            dc->MoveTo(x, y - 10);
            dc->LineTo(x, y + 10);
            dc->SelectStockObject(WHITE_PEN);
        }
        frame.DrawCaption(full, turn);
    }

    dc->SelectStockObject(frame.paper ? BLACK_PEN : WHITE_PEN);
    dc->SelectStockObject(NULL_BRUSH);
    DrawLinearIndications(dc, rect, frame.firstTurn, rowHeight, cellWidth, -1, frame.textHeight);

    dc->SelectObject(&frame.grey);
    for (int j = 0; j <= kCellsPerRow; ++j)
        for (int row = 1; row <= frame.rows; ++row)
        {
            const int x = rect.left + j * cellWidth;
            dc->MoveTo(x, rect.top + row * rowHeight);
            dc->LineTo(x, rect.top + row * rowHeight - frame.textHeight);
        }
    for (int row = 1; row <= frame.rows; ++row)
    {
        dc->MoveTo(rect.left, rect.top + row * rowHeight);
        dc->LineTo(rect.left + kCellsPerRow * cellWidth, rect.top + row * rowHeight);
    }
}

void CGraphPainter::DrawSingleRowLinear(CDC* dc, int left, int top, int right, int bottom)
{
    LinearFrame frame(*this, dc, CRect(left, top, right, bottom), false);
    const CTraceSnapshot& trace = frame.trace;
    const CRect& rect = frame.rect;
    const int cellWidth = frame.cellWidth;
    CPen yellow(PS_SOLID, 1, kYellow);

    // The scroll bar spans the trace and a turn either side.
    const long long span =
        static_cast<long long>(trace.GetLastIndex()) - trace.GetFirstIndex() + 2 * kSteps;
    const long long range = kScrollMax - kScrollMin;
    const long long offsetSamples = GetGraphScrollPos() * span / range;
    const int offset = static_cast<int>(cellWidth * offsetSamples / kSteps);
    const int angle = trace.GetLastAngle();
    const bool angleKnown = angle >= 0 && angle < kSteps;
    if (frame.live && angleKnown)
    {
        const long long newest = static_cast<long long>(trace.GetTurn()) * kSteps + angle +
                                 trace.GetCount() / 2 - trace.GetFirstIndex() - 2 * kSteps;
        const long long position = newest * range / span + kScrollMin;
        SetGraphScrollPos(
            static_cast<int>(std::clamp<long long>(position, kScrollMin, kScrollMax)));
    }

    for (int turn = frame.firstTurn; turn <= frame.lastTurn; ++turn)
    {
        const int k = turn - frame.firstTurn;
        const CRect full(rect.left + k * cellWidth - offset, rect.top,
                         rect.left + (k + 1) * cellWidth - offset, rect.bottom);
        const CRect cell = frame.DrawThread(full, turn);
        if (frame.live && angleKnown)
        {
            const int x = cell.left + angle * cell.Width() / kSteps;
            const int y = LinearY(cell, Height(trace.GetValue(turn, angle) - Baseline()));
            if (turn == trace.GetTurn())
            {
                dc->SelectObject(&yellow);
                dc->MoveTo(x, y - 7);
                dc->LineTo(x, y + 7);
                for (int side : {-5, 5})
                {
                    dc->MoveTo(x, y - 7);
                    dc->LineTo(x + side, y - 10);
                    dc->MoveTo(x, y + 7);
                    dc->LineTo(x + side, y + 10);
                }
            }
            else
            {
                dc->SelectObject(&frame.white);
                dc->MoveTo(x, y - 7);
                dc->LineTo(x, y + 7);
            }
            dc->SelectStockObject(WHITE_PEN);
        }
        frame.DrawCaption(full, turn);
    }

    dc->SelectStockObject(frame.paper ? BLACK_PEN : WHITE_PEN);
    dc->SelectStockObject(NULL_BRUSH);
    DrawLinearIndications(dc, rect, frame.firstTurn, frame.rowHeight, cellWidth, offset,
                          frame.textHeight);

    dc->SelectObject(&frame.grey);
    const int ticks = std::max(4, frame.lastTurn - frame.firstTurn + 1);
    for (int j = 0; j <= ticks; ++j)
    {
        const int x = rect.left - offset + j * cellWidth;
        dc->MoveTo(x, rect.bottom);
        dc->LineTo(x, rect.bottom - frame.textHeight);
    }
    dc->MoveTo(rect.left, rect.bottom);
    dc->LineTo(rect.left + kCellsPerRow * cellWidth, rect.bottom);
}

// `scrollOffset` below 0 marks the multi-row layout (four cells a row).
void CGraphPainter::DrawLinearIndications(CDC* dc, const CRect& rect, int firstTurn, int rowHeight,
                                          int cellWidth, int scrollOffset, int textHeight)
{
    const int cellsPerRow = scrollOffset < 0 ? kCellsPerRow : 0;
    const int offset = std::max(0, scrollOffset);
    for (const CIndication& indication : m_snapshot.GetIndications())
    {
        const std::array<std::pair<int, int>, 8> marks = {{
            {indication.m_peakIndex, kMarkPeak},
            {indication.m_lowerBound, kMarkLowerBound},
            {indication.m_upperBound, kMarkUpperBound},
            {indication.m_leftHalfPoint, kMarkLeftHalf},
            {indication.m_rightHalfPoint, kMarkRightHalf},
            {indication.m_peakIndex, kMarkHeightText},
            {indication.m_peakIndex, kMarkWidthText},
            {indication.m_peakIndex, kMarkAngleText},
        }};
        for (const auto& [index, kind] : marks)
        {
            int value = indication.m_height;
            if (kind == kMarkWidthText)
                value = indication.m_width;
            else if (kind == kMarkAngleText)
                value = indication.GetAngleDegrees();
            DrawIndicationMark(dc, rect, firstTurn, rowHeight, cellsPerRow, cellWidth, index, value,
                               kind, offset, textHeight);
        }
    }
}

void CGraphPainter::DrawIndicationMark(CDC* dc, const CRect& rect, int firstTurn, int rowHeight,
                                       int cellsPerRow, int cellWidth, int index, int value,
                                       int markKind, int scrollOffset, int textHeight)
{
    int turn = 0;
    int step = 0;
    m_snapshot.SplitIndex(index, turn, step);
    // An index outside the trace (a damaged file) has no sample: nothing is
    // drawn, and no cell is computed from its far-off turn.
    const int height = Height(m_snapshot.GetValue(turn, step) - Baseline());
    if (height <= 0)
        return;
    const int k = turn - firstTurn;
    CRect cell;
    if (cellsPerRow > 0)
    {
        if (k < 0)
            return;
        cell.SetRect(rect.left + cellWidth * (k % cellsPerRow),
                     rect.top + rowHeight * (k / cellsPerRow),
                     rect.left + cellWidth * (k % cellsPerRow + 1),
                     rect.top + rowHeight * (k / cellsPerRow + 1));
    }
    else
        cell.SetRect(rect.left + k * cellWidth - scrollOffset, rect.top,
                     rect.left + (k + 1) * cellWidth - scrollOffset, rect.top + rowHeight);
    cell.bottom -= textHeight;
    const int x = cell.left + cell.Width() * step / kSteps;
    const int y = LinearY(cell, height);
    const double zoom = Zoom();
    CString text;
    // The three labels stand above the peak. In the top row a crack high in
    // its cell would put them above the plot, where they are cut off: there
    // the block moves down to start at the row's top. In a lower row they
    // stand over the row above.
    const bool topRow = cellsPerRow <= 0 || k / cellsPerRow == 0;
    const int blockShift = topRow ? std::max(0, cell.top - (y - 3 * textHeight)) : 0;
    auto centred = [&](int top)
    {
        const int width = dc->GetTextExtent(text).cx;
        dc->TextOut(x - width / 2, top + blockShift, text);
    };
    switch (markKind)
    {
    case kMarkPeak:
    {
        // A height from a damaged file may be anything: the line stays a
        // line that fits the page.
        const int length = static_cast<int>(
            std::clamp(static_cast<double>(value) * cell.Height() * zoom / kFullScale, -1e6, 1e6));
        dc->MoveTo(x, y);
        dc->LineTo(x, y + length);
        dc->MoveTo(x - 3, y + length);
        dc->LineTo(x + 3, y + length);
        break;
    }
    case kMarkLowerBound:
    case kMarkUpperBound:
    {
        const int side = markKind == kMarkLowerBound ? 2 : -2;
        const POINT bracket[] = {{x + side, y - 5}, {x, y - 5}, {x, y + 5}, {x + side, y + 5}};
        dc->Polyline(bracket, 4);
        break;
    }
    case kMarkLeftHalf:
    case kMarkRightHalf:
        dc->MoveTo(x, y - 3);
        dc->LineTo(x, y + 3);
        break;
    case kMarkHeightText:
    {
        const int crackHeight = CalibrationCrackHeight();
        if (crackHeight != 0)
            text.Format("Hgt: %lld%%[%d]", static_cast<long long>(value) * 100 / crackHeight,
                        value);
        else
            text.Format("Hgt: %d", value);
        centred(y - 2 * textHeight);
        break;
    }
    case kMarkWidthText:
        text.Format("Ang: %d\xB0", value);
        centred(y - textHeight);
        break;
    case kMarkAngleText:
        text.Format("Pos: %d\xB0", value);
        centred(y - 3 * textHeight);
        break;
    default:
        break;
    }
}
