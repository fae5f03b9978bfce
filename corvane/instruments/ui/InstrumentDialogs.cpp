/*
 * Connects the instrument links' static callbacks to dialogs, and runs the modal dialogs that the
 * main frame's commands open. InstallInstrumentDialogs stores the parent window and document in
 * file-level pointers, which the firmware-update and accelerometer-error handlers read later, so
 * it must run before either link raises them. RunCalibrationWizard adds its four pages in order,
 * runs the sheet, then either stops acquisition on cancel or completes a test record according to
 * the host's testing mode. Every Run function that takes only a document casts its unit link to a
 * Corvane link and returns early when the cast fails.
 */
#include "instruments/ui/InstrumentDialogs.h"

#include "document/CorvaneDoc.h"
#include "instruments/ui/CRTerminalDlg.h"
#include "instruments/ui/CalWizCalFreqOffsetPage.h"
#include "instruments/ui/CalWizCalPrep.h"
#include "instruments/ui/CalWizCalRecordCalStandard.h"
#include "instruments/ui/CalWizCalThreadProbeIn.h"
#include "instruments/ui/CalWizPropertySheet.h"
#include "instruments/ui/CalWizardAccelerometerCalErrorDlg.h"
#include "instruments/ui/CalibrationWizardHost.h"
#include "instruments/ui/CorrosionGaugeTestDlg.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/FindComPortDlg.h"
#include "instruments/ui/FrequencySweepTestDlg.h"
#include "instruments/ui/OscillatorFrequencyDlg.h"
#include "instruments/ui/PitDepthMeasurementDlg.h"
#include "instruments/ui/ProbeTestDlg.h"
#include "instruments/ui/ProbeTypes.h"
#include "instruments/ui/ProgramNoOfFlashCyclesDlg.h"
#include "instruments/ui/ProgramSerialNumberDlg.h"
#include "instruments/QuillonLink.h"
#include "instruments/ui/ScaleTestDlg.h"
#include "instruments/ui/UpdateFirmwareDialog.h"
#include "ui/UiThread.h"
#include "ui/WxText.h"

namespace
{

// Values of host.GetTestingMode(); only 1 to 3 lead to a finished test record, and any other value
// skips it.
constexpr int kTestProbes = 1;
constexpr int kTestMainUnits = 2;
constexpr int kTestCalibrationStandards = 3;

// Null until InstallInstrumentDialogs and again after UninstallInstrumentDialogs; in between, the
// handlers parent their dialogs to this window and pass the document to the update dialog.
wxWindow* g_dialogParent = nullptr;
CCorvaneDoc* g_document = nullptr;

// The connect sequence offers the update, and it runs on workers too (the
// Terminal's and the sweep test's exchanges): the window is made and run on
// the window thread while the worker waits for its end.
template <typename Link> bool ShowFirmwareUpdate(Link& link, CFirmwareUpdateWorker::Unit unit)
{
    // Set inside the lambda and captured by reference, so it is read only after
    // RunOnUiThreadAndWait returns.
    bool completed = false;
    RunOnUiThreadAndWait(
        [&]
        {
            CUpdateFirmwareDialog dialog(
                g_dialogParent, link, CFirmwareUpdateWorker::DefaultFirmwarePath(unit), g_document);
            dialog.DoModal();
            completed = dialog.IsCompleted();
        });
    return completed;
}

void ShowAccelerometerError(const CCorvaneLink::AccelerometerRangeError& error)
{
    // Copies the error's ranges and message into the dialog's members; the disconnected flag
    // becomes 1 or 0.
    CCalWizardAccelerometerCalErrorDlg dialog(g_dialogParent);
    dialog.m_nXMin = error.minX;
    dialog.m_nXMax = error.maxX;
    dialog.m_nYMin = error.minY;
    dialog.m_nYMax = error.maxY;
    dialog.m_strMessage = error.message;
    dialog.m_nDisconnected = error.disconnected ? 1 : 0;
    dialog.m_nProbeAccelType = error.probeType;
    dialog.DoModal();
}

void FinishTestRecord(CCorvaneDoc& document, CCorvaneLink& link, ICalibrationWizardHost& host,
                      int mode)
{
    // The date and the pass/fail result are set before the label is printed; the result is Passed
    // when m_CalibrationResult is valid and Failed otherwise. The label is printed before
    // m_strSerialNumber is chosen below.
    document.m_InspectionDate = COleDateTime::GetCurrentTime();
    document.m_nInspectionResult = document.m_CalibrationResult.IsValid()
                                       ? CCorvaneDoc::kResultPassed
                                       : CCorvaneDoc::kResultFailed;
    host.PrintCalibrationLabel(document);
    // The serial number depends on the mode. Probes use the probe's number and calibration
    // standards use the standard's number. Main units read the number from the unit, stop
    // acquisition and write today's date to it as the calibration date.
    if (mode == kTestProbes)
    {
        document.m_strSerialNumber = document.m_strProbeSerialNumber;
    }
    else if (mode == kTestCalibrationStandards)
    {
        document.m_strSerialNumber = document.m_strCalStdSerialNumber;
    }
    else if (mode == kTestMainUnits)
    {
        document.m_strSerialNumber = link.GetInstrumentNumber();
        document.StopAcquisition();
        link.WriteCalibrationDate(COleDateTime::GetCurrentTime());
    }
    host.ShowSerialNumber(document);
    // Saved last, so the record holds the date, result and serial number set above.
    host.SaveTestRecord(document);
}

} // namespace

void InstallInstrumentDialogs(wxWindow* parent, CCorvaneDoc* document)
{
    g_dialogParent = parent;
    g_document = document;
    // The handlers are static on the link classes, so one install serves every link instance.
    CCorvaneLink::SetAccelerometerErrorHandler(&ShowAccelerometerError);
    CCorvaneLink::SetFirmwareUpdateRunner(
        [](CCorvaneLink& link)
        { return ShowFirmwareUpdate(link, CFirmwareUpdateWorker::Unit::Corvane); });
    CQuillonLink::SetFirmwareUpdateRunner(
        [](CQuillonLink& link)
        { return ShowFirmwareUpdate(link, CFirmwareUpdateWorker::Unit::Quillon); });
}

void UninstallInstrumentDialogs()
{
    // Clearing each handler with an empty value stops the links from calling back before the
    // globals are nulled.
    CCorvaneLink::SetAccelerometerErrorHandler({});
    CCorvaneLink::SetFirmwareUpdateRunner({});
    CQuillonLink::SetFirmwareUpdateRunner({});
    g_dialogParent = nullptr;
    g_document = nullptr;
}

bool RunFindCorvanePort(wxWindow* parent, CCorvaneDoc& document, CString& port)
{
    // Returns false both when the unit link is not a Corvane link and when the dialog is cancelled
    // or finds no port; `port` is written only on success.
    auto* link = dynamic_cast<CCorvaneLink*>(&document.GetUnitLink());
    if (link == nullptr)
        return false;
    CFindComPortDlg dialog(parent, *link, &document);
    if (dialog.DoModal() != IDOK || !dialog.IsFound())
        return false;
    port = dialog.GetFoundPort();
    return true;
}

bool RunFindQuillonPort(wxWindow* parent, CQuillonLink& link, CCorvaneDoc* document, CString& port)
{
    CFindComPortDlg dialog(parent, link, document);
    if (dialog.DoModal() != IDOK || !dialog.IsFound())
        return false;
    port = dialog.GetFoundPort();
    return true;
}

int RunCalibrationWizard(wxWindow* parent, CCorvaneDoc& document, ICalibrationWizardHost& host)
{
    auto* link = dynamic_cast<CCorvaneLink*>(&document.GetUnitLink());
    if (link == nullptr)
        return IDCANCEL;
    // Runs before the pages are built, so they see registered names and the form's current data in
    // the document.
    ProbeTypes::RegisterNames();
    document.GetDataFromForm();

    CCalWizPropertySheet sheet(parent);
    // The sheet owns its pages; this pointer stays valid while `sheet` lives. It seeds the probe
    // type now and is read back after Finish.
    auto* preparation = sheet.AddPage(std::make_unique<CCalWizCalPrep>(document, host));
    preparation->m_nProbeType = document.m_nProbeID;
    sheet.AddPage(std::make_unique<CCalWizCalFreqOffsetPage>(document, *link, host));
    sheet.AddPage(std::make_unique<CCalWizCalThreadProbeIn>(document, *link));
    sheet.AddPage(std::make_unique<CCalWizCalRecordCalStandard>(document, *link, host));
    // The pages appear in the order they were added: preparation, frequency offset, thread probe
    // in, record calibration standard.
    const int result = static_cast<int>(sheet.DoModal());
    if (result != ID_WIZFINISH)
    {
        // Any cancel, on whichever page, leaves the unit to be calibrated
        // again before a recording.
        link->SetAcquisitionEnabled(false);
        document.StopAcquisition();
        return IDCANCEL;
    }
    // The chosen probe type is written back to the document only on Finish.
    document.m_nProbeID = preparation->m_nProbeType;
    const int mode = host.GetTestingMode();
    // A mode outside 1 to 3 still returns ID_WIZFINISH, but without dating, labelling or saving a
    // record.
    if (mode >= kTestProbes && mode <= kTestCalibrationStandards)
        FinishTestRecord(document, *link, host, mode);
    return result;
}

namespace
{
CCorvaneLink* LinkOf(CCorvaneDoc& document)
{
    return dynamic_cast<CCorvaneLink*>(&document.GetUnitLink());
}
} // namespace

void RunTerminal(wxWindow* parent, CCorvaneDoc& document)
{
    if (CCorvaneLink* link = LinkOf(document))
        CCRTerminalDlg(parent, *link).DoModal();
}

void RunFrequencySweepTest(wxWindow* parent, CCorvaneDoc& document)
{
    if (CCorvaneLink* link = LinkOf(document))
        CFrequencySweepTestDlg(parent, document, *link).DoModal();
}

void RunProbeTest(wxWindow* parent, CCorvaneDoc& document)
{
    if (CCorvaneLink* link = LinkOf(document))
        CProbeTestDlg(parent, document, *link).DoModal();
}

void RunPitDepthMeasurement(wxWindow* parent, CCorvaneDoc& document)
{
    if (CCorvaneLink* link = LinkOf(document))
        CPitDepthMeasurementDlg(parent, document, *link).DoModal();
}

void RunProgramSerialNumber(wxWindow* parent, CCorvaneDoc& document)
{
    if (CCorvaneLink* link = LinkOf(document))
        CProgramSerialNumberDlg(parent, *link).DoModal();
}

bool RunOscillatorFrequency(wxWindow* parent, double& frequencyHz)
{
    COscillatorFrequencyDlg dialog(parent);
    // Seeded from the caller's value; it is written back only on OK, so a cancel leaves
    // `frequencyHz` unchanged.
    dialog.m_dFrequency = frequencyHz;
    if (dialog.DoModal() != IDOK)
        return false;
    frequencyHz = dialog.m_dFrequency;
    return true;
}

bool RunProgramFlashCycles(wxWindow* parent, int& cycles)
{
    CProgramNoOfFlashCyclesDlg dialog(parent);
    dialog.m_nFlashCycles = cycles;
    if (dialog.DoModal() != IDOK)
        return false;
    cycles = dialog.m_nFlashCycles;
    return true;
}

bool RunCorrosionGaugeTest(wxWindow* parent, CQuillonLink& link, int qdUnits, CString& measurements)
{
    CCorrosionGaugeTestDlg dialog(parent, link, qdUnits);
    // Unlike the dialogs above, this one is run with ShowModal and compared against wxID_OK.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    measurements = dialog.GetRecordedMeasurements();
    return true;
}

void RunScaleTest(wxWindow* parent, const std::vector<CHydroScale*>& scales, int jacketEnableMask)
{
    CScaleTestDlg dialog(parent, scales, jacketEnableMask);
    // The dialog's result is ignored; the function returns nothing.
    dialog.ShowModal();
}
