/*
 * Polls the unit's oscillator while the dialog is open, and lets the gain be set and a zero
 * calibration be run. A wxTimer drives OnTimerTick, which pauses the timer, has ReadOscillatorMean
 * average kReadings link readings into the first label, and then restarts the timer. The gain
 * buttons go straight to the link. Calibrate Zero first stops the document's acquisition, then
 * writes the calibrated frequency into the second label. The constructor starts the timer only
 * when the link is already open, and the destructor stops it so that no tick reaches a destroyed
 * dialog.
 */
#include "instruments/ui/PitDepthMeasurementDlg.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CPitDepthMeasurementDlg::CPitDepthMeasurementDlg(wxWindow* parent, CCorvaneDoc& document,
                                                 CCorvaneLink& link)
    : CDialog(parent, "Pit Depth Measurement"), m_document(document), m_link(link),
      m_timer(this, kTimerId)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_oscillator =
        new wxStaticText(this, wxID_ANY, "Osc Value: ", wxDefaultPosition, wxSize(260, -1));
    m_frequency = new wxStaticText(this, wxID_ANY, "Calibrated Frequency:");
    top->Add(m_oscillator, 0, wxALL, 10);
    top->Add(m_frequency, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdHighGain, "High Gain"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdLowGain, "Low Gain"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdCalibrateZero, "Calibrate Zero"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(top);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnGain(true); }, kIdHighGain);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnGain(false); }, kIdLowGain);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalibrateZero(); }, kIdCalibrateZero);
    if (m_link.IsOpen())
        m_timer.Start(kTimerMs);
}

CPitDepthMeasurementDlg::~CPitDepthMeasurementDlg()
{
    m_timer.Stop();
}

CString CPitDepthMeasurementDlg::GetOscillatorText() const
{
    // Reads the labels back as CString, whatever they last showed.
    return FromWx(m_oscillator->GetLabel());
}

CString CPitDepthMeasurementDlg::GetFrequencyText() const
{
    return FromWx(m_frequency->GetLabel());
}

void CPitDepthMeasurementDlg::OnTimerTick()
{
    // With the link closed the tick does nothing, but the timer keeps firing, so polling resumes
    // once the link opens.
    if (!m_link.IsOpen())
        return;
    // A failed reading's message would let the timer fire again under it:
    // the timer rests while a tick runs, so that no tick runs inside
    // another, and goes on after it either way.
    m_timer.Stop();
    ReadOscillatorMean();
    m_timer.Start(kTimerMs);
}

// A failed reading leaves the label as it was.
void CPitDepthMeasurementDlg::ReadOscillatorMean()
{
    double sum = 0.0;
    // One failed reading drops the whole average, including readings already summed.
    for (int i = 0; i < kReadings; ++i)
    {
        WORD value = 0;
        if (!m_link.ReadOscillator(value))
            return;
        sum += value;
    }
    CString text;
    // sum * 0.1 is the mean of the ten readings: readings summing to 12345 show "Osc Value:
    // 1234.50".
    text.Format("Osc Value: %.2f", sum * 0.1);
    m_oscillator->SetLabel(ToWx(text));
}

void CPitDepthMeasurementDlg::OnGain(bool high)
{
    // A closed link counts as a failure and brings up the same message as a refused gain setting.
    if (m_link.IsOpen() && m_link.SetGain(high))
        return;
    AfxMessageBox(high ? "Error setting high gain." : "Error setting low gain.");
}

void CPitDepthMeasurementDlg::OnCalibrateZero()
{
    m_timer.Stop();
    // On a failure the function returns with the timer still stopped, and only a later successful
    // calibration starts polling again.
    if (!m_document.StopAcquisition() || !m_link.CalibrateProbe(m_document.m_FrequencySweepData))
        return;
    CString text;
    // The value is divided by 1000 for the label: 12345 shows as "12.345KHz".
    text.Format("Calibrated Frequency: %.3fKHz", m_link.GetLastValue() / 1000.0);
    m_frequency->SetLabel(ToWx(text));
    m_timer.Start(kTimerMs);
}
