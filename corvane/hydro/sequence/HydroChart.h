#pragma once
// The line chart of a hydro test, drawn by the program itself through CDC:
// one series per jacket's expansion on the left axis and the pressure on the
// right axis, against the time in seconds. The running test window extends
// it once a tick; the hydro view fills it from the stored samples. The time
// axis can be held to a fixed range (the first two minutes) until the test
// runs longer; a value equal to the null-data value is left out of its line.

#include "base/String.h"
#include "gdi/DC.h"

#include <vector>

class CHydroChart
{
public:
    struct Series
    {
        CString m_strName;
        COLORREF m_color = RGB(0, 0, 0);
        bool m_bRightAxis = false;
    };
    struct Axis
    {
        CString m_strTitle;
        double m_dMin = 0.0;
        double m_dMax = 1.0;
        // Grows to the data's range instead (never below the given range).
        bool m_bAuto = false;
    };

    static constexpr double kDefaultNullData = -99999.0;

    CHydroChart();

    // The test window's chart: "Jacket n" per jacket and "Pressure", the
    // expansion from -1 to 120 cc, the pressure from 0 to 7500 psi, the
    // time held to 0 to 120 s.
    static CHydroChart ForTest(int jacketCount);
    // The hydro view's chart: "Expansion" in red and "Pressure" in green,
    // the pressure from 0 to 10000 psi.
    static CHydroChart ForView();

    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetTimeTitle(const CString& title) { m_strTimeTitle = title; }
    void SetSeries(std::vector<Series> series);
    const std::vector<Series>& GetSeries() const { return m_series; }
    Axis& LeftAxis() { return m_left; }
    Axis& RightAxis() { return m_right; }
    void SetNullData(double value) { m_dNullData = value; }
    // The time axis ends at `seconds` until ReleaseTimeRange; 0 fits the data.
    void SetFixedTimeRange(double seconds) { m_dFixedTime = seconds; }
    void ReleaseTimeRange() { m_dFixedTime = 0.0; }
    bool IsTimeRangeFixed() const { return m_dFixedTime > 0.0; }

    // One point per series, in series order; missing values are null data.
    void AddPoint(double time, const std::vector<double>& values);
    void RemoveAllPoints();
    int GetPointCount() const { return static_cast<int>(m_times.size()); }
    double GetTime(int point) const { return m_times[point]; }
    double GetValue(int series, int point) const;

    // The whole chart inside `rect`.
    void Draw(CDC& dc, const CRect& rect) const;

    // The ranges the axes show now.
    void GetTimeRange(double& min, double& max) const;
    void GetAxisRange(bool right, double& min, double& max) const;

private:
    struct Plot;
    void DrawAxes(CDC& dc, const Plot& plot) const;
    void DrawSeries(CDC& dc, const Plot& plot) const;
    void DrawLegend(CDC& dc, const CRect& rect, int top) const;
    bool IsNull(double value) const { return value == m_dNullData; }

    CString m_strTitle;
    CString m_strTimeTitle = "Time (sec)";
    std::vector<Series> m_series;
    Axis m_left;
    Axis m_right;
    double m_dNullData = kDefaultNullData;
    double m_dFixedTime = 0.0;
    std::vector<double> m_times;
    std::vector<std::vector<double>> m_values; // per series, per point
};
