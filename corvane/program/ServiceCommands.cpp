// The Advanced and Service menus: hidden until their access code is given,
// inserted before Help, and the commands in them, thin front ends over the
// Corvane unit's link, the Quillon unit's link and the instrument dialogs.
// The unit queries stop the acquisition first, so the link is idle when it
// sends; the commands that program or read the unit's stored words send at
// once, the link pausing a running stream for them.

#include "program/MainFrame.h"

#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "graph/GraphCapture.h"
#include "graph/ui/GraphView.h"
#include "base/MessageBox.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/InstrumentDialogs.h"
#include "odbc/DBException.h"
#include "resources/CommandIds.h"
#include "program/CorvaneApp.h"
#include "program/CorvaneView.h"
#include "program/MenuAccessCodes.h"
#include "program/PasswordDlg.h"
#include "program/panes/ScanFrequencyDlg.h"
#include "ui/WxText.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace CommandIds;

namespace
{
constexpr int kSweepSettleMs = 1000;
constexpr int kCommandSettleMs = 200;
constexpr const char* kDateFormat = "%m-%d-%Y %H:%M:%S";

wxString FromText(const char* text)
{
    return wxString::FromUTF8(text);
}

wxTextEntry* FocusedTextEntry()
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr ? dynamic_cast<wxTextEntry*>(focus) : nullptr;
}

// The steps as a plain decimal number, whatever the user's locale; a number
// beyond what the field holds is the largest it holds (the sweep refuses
// that many points), text that is no number is 0.
int ParseScanSteps(const CString& text)
{
    const long steps = std::strtol(text.GetString(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(steps, INT_MIN, INT_MAX));
}

CCorvaneLink* LinkOf(CCorvaneDoc& document)
{
    return dynamic_cast<CCorvaneLink*>(&document.GetUnitLink());
}

void ShowValue(const char* format, long long value)
{
    CString text;
    text.Format(format, static_cast<int>(value));
    AfxMessageBox(text, MB_ICONINFORMATION);
}
} // namespace

// ---- The menus

bool CMainFrame::IsAdvancedCommand(int id)
{
    switch (id)
    {
    case ID_UPDATE_CORVANE_FIRMWARE:
    case ID_UPDATE_CORVANE_FIRMWARE_KEY:
    case ID_UPDATE_QUILLON_FIRMWARE:
    case ID_GET_UNIT_ON_TIME:
    case ID_GET_FLASH_CYCLES:
    case ID_GET_UNIT_SERIAL_NUMBER:
    case ID_FREQUENCY_SWEEP_TEST:
    case ID_SCAN_FREQUENCY:
    case ID_SET_FREQUENCY:
    case ID_FULL_AUTOCALIBRATE:
    case ID_START_ACQ_THREAD:
    case ID_MEASURE_PIT_DEPTH:
    case ID_CORROSION_GAUGE_TEST:
    case ID_TEST_QUILLON_VIDEO:
    case ID_EXPORT_CALIBRATION_SWEEP:
    case ID_TERMINAL:
    case ID_START_ACCELEROMETER_ACQ:
    case ID_CLEAR_ACCELEROMETER_ACQ:
    case ID_STOP_ACCELEROMETER_ACQ:
    case ID_CAPTURE_IN_METAFILE:
    case ID_GET_CALIBRATION_DATE:
    case ID_TEST_SCALE:
    case ID_PRINT_CALIBRATION_CERTIFICATE:
    case ID_TEST_MODE_NORMAL:
    case ID_TEST_MODE_PROBES:
    case ID_TEST_MODE_MAIN_UNITS:
    case ID_TEST_MODE_CAL_STANDARDS:
    case ID_ENABLE_PRINT_LOGGING:
        return true;
    default:
        return false;
    }
}

bool CMainFrame::IsServiceCommand(int id)
{
    switch (id)
    {
    case ID_SHIPMENT_ENTRY:
    case ID_SEARCH_SHIPMENTS:
    case ID_PROGRAM_SERIAL_NUMBER:
    case ID_PROGRAM_FLASH_CYCLES:
    case ID_PROGRAM_CALIBRATION_DATE:
        return true;
    default:
        return false;
    }
}

void CMainFrame::ShowAdvancedMenu(bool silent)
{
    ShowProtectedMenu(silent, m_nAdvancedMenuInserted, CommandTables::AdvancedMenu(), true);
}

void CMainFrame::ShowServiceMenu(bool silent)
{
    ShowProtectedMenu(silent, m_nServiceMenuInserted, CommandTables::ServiceMenu(), false);
}

namespace
{
// Whether the saved code opens the menu. A code that cannot be checked
// (the password library is missing) leaves the menu hidden at a start,
// which must go on; asked for, the failure is shown.
bool StoredCodeOpens(CMenuAccessCodes& codes, CMenuAccessCodes::Menu which, bool silent)
{
    try
    {
        return codes.StoredCodeOpens(which);
    }
    catch (const CDBException&)
    {
        if (silent)
            return false;
        throw;
    }
}
} // namespace

bool CMainFrame::ShowProtectedMenu(bool silent, int& inserted,
                                   std::span<const CommandTables::MenuEntry> entries, bool advanced)
{
    if (inserted != 0)
        return true;
    using Menu = CMenuAccessCodes::Menu;
    const Menu which = advanced ? Menu::Advanced : Menu::Service;
    CMenuAccessCodes codes(m_app, m_app.GetPreferences());
    if (!StoredCodeOpens(codes, which, silent))
    {
        if (silent)
            return false;
        CPasswordDlg password(this);
        if (password.DoModal() != IDOK)
            return false;
        if (!codes.IsAccessCode(which, password.m_strPassword))
        {
            AfxMessageBox(kWrongAccessCodeMessage, MB_ICONEXCLAMATION);
            return false;
        }
    }
    size_t index = 1;
    auto* menu = new wxMenu;
    AppendMenuEntries(menu, entries, index);
    wxMenuBar* bar = GetMenuBar();
    bar->Insert(bar->GetMenuCount() - 1, menu, FromText(entries[0].text));
    inserted = 1;
    bar->Refresh();
    return true;
}

void CMainFrame::OnCharHook(wxKeyEvent& event)
{
    // The key goes on to its baseline command (or the text field) as well.
    event.Skip();
    const int key = event.GetKeyCode();
    if ((key != WXK_HOME && key != WXK_END) || event.HasAnyModifiers())
        return;
    if (m_nServiceMenuInserted == 0 || FocusedTextEntry() != nullptr)
        return;
    const int id = key == WXK_HOME ? ID_PROGRAM_FLASH_CYCLES : ID_FREQUENCY_SWEEP_TEST;
    CallAfter([this, id] { RunCommand(id); });
}

// ---- Unit commands

CCorvaneLink* CMainFrame::IdleUnitLink(int settleMs)
{
    auto* link = dynamic_cast<CCorvaneLink*>(&m_document.GetUnitLink());
    if (link == nullptr)
        return nullptr;
    // Stopping waits the command settle time already.
    m_document.StopAcquisition(TRUE);
    if (settleMs > kCommandSettleMs)
        wxMilliSleep(static_cast<unsigned long>(settleMs - kCommandSettleMs));
    return link;
}

void CMainFrame::OnUpdateCorvaneFirmware()
{
    // The update window stops the acquisition itself when it starts.
    if (CCorvaneLink* link = LinkOf(m_document))
        link->RunFirmwareUpdate();
}

void CMainFrame::OnUpdateQuillonFirmware()
{
    m_app.m_QuillonLink.RunFirmwareUpdate();
}

void CMainFrame::OnGetUnitOnTime()
{
    DWORD seconds = 0;
    if (CCorvaneLink* link = IdleUnitLink(kCommandSettleMs); link && link->SendOCommand(seconds))
        ShowValue("Unit has been on for %d seconds", seconds);
}

void CMainFrame::OnGetFlashCycles()
{
    DWORD count = 0;
    if (CCorvaneLink* link = IdleUnitLink(kCommandSettleMs);
        link && link->GetFlashCycleCount(count))
        ShowValue("Unit has been reprogrammed %d times", count);
}

void CMainFrame::OnGetUnitSerialNumber()
{
    WORD serial = 0;
    CCorvaneLink* link = IdleUnitLink(kCommandSettleMs);
    // A failed read says so instead of showing whatever it left.
    if (link == nullptr || !link->TryReadSerialNumber(serial))
    {
        AfxMessageBox(kSerialNumberNotReadMessage, MB_ICONEXCLAMATION);
        return;
    }
    ShowValue("Unit serial number is: %d", serial);
}

void CMainFrame::OnFrequencySweepTest()
{
    // The test stops the acquisition itself when it starts.
    RunFrequencySweepTest(this, m_document);
}

void CMainFrame::OnScanFrequency()
{
    auto* link = dynamic_cast<CCorvaneLink*>(&m_document.GetUnitLink());
    if (link == nullptr)
        return;
    CScanFrequencyDlg dialog(this);
    int points = 0;
    link->GetSweepSettings(dialog.m_dStartFrequency, dialog.m_dEndFrequency, points);
    dialog.m_strScanSteps.Format("%d", points);
    if (dialog.DoModal() != IDOK)
        return;
    const int steps = ParseScanSteps(dialog.m_strScanSteps);
    if (IdleUnitLink(kSweepSettleMs) == nullptr)
        return;
    // The fields take any number ("1e20", "nan"): one the unit cannot make
    // is refused as the sweep refuses it, before it is taken as whole hertz.
    for (const double hz : {dialog.m_dStartFrequency, dialog.m_dEndFrequency})
        if (const CString refusal = CCorvaneLink::FrequencyRefusal(hz); !refusal.IsEmpty())
        {
            AfxMessageBox(refusal, MB_OK | MB_ICONERROR);
            return;
        }
    link->FrequencySweep(m_document.m_FrequencySweepData,
                         static_cast<int>(dialog.m_dStartFrequency),
                         static_cast<int>(dialog.m_dEndFrequency), steps);
    Refresh();
    Redisplay();
}

void CMainFrame::OnSetFrequency()
{
    auto* link = dynamic_cast<CCorvaneLink*>(&m_document.GetUnitLink());
    if (link == nullptr)
        return;
    double hz = link->GetLastValue();
    if (!RunOscillatorFrequency(this, hz))
        return;
    if (IdleUnitLink(kCommandSettleMs) != nullptr)
        link->SetFrequency(1, hz);
}

void CMainFrame::OnFullAutocalibrate()
{
    // See OnMeasurePitDepth.
    if (CCorvaneLink* link = IdleUnitLink(kSweepSettleMs))
    {
        link->CalibrateProbe(m_document.m_FrequencySweepData);
        Redisplay();
    }
}

void CMainFrame::OnStartAcqThread()
{
    m_document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
}

// The pit-depth dialog, the terminal, the serial-number dialog and the
// autocalibration talk to the unit with nothing pausing its stream: a running
// acquisition would take their replies (wrong values shown, the stream
// damaged), so it is stopped first.
void CMainFrame::OnMeasurePitDepth()
{
    m_document.StopAcquisition();
    RunPitDepthMeasurement(this, m_document);
}

void CMainFrame::OnCorrosionGaugeTest()
{
    CString measurements;
    RunCorrosionGaugeTest(this, m_app.m_QuillonLink, m_app.GetPreferences().m_nQDUnits,
                          measurements);
}

void CMainFrame::OnExportCalibrationSweep()
{
    const CString defaultPath = m_document.GetDataFolder() + kSweepExportName;
    CString path;
    if (m_askExportPath)
    {
        path = m_askExportPath(defaultPath);
    }
    else
    {
        wxFileDialog dialog(this, "Save As", ToWx(m_document.GetDataFolder()), kSweepExportName,
                            "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() == wxID_OK)
        {
            wxString chosen = dialog.GetPath();
            if (!wxFileName(chosen).HasExt())
                chosen += ".csv";
            path = CString::FromUtf8(chosen.utf8_string());
        }
    }
    if (!path.IsEmpty() && m_document.m_FrequencySweepData.ExportCSV(path))
        AfxMessageBox(kSweepExportedMessage + path + ".", MB_ICONINFORMATION);
}

void CMainFrame::OnTerminal()
{
    // See OnMeasurePitDepth.
    m_document.StopAcquisition();
    RunTerminal(this, m_document);
}

void CMainFrame::OnStartAccelerometerAcq()
{
    // The record is cleared and the display switched only for a unit that
    // answers: a unit that is not there keeps the record it was measured on.
    if (!m_document.GetUnitLink().Connect() || !m_document.StopAcquisition())
        return;
    m_document.m_Accelerometer.Reset();
    m_document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    SetDisplayType(110);
}

void CMainFrame::OnClearAccelerometerAcq()
{
    m_document.m_Accelerometer.Reset();
    Redisplay();
}

void CMainFrame::OnStopAccelerometerAcq()
{
    m_document.StopAcquisition();
}

CString CMainFrame::GetCapturePath() const
{
    return m_document.GetDataFolder() + CGraphCapture::kDefaultFileName;
}

void CMainFrame::OnCaptureInMetafile()
{
    auto* graph = dynamic_cast<CGraphView*>(m_pMainView->GetGraphView());
    if (graph == nullptr)
        return;
    // Into the data folder, not a fixed folder of another system; on the
    // screen's black, as the display looks.
    const CString folder = m_document.GetDataFolder();
    if (const CString refusal = DataFolderRule::Prepare(folder, folder, "store the display");
        !refusal.IsEmpty())
    {
        AfxMessageBox(refusal, MB_ICONEXCLAMATION);
        return;
    }
    const CString path = GetCapturePath();
    CString reason;
    if (!CGraphCapture::CaptureDisplay(*graph, path, CGraphCapture::kCommandWidth,
                                       CGraphCapture::kCommandHeight, ImageFormat::Png, false,
                                       &reason))
    {
        AfxMessageBox(CString(CGraphCapture::kCaptureFailedMessage) + "\n\n" + reason,
                      MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox("The display has been stored in " + path + ".", MB_ICONINFORMATION);
}

void CMainFrame::OnGetCalibrationDate()
{
    COleDateTime date;
    CCorvaneLink* link = LinkOf(m_document);
    if (link == nullptr || !link->ReadStoredRecord(date))
    {
        AfxMessageBox("Error retrieving calibration date.", MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox("Unit calibration date: " + date.Format(kDateFormat), MB_ICONINFORMATION);
}

void CMainFrame::OnTestScale()
{
    RunScaleTest(this, m_app.GetHydroScales(), m_document.m_nHydroJacketEnableMask);
}

void CMainFrame::OnTestProbeAccelerometer()
{
    // The test connects and stops the acquisition itself.
    RunProbeTest(this, m_document);
}

void CMainFrame::OnPrintCalibrationCertificate()
{
    m_app.OnPrintCalibrationCertificate();
}

void CMainFrame::OnProgramSerialNumber()
{
    // See OnMeasurePitDepth: the number read back is not paused for.
    m_document.StopAcquisition();
    RunProgramSerialNumber(this, m_document);
}

// The unit's stored words are written and read at once, without stopping
// the acquisition: the link pauses a running stream for the exchange.
void CMainFrame::OnProgramFlashCycles()
{
    int cycles = 0;
    if (!RunProgramFlashCycles(this, cycles))
        return;
    if (CCorvaneLink* link = LinkOf(m_document))
        link->SetFlashCycleCount(static_cast<DWORD>(cycles));
}

void CMainFrame::OnProgramCalibrationDate()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    COleDateTime read;
    bool written = false;
    bool readBack = false;
    if (CCorvaneLink* link = LinkOf(m_document))
    {
        // One pause of a running stream for the write and the read back,
        // ended before anything is shown.
        const CCorvaneLink::StreamPause pause(*link);
        written = link->WriteCalibrationDate(now);
        readBack = written && link->ReadStoredRecord(read);
    }
    if (!written)
    {
        AfxMessageBox("Error programming calibration date.", MB_ICONEXCLAMATION);
        return;
    }
    if (!readBack)
    {
        AfxMessageBox("Error retrieving calibration date.", MB_ICONEXCLAMATION);
        return;
    }
    if (read != now || read.GetStatus() != now.GetStatus())
    {
        AfxMessageBox(
            "The programmed calibration date differs from the retrieved calibration date.",
            MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox("Successfully programmed calibration date: " + read.Format(kDateFormat),
                  MB_ICONINFORMATION);
}
