#pragma once
// The hydro display of an inspection: the stored hydro test's expansion (in
// red, left axis) and pressure (in green, right axis, 0 to 10000 psi)
// against time, drawn from the document's sample list. The main view
// creates it the first time the hydro display is chosen and keeps it; every
// update of the document's views rebuilds the chart from the samples.

#include "hydro/ui/HydroChartWindow.h"

#include <functional>

class CHydroAcqSingleData;

class CHydroView : public CHydroChartWindow
{
public:
    static constexpr int IDC_CHART = 1001;
    static constexpr double kNullData = -9999.0;

    // `samples` gives the current document's sample list (null: none).
    using SampleSource = std::function<const CHydroAcqSingleData*()>;

    CHydroView(wxWindow* parent, int id, SampleSource samples);

    // Reloads the chart from the document's samples and repaints.
    void UpdateGraph();

private:
    SampleSource m_samples;
};
