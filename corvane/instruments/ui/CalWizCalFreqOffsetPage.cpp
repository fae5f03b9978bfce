/*
 * Runs the wizard page that finds the probe's operating frequency and measures its accelerometer
 * range. Activation calls Prepare, which connects, loads unit data into the document, calibrates
 * the probe and starts calibration-mode acquisition with a 100 ms timer; any failure cancels the
 * whole wizard once activation has returned. Each timer tick copies the link's latest signal and
 * position into the bar and the indicator. Back and Next both stop the timer and recording and
 * leave calibration mode; Next then copies the accelerometer's extremes into the calibration
 * result and has the link check them.
 */
#include "instruments/ui/CalWizCalFreqOffsetPage.h"

#include "document/CorvaneDoc.h"
#include "base/MessageBox.h"
#include "instruments/ui/CalWizPage.h"
#include "instruments/ui/CalibrationWizardHost.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/DrawnWindow.h"
#include "instruments/ui/IndicatorButton.h"
#include "instruments/ui/InstrumentPictures.h"
#include "instruments/ui/SignalBar.h"
#include "ui/PropertySheet.h"
#include "ui/WxText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kMagneticProbe = 3;
constexpr double kSecondsPerDay = 86400.0;

// Maps the unit's probe type to its label; any type other than 1, 2 or 3, including a type never
// read, shows the same text as the label's initial value.
const char* ProbeTypeText(DWORD type)
{
    switch (type)
    {
    case 1:
        return "Standard Probe, Speed: LS";
    case 2:
        return "Standard Probe, Speed: HS";
    case 3:
        return "Magnetic Probe, Speed: HS";
    default:
        return "Probe Speed: LS";
    }
}
} // namespace

CCalWizCalFreqOffsetPage::CCalWizCalFreqOffsetPage(CCorvaneDoc& document, CCorvaneLink& link,
                                                   ICalibrationWizardHost& host)
    : CPropertyPage("Calibration of frequency and offset"), m_document(document), m_link(link),
      m_host(host), m_timer(this, kTimerId)
{
}

void CCalWizCalFreqOffsetPage::OnCreatePage()
{
    auto* pictures = new wxBoxSizer(wxVERTICAL);
    m_indicator = new CIndicatorButton(this, wxID_ANY, wxSize(150, 150));
    pictures->Add(m_indicator, 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, CalWizPage::kBorder);
    pictures->Add(
        new CDrawnWindow(this, wxID_ANY, wxSize(200, 90), &InstrumentPictures::DrawProbeLevel), 0,
        wxALIGN_CENTRE_HORIZONTAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    CalWizPage::AddParagraph(
        this, column,
        "Please slowly turn the PROBE (hold the calibration ring steady) two turns counter "
        "clock wise into position 'B' (non-crack position) and click 'Next' to continue "
        "calibration.");
    m_instruction = CalWizPage::AddParagraph(this, column, wxEmptyString);
    auto* values = new wxFlexGridSizer(2, 6, 8);
    values->Add(new wxStaticText(this, wxID_ANY, "Frequency:"));
    m_frequency = new wxStaticText(this, wxID_ANY, "190KHz");
    values->Add(m_frequency);
    values->Add(new wxStaticText(this, wxID_ANY, "Probe:"));
    m_probeType = new wxStaticText(this, wxID_ANY, "Probe Speed: LS");
    values->Add(m_probeType);
    column->Add(values, 0, wxBOTTOM, CalWizPage::kParagraphGap);
    m_signal = CalWizPage::AddSignalBar(this, column);
    CalWizPage::Arrange(this, pictures, column);

    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
}

void CCalWizCalFreqOffsetPage::CancelWizard()
{
    // Stopping the timer first keeps ticks from reading the link after the wizard is abandoned.
    m_timer.Stop();
    // Cancelling from inside the page's activation: the sheet ends once the
    // activation has returned.
    CPropertySheet* sheet = GetSheet();
    // Deferred with CallAfter because this runs during OnSetActive or OnWizardNext; the sheet is
    // cancelled only after that handler has returned.
    sheet->CallAfter([sheet] { sheet->PressCancel(); });
}

BOOL CCalWizCalFreqOffsetPage::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    if (!Prepare())
        CancelWizard();
    // Returns TRUE even when Prepare failed, because the cancel is already queued.
    return TRUE;
}

bool CCalWizCalFreqOffsetPage::Prepare()
{
    if (!m_link.Connect(true, false, false))
        return false;
    // The trace and result are cleared before any step can fail, so a cancelled run leaves no
    // stale calibration behind.
    m_document.m_CalibrationTrace.Clear();
    m_document.m_CalibrationResult.Clear();
    if (!m_document.StopAcquisition())
    {
        AfxMessageBox("Unable to stop data stream.");
        return false;
    }
    m_document.m_strUnitSerialNumber = m_link.GetInstrumentNumber();
    m_document.m_nFirmwareVersion = m_link.GetFirmwareVersionNumber();

    DWORD seconds = 0;
    // The on-time changes only when the unit answers. Seconds are divided into days for
    // COleDateTimeSpan, e.g. 172800 s gives a span of 2.0 days.
    if (m_link.SendOCommand(seconds))
        m_document.m_UnitOnTime = COleDateTimeSpan(seconds / kSecondsPerDay);
    COleDateTime date;
    if (m_link.ReadStoredRecord(date))
        m_document.m_FactoryCalibrationDate = date;
    else
        m_document.m_FactoryCalibrationDate = COleDateTime(2004, 1, 1, 0, 0, 0);

    DWORD type = 0;
    // If the type cannot be read, the document keeps its earlier probe type, and both the label
    // and the instruction follow that type.
    if (m_link.GetProbeType(type))
        m_document.m_nProbeAccelType = static_cast<int>(type);
    m_probeType->SetLabel(ProbeTypeText(static_cast<DWORD>(m_document.m_nProbeAccelType)));
    m_instruction->SetLabel(
        m_document.m_nProbeAccelType == kMagneticProbe
            ? "Please hold the probe in the orientation that will be used for inspection during "
              "this and following two steps. Please make sure that there are no magnets or large "
              "ferrous metal objects within about 3ft (1 meter) radius of the probe."
            : "Please hold the probe HORIZONTAL during this and following two steps, it is "
              "ESSENTIAL that the probe remains HORIZONTAL or calibiration will fail. Avoid "
              "bumping or shaking the probe during this step as this may affect position "
              "reading.");
    m_instruction->Wrap(CalWizPage::kTextWidth);

    if (!m_link.CalibrateProbe(m_document.m_FrequencySweepData))
    {
        AfxMessageBox("Could not calibrate the device, please check the probe.");
        return false;
    }
    CString frequency;
    // The link's value is divided by 1000 for the label, e.g. 190000 shows as "190.000KHz", while
    // the document stores the raw value truncated to an int.
    frequency.Format("%.3fKHz", m_link.GetLastValue() / 1000.0);
    m_frequency->SetLabel(ToWx(frequency));
    m_document.m_FrequencySweepData.m_nOperatingFrequency = static_cast<int>(m_link.GetLastValue());

    // The acquisition thread widens the accelerometer extremes and the signal
    // range while the probe turns.
    m_link.StartAcquisition(true);
    // The extremes are reset after calibration mode starts and before the document's acquisition
    // resumes, so only readings from this run widen them.
    m_document.m_Accelerometer.Reset();
    m_document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    if (m_document.m_nAutoAccelViewInCalWizard != 0)
    {
        // The saved type is restored on Next only when it is positive, so the initial -1 marks
        // "nothing saved".
        m_nSavedDisplayType = m_document.m_nDisplayType;
        m_document.m_nDisplayType = kAccelerometerDisplayType;
    }
    Layout();
    m_timer.Start(kTimerMs);
    return true;
}

void CCalWizCalFreqOffsetPage::OnTimerTick()
{
    // The bar shows the last signal relative to the link's signal minimum.
    SignalBar::Show(m_signal, m_link.GetSignalMinimum(), m_link.GetLastSignalValue());
    m_indicator->SetLevel(m_link.GetLastPosition() / 4.0);
}

double CCalWizCalFreqOffsetPage::GetIndicatorLevel() const
{
    return m_indicator->GetLevel();
}

int CCalWizCalFreqOffsetPage::GetSignalPosition() const
{
    return SignalBar::Value(m_signal, m_link.GetSignalMinimum());
}

wxString CCalWizCalFreqOffsetPage::GetFrequencyText() const
{
    return m_frequency->GetLabel();
}

wxString CCalWizCalFreqOffsetPage::GetProbeTypeText() const
{
    return m_probeType->GetLabel();
}

void CCalWizCalFreqOffsetPage::LeaveCalibrationMode()
{
    m_document.StopAcquisition();
    // The document's acquisition is stopped before the unit leaves calibration mode; only the
    // unit's refusal is reported.
    if (!m_link.StartAcquisition(false))
        AfxMessageBox("Could not stop calibration mode.");
}

LRESULT CCalWizCalFreqOffsetPage::OnWizardBack()
{
    m_timer.Stop();
    m_link.SetRecording(false);
    LeaveCalibrationMode();
    return 0;
}

LRESULT CCalWizCalFreqOffsetPage::OnWizardNext()
{
    m_timer.Stop();
    m_link.SetRecording(false);
    // Restored before leaving calibration mode, so the display type is back even when the range
    // check below cancels the wizard.
    if (m_document.m_nAutoAccelViewInCalWizard != 0 && m_nSavedDisplayType > 0)
        m_document.m_nDisplayType = m_nSavedDisplayType;
    LeaveCalibrationMode();

    CCalibrationResult& result = m_document.m_CalibrationResult;
    const CAccelerometer& accelerometer = m_document.m_Accelerometer;
    result.m_nAccelMinX = accelerometer.GetMinX();
    result.m_nAccelMaxX = accelerometer.GetMaxX();
    result.m_nAccelMinY = accelerometer.GetMinY();
    result.m_nAccelMaxY = accelerometer.GetMaxY();
    m_document.m_nSoftwareVersion = m_host.GetVersionNumber();
    m_document.m_nFirmwareVersion = m_link.GetFirmwareVersionNumber();
    // The range check uses the probe type, so a magnetic probe can be judged differently. If it
    // fails, returning -1 keeps the page while the deferred cancel ends the sheet.
    if (!m_link.CheckAccelerometerRange(result.m_nAccelMinX, result.m_nAccelMaxX,
                                        result.m_nAccelMinY, result.m_nAccelMaxY,
                                        m_document.m_nProbeAccelType))
    {
        CancelWizard();
        return -1;
    }
    // Acquisition restarts in following mode, because it was stopped just above and the following
    // step needs it running again.
    m_document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    return 0;
}
