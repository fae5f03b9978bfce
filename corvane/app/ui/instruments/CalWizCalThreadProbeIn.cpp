/*
 * One calibration wizard page that holds Next back until the probe is threaded in far enough.
 * OnCreatePage builds a picture, the instructions and a signal gauge, and binds the page's timer.
 * OnSetActive resets the buttons and starts the timer. Each tick redraws the gauge from the link's
 * last signal and switches Next on or off, and leaving by Back or Next stops the timer.
 */
#include "instruments/CalWizCalThreadProbeIn.h"

#include "app/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"
#include "instruments/DrawnWindow.h"
#include "instruments/InstrumentPictures.h"
#include "instruments/ProbeTypes.h"
#include "instruments/SignalBar.h"
#include "ui/PropertySheet.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kTextWidth = 300;
} // namespace

CCalWizCalThreadProbeIn::CCalWizCalThreadProbeIn(CCorvaneDoc& document, CCorvaneLink& link)
    : CPropertyPage("Prepare to record signal from calibration ring"), m_document(document),
      m_link(link), m_timer(this, kTimerId)
{
}

void CCalWizCalThreadProbeIn::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new CDrawnWindow(this, wxID_ANY, wxSize(220, 200),
                              &InstrumentPictures::DrawProbeThreadedIn),
             0, wxALL, 8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* instruction = new wxStaticText(
        this, wxID_ANY,
        "Please thread the probe all the way in so that the signal indicator stays at the "
        "maximum value for at least half a turn. Once this is done the 'Next' button will be "
        "activated, click on it to continue calibration process.");
    instruction->Wrap(kTextWidth);
    column->Add(instruction, 0, wxBOTTOM, 12);
    auto* note = new wxStaticText(
        this, wxID_ANY,
        "You can do this operation quickly, the probe speed is not important in this step.");
    note->Wrap(kTextWidth);
    column->Add(note, 0, wxBOTTOM, 12);
    column->Add(new wxStaticText(this, wxID_ANY, "Signal"));
    // The gauge spans 0 to SignalBar::kTop; SignalBar::Show places each value against the link's
    // signal minimum.
    m_signal =
        new wxGauge(this, wxID_ANY, SignalBar::kTop, wxDefaultPosition, wxSize(kTextWidth, 18));
    column->Add(m_signal, 0, wxEXPAND);
    top->Add(column, 1, wxALL | wxEXPAND, 8);
    SetSizer(top);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
}

BOOL CCalWizCalThreadProbeIn::OnSetActive()
{
    // Every entry to the page starts with Back only, even if Next was open on an earlier visit.
    GetSheet()->SetWizardButtons(PSWIZB_BACK);
    m_bNextEnabled = false;
    SignalBar::Show(m_signal, m_link.GetSignalMinimum(), m_link.GetLastSignalValue());
    m_timer.Start(kTimerMs);
    return TRUE;
}

void CCalWizCalThreadProbeIn::OnTimerTick()
{
    const int value = m_link.GetLastSignalValue();
    SignalBar::Show(m_signal, m_link.GetSignalMinimum(), value);
    // A taper probe counts as full at any signal; other probes need kFullSignal or more.
    const bool full = m_document.m_nProbeID == ProbeTypes::kTaper || value >= kFullSignal;
    // m_bNextEnabled records the buttons last set, so the sheet is touched only when the state
    // flips; a signal that drops again closes Next.
    if (full && !m_bNextEnabled)
    {
        m_bNextEnabled = true;
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    }
    else if (!full && m_bNextEnabled)
    {
        m_bNextEnabled = false;
        GetSheet()->SetWizardButtons(PSWIZB_BACK);
    }
}

int CCalWizCalThreadProbeIn::GetSignalPosition() const
{
    // Reads the gauge back as a value relative to the link's signal minimum.
    return SignalBar::Value(m_signal, m_link.GetSignalMinimum());
}

LRESULT CCalWizCalThreadProbeIn::Leave()
{
    // Stopping here keeps ticks from changing the wizard buttons while another page is shown.
    m_timer.Stop();
    return 0;
}

LRESULT CCalWizCalThreadProbeIn::OnWizardBack()
{
    return Leave();
}

LRESULT CCalWizCalThreadProbeIn::OnWizardNext()
{
    return Leave();
}
