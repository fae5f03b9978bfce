#include "instruments/ui/CalWizCalThreadProbeIn.h"

#include "document/CorvaneDoc.h"
#include "instruments/ui/CalWizPage.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/DrawnWindow.h"
#include "instruments/ui/InstrumentPictures.h"
#include "instruments/ui/ProbeTypes.h"
#include "instruments/ui/SignalBar.h"
#include "ui/PropertySheet.h"

#include <wx/sizer.h>

CCalWizCalThreadProbeIn::CCalWizCalThreadProbeIn(CCorvaneDoc& document, CCorvaneLink& link)
    : CPropertyPage("Prepare to record signal from calibration ring"), m_document(document),
      m_link(link), m_timer(this, kTimerId)
{
}

void CCalWizCalThreadProbeIn::OnCreatePage()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    CalWizPage::AddParagraph(
        this, column,
        "Please thread the probe all the way in so that the signal indicator stays at the "
        "maximum value for at least half a turn. Once this is done the 'Next' button will be "
        "activated, click on it to continue calibration process.");
    CalWizPage::AddParagraph(
        this, column,
        "You can do this operation quickly, the probe speed is not important in this step.");
    m_signal = CalWizPage::AddSignalBar(this, column);
    CalWizPage::Arrange(this,
                        new CDrawnWindow(this, wxID_ANY, wxSize(220, 200),
                                         &InstrumentPictures::DrawProbeThreadedIn),
                        column);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
}

BOOL CCalWizCalThreadProbeIn::OnSetActive()
{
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
    const bool full = m_document.m_nProbeID == ProbeTypes::kTaper || value >= kFullSignal;
    CalWizPage::FollowCondition(GetSheet(), full, m_bNextEnabled, PSWIZB_BACK | PSWIZB_NEXT,
                                PSWIZB_BACK);
}

int CCalWizCalThreadProbeIn::GetSignalPosition() const
{
    return SignalBar::Value(m_signal, m_link.GetSignalMinimum());
}

LRESULT CCalWizCalThreadProbeIn::Leave()
{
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
