#include "program/CorvaneApp.h"
#include "program/rules/LabelServerSettings.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "document/ApplicationPaths.h"
#include "document/CorvaneDoc.h"
#include "document/ProgramVersion.h"
#include "hydro/sequence/HydroInstrumentInputs.h"
#include "hydro/sequence/HydroSimulationInputs.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/InstrumentDialogs.h"
#include "instruments/ui/ProbeTypes.h"
#include "print/CupsPrinters.h"
#include "print/PrinterSettings.h"
#include "program/CorvaneAutomationServer.h"
#include "program/DatabaseSettings.h"
#include "program/MainFrame.h"
#include "program/ProgramDatabase.h"
#include "program/rules/FileNameRule.h"
#include "registry/FileUtil.h"
#include "registry/HiveDamageNotice.h"
#include "registry/Registry.h"
#include "signal/CylinderRules.h"
#include "ui/ProgramHelp.h"

#include <wx/display.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <sys/file.h>

namespace
{
CCorvaneApp* g_pApp = nullptr;

constexpr const char* kRegistryKey = "ZEM";
constexpr const char* kAppName = "Corvane";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kHydroScaleCountEntry = "HydroScaleCount";
constexpr const char* kOpenFilter = "Corvane 3.0 Data Files (*.crv)|*.crv|All Files (*.*)|*.*";
// A span this long or longer is not a date difference OLE can hold.
constexpr double kMaxSpanDays = 3615897.0;

} // namespace

CCorvaneApp* GetCorvaneApp()
{
    return g_pApp;
}

namespace
{
// The text of the exception being handled, for the user.
CString CurrentExceptionText()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return CString();
    try
    {
        std::rethrow_exception(current);
    }
    catch (const CException& e)
    {
        CString text;
        return e.GetErrorMessage(text) ? text : CString(e.what());
    }
    catch (const std::exception& e)
    {
        return CString(e.what());
    }
    catch (...)
    {
        return CString();
    }
}

void ShowExceptionText(const char* message)
{
    const CString detail = CurrentExceptionText();
    AfxMessageBox(detail.IsEmpty() ? CString(message) : CString(message) + "\n\n" + detail,
                  MB_ICONSTOP);
}
} // namespace

bool CCorvaneApp::OnExceptionInMainLoop()
{
    ShowExceptionText(kUnexpectedErrorMessage);
    return true;
}

void CCorvaneApp::OnUnhandledException()
{
    ShowExceptionText(kFatalErrorMessage);
}

CCorvaneApp::CCorvaneApp() : CWinApp(kAppName)
{
    g_pApp = this;
    m_pPreviousHost = SetDocumentHost(this);
    m_pDatabase = std::make_unique<CProgramDatabase>();
    m_pDatabase->SetCurrentCalibrationRecord(
        [this]
        {
            return m_nCalibrationRecordID != 0 ? m_nCalibrationRecordID
                                               : m_pDatabase->GetBlankCalibrationRecordID();
        });
    m_askOpenPath = [](const CString& folder)
    {
        wxFileDialog dialog(wxTheApp->GetTopWindow(), "Open",
                            wxString::FromUTF8(CFile::ToSystemPath(folder)), wxString(),
                            kOpenFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return CString();
        return CString::FromUtf8(dialog.GetPath().utf8_string());
    };
}

CCorvaneApp::~CCorvaneApp()
{
    // The document may still reach its host while it goes.
    m_pDocument.reset();
    SetDocumentHost(m_pPreviousHost);
    if (g_pApp == this)
        g_pApp = nullptr;
}

bool CCorvaneApp::InitInstance(const std::vector<CString>& arguments)
{
    // Messages, dates and sorting follow the user's language; numbers in
    // files, SQL and registry texts keep the point as decimal separator.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    if (!wxTheApp->IsGUI())
        return false;
    AfxSetAppName(kAppName);
    // The probe's name in the header line of a file opened before any
    // calibration comes from these strings.
    ProbeTypes::RegisterNames();
    // Scroll bars that show: the toolkit's overlay bars stay hidden until
    // the pointer happens to cross them, and a pane cut off by a small
    // window then looks complete. A user's own choice is kept.
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);

    m_commandLine.ParseCommandLine(arguments);
    // Started for a client, the window stays hidden: no start-up message
    // may wait for a person who cannot see it.
    if (m_commandLine.m_bRunEmbedded || m_commandLine.m_bRunAutomated)
        m_pAutomationServer = std::make_unique<CCorvaneAutomationServer>(*this);
    SetRegistryKey(kRegistryKey);
    m_recentFiles.ReadList(*this);
    // The program's own folder is the writable one; one that cannot be made
    // is reported, and the start goes on.
    m_strApplicationPath = ApplicationPaths::GetApplicationPath();
    if (!ApplicationPaths::EnsureFolder(m_strApplicationPath + "Data/"))
        AfxMessageBox(kApplicationPathMessage);
    CProgramHelp::SetHelpFile(ApplicationPaths::FindApplicationFile(kHelpFileName));

    ReadDatabaseSettings();
    ReadBackupReminder();
    m_nShopID = static_cast<int>(GetProfileInt(kShopSection, "ShopID", 0));

    const bool registering = m_commandLine.m_nShellCommand == CCommandLineInfo::AppRegister ||
                             m_commandLine.m_nShellCommand == CCommandLineInfo::AppUnregister;
    if (registering)
    {
        // The automation object's keys; the desktop entry and the ".crv"
        // file type are installed with the program. Nothing else starts, and
        // the exit code tells a script whether the keys were written.
        const bool done = m_commandLine.m_nShellCommand == CCommandLineInfo::AppRegister
                              ? RegisterAutomationServer()
                              : UnregisterAutomationServer();
        std::fflush(stdout);
        std::_Exit(done ? 0 : 1);
    }
    EnsureHydroReportFile();
    OpenDatabase();
    CreateHydroScales();
    m_bAutomationStarted = m_commandLine.m_bRunEmbedded || m_commandLine.m_bRunAutomated;

    m_pDocument = std::make_unique<CCorvaneDoc>();
    InstallRecentFileHandler();
    m_pMainFrame = new CMainFrame(*this, *m_pDocument);
    // The accelerometer error and firmware update dialogs the unit links
    // show themselves, over the main window.
    InstallInstrumentDialogs(m_pMainFrame, m_pDocument.get());
    m_pDocument->OnNewDocument();

    // A file named on the command line that will not open ends the program
    // (its message has been shown). One to print is printed without the
    // window showing, and the program ends.
    const CCommandLineInfo::ShellCommand command = m_commandLine.m_nShellCommand;
    const bool printing =
        command == CCommandLineInfo::FilePrint || command == CCommandLineInfo::FilePrintTo;
    const bool opened = command == CCommandLineInfo::FileOpen || printing;
    if (opened && !OpenDocumentFile(m_commandLine.m_strFileName))
        return EndStartWithoutRunning();
    if (printing)
    {
        PrintCommandLineFile();
        return EndStartWithoutRunning();
    }

    if (!m_bAutomationStarted)
    {
        // The whole work area first: without a window manager (or before it
        // acts) the window is already as large as maximised.
        const int display = wxDisplay::GetFromWindow(m_pMainFrame);
        m_pMainFrame->SetSize(
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display))
                .GetClientArea());
        m_pMainFrame->Maximize(true);
        m_pMainFrame->Show(true);
        m_pMainFrame->SetInitialPaneSizes();
    }
    m_pMainFrame->InsertMenuFromResource();
    m_pMainFrame->ShowAdvancedMenu(true);
    m_pMainFrame->ShowServiceMenu(true);
    // The start-up's notices wait until the main window is on the screen:
    // shown before the window manager has mapped it, they would open
    // behind it.
    m_pMainFrame->CallAfter(
        [this]
        {
            WarnIfHydroNeedsStoredFiles();
            // Settings read above from a damaged file were set aside and
            // reset; the user hears of it here, over the window, not only
            // on stderr.
            if (const std::string notice = TakeUserHiveDamageNotice(); !notice.empty())
                AfxMessageBox(CString::FromUtf8(notice), MB_ICONEXCLAMATION);
        });

    // A start without a file begins a new inspection once more.
    if (!opened)
        m_pDocument->OnNewDocument();
    else
        m_pDocument->UpdateAllViews(nullptr);
    m_pMainFrame->RefreshDisplay();

    // A client started this instance: it serves the automation object.
    // A plain start keeps the object's registration up to date.
    if (m_bAutomationStarted)
    {
        if (!StartAutomationServer(m_commandLine.m_strAutomationSocket))
            return EndStartWithoutRunning();
    }
    else
    {
        RegisterAutomationServer();
        // The label server that came with the program prints the labels
        // unless another is registered.
        LabelServerSettings::EnsureRegistered();
    }

    LogPrint(kStartedLogLine);
    return true;
}

bool CCorvaneApp::EndStartWithoutRunning()
{
    // The main window goes first, as at the end of any start that does not
    // run; the caller's ExitInstance does the rest.
    delete m_pMainFrame;
    m_pMainFrame = nullptr;
    return false;
}

void CCorvaneApp::PrintCommandLineFile()
{
    if (m_commandLine.m_nShellCommand == CCommandLineInfo::FilePrintTo)
    {
        CMainFrame::GetPrinterSettings().SetPrinterDeviceDefaults(
            CCupsPrinters::GetDefaultDevMode(m_commandLine.m_strPrinterName));
    }
    m_pMainFrame->FilePrint(false);
}

int CCorvaneApp::ExitInstance()
{
    StopAutomationServer();
    m_hydroScales.clear();
    UninstallInstrumentDialogs();
    LogPrint(kShutdownLogLine);
    m_recentFiles.WriteList(*this);
    CDocument::SetRecentFileHandler({});
    if (m_pDocument)
    {
        m_pDocument->StopAcquisition();
        m_pDocument->OnCloseDocument();
        m_pDocument.reset();
    }
    m_pMainFrame = nullptr;
    m_pDatabase->Close();
    return 0;
}

void CCorvaneApp::ReadDatabaseSettings()
{
    m_nConnectionType = static_cast<int>(
        GetProfileInt(kDatabaseSection, "ConnectionType", ConnectionType::kAccessFile));
    m_strDSN = GetProfileString(kDatabaseSection, "DSN", "");
    m_nStoreFilesToDatabase =
        static_cast<int>(GetProfileInt(kDatabaseSection, "Store Files To Database", 0));
    m_nShowPreviousInspections =
        static_cast<int>(GetProfileInt(kDatabaseSection, "Show Previous Inspections", 1));
    m_nEnableBackupReminders =
        static_cast<int>(GetProfileInt(kDatabaseSection, "Enable Backup Reminders", 1));
    m_nBackupReminderFrequency =
        static_cast<int>(GetProfileInt(kDatabaseSection, "Backup Reminder Frequency", 30));
    m_nDatabaseTimeout = static_cast<int>(
        GetProfileInt(kDatabaseSection, "Timeout", CDatabaseSettings::kDefaultTimeoutSeconds));
    UseDatabaseSettings();
}

void CCorvaneApp::UseDatabaseSettings()
{
    // Backups copy the local database file; a data source has none here.
    if (m_nConnectionType != ConnectionType::kAccessFile)
        m_nEnableBackupReminders = 0;
    if (!CDatabaseSettings::IsValidTimeout(m_nDatabaseTimeout))
        m_nDatabaseTimeout = CDatabaseSettings::kDefaultTimeoutSeconds;
    m_pDatabase->SetTimeout(m_nDatabaseTimeout);
}

void CCorvaneApp::ReadBackupReminder()
{
    const CString stored = GetProfileString(kDatabaseSection, "Next Backup Reminder", kNotSet);
    if (stored == kNotSet)
        StoreNextBackupReminder();
    else
        m_NextBackupReminder.ParseDateTime(stored, VAR_DATEVALUEONLY);
}

COleDateTime CCorvaneApp::BackupReminderFromToday() const
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    const double days = m_nBackupReminderFrequency;
    COleDateTimeSpan span(days);
    if (days >= kMaxSpanDays || days <= -kMaxSpanDays)
        span.SetStatus(COleDateTimeSpan::invalid);
    return today + span;
}

void CCorvaneApp::StoreNextBackupReminder()
{
    m_NextBackupReminder = BackupReminderFromToday();
    WriteProfileString(kDatabaseSection, "Next Backup Reminder",
                       m_NextBackupReminder.Format(VAR_DATEVALUEONLY));
}

bool CCorvaneApp::OpenDatabase()
{
    m_pDatabase->Close();
    const bool opened =
        m_pDatabase->Open(m_nConnectionType, m_strDSN, m_strApplicationPath, m_nShopID);
    // A new database may have made the shop: the next start asks for it.
    WriteProfileInt(kShopSection, "ShopID", m_nShopID);
    return opened;
}

std::vector<CHydroScale*> CCorvaneApp::GetHydroScales() const
{
    std::vector<CHydroScale*> scales;
    for (const auto& scale : m_hydroScales)
        scales.push_back(scale.get());
    return scales;
}

std::unique_ptr<IHydroTestInputs> CCorvaneApp::CreateHydroTestInputs()
{
    if (m_HydroSimulation.IsOn())
        return std::make_unique<CHydroSimulationInputs>(m_HydroSimulation);
    return std::make_unique<CHydroInstrumentInputs>(m_HydroPressureGauge, GetHydroScales());
}

bool CCorvaneApp::ReopenDatabase(int connectionType, const CString& dsn)
{
    if (m_pDocument)
        m_pDocument->StopAcquisition();
    const int previousType = m_nConnectionType;
    const CString previousDSN = m_strDSN;
    m_nConnectionType = connectionType;
    m_strDSN = dsn;
    if (!OpenDatabase())
    {
        m_nConnectionType = previousType;
        m_strDSN = previousDSN;
        // The same choice failed just now: trying it again would only say
        // so twice.
        if (connectionType != previousType || dsn != previousDSN)
            OpenDatabase();
        return false;
    }
    // As after a start with another database: no row of the old one is
    // named here, and the inspection list's filter (its customer, inspector
    // and shop) starts afresh. The same one opened again is no switch.
    if (connectionType != previousType || dsn != previousDSN)
    {
        m_nCalibrationRecordID = 0;
        m_InspectionQuery = CInspectionRecordQuery();
    }
    return true;
}

void CCorvaneApp::CreateHydroScales()
{
    int count = static_cast<int>(GetProfileInt(kSettingsSection, kHydroScaleCountEntry, 1));
    count = std::clamp(count, 1, kMaxHydroScales);
    m_hydroScales.clear();
    for (int i = 0; i < count; ++i)
        m_hydroScales.push_back(std::make_unique<CHydroScale>());
}

void CCorvaneApp::SetHydroScaleCount(int count)
{
    count = std::clamp(count, 1, kMaxHydroScales);
    WriteProfileInt(kSettingsSection, kHydroScaleCountEntry, count);
    CreateHydroScales();
}

void CCorvaneApp::InstallRecentFileHandler()
{
    CDocument::SetRecentFileHandler(
        [this](const CString& path)
        {
            m_recentFiles.Add(path);
            m_recentFiles.WriteList(*this);
            if (m_pMainFrame != nullptr)
                m_pMainFrame->UpdateRecentFileMenu();
        });
}

// ---- Services

CString CCorvaneApp::GetVersionString()
{
    m_nVersionNumber = ProgramVersion::GetVersionNumber();
    return ProgramVersion::GetVersionString();
}

int CCorvaneApp::GetVersionNumber()
{
    GetVersionString();
    return m_nVersionNumber;
}

bool CCorvaneApp::EnumerateComPorts(CStringArray& ports)
{
    ports.RemoveAll();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD values = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                    &longestName, &longestData, nullptr, nullptr);
    if (values == 0)
    {
        RegCloseKey(key);
        return false;
    }
    std::vector<char> name(longestName + 1);
    std::vector<BYTE> data(longestData + 1);
    for (DWORD index = 0; index < values; ++index)
    {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size() - 1);
        DWORD type = 0;
        if (RegEnumValue(key, index, name.data(), &nameSize, nullptr, &type, data.data(),
                         &dataSize) != ERROR_SUCCESS)
            continue;
        data[std::min<size_t>(dataSize, data.size() - 1)] = 0;
        ports.Add(CString(reinterpret_cast<const char*>(data.data())));
    }
    RegCloseKey(key);
    return true;
}

void CCorvaneApp::LogPrint(const CString& message)
{
    if (m_preferences.m_bEnablePrintLogging)
        LogPrintLine(message);
}

void CCorvaneApp::LogPrintAndReport(const CString& message)
{
    std::fprintf(stderr, "corvane: %s\n", message.ToUtf8().c_str());
    LogPrint(message);
}

void CCorvaneApp::LogPrintLine(const CString& message)
{
    // The line as the program holds its texts, in its 8-bit code page, as
    // the log has always been written. The log is only ever appended to.
    const CString line = COleDateTime::GetCurrentTime().Format() + ": " + message + "\n";
    const std::string path = CFile::ToSystemPath(m_strApplicationPath + kPrintLogName);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
        return;
    // Another writer holding the log makes this line go missing, never wait.
    if (flock(fileno(file), LOCK_EX | LOCK_NB) == 0)
    {
        std::fwrite(line.GetString(), 1, static_cast<size_t>(line.GetLength()), file);
        flock(fileno(file), LOCK_UN);
    }
    std::fclose(file);
}

bool CCorvaneApp::IsScubaScbaOrOxygenType(const CString& cylinderType)
{
    return CylinderRules::IsScubaScbaOrOxygen(cylinderType);
}

bool CCorvaneApp::ParsePressureText(const CString& text, int& value, CString& unit)
{
    CString upper = text;
    upper.Trim();
    upper.MakeUpper();
    for (const char* word : {"PSI", "BAR", "KPA"})
    {
        const int at = upper.Find(word);
        if (at < 0)
            continue;
        unit = word;
        value = std::atoi(upper.Left(at));
        return true;
    }
    return false;
}

// ---- Documents

bool CCorvaneApp::SaveModifiedDocument()
{
    // The document's own question can save only to a file it has: a new
    // recording answered Yes would be neither saved nor kept.
    if (m_pMainFrame != nullptr)
        return m_pMainFrame->SaveModifiedDocument();
    return m_pDocument == nullptr || m_pDocument->SaveModified();
}

void CCorvaneApp::OnFileNew()
{
    if (!m_pDocument || !SaveModifiedDocument())
        return;
    m_pDocument->OnNewDocument();
    if (m_pMainFrame != nullptr)
        m_pMainFrame->RefreshDisplay();
}

void CCorvaneApp::OnFileOpen()
{
    // The inspections are in the data folder, wherever the program was
    // started from.
    const CString folder = m_pDocument ? m_pDocument->GetDataFolder() : CString();
    const CString path = m_askOpenPath ? m_askOpenPath(folder) : CString();
    if (!path.IsEmpty())
        OpenDocumentFile(path);
}

bool CCorvaneApp::OpenDocumentFile(const CString& path)
{
    if (!m_pDocument || !SaveModifiedDocument())
        return false;
    if (!m_pDocument->OnOpenDocument(path))
    {
        // The open let go of the inspection for the file (its changes were
        // offered for saving first): a new one takes its place, and the
        // failure has been shown.
        m_pDocument->OnNewDocument();
        if (m_pMainFrame != nullptr)
            m_pMainFrame->RefreshDisplay();
        return false;
    }
    m_pDocument->SetModifiedFlag(FALSE);
    return true;
}

bool CCorvaneApp::OpenRecentFile(int index)
{
    if (index < 0 || index >= m_recentFiles.GetCount())
        return false;
    const CString path = m_recentFiles[index];
    std::error_code error;
    if (!std::filesystem::exists(CFile::ToSystemPath(path), error))
    {
        m_recentFiles.Remove(index);
        m_recentFiles.WriteList(*this);
        if (m_pMainFrame != nullptr)
            m_pMainFrame->UpdateRecentFileMenu();
        AfxMessageBox("Cannot open the file " + path + ": it no longer exists.",
                      MB_ICONEXCLAMATION);
        return false;
    }
    return OpenDocumentFile(path);
}

void CCorvaneApp::OnMainFrameClosed()
{
    // Nothing may open a dialog over the window that is gone.
    UninstallInstrumentDialogs();
    m_pMainFrame = nullptr;
}

// ---- IDocumentHost

void CCorvaneApp::SetQuillonPort(const CString& portName)
{
    m_QuillonLink.SetPortName(portName);
}

void CCorvaneApp::SetHydroGaugePort(const CString& portName)
{
    m_HydroPressureGauge.SetPort(portName);
}

void CCorvaneApp::SetHydroScalePort(int scale, const CString& portName)
{
    if (scale >= 0 && scale < GetHydroScaleCount())
        m_hydroScales[static_cast<size_t>(scale)]->SetPort(portName);
}

IInspectionInfoDatabase* CCorvaneApp::GetInspectionInfoDatabase()
{
    return &m_pDatabase->GetInspectionInfoDatabase();
}

IDocumentDatabase& CCorvaneApp::GetDatabase()
{
    return m_pDatabase->GetDocumentDatabase();
}

bool CCorvaneApp::IsDatabaseOpen()
{
    return m_pDatabase && m_pDatabase->IsOpen();
}

std::unique_ptr<ICorvaneUnitLink> CCorvaneApp::CreateUnitLink()
{
    return std::make_unique<CCorvaneLink>();
}

void CCorvaneApp::InitialUpdateFrame(CCorvaneDoc& document)
{
    if (m_pMainFrame == nullptr)
        return;
    // The panes show the opened inspection, the tabs its display.
    document.UpdateAllViews(nullptr);
    m_pMainFrame->RefreshDisplay();
}
