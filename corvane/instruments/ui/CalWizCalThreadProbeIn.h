#pragma once
// The wizard's third page, "Prepare to record signal from calibration
// ring": the inspector threads the probe all the way in; Next opens once
// the signal reaches its top (at once for the taper thread, whose ring
// never gives a full signal).

#include "ui/PropertyPage.h"

#include <wx/timer.h>

class CCorvaneDoc;
class CCorvaneLink;
class wxGauge;

class CCalWizCalThreadProbeIn : public CPropertyPage
{
public:
    static constexpr int kTimerId = 1000;
    static constexpr int kTimerMs = 50;
    static constexpr int kFullSignal = 998;

    CCalWizCalThreadProbeIn(CCorvaneDoc& document, CCorvaneLink& link);

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    void OnTimerTick();
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    int GetSignalPosition() const;

protected:
    void OnCreatePage() override;

private:
    LRESULT Leave();

    CCorvaneDoc& m_document;
    CCorvaneLink& m_link;
    bool m_bNextEnabled = false;
    wxTimer m_timer;
    wxGauge* m_signal = nullptr;
};
