// The Advanced and Service menus: hidden until their access code is given,
// inserted before Help, and the commands in them, thin front ends over the
// Corvane unit's link, the Quillon unit's link and the instrument dialogs.
// Every command that talks to the unit stops the acquisition first, so the
// link is idle when it sends.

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
    if (CCorvaneLink* link = IdleUnitLink(0))
        link->RunFirmwareUpdate();
}

void CMainFrame::OnUpdateQuillonFirmware()
{
    m_document.StopAcquisition();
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
    m_document.StopAcquisition();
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
    // The steps as a plain decimal number, whatever the user's locale.
    const int steps = std::atoi(dialog.m_strScanSteps.GetString());
    if (IdleUnitLink(kSweepSettleMs) == nullptr)
        return;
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
    CCorvaneLink* link = IdleUnitLink(kCommandSettleMs);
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
    m_document.StopAcquisition();
    RunProbeTest(this, m_document);
}

void CMainFrame::OnPrintCalibrationCertificate()
{
    m_app.OnPrintCalibrationCertificate();
}

void CMainFrame::OnProgramSerialNumber()
{
    m_document.StopAcquisition();
    RunProgramSerialNumber(this, m_document);
}

void CMainFrame::OnProgramFlashCycles()
{
    int cycles = 0;
    if (!RunProgramFlashCycles(this, cycles))
        return;
    if (CCorvaneLink* link = IdleUnitLink(kCommandSettleMs))
        link->SetFlashCycleCount(static_cast<DWORD>(cycles));
}

void CMainFrame::OnProgramCalibrationDate()
{
    CCorvaneLink* link = IdleUnitLink(kCommandSettleMs);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    if (link == nullptr || !link->WriteCalibrationDate(now))
    {
        AfxMessageBox("Error programming calibration date.", MB_ICONEXCLAMATION);
        return;
    }
    COleDateTime read;
    if (!link->ReadStoredRecord(read))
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
