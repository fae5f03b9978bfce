#pragma once
// The program's one application object: start-up and shut-down, the
// settings of the sections "Database" and "Shop Information", the one
// inspection document with its main frame, the recent-file list, the
// devices the application owns (the Quillon unit, the hydro pressure gauge
// and scales), the calibration data set of the last calibration, the print
// log, and the services the rest of the program calls. It is the host of
// the inspection document (IDocumentHost).
//
// wx's own application object (CorvaneMain.cpp, or a test's) runs the event
// loop; this object is created inside it, so tests start the real program
// with InitInstance and end it with ExitInstance.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "base/StringArray.h"
#include "database/core/ConnectionType.h"
#include "document/ApplicationPreferences.h"
#include "document/IDocumentHost.h"
#include "hydro/records/HydroSimulation.h"
#include "hydro/sequence/IHydroTestInputs.h"
#include "inspectionlist/InspectionList.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "instruments/HydroPressureGauge.h"
#include "instruments/HydroScale.h"
#include "instruments/QuillonLink.h"
#include "program/CalibrationSet.h"
#include "program/panes/IInspectionInfoDatabase.h"
#include "program/rules/CommandLineInfo.h"
#include "program/rules/RecentFileList.h"
#include "registry/WinApp.h"
#include "ui/TypedTextGuard.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::records
{
struct BackupJob;
}

class CCorvaneAutomationServer;
class CCorvaneDoc;
class CCorvaneInterface;
class CMainFrame;
class CProgramDatabase;

class CCorvaneApp : public CWinApp, public IDocumentHost
{
public:
    static constexpr int kRecentFileCount = 16;
    static constexpr int kMaxHydroScales = 4;

    static constexpr const char* kDatabaseSection = "Database";
    static constexpr const char* kShopSection = "Shop Information";
    static constexpr const char* kNotSet = "NOT SET";
    static constexpr const char* kStartedLogLine = "\nCorvane application started.";
    static constexpr const char* kShutdownLogLine = "Corvane application shutdown.";
    static constexpr const char* kPrintLogName = "Data/PrintLog.txt";
    static constexpr const char* kApplicationPathMessage = "Error getting the application path.";
    // The help, when one is installed: in the writable folder or in the
    // share folder (the program ships none).
    static constexpr const char* kHelpFileName = "help/index.html";

    CCorvaneApp();
    ~CCorvaneApp() override;

    // The start-up sequence; `arguments` are the command line without the
    // program's name. False: the program ends (nothing is shown).
    bool InitInstance(const std::vector<CString>& arguments);
    // Shut-down after the main window closed.
    int ExitInstance() override;

    // The last resort for an exception that no command caught, called by
    // wx's application object inside its handler: the error is shown and
    // the program goes on (true), so an inspection that is not saved yet is
    // never lost with the program.
    static bool OnExceptionInMainLoop();
    // An exception that ended the program outside the event loop: it is
    // shown before the program ends.
    static void OnUnhandledException();
    static constexpr const char* kUnexpectedErrorMessage =
        "An unexpected error occurred. The program goes on; please save the inspection and check "
        "the result.";
    static constexpr const char* kFatalErrorMessage =
        "An unexpected error occurred and the program has to end.";

    // ---- Services
    CCorvaneDoc* GetDocument() { return m_pDocument.get(); }
    CMainFrame* GetMainFrame() { return m_pMainFrame; }
    CString GetApplicationPath() const { return m_strApplicationPath; }
    CString GetVersionString();
    bool EnumerateComPorts(CStringArray& ports);
    // A line "<date and time>: <message>" in the print log, when print
    // logging is on.
    void LogPrint(const CString& message);
    // The same line on the standard error, and in the print log when print
    // logging is on: a label that failed is on record either way.
    void LogPrintAndReport(const CString& message);
    static bool IsScubaScbaOrOxygenType(const CString& cylinderType);
    // "3000 psi" gives 3000 and "PSI"; false when no unit word is in it.
    static bool ParsePressureText(const CString& text, int& value, CString& unit);

    // ==== Services of the forms, the hydro station and the Service menu
    // (CorvaneAppServices.cpp) ====
    static constexpr int ID_TEST_MODE_NORMAL = 32907;
    static constexpr int ID_TEST_MODE_PROBES = 32908;
    static constexpr int ID_TEST_MODE_MAIN_UNITS = 32909;
    static constexpr int ID_TEST_MODE_CAL_STANDARDS = 32931;
    static constexpr int ID_ENABLE_PRINT_LOGGING = 32993;
    static constexpr const char* kHydroReportName = "Hydro Test Report.crr";
    static constexpr const char* kDefaultHydroReportName = "DefaultHR.crr";
    // A station of several jackets or workstations keeps its cylinders in
    // the database; the hydro results go there whatever the option says,
    // but an inspection saved from the main window would go to a file.
    static constexpr const char* kHydroNeedsStoredFilesMessage =
        "The hydro station is set up for several test jackets. Its hydro results are stored in "
        "the database either way, but with \"Store inspection results in database\" off, an "
        "inspection saved in the main window (F8) goes to a file on this computer, where the "
        "station's other workstations do not find it. Please turn the option on in Database > "
        "Settings.";

    // The hydro test pressure, in `wantedUnit`, of a cylinder with the
    // service pressure `servicePressure` in `givenUnit`: by the ratio the
    // database holds for `specification`, else by the preference
    // "HydroRegulationsCountry" and the manufacture date. A whole number.
    double ConvertPressureUnits(int servicePressure, const CString& givenUnit,
                                const CString& wantedUnit, const COleDateTime& manufactureDate,
                                const CString& specification);
    // Makes sure the hydro test report layout exists in the application
    // folder, copied from the shipped default without ever overwriting.
    // False, with a message, when it cannot be opened or could not be made.
    bool EnsureHydroReportFile();
    // "PSI", "BAR", "KPA" with the unit codes 0-2 as item data, the one of
    // `unitCode` selected; returns the number of entries. Any wx list.
    static int FillThreeItemCombo(class wxItemContainer* combo, int unitCode);
    // The selection values of `valueType` from the database into any wx
    // list (emptied first with `reset`), `current` selected and added when
    // missing; nothing while the database is closed.
    void FillSelectionCombo(class wxItemContainer* combo, int valueType, const CString& current,
                            bool reset);

    // Service menu: the testing modes (32907 Normal, 32908 Test Probes, 32909
    // Test Main Units, 32931 Test Calibration Standards) and "Enable Print
    // Logging" (32993), with their check marks.
    void OnTestingMode(int id);
    bool IsTestingModeChecked(int id) const;
    void OnEnablePrintLogging();
    bool IsPrintLoggingChecked() const;
    // The five commands above by id: false for any other id (not handled,
    // never checked).
    static bool IsServiceCheckCommand(int id);
    bool OnServiceCommand(int id);
    bool IsServiceCommandChecked(int id) const;

    // Start-up: a hydro station with several jackets keeps its files in the
    // database; warns when that setting is off. Silent while the program
    // runs hidden for an automation client.
    void WarnIfHydroNeedsStoredFiles();
    // ==== End of the services block ====

    // ==== Automation and the calibration label (CorvaneAppAutomation.cpp) ====
    static constexpr const char* kAutomationProgID = "Corvane.CorvaneInterface";
    static constexpr const char* kCalibrationLabelName = "CalibrationLabel.lbl";
    static constexpr const char* kCalibrationLabelWhat = "calibration label";
    // The ProgID, class and application keys of the automation object below
    // HKEY_CLASSES_ROOT, naming this executable as the server ("/Regserver",
    // and every plain start); "/Unregserver" removes them.
    static bool RegisterAutomationServer();
    static bool UnregisterAutomationServer();
    // Serves the automation object ("/Automation"): on `socketPath`, or on
    // a new socket whose address is printed.
    bool StartAutomationServer(const CString& socketPath);
    void StopAutomationServer();
    // Event 1 after a save that happened, event 2 when the program closes.
    // The saved path in the event is the document's file, or empty when the
    // inspection went to the database.
    void FireInspectionSaved(bool savedToFile = true);
    void FireClosing();
    // The calibration label of `document` through the label server; a label
    // that was not printed is told (message and log) and, for want of a
    // label printer, printed again once one is chosen. False when not
    // printed.
    bool PrintCalibrationLabel(CCorvaneDoc& document);
    // "Print Calibration Certificate": the active document's label, dated
    // now; a label that was not printed is reported.
    void OnPrintCalibrationCertificate();
    // Set while an automation object lives (it sets and clears it).
    CCorvaneInterface* m_pAutomationObject = nullptr;
    // ==== End of the automation block ====

    // ==== Backup and restore (CorvaneAppBackup.cpp) ====
    static constexpr const char* kBackupFilter =
        "Corvane Backup (*.crbak)|*.crbak|All Files (*.*)|*.*";
    static constexpr const char* kBackupExtension = "crbak";
    static constexpr const char* kDataSourceBackupMessage =
        "The database backup feature only works for a local database stored in Corvane folder. "
        "Corvane software is currently configured to connect to a database through ODBC data "
        "source. It is likely that the database is stored on a remote server and cannot be "
        "backed up using this function. Please consult the user manual for information on how "
        "to backup data in this situation.";
    static constexpr const char* kRestoreQuestion =
        "The restore function will OVERWRITE your current database and data files. Please be "
        "absolutely sure that you want to restore data from a backup, erasing all current data. "
        "Do you want to continue and restore data?";
    static constexpr const char* kExitAfterRestoreMessage =
        "Corvane needs to exit for database changes to take effect.";
    // After a restore that kept the database: only the settings changed.
    static constexpr const char* kExitAfterSettingsRestoreMessage =
        "Corvane needs to exit for the restored settings to take effect.";
    // The folder the backup and restore dialogs start in: the user's
    // documents folder, never the data folder or one below it (a backup
    // there would be backed up with the data).
    static CString ProposedBackupFolder(const CString& dataFolder);
    // "Backup All Data": true when the archive was written completely (the
    // next reminder has then moved on).
    bool OnBackupAllData();
    // "Restore All Data": after a restore that finished, the program ends so
    // that the restored settings and database take effect.
    void OnRestoreAllData();
    // The settings below `keyPath` (the program key, with its trailing
    // backslash) as registry-editor text, which a backup carries; always
    // true.
    static bool WriteRegistryBackup(const CString& keyPath, CString& output);
    // A backup's settings file read back into the settings: false, with the
    // file's fault shown, when it cannot be read whole.
    static bool RestoreRegistryFile(const CString& path);
    // Whether closing the main window should offer a backup now.
    bool IsBackupReminderDue() const;
    // The next reminder becomes today plus the reminder frequency, stored.
    void StoreNextBackupReminder();
    // Tests replace how the program asks for the archive to write or to
    // read (the file dialogs, starting in `folder`); an empty text is Cancel.
    std::function<CString(const CString& folder)> m_askBackupPath;
    std::function<CString(const CString& folder)> m_askRestorePath;
    // Tests may change the work a backup or a restore is given.
    std::function<void(corvane::records::BackupJob& job)> m_adjustBackupJob;
    // ==== End of the backup block ====

    // ---- Documents
    void OnFileNew();
    // Asks about the open inspection's unsaved changes as the main window
    // does (Yes saves it, through Save As when it has no file yet); true
    // when the caller may go on.
    bool SaveModifiedDocument();
    // Asks for a file and opens it.
    void OnFileOpen();
    // Opens the file into the document, after the question about unsaved
    // changes; on failure (its message has been shown) the document holds
    // a new inspection.
    bool OpenDocumentFile(const CString& path);
    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    // Opens entry `index` of the recent-file list; a file that is gone is
    // taken off the list.
    bool OpenRecentFile(int index);
    // The main frame closed: the document goes with it.
    void OnMainFrameClosed();

    // ---- IDocumentHost
    CApplicationPreferences& GetPreferences() override { return m_preferences; }
    int GetVersionNumber() override;
    bool IsAutomationStarted() const override { return m_bAutomationStarted; }
    int GetHydroScaleCount() const override { return static_cast<int>(m_hydroScales.size()); }
    // Keeps the station's number of jackets ("Settings" / "HydroScaleCount",
    // 1 to 4) and makes its scales afresh, without ports: the caller gives
    // each its port.
    void SetHydroScaleCount(int count);
    void SetQuillonPort(const CString& portName) override;
    void SetHydroGaugePort(const CString& portName) override;
    void SetHydroScalePort(int scale, const CString& portName) override;
    IDocumentDatabase& GetDatabase() override;
    std::unique_ptr<ICorvaneUnitLink> CreateUnitLink() override;
    void InitialUpdateFrame(CCorvaneDoc& document) override;

    // The scales of the station's jackets, in jacket order.
    std::vector<CHydroScale*> GetHydroScales() const;
    // Where the next hydro test reads from: the loaded simulation rows while
    // hydro simulation is on, else the gauge and the scales.
    std::unique_ptr<IHydroTestInputs> CreateHydroTestInputs();
    bool IsDatabaseOpen();
    // Opens the database of the connection type (0 the embedded file, 1
    // the data source `dsn`) in place of the open one, as a start with that
    // database opens it (the caller then applies the chosen settings with
    // UseDatabaseSettings); nothing of the old database stays in use here (the last calibration's
    // row, the inspection list's filter). When it does not open, the previous database is opened
    // again and the result is false (the reason has been shown).
    bool ReopenDatabase(int connectionType, const CString& dsn);
    // The rules a start applies to the "Database" settings it read, applied
    // to those held now: a data source has no backup reminders (a backup
    // copies the local database file), and a time-out outside its range is
    // the default one, which the connection takes. Start-up and Database
    // Settings both run it, so that a changed setting ends as a start with
    // it would.
    void UseDatabaseSettings();
    // What the inspection list works on: the database, the query kept for
    // the whole run, the settings and the list's preferences.
    InspectionListContext GetInspectionListContext();
    CProgramDatabase& GetProgramDatabase() { return *m_pDatabase; }
    // What the inspection-info pane looks up in the database (it answers
    // with empty lists while the database is closed).
    IInspectionInfoDatabase* GetInspectionInfoDatabase();

    // ---- Settings and state
    // 0 Normal, 1 Test Probes, 2 Test Main Units, 3 Test Calibration Standards.
    int m_nTestingMode = 0;
    bool m_bAutomationStarted = false;
    int m_nVersionNumber = 0;
    int m_nConnectionType = ConnectionType::kAccessFile;
    CString m_strDSN;
    int m_nStoreFilesToDatabase = 0;
    int m_nShowPreviousInspections = 1;
    int m_nEnableBackupReminders = 1;
    int m_nBackupReminderFrequency = 30;
    // Seconds a database step may take ("Database", "Timeout").
    int m_nDatabaseTimeout = 10;
    COleDateTime m_NextBackupReminder;
    int m_nShopID = 0;
    // The filter of the inspection list and the hydro test report, kept
    // across lists and report files for the whole run.
    CInspectionRecordQuery m_InspectionQuery;

    // The last completed calibration; each new recording copies it into the
    // document.
    CCalibrationSet m_CalibrationSet;
    // The database row of the last calibration (0: none yet).
    int m_nCalibrationRecordID = 0;

    CQuillonLink m_QuillonLink;
    CHydroPressureGauge m_HydroPressureGauge;
    // Simulated hydro instrument input, switched by "Enable Hydro
    // Simulation".
    CHydroSimulation m_HydroSimulation;

    // Tests replace how the program asks for a file to open; the default
    // shows the file dialog, starting in `folder` (the data folder). Returns
    // an empty text for Cancel.
    std::function<CString(const CString& folder)> m_askOpenPath;

private:
    void LogPrintLine(const CString& message);
    void ReadDatabaseSettings();
    void ReadBackupReminder();
    COleDateTime BackupReminderFromToday() const;
    corvane::records::BackupJob MakeBackupJob(const CString& archivePath);
    // The folder of the data files (the setting, or the default when it is
    // not set).
    CString GetDataFolder() const;
    // Shows why `action` is refused in the data folder, when it is; true
    // when the folder may be used.
    bool CheckDataFolderFor(const char* action) const;
    // What a start does with the database: opens the one the settings held
    // now name (every failure has been shown when it returns false; the
    // program then runs without database functions) and stores the shop
    // the open settled on.
    bool OpenDatabase();
    void CreateHydroScales();
    void InstallRecentFileHandler();
    // Deletes the main window of a start that ends before the program runs;
    // returns false, InitInstance's answer then.
    bool EndStartWithoutRunning();
    // "/p" and "/pt": the file opened from the command line is printed
    // without the print window, on the printer the settings hold or on the
    // one named.
    void PrintCommandLineFile();

    // Every text field of the program refuses what its texts cannot hold.
    TypedTextGuard m_typedTextGuard;
    CString m_strApplicationPath;
    CApplicationPreferences m_preferences;
    CCommandLineInfo m_commandLine;
    CRecentFileList m_recentFiles{kRecentFileCount};
    std::vector<std::unique_ptr<CHydroScale>> m_hydroScales;
    std::unique_ptr<CProgramDatabase> m_pDatabase;
    std::unique_ptr<CCorvaneDoc> m_pDocument;
    std::unique_ptr<CCorvaneAutomationServer> m_pAutomationServer;
    // The frame is a top-level wx window: wx deletes it after it closed.
    CMainFrame* m_pMainFrame = nullptr;
    IDocumentHost* m_pPreviousHost = nullptr;
};

// The application object, or null before one exists.
CCorvaneApp* GetCorvaneApp();
