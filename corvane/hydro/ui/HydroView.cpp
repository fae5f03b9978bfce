/*
 * Rebuilds a view chart from whatever sample list the source returns, plotting expansion and then
 * pressure for each stored node.
 */
#include "hydro/ui/HydroView.h"

#include "hydro/records/HydroAcqSingleData.h"

CHydroView::CHydroView(wxWindow* parent, int id, SampleSource samples)
    : CHydroChartWindow(parent, id, CHydroChart::ForView()), m_samples(std::move(samples))
{
    UpdateGraph();
}

void CHydroView::UpdateGraph()
{
    CHydroChart& chart = Chart();
    chart.RemoveAllPoints();
    // An empty source function or a null list leaves the chart empty. Null nodes are skipped.
    if (const CHydroAcqSingleData* samples = m_samples ? m_samples() : nullptr)
    {
        for (INT_PTR index = 0; index < samples->GetSize(); ++index)
        {
            const CHydroAcqSingleDataNode* node = samples->GetAt(index);
            if (node != nullptr)
                chart.AddPoint(node->m_time, {node->m_expansion, node->m_pressure});
        }
    }
    Refresh(false);
}
