#pragma once
// The program's one top-level window: the toolbar, the status bar with the
// live date and time, the three splitters holding the display tabs and the
// three panes, the menu bar and accelerators built from the command tables
// of corvane/resources, and the handlers of almost every command. Each
// command's "enabled when" rule is evaluated in idle time (wx update-UI
// events) and again when the command runs, so an accelerator never runs a
// command its menu item shows greyed.
//
// The inspection commands (recording, analysis, pass and fail, saving and
// opening) are in InspectionCommands.cpp.

#include "base/String.h"
#include "program/ProgramDatabase.h"
#include "resources/CommandTables.h"

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CCorvaneApp;
class CCorvaneDoc;
class CCorvaneView;
class CInspectionPrintJob;
class CPrintInfo;
class CPrinterSettings;
class wxMenu;
class wxSizeEvent;
class wxMouseEvent;
class wxSplitterEvent;
class wxSplitterWindow;
class wxUpdateUIEvent;

class CMainFrame : public wxFrame
{
public:
    static constexpr int kInfoPaneWidth = 250;
    static constexpr int kInfoPaneMinWidth = 50;
    // The narrowest the display, the panes under it and the comment pane
    // may be made.
    static constexpr int kDisplayMinWidth = 100;
    // Where the width the user gave the info pane is kept between starts.
    static constexpr const char* kLayoutSection = "Settings";
    static constexpr const char* kInfoPaneWidthEntry = "InspectionInfoPaneWidth";
    static constexpr double kUpperRowShare = 0.85;
    static constexpr int kClockTimerMs = 1000;
    static constexpr double kZoomStep = 0.2;
    static constexpr double kBaselineStep = 10.0;

    // Closing with a backup reminder due asks this.
    static constexpr const char* kBackupReminderQuestion =
        "Would you like to backup your data now?\n\nIf you do not want to be reminded to backup "
        "your data you can turn off this notification by selecting Database->Settings from the "
        "main menu and un-checking 'Enable reminders to backup all data' option.";

    CMainFrame(CCorvaneApp& app, CCorvaneDoc& document);
    ~CMainFrame() override;
    // Shown at once: waiting for the window manager's frame sizes first
    // (the toolkit's default) lays out the menu bar and toolbar in a window
    // of a few pixels and fills the log with toolkit warnings at every
    // start; the frame is maximised, so the frame sizes change nothing.
    bool Show(bool show = true) override;

    // ---- Operations the application and the automation object call
    void EnableSystemClose(int enable);
    int IsSystemCloseEnabled() const { return m_nCloseEnabled; }
    // The Hydro popup, inserted once before Help.
    void InsertMenuFromResource();
    bool IsHydroMenuShown() const { return m_nHydroMenuInserted != 0; }
    // The protected menus: inserted before Help when the stored code opens
    // them, or (not `silent`) when the access code is typed; once inserted
    // they stay. Their commands run only while their menu is there.
    void ShowAdvancedMenu(bool silent);
    void ShowServiceMenu(bool silent);
    bool IsAdvancedMenuShown() const { return m_nAdvancedMenuInserted != 0; }
    bool IsServiceMenuShown() const { return m_nServiceMenuInserted != 0; }
    static constexpr const char* kSerialNumberNotReadMessage =
        "Error reading the unit serial number.";
    // Where "Capture In Metafile" writes: "CorvaneGraph.png" in the data
    // folder.
    CString GetCapturePath() const;
    static constexpr const char* kWrongAccessCodeMessage =
        "The password is not correct. Please try again. The password is case sensitive.";
    // The column sizes for the window's size once it is shown.
    void SetInitialPaneSizes();
    void StoreInfoPaneWidth();
    int GetWantedInfoPaneWidth() const { return m_nInfoPaneWidth; }
    // The display tabs follow the document's display type and the display
    // is redrawn.
    void RefreshDisplay();
    void UpdateRecentFileMenu();
    // "<document title> - Corvane".
    void UpdateTitle();
    void OnStartRecording();
    // Why Start Recording would refuse a header with these values (its
    // first failing check: the message and the pane's field to focus, 0 for
    // none), the unit's calibration included; nothing when it would start.
    struct RecordingRefusal
    {
        const char* message;
        int control;
        // The unit is not calibrated (every other check is the header's).
        bool uncalibrated = false;
    };
    std::optional<RecordingRefusal> CheckRecordingHeader(const CString& customer,
                                                         const CString& serial,
                                                         const CString& manufacturer,
                                                         const CString& specification);
    // Calibration Wizard (F4): the wizard runs with the application as its
    // host; a finished wizard leaves the unit calibrated, so that Start
    // Recording accepts.
    void OnCalibrationWizard();
    // The full path the current inspection is saved under: the file-naming
    // rule's name in the data folder, with a counter ("-2") when a file or
    // another stored inspection has that name already.
    CString BuildFileName();
    // Saving a file over another stored inspection's recording asks this
    // (Yes replaces), with the file's path and the inspections it holds.
    static constexpr const char* kReplaceOtherInspectionQuestion =
        "The file '%s' holds the recording of another stored inspection:\n%s\nReplacing the "
        "file loses that recording, and the stored inspection would open this one instead. Do "
        "you want to replace the file?";
    // The display zoom Stop Recording sets: the whole quotient 511 /
    // baseline (200 gives 2), 1 for a baseline below 1.
    static double ZoomForBaseline(int baseline);

    // ---- Commands
    // The command's "enabled when" rule.
    bool IsCommandEnabled(int id);
    // The command's check mark, when it has one.
    std::optional<bool> IsCommandChecked(int id);
    // Runs the command as its menu item or key would; false when it is
    // greyed or unknown.
    bool RunCommand(int id);
    // Asks to save a modified inspection: Yes saves (false when the save
    // fails), also while a hydro intake is held, No goes on, Cancel gives
    // false. The hydro station asks it too before it puts another
    // inspection into the document.
    bool SaveModifiedDocument();

    CCorvaneView* GetMainView() const { return m_pMainView; }
    wxWindow* GetInspectionInfoPane() const { return m_pInfoPane; }
    wxWindow* GetCommentPane() const { return m_pCommentPane; }
    wxWindow* GetInstrumentInfoPane() const { return m_pInstrumentPane; }
    wxSplitterWindow* GetMainSplitter() const { return m_pMainSplitter; }
    wxSplitterWindow* GetLeftSplitter() const { return m_pLeftSplitter; }
    wxSplitterWindow* GetBottomSplitter() const { return m_pBottomSplitter; }

    // How the frame asks the user; tests replace them. The save path: the
    // default path in, the chosen path out (empty for Cancel). The
    // inspection status: 0, 1 or 2, or -1 for Cancel.
    std::function<CString(const CString& defaultPath)> m_askSavePath;
    std::function<int()> m_askInspectionStatus;
    // The inspection record to open from the database (0 for Cancel), and
    // the confirmation after a save to the database.
    std::function<int()> m_askInspectionRecord;
    // The earlier inspections of a serial number at Start Recording (the
    // inspection list in its serial mode by default).
    std::function<void(const CString& serialNumber)> m_showPreviousInspections;
    std::function<void()> m_showSavedConfirmation;
    // The file the sweep data are exported to (empty for Cancel), offered
    // as `defaultPath` in the data folder; tests replace it.
    std::function<CString(const CString& defaultPath)> m_askExportPath;
    static constexpr const char* kSweepExportName = "Calibration Sweep.csv";
    static constexpr const char* kSweepExportedMessage =
        "The calibration sweep has been exported to ";
    // Tests replace the file dialogs of the hydro simulation (open) and the
    // hydro data dump (save); an empty text is Cancel.
    std::function<CString(bool save)> m_askHydroDataPath;
    // Told of every command that runs (tests watch what a key did).
    std::function<void(int id)> m_commandRun;

    // ---- Printing (PrintCommands.cpp)
    // Prints the inspection: with the print dialog, or without it to the
    // default printer (the automatic printing after the first save). False
    // when nothing was printed.
    bool FilePrint(bool showPrintDialog);
    // The printer and settings jobs start from (Print Setup changes them).
    static CPrinterSettings& GetPrinterSettings();
    // The print dialog; tests replace it. False cancels the job.
    std::function<bool(CPrintInfo&)> m_askPrint;
    // The preview window while one is open.
    wxFrame* GetPrintPreviewFrame() const;

    // ---- The desktop's programs (DesktopCommands.cpp)
    // "Sen&d..." can run: the desktop has its mail program (xdg-email).
    bool CanSendMail() const;
    static constexpr const char* kMailCopyFailedMessage =
        "The inspection could not be copied for the mail: the temporary folder is not writable.";
    // The mail program's and the web viewer's failures; each names the file
    // or the address, so the user can go on by hand.
    static constexpr const char* kMailNotStartedMessage =
        "The mail program could not be started (xdg-email).";
    static constexpr const char* kMailFailedMessage =
        "The mail program did not open a message with the inspection (xdg-email: %s).";
    static constexpr const char* kMailFileHint =
        "The inspection file is %s; please attach it to a message yourself.";
    static constexpr const char* kWebNotStartedMessage =
        "The web page could not be opened: there is no program to open it (xdg-open).";
    static constexpr const char* kWebFailedMessage =
        "The web page could not be opened (xdg-open: %s).";
    static constexpr const char* kWebAddressHint = "Its address is %s.";

    static constexpr const char* kRestartForDatabaseMessage =
        "Corvane needs to exit for database changes to take effect.";
    static constexpr const char* kCloseEndsHydroIntakeQuestion =
        "The hydro data entry is waiting for the eddy-current inspection of cylinder '%s', "
        "which has not been stored yet. Closing Corvane ends the data entry: the cylinder has to "
        "be entered again.\n\nClose Corvane now?";
    static constexpr const char* kRestoreEndsHydroIntakeQuestion =
        "The hydro data entry is waiting for the eddy-current inspection of cylinder '%s', "
        "which has not been stored yet. Corvane ends after a restore, which ends the data entry: "
        "the cylinder has to be entered again.\n\nRestore the data now?";
    // Before another database is opened, the window closes or a restore
    // ends the program: a hydro intake held for "Inspect with Corvane" ends,
    // after `question` (with the cylinder's serial number) is answered Yes;
    // false when the user keeps it (and the database, the window or the
    // data as they are).
    bool ConfirmHydroIntakeEnds(const char* question);
    static constexpr const char* kSettingsNotSavedMessage =
        "These settings could not be saved and will be lost when the program ends: ";

    // Status bar panes.
    static constexpr int kStatusMessagePane = 0;
    static constexpr int kStatusDatePane = 4;
    static constexpr int kStatusTimePane = 5;
    // Sets the date and time panes to the current time (the clock does it
    // every second).
    void UpdateClock();
    // The status line says while a recording holds signal filled in for
    // what the line lost (and after, until the next inspection).
    void ShowFilledSignalStatus();

private:
    using Handler = void (CMainFrame::*)();

    void CreateMenus();
    void AppendMenuEntries(wxMenu* menu, std::span<const CommandTables::MenuEntry> entries,
                           size_t& index);
    void CreateToolbarAndStatusBar();
    void CreateClientWindows();
    void InstallHandlers();

    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    // The start's sizes of the panes for the window's present size.
    void LayOutInitialPanes();
    void OnFrameSize(wxSizeEvent& event);
    void OnSplitterResize(wxSplitterEvent& event, wxSplitterWindow* splitter, std::size_t index);
    void OnSashDragged(wxSplitterWindow* splitter, std::size_t index);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnClockTimer(wxTimerEvent& event);
    // Home and End outside a text field also run the Service commands of
    // the views' keys, but only while the Service menu is there.
    void OnCharHook(wxKeyEvent& event);

    bool IsAcquiring() const;

    // ---- Settings (SettingsCommands.cpp)
    void OnPreferences();
    // Every preference setting, in its fixed order; a write the store
    // refuses is reported.
    void WritePreferences();
    void OnDatabaseSettings();
    // A changed setting that needs a new start: the user is told, and the
    // window asked to close; the database closes only once it has.
    void ExitForDatabaseChange();
    // The labels of F8 and Alt+F8 as Store Files To Database has them.
    void LabelSaveCommands();
    void OnShopInformation();

    // ---- Advanced and Service menus (ServiceCommands.cpp)
    bool ShowProtectedMenu(bool silent, int& inserted,
                           std::span<const CommandTables::MenuEntry> menu, bool advanced);
    static bool IsAdvancedCommand(int id);
    static bool IsServiceCommand(int id);
    // The acquisition stopped and the link idle before a unit command; null
    // when the document's link is no Corvane link.
    class CCorvaneLink* IdleUnitLink(int settleMs);
    void OnShowAdvancedMenu() { ShowAdvancedMenu(false); }
    void OnShowServiceMenu() { ShowServiceMenu(false); }
    void OnUpdateCorvaneFirmware();
    void OnUpdateQuillonFirmware();
    void OnGetUnitOnTime();
    void OnGetFlashCycles();
    void OnGetUnitSerialNumber();
    void OnFrequencySweepTest();
    void OnScanFrequency();
    void OnSetFrequency();
    void OnFullAutocalibrate();
    void OnStartAcqThread();
    void OnMeasurePitDepth();
    void OnTestQuillonVideo();
    void OnCorrosionGaugeTest();
    void OnExportCalibrationSweep();
    void OnTerminal();
    void OnStartAccelerometerAcq();
    void OnClearAccelerometerAcq();
    void OnStopAccelerometerAcq();
    void OnCaptureInMetafile();
    void OnGetCalibrationDate();
    void OnTestScale();
    void OnTestProbeAccelerometer();
    void OnPrintCalibrationCertificate();
    void OnSearchShipments() {}
    void OnShipmentEntry();

    // ---- Records administration (RecordsCommands.cpp)
    void OnInspectors();
    void OnCustomers();
    void OnSelectionValues();
    void OnProgramSerialNumber();
    void OnProgramFlashCycles();
    void OnProgramCalibrationDate();

    // ---- Printing (PrintCommands.cpp)
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // The label printer of the calibration and hydro labels.
    void OnFileLabelPrinter();
    // The name an inspection prints under: "Save as PDF" names its file so.
    static CString InspectionPrintName(const CCorvaneDoc& document);
    // Tells the user (and the print log) where the file printer put a job.
    void TellWhereSaved(const CString& what, const std::vector<CString>& files);
    // The inspection's print job; none while the display is the placeholder
    // of a graph view that could not be made, and the user is told so.
    CInspectionPrintJob* PrintJob();

    // ---- Backup and restore, handled by the application
    void OnBackupAllData();
    void OnRestoreAllData();
    // Closing with a backup reminder due offers a backup.
    void OfferBackupOnClose();

    // ---- The desktop's programs (DesktopCommands.cpp)
    // The file a mail attaches: the inspection's own file when it is saved
    // as shown, else a copy in a private temporary folder; empty when none
    // could be written (the failure is shown).
    CString MailAttachment();
    void OnFileSendMail();
    void OnHelpTopics();

    // ---- Frame commands (MainFrame.cpp)
    void OnFileNew();
    void OnFileOpen();
    void OnFileInformation();
    void OnAppExit();
    void OnAppAbout();
    void OnSupportWebsite();
    void OnDownloadUpdates();
    // Shows the page in the desktop's viewer, or says why it could not.
    void OpenWebPage(const char* url);
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnViewToolbar();
    void OnViewStatusBar();
    void SetDisplayType(int displayType);
    void OnNextView();
    void OnOverlayThreads() { SetDisplayType(1); }
    void OnIndividualThreads() { SetDisplayType(2); }
    void OnLinearGraph() { SetDisplayType(3); }
    void OnLinearSingleRow() { SetDisplayType(5); }
    void On3DSpiral() { SetDisplayType(4); }
    void OnImages() { SetDisplayType(6); }
    void OnHydroView() { SetDisplayType(7); }

    // ---- Hydro menu (HydroCommands.cpp)
    // Asks for the hydro operator and supervisor; false on Cancel.
    bool AskHydroOperatorAndSupervisor(class CSelectInspectorDlg& dialog);
    void OnHydroTesting();
    // The three data-entry commands share one dialog while it is kept for
    // "Inspect with Corvane".
    void OnHydroDataEntryOnly() { RunHydroDataEntry(0); }
    void OnHydroDataEntryAndVisual() { RunHydroDataEntry(1); }
    void OnHydroVisualInspectionOnly() { RunHydroDataEntry(2); }
    void RunHydroDataEntry(int mode);
    // Shows the held intake dialog, with its reopened flag when it comes
    // back to a cylinder; it stays held only when it ends with "Inspect
    // with Corvane".
    void ShowHydroDataEntry(bool reopened);
    void OnEnableHydroSimulation();
    void OnDumpHydroData();
    void OnHydroCalibrationDataEntry();
    void OnHydroSpecifications();
    void OnCalibrationSweep() { SetDisplayType(100); }
    void OnAccelerometerCalibration() { SetDisplayType(110); }
    void OnCalibrationData();
    void OnInspectionData();
    void OnZoomIn();
    void OnZoomOut();
    void OnBaselineMore();
    void OnBaselineLess();
    void Redisplay();

    // ---- Inspection commands (InspectionCommands.cpp)
    void OnStopRecording();
    void OnAnalyze();
    void OnFindIndications();
    void OnFillOutInspectionForm();
    void OnPass();
    void OnFail();
    void SetResult(int result);
    // Every road to a pass (F10, the save's status question) comes here:
    // a recording that does not show the cylinder sound is passed only by
    // the operator's answer, and the comments say on what.
    bool ConfirmPass();
    // Takes the notes of a pass out of the comments (another result).
    void RemovePassNotes();
    // The save's status question when the inspection has no result: false
    // when the save ends there. The answer becomes the result at once, and
    // the pane shows it, even when the save is cancelled after.
    bool AskStatusBeforeSaving();
    void OnFileSave();
    // Save of an inspection that has no file but is no new one (one opened
    // from the database): into a file chosen in the save window.
    bool SaveWithoutFile();
    void OnFileSaveAs();
    void OnFileSaveToDatabase();
    // Save As and Save To Database: `asFile` chooses the store, and Save As
    // (`saveAsCommand`) hands the inspection back to a held hydro intake.
    void SaveInspection(bool asFile, bool saveAsCommand);
    bool SaveToFile();
    // Whether `path` may not be proposed for this inspection: a file is
    // there, or another stored inspection names it (this inspection's own
    // file is free).
    bool IsFileNameTaken(const CString& path);
    // The stored inspections other than this one whose data file is `path`
    // (none when the database cannot tell).
    std::vector<CProgramDatabase::InspectionOfFile> OtherInspectionsOfFile(const CString& path);
    // Before a save over the existing file `path`: true when no other stored
    // inspection holds it, or the user chose to replace it all the same.
    bool ConfirmReplacingOtherInspections(const CString& path);
    bool SaveToDatabase();
    void OnOpenFromDatabase();
    void OnDatabaseSearch();
    void OnTestReport();
    // Opens an inspection chosen in the inspection list: after the query
    // window (search), or from the hydro test report.
    void OpenFromDatabase(bool search, bool hydroReport);
    void FocusInfoField(int controlId);
    // The inspection list of the cylinder's earlier inspections.
    void ShowPreviousInspections(const CString& serial);
    void WithCommentsInDocument(const std::function<void()>& work);

    CCorvaneApp& m_app;
    CCorvaneDoc& m_document;
    CString m_strFilledSignalStatus;
    std::map<int, Handler> m_handlers;

    wxSplitterWindow* m_pMainSplitter = nullptr;
    wxSplitterWindow* m_pLeftSplitter = nullptr;
    wxSplitterWindow* m_pBottomSplitter = nullptr;
    // The width the info pane is given at the start (stored at the close);
    // the user's drag of its divider changes it.
    int m_nInfoPaneWidth = kInfoPaneWidth;
    // The size each splitter's first pane was given (main, left column,
    // bottom row), which it keeps through every size of the window: the
    // last pane takes the difference.
    std::array<int, 3> m_firstPaneSizes{};
    // The window's size when the start laid out its panes, until the
    // window has left the maximised size the window manager answered with;
    // whether that answer has come; the client size the panes were last
    // laid out for.
    std::optional<wxSize> m_startPlacement;
    bool m_bStartPlacementAnswered = false;
    wxSize m_laidOutClientSize;
    CCorvaneView* m_pMainView = nullptr;
    wxWindow* m_pInfoPane = nullptr;
    wxWindow* m_pCommentPane = nullptr;
    wxWindow* m_pInstrumentPane = nullptr;
    wxMenu* m_pFileMenu = nullptr;
    // Where the recent files go in the File menu, and how many are there.
    size_t m_nRecentFilePosition = 0;
    int m_nRecentFileItems = 0;

    int m_nAdvancedMenuInserted = 0;
    int m_nServiceMenuInserted = 0;
    int m_nHydroMenuInserted = 0;
    // The data-entry dialog kept across "Inspect with Corvane".
    std::unique_ptr<class CHydroAcqDataEntryDlg> m_pHydroDataEntryDlg;
    int m_nCloseEnabled = 1;
    wxTimer m_clockTimer;
    // The inspection's print job; the preview shares it while it is open.
    std::shared_ptr<CInspectionPrintJob> m_pPrintJob;
    wxWeakRef<wxFrame> m_pPreviewFrame;
};
