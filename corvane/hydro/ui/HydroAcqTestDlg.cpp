/*
 * Lays out and runs the hydro test window. The chart sits at a fixed position across the top. A
 * vertical sizer reserves the chart's height with a spacer and stacks the status line, the
 * maximum-pressure line, the current-values line and the button below it. After the tare, a
 * one-shot settle timer starts the periodic test timer. Each tick advances the sequence, appends
 * only the samples that are new since the last tick to the chart, refreshes the labels and shows
 * any message the sequence has queued. The button, Escape and the close box all ask the sequence
 * what to do.
 */
#include "hydro/ui/HydroAcqTestDlg.h"

#include "hydro/ui/HydroChartWindow.h"
#include "ui/WxText.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr const char* kCaption = "Hydrostatic Test";
const wxColour kGreen(0, 180, 0);
const wxColour kRed(255, 0, 0);
constexpr int kWindowWidth = 820;

wxFont BoldArial(int pixels)
{
    return wxFont(wxFontInfo(wxSize(0, pixels)).FaceName("Arial").Bold());
}
} // namespace

CHydroAcqTestDlg::CHydroAcqTestDlg(wxWindow* parent, IHydroTestInputs& inputs, int jacketCount,
                                   int jacketEnableMask)
    : CDialog(parent, kCaption, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), m_inputs(inputs),
      m_sequence(jacketCount, jacketEnableMask), m_timer(this, ID_TEST_TIMER),
      m_settleTimer(this, wxID_ANY)
{
    // The chart stands over the top of the window at a fixed height; the
    // lines and the button go below it.
    m_chart = new CHydroChartWindow(this, IDC_CHART, CHydroChart::ForTest(jacketCount));
    // The chart is placed by hand rather than through the sizer. The spacer of kChartHeight + 8
    // leaves room for it, and OnSizeEvent keeps it as wide as the client area.
    m_chart->SetPosition(wxPoint(0, 0));
    m_chart->SetSize(kWindowWidth, kChartHeight);

    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->AddSpacer(kChartHeight + 8);
    m_status = new wxStaticText(this, IDC_STATUS, ToWx(m_sequence.GetStatusText()),
                                wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_status->SetFont(BoldArial(kStatusFontPixels));
    m_status->SetForegroundColour(kGreen);
    lines->Add(m_status, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    m_maxPressure = new wxStaticText(this, IDC_MAX_PRESSURE, " ", wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE);
    m_maxPressure->SetFont(BoldArial(kValuesFontPixels));
    lines->Add(m_maxPressure, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
    m_currentValues = new wxStaticText(this, IDC_CURRENT_VALUES, " ", wxDefaultPosition,
                                       wxDefaultSize, wxST_NO_AUTORESIZE);
    m_currentValues->SetFont(BoldArial(kValuesFontPixels));
    lines->Add(m_currentValues, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
    m_button = new wxButton(this, IDC_ABORT, ToWx(m_sequence.GetButtonText()));
    lines->Add(m_button, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizer(lines);
    // The height comes from the sizer's minimum: the 308-pixel spacer plus the three lines and the
    // button with their margins.
    SetClientSize(kWindowWidth, lines->GetMinSize().y);

    Bind(wxEVT_TIMER, &CHydroAcqTestDlg::OnTimer, this, ID_TEST_TIMER);
    // The settle timer has only one job: when it fires, it starts the periodic test timer.
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { StartTimer(); }, m_settleTimer.GetId());
    Bind(wxEVT_BUTTON, &CHydroAcqTestDlg::OnButton, this, IDC_ABORT);
    Bind(wxEVT_SIZE, &CHydroAcqTestDlg::OnSizeEvent, this);
}

CHydroAcqTestDlg::~CHydroAcqTestDlg()
{
    m_timer.Stop();
    m_settleTimer.Stop();
}

INT_PTR CHydroAcqTestDlg::DoModal()
{
    return CDialog::DoModal();
}

BOOL CHydroAcqTestDlg::OnInitDialog()
{
    // Showing the window again (a screenshot, a re-shown dialog) must not
    // tare the scales of a running test a second time.
    if (m_bInitialized)
        return TRUE;
    m_bInitialized = true;
    CDialog::OnInitDialog();
    // When Prepare fails, neither timer is started. The window shows the sequence's state and any
    // message, and it waits for the button.
    const bool prepared = m_sequence.Prepare(m_inputs);
    ShowSequence();
    if (!prepared)
    {
        const CString message = m_sequence.TakeMessage();
        if (!message.IsEmpty())
            AfxMessageBox(message);
        return TRUE;
    }
    // The scales settle for a second after their tare before the first
    // reading; the window keeps painting meanwhile.
    if (m_inputs.IsSimulation())
        StartTimer();
    else
        m_settleTimer.StartOnce(static_cast<int>(CHydroTestSequence::kTareSettleMs));
    return TRUE;
}

void CHydroAcqTestDlg::StartTimer()
{
    // The periodic timer starts only if the sequence reports that it wants ticks.
    if (m_sequence.IsTimerActive())
        m_timer.Start(kTimerPeriodMs);
}

void CHydroAcqTestDlg::OnTimer(wxTimerEvent&)
{
    // The chart count is taken before the tick. That way, only the samples this tick adds are
    // plotted: with 5 charted before and 6 after, only index 5 is drawn.
    const int charted = static_cast<int>(m_sequence.GetChartSamples().size());
    m_sequence.OnTick(GetTickCount(), m_inputs);
    if (!m_sequence.IsTimerActive())
        m_timer.Stop();

    CHydroChart& chart = m_chart->Chart();
    const std::vector<int>& samples = m_sequence.GetChartSamples();
    for (size_t point = static_cast<size_t>(charted); point < samples.size(); ++point)
    {
        // The chart list holds indices into GetSamples, not the samples themselves.
        const CHydroJacketSample& sample = m_sequence.GetSamples()[samples[point]];
        std::vector<double> values;
        for (int jacket = 0; jacket < sample.GetJacketCount(); ++jacket)
            values.push_back(sample.GetExpansion(jacket));
        // Each point's values are every jacket's expansion in jacket order, followed by the
        // pressure.
        values.push_back(sample.GetPressure());
        chart.AddPoint(sample.GetTime(), values);
    }
    // The fixed time range is released once, the first tick after the sequence lets the scale go.
    if (m_sequence.IsChartScaleReleased() && chart.IsTimeRangeFixed())
        chart.ReleaseTimeRange();
    // The chart repaints only when this tick added points.
    if (samples.size() != static_cast<size_t>(charted))
        m_chart->Refresh(false);

    ShowSequence();
    // The message is shown after the labels are updated, so the window behind the box already
    // shows the new state.
    const CString message = m_sequence.TakeMessage();
    if (!message.IsEmpty())
        AfxMessageBox(message);
}

void CHydroAcqTestDlg::OnButton(wxCommandEvent&)
{
    // On StopPending the window stays open and the timer keeps running, so the sequence stops on
    // its next tick. On CloseCancel both timers are stopped before the window ends.
    switch (m_sequence.OnButton())
    {
    case CHydroTestSequence::ButtonAction::CloseOk:
        EndDialog(IDOK);
        break;
    case CHydroTestSequence::ButtonAction::StopPending:
        break;
    case CHydroTestSequence::ButtonAction::CloseCancel:
        m_timer.Stop();
        m_settleTimer.Stop();
        EndDialog(IDCANCEL);
        break;
    }
}

void CHydroAcqTestDlg::OnCancel()
{
    // Escape and the close box do what the button does: a running test is
    // stopped by its next tick rather than left with its timer going, and
    // a finished test's results reach the caller.
    wxCommandEvent event;
    OnButton(event);
}

void CHydroAcqTestDlg::OnSizeEvent(wxSizeEvent& event)
{
    // The null check covers size events that arrive before the chart window exists. Skip lets the
    // sizer lay out the lines as well.
    if (m_chart != nullptr)
        m_chart->SetSize(0, 0, GetClientSize().x, kChartHeight);
    event.Skip();
}

void CHydroAcqTestDlg::ShowSequence()
{
    m_status->SetLabel(ToWx(m_sequence.GetStatusText()));
    m_status->SetForegroundColour(m_sequence.IsStatusError() ? kRed : kGreen);
    m_maxPressure->SetLabel(ToWx(m_sequence.GetMaxPressureText()));
    const wxString values = ToWx(m_sequence.GetCurrentValuesText());
    // The values line is relabelled only when its text changes.
    if (values != m_currentValues->GetLabel())
        m_currentValues->SetLabel(values);
    m_button->SetLabel(ToWx(m_sequence.GetButtonText()));
    // The status colour can change while its text stays the same, so the line is repainted
    // explicitly.
    m_status->Refresh();
}
