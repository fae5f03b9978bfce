#pragma once
// The wizard's last page, "Record signal from calibration ring": the
// calibration standard is recorded while the inspector backs the probe out
// slowly, watching the speed gauge. Finish checks that exactly one valid
// crack was recorded and stores the calibration: in the document, in the
// application's calibration data set and as a CalibrationRecords row.
//
// A recording whose check fails (its message shown) closes the wizard with
// nothing stored: the unit counts as not calibrated until the wizard runs
// again.

#include "ui/PropertyPage.h"

#include <wx/timer.h>

class CAngularTrace;
class CCorvaneDoc;
class CCorvaneLink;
class CRPMGaugeButton;
class ICalibrationWizardHost;
class wxGauge;

class CCalWizCalRecordCalStandard : public CPropertyPage
{
public:
    static constexpr int kTimerId = 1001;
    static constexpr int kTimerMs = 50;
    static constexpr int kFullSignal = 997; // Finish needs a signal above this
    static constexpr int kStepsPerTurn = 1440;
    static constexpr int kConfirmationSeconds = 2;
    static constexpr double kFullScale = 511.0;
    static constexpr const char* kNotCalibratedMessage =
        "The unit has not been calibrated. Please re-run calibration wizard (F4) before "
        "proceeding.";
    static constexpr const char* kCompletedMessage = "Calibration completed successfully.";

    CCalWizCalRecordCalStandard(CCorvaneDoc& document, CCorvaneLink& link,
                                ICalibrationWizardHost& host);

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

    void OnTimerTick();
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    bool IsRecording() const { return m_bRecording; }

protected:
    void OnCreatePage() override;

private:
    void StartRecording();
    // `examined`: the trace the standard was checked on.
    void StoreCalibration(const CAngularTrace& examined);
    bool RecordedMoreThanATurn() const;

    CCorvaneDoc& m_document;
    CCorvaneLink& m_link;
    ICalibrationWizardHost& m_host;
    bool m_bFinishEnabled = false;
    bool m_bRecording = false;
    wxTimer m_timer;
    wxGauge* m_signal = nullptr;
    CRPMGaugeButton* m_gauge = nullptr;
};
