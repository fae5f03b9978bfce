#pragma once
// The inspection document: everything about the cylinder being inspected,
// from File > New or File > Open until the next one: the header typed into
// the inspection-info pane, the shop, the unit and its calibration, the
// recorded and calibration traces, the accelerometer, sweep and calibration
// records, the form record, the hydro samples and the two pit-depth
// measurement lists. It is stored as the ".crv" data file (or the same bytes
// as a database blob), owns the link to the Corvane unit and the acquisition
// thread that fills the traces, and offers the workflow operations of the
// inspection commands, the calibration wizard, the hydro station and the
// automation object.
//
// No window code: the panes it reads and writes are views that implement
// IInspectionInfoPane and ICommentPane; the application object, the database
// and the unit link are reached through IDocumentHost.
//
// The work is split over CorvaneDoc.cpp (the document's life, workflow and
// acquisition), CorvaneDocFile.cpp (the data file) and
// CorvaneDocAnalysis.cpp (the analysis and the information lines).
//
// Threads: everything runs on the user-interface thread except the
// acquisition thread, which reads the unit through the link and writes the
// traces (under their own locks), the zoom and the auto-zoom flag.

#include "base/Document.h"
#include "base/OleDateTime.h"
#include "base/OleDateTimeSpan.h"
#include "base/String.h"
#include "document/ICorvaneUnitLink.h"
#include "document/InspectionHeader.h"
#include "forms/records/PSIFormData.h"
#include "forms/records/QDMeasurementList.h"
#include "hydro/records/HydroAcqSingleData.h"
#include "signal/Accelerometer.h"
#include "signal/AngularTrace.h"
#include "signal/CalibrationResult.h"
#include "signal/FrequencySweepData.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class CView;
class ICommentPane;
class IInspectionInfoPane;

// The cylinder header's fields (customer, serial number, dates, ...) are the
// document's own through CInspectionHeader, so the inspection-info pane's
// header moves into the document as one.
class CCorvaneDoc : public CDocument, public CInspectionHeader
{
    DECLARE_DYNCREATE(CCorvaneDoc)

public:
    // The data file version this program writes.
    static constexpr int kFileVersion = 32;
    // The version written instead when a trace holds stretches filled in
    // for lost signal: it appends their marked block (after row 60).
    // Readers of version 32 read such a file as version 32 and leave it.
    static constexpr int kFilledSignalFileVersion = 33;

    static constexpr int kResultNotDetermined = 0;
    static constexpr int kResultPassed = 1;
    static constexpr int kResultFailed = 2;
    // The failed value of the form's overall outcome fields.
    static constexpr int kFormOutcomeFailed = 2;

    // The probe's name is the string of this number: "Not Selected".
    static constexpr int kProbeNotSelected = 10000;
    static constexpr int kDefaultDisplayType = 3;
    static constexpr int kDefaultCalHalfHeight = 300;
    static constexpr int kDefaultProbeAccelType = 1;
    static constexpr int kDefaultHydroJacketEnableMask = 15;

    static constexpr const char* kUntitledTitle = "Untitled.crv";
    // The title of an inspection opened from its database copy.
    static constexpr const char* kDatabaseTitle = "Database";
    static constexpr const char* kNotEntered = "NOT ENTERED";
    static constexpr const char* kOtherManufacturer = "Other";
    static constexpr const char* kBackupSuffix = ".bak";

    // Shown when the header cannot be taken from the pane as the file is
    // written; the save stops and the old file stays.
    static constexpr const char* kHeaderNotTakenMessage =
        "The inspection was not saved because the inspection information could not be taken "
        "from the inspection information pane. Please correct the highlighted entry and save "
        "again.";
    static constexpr const char* kCalibrationNotValidatedMessage =
        "Could not validate calibration standard, please make sure that this file contains "
        "valid calibration standard data.";

    CCorvaneDoc();
    // Stops the acquisition and empties the document.
    ~CCorvaneDoc() override;
    CCorvaneDoc(const CCorvaneDoc&) = delete;
    CCorvaneDoc& operator=(const CCorvaneDoc&) = delete;

    // ---- The framework's operations

    // The data file: SerializeData with the header taken from the pane.
    void Serialize(CArchive& ar) override;
    // Writes (always version 32) or reads (any version) the data file's
    // stream. Storing with `copyHeader` takes the header from the pane first;
    // when the pane rejects it, the save fails with kHeaderNotTakenMessage
    // and nothing is written. Loading throws CArchiveException for a stream
    // that ends early or holds a damaged record.
    void SerializeData(CArchive& ar, BOOL copyHeader);
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR pathName) override;
    // Writes the database rows, copies the old file to "<path>.bak" and
    // writes the new one through a temporary file. The rows are committed
    // only once the new file is in place: a crash between the two leaves at
    // most a file without its row, which opens and saves again, never a row
    // naming a file that is not there. A failure before the file is in place
    // (reported) leaves the old file, the database and the document's keys
    // as they were. When the database cannot be reached the user may save
    // the file alone; the inspection then stays modified, so that a later
    // save writes its rows.
    BOOL OnSaveDocument(LPCTSTR pathName) override;
    // Called by a save between putting the new file in place and
    // committing its rows (nothing in between may be lost); a fault hook
    // for tests, or for a debugger to stop the program at.
    static std::function<void(LPCTSTR pathName)> s_afterFileInPlace;
    void AfterFileInPlace(LPCTSTR pathName);
    void OnCloseDocument() override;
    void ReportSaveLoadException(LPCTSTR pathName, const std::exception* e, BOOL saving,
                                 LPCTSTR defaultPrompt) override;

    // ---- Workflow

    // Takes the header from the inspection-info pane and the comments from
    // the comment pane. False when the pane rejects a value. Without panes
    // the document keeps what it holds.
    BOOL GetDataFromForm();
    // With `copyFromForm`, GetDataFromForm first. Trims serial number,
    // customer, inspector and manufacturer and requires each, in that order,
    // showing the message of the first one missing.
    BOOL CheckMandatoryFields(BOOL copyFromForm);

    // Mode ICorvaneUnitLink::kModeFollowing or kModeRecording. Starts the
    // acquisition thread when none runs and the link connects; with one
    // running only the mode changes.
    void StartAcquisition(int mode);
    // Stops the thread (waiting until it has ended), then pings the unit
    // (`reconnect`: open a closed port first) and waits 200 ms. Returns the
    // ping's result.
    BOOL StopAcquisition(BOOL reconnect = FALSE);
    // A thread runs and records.
    BOOL IsAcquiring() const;
    bool IsAcquisitionThreadRunning() const { return m_bAcquisitionThreadRunning.load(); }
    // Waits for the acquisition thread `which` to end when it is the document's
    // thread: a thread that reported its unit lost has only its last stores
    // left, and what follows the report must see the acquisition over.
    void JoinEndingAcquisition(std::thread::id which);
    void ClearRecordedData();
    void ClearCalibrationTrace();

    // The first view of the document that is of the class, or null.
    CView* FindViewOfClass(const CRuntimeClass* viewClass) const;
    IInspectionInfoPane* FindInspectionInfoPane() const;
    ICommentPane* FindCommentPane() const;
    // Appends to the comments shown in the comment pane (to the document's
    // comments when there is no pane).
    void AppendComment(const CString& text);

    // Reads the preferences into the document and the application's
    // preferences; creates the data folder when missing (and usable).
    void LoadPreferences();
    // The folder the data files go to, ending in a separator: the "Data
    // Directory" setting, or the default data folder when it is not set.
    CString GetDataFolder() const;

    // The document's side of writing the database rows: nothing for a
    // loaded inspection, the mandatory check (with the header from the pane
    // when `checkFromForm`), then the database's own steps when it is open.
    BOOL WriteDatabaseRecords(LPCTSTR fileName, int dataFileID, int dataEntryInspectorID,
                              int visualInspectorID, BOOL checkFromForm, int hydroSupervisorID,
                              BOOL testRecord);
    // Takes the shop information of the application's shop from the
    // database; false without a database or row.
    BOOL LoadShopInfo();
    // "Save To Database": the data stream stored whole as the document's
    // DataFiles row and the inspection rows written with the path "-None-".
    // The header is taken from the pane unless `headerTaken`. FALSE (with a
    // message where the user must act) when nothing or not everything was
    // stored; a loaded inspection is not stored again. The caller shows the
    // confirmation when it wants one.
    BOOL SaveToDatabase(BOOL headerTaken, int dataEntryInspectorID, int visualInspectorID,
                        int hydroSupervisorID, BOOL testRecord);
    // Opens the inspection of the live database row `recordID` (chosen by
    // the inspection list) from its stored data file or from the file its row
    // names. FALSE after a message when it cannot; the document is then as
    // it was. `fileFailed`, when given, tells whether it was the file the
    // row names that would not open (the window then starts a new
    // inspection, as after any failed open of a file).
    BOOL OpenFromDatabaseRecord(int recordID, bool* fileFailed = nullptr);

    static constexpr const char* kNoDatabaseMessage =
        "Unable to save file to database because database connection does not exist.";
    static constexpr const char* kRecordNotFoundMessage =
        "Could not locate selected record in the database.";
    static constexpr const char* kDataFileNotFoundMessage =
        "Could not find data file for this record in the database.";
    static constexpr const char* kNoDataFileMessage =
        "Could not locate data file for this record in the database or on disk.";
    // A database error stopped a save: nothing of it was kept in the
    // database or on disk, and the inspection stays open and modified.
    static constexpr const char* kDatabaseSaveFailedMessage =
        "The inspection was not saved because the database reported an error. The inspection is "
        "still open and unsaved; neither the database nor the data file was changed.";
    static constexpr const char* kRecordNotWrittenMessage =
        "The inspection was not saved because its record could not be written to the database. "
        "The inspection is still open and unsaved.";
    static constexpr const char* kDatabaseReadFailedMessage = "The database could not be read.";
    // The database could not be reached while a file was saved: the user
    // may save the file alone.
    static constexpr const char* kSaveFileWithoutDatabaseQuestion =
        "The inspection could not be written to the database because the connection to the "
        "database was lost or the database did not answer in time.\n\nSave the inspection to "
        "its file now? Its database record is written when you save it again once the database "
        "answers.";
    // The file was put in place but its rows could not be committed.
    static constexpr const char* kFileSavedRecordNotWrittenMessage =
        "The inspection was saved to its file, but its record could not be written to the "
        "database. Save the inspection again once the database answers to write its record.";
    // Save To Database while the database cannot be reached.
    static constexpr const char* kDatabaseUnreachableMessage =
        "The inspection was not saved because the connection to the database was lost or the "
        "database did not answer in time. The inspection is still open and unsaved; save it to "
        "a file with Save As to keep it.";
    static constexpr const char* kDamagedStoredFileMessage =
        "The inspection stored in the database for this record is damaged and could not be "
        "opened.";

    // ---- Analysis (CorvaneDocAnalysis.cpp)

    // Judges the inspection trace against the recorded calibration standard:
    // 1 with the number of cracks in `crackCount`, 0 (with a message) when
    // the calibration standard fails its check.
    int ValidateCalibrationStandard(int& crackCount);
    // Finds the indications of the trace the data source shows and groups
    // them; shows "Found %d peaks in %d groups." and appends each crack's
    // description to the comments.
    void FindIndications();
    // The form's two overall outcomes (PSI condition and disposition choice)
    // become "failed", as the analysis and Fail Inspection do.
    void SetFormOutcomeFailed();
    // The alloy code of the cylinder by the cylinder rules (the form's model
    // may be asked for and filled in).
    int ComputeAlloyCode();

    // ---- Signal filled in for stretches the line lost (CorvaneDocAnalysis.cpp)

    // The inspection trace holds stretches filled in for lost signal.
    bool HasFilledSignal() const;
    // Degrees filled in all, counted once.
    int GetFilledDegrees() const;
    // One line a stretch (the first few): where it runs and how long it is.
    std::vector<CString> DescribeFilledStretches() const;
    // The status line of a recording with filled signal; empty without.
    CString GetFilledSignalStatus() const;
    // Appends to the comments what was filled in and where (a recording
    // that ends with filled signal); nothing without.
    void NoteFilledSignal();
    // Before a pass on filled signal: asks the operator, and notes the
    // decision in the comments when the pass goes ahead. TRUE without
    // filled signal.
    BOOL ConfirmPassOnFilledSignal();
    // Before a pass on a recording that does not show the cylinder sound
    // (nothing recorded, a recording cut short when the unit was lost, one
    // the analysis has not run on, or cracks found): asks the operator,
    // default No, and notes a pass in the comments. TRUE with nothing to ask.
    BOOL ConfirmPassOnDoubtfulRecording();
    static constexpr const char* kPassDoubtQuestion = "Do you want to pass the cylinder anyway?";
    // The lines those two questions note begin with this.
    static constexpr const char* kPassNotePrefix = "Passed by the operator";
    // Takes the lines the pass questions noted out of the document's
    // comments (the caller has the pane's text there): the pass they explain
    // is no longer the result.
    void RemovePassNotes();
    // The reasons for that question, one sentence each; empty for none.
    std::vector<CString> GetPassDoubts() const;
    // Set by the acquisition when the unit was lost while it recorded;
    // cleared with the recorded data.
    std::atomic<bool> m_bRecordingCutShort{false};
    // The inspection trace was recorded afresh and not analysed since.
    bool m_bRecordingNotAnalysed = false;

    // The six lines of the file information dialog.
    std::vector<CString> GetFileInformationLines() const;
    // Four decimal digits with points between them: 1234 gives "1.2.3.4".
    static CString FormatVersionDigits(int version);

    ICorvaneUnitLink& GetUnitLink() { return *m_pUnitLink; }
    const ICorvaneUnitLink& GetUnitLink() const { return *m_pUnitLink; }
    // Replaces the unit link (the acquisition must be stopped).
    void SetUnitLink(std::unique_ptr<ICorvaneUnitLink> link);

    // ---- Inspection header (with CInspectionHeader's fields)
    CString m_strInspectorName;
    int m_nInspectorID = 0;
    CString m_strPSIInspectorNumber;
    CString m_strComments;
    // Carried from file to file unchanged.
    CString m_strReserved;
    int m_nInspectionResult = kResultNotDetermined;
    COleDateTime m_InspectionDate;
    // The hydro station's workflow bits as the inspection's row stores them
    // (entered, visually inspected, hydro tested).
    int m_nWorkflowFlags = 0;
    // What automation's GetStatus answers, apart from the workflow bits the
    // row keeps: nothing running (recording failed or the unit was lost
    // too), recording started through automation, loaded or saved without a
    // result, passed, failed. Clients read these numbers.
    static constexpr int kAutomationIdle = 0;
    static constexpr int kAutomationRecording = 1;
    static constexpr int kAutomationNoResult = 2;
    static constexpr int kAutomationPassed = 3;
    static constexpr int kAutomationFailed = 4;
    int m_nAutomationStatus = kAutomationIdle;
    // The hydro station's data-entry operator of the row this inspection was
    // read from or last written to; while set, the result holds the hydro
    // station's codes (see InspectionOutcome).
    int m_nDataEntryByID = 0;
    int m_nAlloyCode = 0;

    // ---- Shop
    CString m_strShopName;
    CString m_strShopAddress;
    CString m_strShopAddress2;
    CString m_strShopCity;
    CString m_strShopState;
    CString m_strShopZip;
    CString m_strShopPhone;
    CString m_strShopEmail;
    CString m_strShopCode;
    CString m_strShopRIN;

    // ---- Unit and calibration
    CString m_strUnitSerialNumber;
    // 1 January 2004 00:00:00 stands for no date.
    COleDateTime m_FactoryCalibrationDate;
    COleDateTimeSpan m_UnitOnTime;
    int m_nSoftwareVersion = 0; // four decimal digits
    int m_nFirmwareVersion = 0;
    int m_nProbeID = kProbeNotSelected;
    CString m_strCalibratedBy;
    CString m_strProbeSerialNumber;
    CString m_strCalStdSerialNumber;
    int m_nProbeAccelType = kDefaultProbeAccelType;
    int m_nProbeCalValue1 = 0;
    int m_nProbeCalValue2 = 0; // the unit's answer to "J1"
    int m_nProbeCalValue3 = 0; // the unit's answer to "J2"
    // The highest probe speed of the last recording, turns a minute.
    int m_nMaxProbeSpeed = 0;
    int m_nCalibrationRecordID = 0;

    // ---- Ports (section "Settings"; not part of the data file)
    CString m_strDataPort = "COM1";
    CString m_strDataPortQuillon = "COM2";
    CString m_strDataPortHydroPressureGauge = "COM1";
    std::vector<CString> m_strDataPortHydroScale;
    int m_nHydroJacketEnableMask = kDefaultHydroJacketEnableMask;

    // ---- Display
    int m_nDisplayType = kDefaultDisplayType;
    std::atomic<double> m_dZoom{1.0};
    double m_dBaseline = 0.0;
    // Half the calibration crack's height, set by the calibration wizard.
    int m_nCalHalfHeight = kDefaultCalHalfHeight;
    // Which trace the displays show; the data file stores the number.
    static constexpr int kDataSourceInspection = 0;
    static constexpr int kDataSourceCalibration = 1;
    int m_nDataSource = kDataSourceInspection;
    int m_nGraphScrollPos = 0;

    // ---- Data objects
    CAngularTrace m_InspectionTrace;
    CAngularTrace m_CalibrationTrace;
    CAccelerometer m_Accelerometer;
    CFrequencySweepData m_FrequencySweepData;
    CCalibrationResult m_CalibrationResult;
    CPSIFormData m_PSIFormData;
    CHydroAcqSingleData m_HydroData;
    // The first list holds the pictures the Images display shows.
    CQDMeasurementList m_QDMeasurementList1;
    CQDMeasurementList m_QDMeasurementList2;

    // ---- State
    int m_nFileVersion = kFileVersion;
    int m_nInspectionRecordID = 0;
    int m_nDataFileID = 0;
    int m_nHydroRecordID = 0;
    // Set by the acquisition thread once it has set the zoom of a recording.
    std::atomic<int> m_nAutoZoom{0};
    // The inspection came from a file or the database.
    BOOL m_bLoaded = FALSE;
    // A hydro measurement may still be started on this inspection: cleared
    // once a test reached 90 % of its pressure without completing, so the
    // cylinder is not pressurised twice. Set for every new inspection.
    BOOL m_bHydroMeasureAllowed = TRUE;
    // The inspection was opened from a data file or the database: its
    // form shows it without changes. Cleared by the new document and by
    // the hydro station's saves, after which the cylinder's form is filled
    // in and printed.
    BOOL m_bOpenedFromFile = FALSE;
    int m_nSavedToDatabase = 0;

    // ---- Preferences kept by the document
    // The "Data Directory" setting as entered: ends in a separator, or is
    // empty for "not set". Files go to GetDataFolder().
    CString m_strDataDirectory;
    int m_nAddFailedCommentToFileName = 1;
    int m_nChangeFileNameToCustomerSerialNo = 1;
    int m_nStoreFilesForEachCustomerInSepDirs = 1;
    int m_nAutoDisplayPSIFormIfPSINumberIsEntered = 1;
    int m_nPerformAutoAnalysis = 1;
    int m_nAutoAccelViewInCalWizard = 0;
    int m_nUseVIPFormInsteadOfPSI = 0;
    int m_nPrefillWithNOTENTERED = 0;
    int m_nDOTSpecMandatory = 1;
    int m_nAutoprintFileOnFirstSave = 0;
    int m_nEnableExtPermExpMeasurementMode = 1;
    int m_nDisableHydroREE = 0;
    int m_nExtPermExpMeasurementModeDurationSEC = 10;

protected:
    std::unique_ptr<CDocument> CreateLoadTarget() override;
    void AdoptContents(CDocument& loaded) override;

private:
    // A document that only receives a file being opened: no unit link of
    // the host, no settings read, nothing stopped when it goes.
    struct LoadTargetTag
    {
    };

public:
    explicit CCorvaneDoc(LoadTargetTag);

private:
    struct SavedKeys;
    class SaveTransaction;

    CView* FindView(const std::function<bool(CView&)>& matches) const;
    void ResetContents(bool clearTraces = true);
    void ReadPortSettings();
    void CopyPlainContents(const CCorvaneDoc& from);
    void SetLinkMaxSpeed(int speed);
    void JoinFinishedThread();
    void BackUpExistingFile(LPCTSTR pathName);

    // The traces' samples, coded and checked on other threads (see
    // CAngularTrace::CodeSamples): a save starts them first thing, and
    // every store of the document during the save writes them, so that
    // the file and the database copy hold the same samples.
    struct CodedTraces
    {
        std::shared_future<CAngularTrace::CodedSamples> inspection;
        std::shared_future<CAngularTrace::CodedSamples> calibration;
    };
    // `inspectionHere`: the inspection trace is coded on this thread when
    // its samples are taken, which suits a caller that has nothing else to
    // do meanwhile.
    CodedTraces CodeTraces(bool inspectionHere) const;
    void StoreData(CArchive& ar);
    void LoadData(CArchive& ar);
    void LoadHeaderRows(CArchive& ar, int version);
    bool LoadTraceAndDisplayRows(CArchive& ar, int version);
    void LoadRecordRows(CArchive& ar, int version);
    void LoadLaterRows(CArchive& ar, int version);
    static void AppendFilledStretches(std::vector<int32_t>& values, const CAngularTrace& trace);
    // After row 60 of a newer file: the filled-stretch block when it is
    // there (true), else nothing is taken and the rest is left unread.
    bool LoadFilledStretches(CArchive& ar, int storedVersion);
    bool IsPartlyReadTrace(const CAngularTrace& trace) const;
    static void ReadObsoleteTraceNodes(CArchive& ar);

    // The database side of a save: false after a message (mandatory
    // fields, a row not written); throws the database's errors.
    bool WriteRecordsOrThrow(LPCTSTR fileName, int dataFileID, int dataEntryInspectorID,
                             int visualInspectorID, BOOL checkFromForm, int hydroSupervisorID,
                             BOOL testRecord);
    bool m_bLoadTarget = false;
    // While a save runs: the traces it coded, for its stores; null otherwise.
    const CodedTraces* m_pCodedTraces = nullptr;
    // The maximum speed read from a file into a load target, for the link of
    // the document that adopts it.
    std::optional<int> m_loadedLinkMaxSpeed;
    std::unique_ptr<ICorvaneUnitLink> m_pUnitLink;
    // The acquisition thread's handle: set when the thread starts, cleared
    // when its work is done; StopAcquisition waits for that.
    std::atomic<bool> m_bAcquisitionThreadRunning{false};
    std::thread m_acquisitionThread;
};
