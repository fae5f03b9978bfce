#include "instruments/ui/CalWizCalRecordCalStandard.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/CalWizPage.h"
#include "instruments/ui/CalibrationWizardHost.h"
#include "instruments/ui/RPMGaugeButton.h"
#include "instruments/ui/SignalBar.h"
#include "ui/PropertySheet.h"

#include <cmath>
#include <wx/sizer.h>

namespace
{
constexpr DWORD kBackDisabledFinish = PSWIZB_BACK | PSWIZB_DISABLEDFINISH;
constexpr DWORD kBackFinish = PSWIZB_BACK | PSWIZB_FINISH;
} // namespace

CCalWizCalRecordCalStandard::CCalWizCalRecordCalStandard(CCorvaneDoc& document, CCorvaneLink& link,
                                                         ICalibrationWizardHost& host)
    : CPropertyPage("Record signal from calibration ring"), m_document(document), m_link(link),
      m_host(host), m_timer(this, kTimerId)
{
}

void CCalWizCalRecordCalStandard::OnCreatePage()
{
    m_gauge = new CRPMGaugeButton(this, wxID_ANY, wxSize(230, 300), m_document);
    auto* column = new wxBoxSizer(wxVERTICAL);
    CalWizPage::AddParagraph(
        this, column,
        "Please thread the probe all the way out so that the signal stays at the maximum value "
        "for at least half a turn. Once this is done the 'Finish' button will be activated, "
        "click on it to finish calibration process.");
    CalWizPage::AddParagraph(
        this, column,
        "Please slow down when recording data in this step. Watch the speed in the window "
        "below. Data will be affected if you turn the probe too fast.");
    m_signal = CalWizPage::AddSignalBar(this, column);
    CalWizPage::Arrange(this, m_gauge, column);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
}

void CCalWizCalRecordCalStandard::StartRecording()
{
    m_document.ClearCalibrationTrace();
    m_document.m_nDataSource = CCorvaneDoc::kDataSourceCalibration;
    m_link.SetCalibrationTarget(1);
    m_document.StartAcquisition(ICorvaneUnitLink::kModeRecording);
}

BOOL CCalWizCalRecordCalStandard::OnSetActive()
{
    GetSheet()->SetWizardButtons(kBackDisabledFinish);
    m_bFinishEnabled = false;
    m_bRecording = m_link.IsAcquisitionEnabled();
    if (m_bRecording)
    {
        StartRecording();
    }
    else
    {
        AfxMessageBox(kNotCalibratedMessage);
        GetSheet()->SetWizardButtons(PSWIZB_FINISH);
    }
    SignalBar::Show(m_signal, m_link.GetSignalMinimum(), m_link.GetLastSignalValue());
    m_timer.Start(kTimerMs);
    return TRUE;
}

// More than one whole turn: the span itself is compared, for a whole number
// of turns would ask for two.
bool CCalWizCalRecordCalStandard::RecordedMoreThanATurn() const
{
    const CAngularTrace& trace = m_document.m_CalibrationTrace;
    return trace.GetLastIndex() - trace.GetFirstIndex() > kStepsPerTurn;
}

void CCalWizCalRecordCalStandard::OnTimerTick()
{
    m_gauge->Refresh(false);
    const int value = m_link.GetLastSignalValue();
    SignalBar::Show(m_signal, m_link.GetSignalMinimum(), value);
    const bool ready = value > kFullSignal && RecordedMoreThanATurn();
    CalWizPage::FollowCondition(GetSheet(), ready, m_bFinishEnabled, kBackFinish,
                                kBackDisabledFinish);
}

LRESULT CCalWizCalRecordCalStandard::OnWizardBack()
{
    m_timer.Stop();
    return 0;
}

BOOL CCalWizCalRecordCalStandard::OnWizardFinish()
{
    m_timer.Stop();
    m_link.SetRecording(false);
    CAngularTrace& trace = m_document.m_nDataSource == CCorvaneDoc::kDataSourceCalibration
                               ? m_document.m_CalibrationTrace
                               : m_document.m_InspectionTrace;
    if (!trace.CheckCalibrationStandard(m_document.m_CalibrationResult))
    {
        // The check has said why; the unit counts as not calibrated, and
        // recording stays refused until the wizard is run again from its
        // first page.
        m_link.SetAcquisitionEnabled(false);
        return TRUE;
    }
    // The flag stays as the recording left it: a unit lost while the
    // standard was recorded has been told to be calibrated again.
    StoreCalibration(trace);
    return TRUE;
}

void CCalWizCalRecordCalStandard::StoreCalibration(const CAngularTrace& examined)
{
    CCalibrationResult& result = m_document.m_CalibrationResult;
    result.m_nFrequency = static_cast<int>(m_link.GetLastValue());
    if (m_document.StopAcquisition())
    {
        const CAccelerometer& accelerometer = m_document.m_Accelerometer;
        result.m_nAccelMinX = accelerometer.GetMinX();
        result.m_nAccelMaxX = accelerometer.GetMaxX();
        result.m_nAccelMinY = accelerometer.GetMinY();
        result.m_nAccelMaxY = accelerometer.GetMaxY();
        DWORD j1 = 0;
        DWORD j2 = 0;
        if (m_link.ReadJValues(j1, j2))
        {
            m_document.m_nProbeCalValue2 = static_cast<int>(j1);
            m_document.m_nProbeCalValue3 = static_cast<int>(j2);
        }
        m_document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    }
    m_document.m_nCalHalfHeight = result.m_nHeight / 2;
    m_document.m_dZoom = result.m_nHeight < 1 ? 1.0 : kFullScale / result.m_nHeight;

    if (m_host.IsDatabaseOpen())
    {
        CCalibrationRecordValues row;
        row.m_nInspectedByID = m_document.m_nInspectorID;
        row.m_nCalibratedFrequencyHz = result.m_nFrequency;
        row.m_nCalibratedBaseline = result.m_nBaseline;
        const CDetectedCrack* largest = examined.GetCracks().GetLargest();
        row.m_nCalibrationPeaksFound =
            largest != nullptr ? static_cast<int>(largest->GetIndicationCount()) : 0;
        row.m_nAveragePeakHeight = result.m_nHeight;
        row.m_nAveragePeakWidthDegrees = result.m_nWidth;
        row.m_CalibrationDate = COleDateTime::GetCurrentTime();
        row.m_nUnitOnTimeSec = std::llround(m_document.m_UnitOnTime.GetTotalSeconds());
        row.m_strUnitSerialNumber = m_document.m_strUnitSerialNumber;
        row.m_nAccelXMin = result.m_nAccelMinX;
        row.m_nAccelXMax = result.m_nAccelMaxX;
        row.m_nAccelYMin = result.m_nAccelMinY;
        row.m_nAccelYMax = result.m_nAccelMaxY;
        row.m_nSoftwareVersion = m_document.m_nSoftwareVersion;
        row.m_nFirmwareVersion = m_document.m_nFirmwareVersion;
        row.m_nProbeID = m_document.m_nProbeID;
        row.m_nShopID = m_host.GetShopID();
        row.m_strProbeSerialNo = m_document.m_strProbeSerialNumber;
        row.m_strCalStdSerialNo = m_document.m_strCalStdSerialNumber;
        row.m_nProbeAccelType = m_document.m_nProbeAccelType;
        m_document.m_nCalibrationRecordID = m_host.AddCalibrationRecord(row);
    }
    m_host.StoreCalibrationSet(m_document);
    m_host.ShowTimedConfirmation(kCompletedMessage, kConfirmationSeconds);
}
