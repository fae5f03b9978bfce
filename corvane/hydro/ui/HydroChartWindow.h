#pragma once
// A window showing a hydro chart (HydroChart.h), painted through CDC on the
// window's Cairo context. The chart covers the whole window, so the
// background is never erased first and the picture does not flicker.

#include "hydro/sequence/HydroChart.h"

#include <wx/window.h>

class CHydroChartWindow : public wxWindow
{
public:
    CHydroChartWindow(wxWindow* parent, int id, CHydroChart chart);

    CHydroChart& Chart() { return m_chart; }
    const CHydroChart& Chart() const { return m_chart; }

private:
    void OnPaint(wxPaintEvent& event);

    CHydroChart m_chart;
};
