#include "instruments/ui/InstrumentInfoView.h"

#include "document/CorvaneDoc.h"
#include "gdi/Brush.h"
#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "gdi/Font.h"
#include "gdi/Pen.h"
#include "instruments/CorvaneLink.h"
#include "ui/CairoPaint.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDialFill = RGB(0, 0, 200);
constexpr COLORREF kDialRim = RGB(100, 100, 100);
constexpr COLORREF kHubRim = RGB(200, 200, 200);
constexpr COLORREF kLimitText = RGB(240, 240, 0);
constexpr COLORREF kRed = RGB(240, 0, 0);
constexpr int kColourFull = 240;
constexpr int kFontHeight = 16;
constexpr int kSmallestFontHeight = 9;
constexpr int kDialMargin = 10;
constexpr int kRimWidth = 3;
constexpr int kTickLength = 10;
constexpr int kHubRadius = 10;
constexpr double kPi = 3.14159265358979323846;

std::mutex g_readerLock;
CInstrumentInfoView::LiveValuesReader g_reader;

// 0 turns a minute points left, 200 right, 100 straight up.
double DirectionOf(int speed)
{
    return (180.0 - speed * 180.0 * 0.005) * kPi / 180.0;
}

CPoint AlongDirection(CPoint centre, int speed, int radius)
{
    const double angle = DirectionOf(speed);
    return CPoint(centre.x + static_cast<int>(radius * std::cos(angle)),
                  centre.y - static_cast<int>(radius * std::sin(angle)));
}

void DrawLine(CDC& dc, CPoint from, CPoint to, COLORREF colour, int width)
{
    CPen pen(PS_SOLID, width, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(from);
    dc.LineTo(to);
    dc.SelectObject(old);
}

void DrawCircle(CDC& dc, const CRect& box, COLORREF fill, COLORREF rim, int rimWidth)
{
    CPen pen(PS_SOLID, rimWidth, rim);
    CBrush brush(fill);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Ellipse(&box);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CentredLine(CDC& dc, int x, int y, COLORREF colour, const CString& text)
{
    dc.SetTextColor(colour);
    dc.TextOut(x, y, text);
}

// Returns the font it replaced.
CFont* SelectPanelFont(CDC& dc, CFont& font, int height)
{
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_SWISS, "Arial");
    return dc.SelectObject(&font);
}

// Where the dial and the instrument's lines go, and the font of both.
struct PanelLayout
{
    CRect m_dial;
    CRect m_text;         // the instrument's lines (empty without them)
    bool m_bWrap = false; // beside the dial: the lines break between words
    int m_nFontHeight = kFontHeight;
    // The dial is too small to hold the speed lines: they stand beside it,
    // above the instrument's lines, instead of running over both.
    bool m_bSpeedBeside = false;
};

// The measures of the text in one font height.
struct TextMeasures
{
    int m_nLineHeight = 0;
    int m_nTextHeight = 0; // the instrument's lines, unbroken
    int m_nWidestWord = 0;
};

TextMeasures Measure(CDC& dc, const CString& text, int fontHeight)
{
    CFont font;
    CFont* old = SelectPanelFont(dc, font, fontHeight);
    TextMeasures measures;
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    measures.m_nLineHeight = metrics.tmHeight;
    if (!text.IsEmpty())
    {
        CRect box(0, 0, 0, 0);
        dc.DrawText(text, &box, DT_CENTER | DT_CALCRECT);
        measures.m_nTextHeight = box.Height();
        int start = 0;
        while (start < text.GetLength())
        {
            int end = start;
            while (end < text.GetLength() && text[end] != ' ' && text[end] != '\n')
                ++end;
            if (end > start)
                measures.m_nWidestWord = std::max(
                    measures.m_nWidestWord, dc.GetTextExtent(text.Mid(start, end - start)).cx);
            start = end + 1;
        }
    }
    if (old != nullptr)
        dc.SelectObject(old);
    return measures;
}

// The dial on top, the instrument's lines under it: the designed panel,
// whose dial takes the smaller of width and height less 10. The dial
// shrinks when the lines would run off the bottom.
PanelLayout Stacked(const CRect& rect, const TextMeasures& measures, int fontHeight)
{
    PanelLayout layout;
    layout.m_nFontHeight = fontHeight;
    const int a = std::min(rect.Width(), rect.Height() - measures.m_nTextHeight);
    const int d = a - kDialMargin;
    const int left = rect.left + (rect.Width() - d) / 2;
    layout.m_dial = CRect(left, rect.top, left + d, rect.top + d);
    if (measures.m_nTextHeight > 0)
        layout.m_text = CRect(left, rect.top + a - kDialMargin / 2, left + d,
                              rect.top + a - kDialMargin / 2 + measures.m_nTextHeight);
    return layout;
}

// A panel wider than high: the dial fills the height on the left, the
// instrument's lines stand beside it, broken between words.
PanelLayout Beside(const CRect& rect, const TextMeasures& measures, int fontHeight)
{
    PanelLayout layout;
    layout.m_nFontHeight = fontHeight;
    layout.m_bWrap = true;
    const int column = measures.m_nWidestWord + kDialMargin;
    const int d = std::min(rect.Height(), rect.Width() - column) - kDialMargin;
    const int top = rect.top + (rect.Height() - d) / 2;
    layout.m_dial =
        CRect(rect.left + kDialMargin / 2, top, rect.left + kDialMargin / 2 + d, top + d);
    layout.m_text = CRect(layout.m_dial.right + kDialMargin / 2, rect.top,
                          rect.right - kDialMargin / 2, rect.bottom);
    return layout;
}

// The dial's lines reach from two lines above its centre to the end of the
// fourth below it, so they stay on the dial when five lines fit its radius
// and the widest, two lines above the centre, fits the dial's width there.
bool LinesFitDial(const PanelLayout& layout, const TextMeasures& measures, int widestLine)
{
    const int radius = layout.m_dial.Height() / 2 - kRimWidth;
    const int above = 2 * measures.m_nLineHeight;
    if (5 * measures.m_nLineHeight > radius)
        return false;
    const double chord = 2.0 * std::sqrt(static_cast<double>(radius) * radius - above * above);
    return widestLine <= chord;
}

// The width of the widest speed line in the font of that height.
int WidestSpeedLine(CDC& dc, int fontHeight)
{
    CFont font;
    CFont* old = SelectPanelFont(dc, font, fontHeight);
    const int width = dc.GetTextExtent("Max Allowed RPM: 150").cx;
    if (old != nullptr)
        dc.SelectObject(old);
    return width;
}

// The speed lines at their widest, for measuring.
constexpr const char* kWidestSpeedLines =
    "Max Allowed RPM: 150\nRPM: 200\nPeak RPM: 200\nPlease slow down!";

// The height the lines take in the column, broken between words.
int WrappedHeight(CDC& dc, const CString& text, const CRect& column, int fontHeight)
{
    CFont font;
    CFont* old = SelectPanelFont(dc, font, fontHeight);
    CRect box(column.left, column.top, column.right, column.top);
    dc.DrawText(text, &box, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    if (old != nullptr)
        dc.SelectObject(old);
    return box.Height();
}

// A pane too low for the speed lines on its dial (the main window's lower
// row on a small screen): the lines stand beside the dial, above the
// instrument's lines, in the largest font in which all of them fit.
PanelLayout SpeedBeside(CDC& dc, const CRect& rect, const CString& text)
{
    const CString column = CString(kWidestSpeedLines) + "\n" + text;
    PanelLayout layout;
    for (int height = kFontHeight; height >= kSmallestFontHeight; --height)
    {
        layout = Beside(rect, Measure(dc, column, height), height);
        layout.m_bSpeedBeside = true;
        if (WrappedHeight(dc, column, layout.m_text, height) <= layout.m_text.Height())
            break;
    }
    return layout;
}

// The designed panel where it fits; otherwise the larger dial of the two
// arrangements, in the largest font whose lines fit on it. A wide, low
// pane whose dial holds its lines in no font puts them beside the dial.
PanelLayout LayoutPanel(CDC& dc, const CRect& rect, const CString& text)
{
    PanelLayout best;
    bool fits = false;
    for (int height = kFontHeight; height >= kSmallestFontHeight && !fits; --height)
    {
        const TextMeasures measures = Measure(dc, text, height);
        PanelLayout layout = Stacked(rect, measures, height);
        if (!text.IsEmpty() && rect.Width() > rect.Height())
        {
            const PanelLayout beside = Beside(rect, measures, height);
            if (beside.m_dial.Width() > layout.m_dial.Width())
                layout = beside;
        }
        best = layout;
        fits = LinesFitDial(layout, measures, WidestSpeedLine(dc, height));
    }
    if (!fits && best.m_bWrap)
        return SpeedBeside(dc, rect, text);
    return best;
}

// The speed lines: the allowed maximum, the speed now and the peak, each
// in its colour, and the warning when the peak was too fast.
std::vector<std::pair<CString, COLORREF>> SpeedLines(const CInstrumentInfoView::PanelValues& values)
{
    const int maxAllowed =
        CInstrumentInfoView::GetMaxAllowedSpeed(values.m_nProbeType, values.m_nUnitSerialNumber);
    std::vector<std::pair<CString, COLORREF>> lines;
    CString line;
    line.Format("Max Allowed RPM: %d", maxAllowed);
    lines.emplace_back(line, kLimitText);
    line.Format("RPM: %d", values.m_nSpeed);
    lines.emplace_back(line,
                       CInstrumentInfoView::GetSpeedColour(values.m_nSpeed, values.m_nProbeType));
    line.Format("Peak RPM: %d", values.m_nPeakSpeed);
    lines.emplace_back(
        line, CInstrumentInfoView::GetSpeedColour(values.m_nPeakSpeed, values.m_nProbeType));
    if (values.m_nPeakSpeed > maxAllowed)
        lines.emplace_back("Please slow down!", kRed);
    return lines;
}

void DrawDial(CDC& dc, const CInstrumentInfoView::PanelValues& values, const CRect& dial,
              bool withLines)
{
    const int h = dial.Width() / 2;
    const CPoint centre(dial.left + h, dial.top + h);
    DrawCircle(dc, dial, kDialFill, kDialRim, kRimWidth);
    DrawLine(dc, CPoint(dial.left, centre.y), CPoint(dial.left + kTickLength, centre.y), kDialRim,
             3);
    DrawLine(dc, CPoint(dial.right - kTickLength, centre.y), CPoint(dial.right, centre.y), kDialRim,
             3);
    DrawLine(dc, CPoint(centre.x, dial.top), CPoint(centre.x, dial.top + kTickLength), kDialRim, 3);

    const int maxAllowed =
        CInstrumentInfoView::GetMaxAllowedSpeed(values.m_nProbeType, values.m_nUnitSerialNumber);
    if (withLines)
    {
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        const int lineHeight = metrics.tmHeight;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        // Two lines above the centre, the others from two lines below it.
        const int rows[] = {-2, 2, 3, 4};
        int row = 0;
        for (const auto& [line, colour] : SpeedLines(values))
            CentredLine(dc, centre.x, centre.y + rows[row++] * lineHeight, colour, line);
    }

    DrawLine(dc, AlongDirection(centre, maxAllowed, h - 40),
             AlongDirection(centre, maxAllowed, h - 10), kRed, 2);
    DrawLine(dc, centre, AlongDirection(centre, values.m_nSpeed, h - 15), kWhite, 3);
    DrawCircle(dc,
               CRect(centre.x - kHubRadius, centre.y - kHubRadius, centre.x + kHubRadius,
                     centre.y + kHubRadius),
               kWhite, kHubRim, 2);
}

// The speed lines and under them the instrument's lines, together centred
// on the column's height.
void DrawColumn(CDC& dc, const CInstrumentInfoView::PanelValues& values, const CString& text,
                const PanelLayout& layout)
{
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    auto lines = SpeedLines(values);
    if (!text.IsEmpty())
        lines.emplace_back(text, kBlack);
    std::vector<int> heights;
    int total = 0;
    for (const auto& line : lines)
    {
        CRect box(layout.m_text.left, 0, layout.m_text.right, 0);
        dc.DrawText(line.first, &box, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        heights.push_back(box.Height());
        total += box.Height();
    }
    int top = layout.m_text.top + std::max(0, (layout.m_text.Height() - total) / 2);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The dial's colours are chosen for its dark blue; on the white
        // beside it they are darkened to stay readable.
        const COLORREF colour = lines[i].second;
        dc.SetTextColor(RGB(GetRValue(colour) * 7 / 10, GetGValue(colour) * 7 / 10,
                            GetBValue(colour) * 7 / 10));
        CRect box(layout.m_text.left, top, layout.m_text.right, top + heights[i]);
        dc.DrawText(lines[i].first, &box, DT_CENTER | DT_WORDBREAK);
        top += heights[i];
    }
}

void DrawInstrumentText(CDC& dc, const CString& text, const PanelLayout& layout)
{
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(kBlack);
    CRect box = layout.m_text;
    if (!layout.m_bWrap)
    {
        dc.DrawText(text, &box, DT_CENTER);
        return;
    }
    // Beside the dial the lines are centred on its height.
    CRect measured = box;
    dc.DrawText(text, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int offset = std::max(0, (layout.m_text.Height() - measured.Height()) / 2);
    box.top = layout.m_text.top + offset;
    dc.DrawText(text, &box, DT_CENTER | DT_WORDBREAK);
}

} // namespace

CInstrumentInfoView::LiveValuesReader
CInstrumentInfoView::SetLiveValuesReader(LiveValuesReader reader)
{
    std::lock_guard<std::mutex> guard(g_readerLock);
    LiveValuesReader previous = std::move(g_reader);
    g_reader = std::move(reader);
    return previous;
}

CInstrumentInfoView::CInstrumentInfoView(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_timer(this, kTimerId)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CInstrumentInfoView::OnPaint, this);
    Bind(wxEVT_TIMER, &CInstrumentInfoView::OnTimer, this, kTimerId);
    m_timer.Start(kTimerPeriodMs);
}

CInstrumentInfoView::~CInstrumentInfoView()
{
    m_timer.Stop();
}

CCorvaneDoc* CInstrumentInfoView::GetDocument() const
{
    return dynamic_cast<CCorvaneDoc*>(CView::GetDocument());
}

void CInstrumentInfoView::OnUpdate(CView*, LPARAM, CObject*)
{
    Refresh(false);
}

CInstrumentInfoView::PanelValues CInstrumentInfoView::ValuesOf(const CCorvaneDoc& document)
{
    PanelValues values;
    values.m_nProbeType = document.m_nProbeAccelType;
    values.m_nPeakSpeed = document.GetUnitLink().GetMaxSpeed();
    std::lock_guard<std::mutex> guard(g_readerLock);
    if (g_reader)
        g_reader(document, values.m_nSpeed, values.m_nUnitSerialNumber);
    else if (const auto* link = dynamic_cast<const CCorvaneLink*>(&document.GetUnitLink()))
    {
        // The link keeps the last speed it measured; once the stream has
        // ended (stopped, or the connection was lost) the probe is not
        // known to turn at all.
        values.m_nSpeed = document.IsAcquisitionThreadRunning() ? link->GetProbeSpeed() : 0;
        values.m_nUnitSerialNumber = link->GetSerialNumber();
    }
    values.m_strInstrumentNumber = document.m_strUnitSerialNumber;
    values.m_strFirmwareVersion = CCorvaneDoc::FormatVersionDigits(document.m_nFirmwareVersion);
    values.m_strSoftwareVersion = CCorvaneDoc::FormatVersionDigits(document.m_nSoftwareVersion);
    return values;
}

int CInstrumentInfoView::GetMaxAllowedSpeed(int probeType, int unitSerialNumber)
{
    constexpr int kOldUnitLimit = 70;
    if (unitSerialNumber < 1000)
        return kOldUnitLimit;
    return (probeType == 2 || probeType == 3) ? 150 : 100;
}

int CInstrumentInfoView::GetSpeedColourLimit(int probeType)
{
    return (probeType == 2 || probeType == 3) ? 150 : 70;
}

COLORREF CInstrumentInfoView::GetSpeedColour(int speed, int probeType)
{
    const int limit = GetSpeedColourLimit(probeType);
    const int half = limit / 2;
    if (speed < half)
        return RGB(0, kColourFull, 0);
    if (speed > limit)
        return RGB(kColourFull, 0, 0);
    const int c = std::clamp((speed - half) * kColourFull / half, 0, kColourFull);
    return RGB(c, kColourFull - c, 0);
}

void CInstrumentInfoView::DrawPanel(CDC* dc, const CCorvaneDoc* document, const CRect& rect,
                                    bool showText)
{
    if (dc != nullptr && document != nullptr)
        DrawPanel(*dc, ValuesOf(*document), rect, showText);
}

void CInstrumentInfoView::DrawPanel(CDC& dc, const PanelValues& values, const CRect& rect,
                                    bool showText)
{
    const int saved = dc.SaveDC();
    dc.FillSolidRect(&rect, kWhite);
    CString text;
    if (showText)
        text.Format(
            "Instrument #%s\nFirmware: %s\nSoftware: %s", values.m_strInstrumentNumber.GetString(),
            values.m_strFirmwareVersion.GetString(), values.m_strSoftwareVersion.GetString());
    const PanelLayout layout = LayoutPanel(dc, rect, text);
    if (layout.m_dial.Width() > 2 * kHubRadius)
    {
        CFont font;
        SelectPanelFont(dc, font, layout.m_nFontHeight);
        DrawDial(dc, values, layout.m_dial, !layout.m_bSpeedBeside);
        if (layout.m_bSpeedBeside)
            DrawColumn(dc, values, text, layout);
        else if (showText)
            DrawInstrumentText(dc, text, layout);
    }
    dc.RestoreDC(saved);
}

void CInstrumentInfoView::OnPaint(wxPaintEvent&)
{
    PaintWithCDC(*this,
                 [&](CDC& dc, const CSize& size)
                 {
                     const CRect rect(0, 0, size.cx, size.cy);
                     if (const CCorvaneDoc* document = GetDocument())
                         DrawPanel(dc, ValuesOf(*document), rect, true);
                     else
                         dc.FillSolidRect(&rect, kWhite);
                 });
}

void CInstrumentInfoView::OnTimer(wxTimerEvent&)
{
    Refresh(false);
}
