#include "hydro/sequence/HydroChart.h"

#include "gdi/Brush.h"
#include "gdi/Font.h"
#include "gdi/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr COLORREF kBackground = RGB(240, 240, 240);
constexpr COLORREF kPlotBackground = RGB(255, 255, 255);
constexpr COLORREF kGrid = RGB(210, 210, 210);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr int kTicks = 6;
constexpr int kMarginLeft = 64;
constexpr int kMarginRight = 72;
constexpr int kMarginTop = 44;
constexpr int kMarginBottom = 56;
constexpr int kLegendSwatch = 18;

// The first jacket's line is the green the test window always showed; the
// others are set apart from it. The hydro view draws the expansion in red
// and the pressure in green: the test window's pressure takes neither, so
// that no colour means the one there and the other here.
constexpr COLORREF kJacketColors[] = {RGB(0, 198, 0), RGB(0, 0, 255), RGB(255, 0, 255),
                                      RGB(255, 128, 0)};
constexpr COLORREF kPressureColor = RGB(0, 0, 0);
constexpr COLORREF kViewExpansionColor = RGB(255, 0, 0);
constexpr COLORREF kViewPressureColor = RGB(0, 255, 0);

void MakeFont(CFont& font, int height, int weight)
{
    LOGFONT logFont{};
    logFont.lfHeight = -height;
    logFont.lfWeight = weight;
    std::strncpy(logFont.lfFaceName, "Arial", sizeof logFont.lfFaceName - 1);
    font.CreateFontIndirect(&logFont);
}

// A step of 1, 2 or 5 times a power of ten that splits the range into at
// most about `ticks` parts.
double NiceStep(double range, int ticks)
{
    if (!(range > 0.0) || !std::isfinite(range))
        return 1.0;
    const double rough = range / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
    {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10.0 * power;
}

// The values at which an axis from `min` to `max` carries a tick. Worked
// out from the tick's index, and limited in number: stepping a value that
// is large against its step would never reach the end of the axis.
std::vector<double> TickValues(double min, double max, double step)
{
    constexpr int kMostTicks = 100;
    std::vector<double> values;
    const double first = std::ceil(min / step) * step;
    for (int i = 0; i <= kMostTicks; ++i)
    {
        const double value = first + i * step;
        if (!(value <= max + step * 1e-9))
            break;
        values.push_back(value);
    }
    return values;
}

CString Label(double value, double step)
{
    // The first tick of a range starting below zero can come out as -0.
    if (std::fabs(value) < step * 1e-9)
        value = 0.0;
    CString text;
    if (step >= 1.0 || value == 0.0)
        text.Format("%.0f", value);
    else
        text.Format("%.*f", static_cast<int>(std::ceil(-std::log10(step))), value);
    return text;
}
} // namespace

struct CHydroChart::Plot
{
    CRect area;
    double timeMin = 0.0;
    double timeMax = 1.0;
    double leftMin = 0.0;
    double leftMax = 1.0;
    double rightMin = 0.0;
    double rightMax = 1.0;

    int X(double time) const
    {
        // As for the values: far-off times are held just outside the plot.
        const double share = std::clamp((time - timeMin) / (timeMax - timeMin), -1.0, 2.0);
        return area.left + static_cast<int>(std::lround(share * area.Width()));
    }
    int Y(double value, bool right) const
    {
        const double min = right ? rightMin : leftMin;
        const double max = right ? rightMax : leftMax;
        // Far-off values are held just outside the plot: the clip cuts them.
        const double share = std::clamp((value - min) / (max - min), -1.0, 2.0);
        return area.bottom - static_cast<int>(std::lround(share * area.Height()));
    }
};

CHydroChart::CHydroChart() = default;

CHydroChart CHydroChart::ForTest(int jacketCount)
{
    CHydroChart chart;
    chart.SetTitle("Hydro Test");
    std::vector<Series> series;
    for (int jacket = 0; jacket < jacketCount; ++jacket)
    {
        CString name;
        name.Format("Jacket %d", jacket + 1);
        series.push_back({name, kJacketColors[jacket % std::size(kJacketColors)], false});
    }
    series.push_back({"Pressure", kPressureColor, true});
    chart.SetSeries(std::move(series));
    chart.m_left = {"Expansion (CC)", -1.0, 120.0, false};
    chart.m_right = {"Pressure (psi)", 0.0, 7500.0, false};
    chart.SetFixedTimeRange(120.0);
    return chart;
}

CHydroChart CHydroChart::ForView()
{
    CHydroChart chart;
    chart.SetTitle("Hydro Test");
    chart.SetSeries(
        {{"Expansion", kViewExpansionColor, false}, {"Pressure", kViewPressureColor, true}});
    chart.m_left = {"Expansion (CC)", 0.0, 10.0, true};
    chart.m_right = {"Pressure (psi)", 0.0, 10000.0, false};
    chart.SetNullData(-9999.0);
    return chart;
}

void CHydroChart::SetSeries(std::vector<Series> series)
{
    m_series = std::move(series);
    m_values.assign(m_series.size(), std::vector<double>(m_times.size(), m_dNullData));
}

void CHydroChart::AddPoint(double time, const std::vector<double>& values)
{
    m_times.push_back(time);
    for (size_t series = 0; series < m_values.size(); ++series)
        m_values[series].push_back(series < values.size() ? values[series] : m_dNullData);
}

void CHydroChart::RemoveAllPoints()
{
    m_times.clear();
    for (std::vector<double>& values : m_values)
        values.clear();
}

double CHydroChart::GetValue(int series, int point) const
{
    if (series < 0 || series >= static_cast<int>(m_values.size()) || point < 0 ||
        point >= GetPointCount())
        return m_dNullData;
    return m_values[series][point];
}

void CHydroChart::GetTimeRange(double& min, double& max) const
{
    min = 0.0;
    max = m_dFixedTime;
    if (IsTimeRangeFixed())
        return;
    for (double time : m_times)
    {
        if (std::isfinite(time))
            max = std::max(max, time);
    }
    if (max <= min)
        max = min + 1.0;
}

void CHydroChart::GetAxisRange(bool right, double& min, double& max) const
{
    const Axis& axis = right ? m_right : m_left;
    min = axis.m_dMin;
    max = axis.m_dMax;
    if (axis.m_bAuto)
    {
        for (size_t series = 0; series < m_series.size(); ++series)
        {
            if (m_series[series].m_bRightAxis != right)
                continue;
            for (double value : m_values[series])
            {
                if (IsNull(value) || !std::isfinite(value))
                    continue;
                min = std::min(min, value);
                max = std::max(max, value);
            }
        }
        // Whole steps, so the top line carries a label.
        const double step = NiceStep(max - min, kTicks);
        min = std::floor(min / step) * step;
        max = std::ceil(max / step) * step;
        // Readings at the ends of the number range (a damaged record) span
        // more than a double holds: the axis keeps its own range then.
        if (!std::isfinite(max - min))
        {
            min = axis.m_dMin;
            max = axis.m_dMax;
        }
    }
    if (max <= min)
        max = min + 1.0;
}

void CHydroChart::Draw(CDC& dc, const CRect& rect) const
{
    dc.FillSolidRect(&rect, kBackground);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kText);

    CFont titleFont;
    MakeFont(titleFont, 16, FW_BOLD);
    dc.SelectObject(&titleFont); // the RestoreDC below deselects it
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(rect.left + rect.Width() / 2, rect.top + 6, m_strTitle);

    Plot plot;
    plot.area = CRect(rect.left + kMarginLeft, rect.top + kMarginTop, rect.right - kMarginRight,
                      rect.bottom - kMarginBottom);
    if (plot.area.Width() > 10 && plot.area.Height() > 10)
    {
        GetTimeRange(plot.timeMin, plot.timeMax);
        GetAxisRange(false, plot.leftMin, plot.leftMax);
        GetAxisRange(true, plot.rightMin, plot.rightMax);
        dc.FillSolidRect(&plot.area, kPlotBackground);
        DrawAxes(dc, plot);
        DrawSeries(dc, plot);
    }
    DrawLegend(dc, rect, rect.bottom - 22);
    dc.RestoreDC(saved);
}

void CHydroChart::DrawAxes(CDC& dc, const Plot& plot) const
{
    CFont font;
    MakeFont(font, 12, FW_NORMAL);
    CPen gridPen(PS_SOLID, 1, kGrid);
    CPen framePen(PS_SOLID, 1, kText);
    // Restored before the font and pens go.
    const int saved = dc.SaveDC();
    dc.SelectObject(&font);
    const CRect& area = plot.area;

    // Time: grid lines and labels under the plot.
    const double timeStep = NiceStep(plot.timeMax - plot.timeMin, 8);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (double time : TickValues(plot.timeMin, plot.timeMax, timeStep))
    {
        const int x = plot.X(time);
        dc.SelectObject(&gridPen);
        dc.MoveTo(x, area.top);
        dc.LineTo(x, area.bottom);
        dc.TextOut(x, area.bottom + 4, Label(time, timeStep));
    }
    dc.TextOut(area.left + area.Width() / 2, area.bottom + 18, m_strTimeTitle);

    // Left axis: grid lines; right axis: labels only.
    const double leftStep = NiceStep(plot.leftMax - plot.leftMin, kTicks);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    for (double value : TickValues(plot.leftMin, plot.leftMax, leftStep))
    {
        const int y = plot.Y(value, false);
        dc.SelectObject(&gridPen);
        dc.MoveTo(area.left, y);
        dc.LineTo(area.right, y);
        dc.TextOut(area.left - 4, y - 6, Label(value, leftStep));
    }
    const double rightStep = NiceStep(plot.rightMax - plot.rightMin, kTicks);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (double value : TickValues(plot.rightMin, plot.rightMax, rightStep))
    {
        const int y = plot.Y(value, true);
        dc.SelectObject(&framePen);
        dc.MoveTo(area.right, y);
        dc.LineTo(area.right + 4, y);
        dc.TextOut(area.right + 6, y - 6, Label(value, rightStep));
    }
    dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc.TextOut(area.left - kMarginLeft + 4, area.top - 4, m_left.m_strTitle);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.TextOut(area.right + kMarginRight - 4, area.top - 4, m_right.m_strTitle);

    dc.SelectObject(&framePen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(area.left, area.top, area.right + 1, area.bottom + 1);
    dc.RestoreDC(saved);
}

void CHydroChart::DrawSeries(CDC& dc, const Plot& plot) const
{
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(plot.area.left, plot.area.top, plot.area.right + 1, plot.area.bottom + 1);
    std::vector<POINT> line;
    for (size_t series = 0; series < m_series.size(); ++series)
    {
        CPen pen(PS_SOLID, 2, m_series[series].m_color);
        CPen* previous = dc.SelectObject(&pen);
        // A null value breaks the line.
        line.clear();
        const auto flush = [&]
        {
            if (line.size() > 1)
                dc.Polyline(line.data(), static_cast<int>(line.size()));
            line.clear();
        };
        for (int point = 0; point < GetPointCount(); ++point)
        {
            const double value = m_values[series][point];
            if (IsNull(value) || !std::isfinite(value) || !std::isfinite(m_times[point]))
            {
                flush();
                continue;
            }
            line.push_back(
                POINT{plot.X(m_times[point]), plot.Y(value, m_series[series].m_bRightAxis)});
        }
        flush();
        dc.SelectObject(previous);
    }
    dc.RestoreDC(saved);
}

void CHydroChart::DrawLegend(CDC& dc, const CRect& rect, int top) const
{
    CFont font;
    MakeFont(font, 12, FW_NORMAL);
    CFont* previousFont = dc.SelectObject(&font);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    int width = 0;
    for (const Series& series : m_series)
        width += kLegendSwatch + 6 + dc.GetTextExtent(series.m_strName).cx + 16;
    int x = rect.left + std::max(4, (rect.Width() - width) / 2);
    for (const Series& series : m_series)
    {
        CPen pen(PS_SOLID, 3, series.m_color);
        CPen* previous = dc.SelectObject(&pen);
        dc.MoveTo(x, top + 7);
        dc.LineTo(x + kLegendSwatch, top + 7);
        dc.SelectObject(previous);
        x += kLegendSwatch + 6;
        dc.TextOut(x, top, series.m_strName);
        x += dc.GetTextExtent(series.m_strName).cx + 16;
    }
    dc.SelectObject(previousFont);
}
