#include "document/CorvaneDoc.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/ErrorMessage.h"
#include "base/File.h"
#include "base/MemFile.h"
#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "base/View.h"
#include "document/ApplicationPaths.h"
#include "document/ApplicationPreferences.h"
#include "document/DataFolderRule.h"
#include "document/ICommentPane.h"
#include "document/IDocumentDatabase.h"
#include "document/IDocumentHost.h"
#include "document/IInspectionInfoPane.h"
#include "document/NoUnitLink.h"
#include "registry/WinApp.h"

#include <filesystem>

IMPLEMENT_DYNCREATE(CCorvaneDoc, CDocument)

namespace
{
constexpr const char* kSettings = "Settings";
constexpr const char* kPreferencesSection = "Preferences";

// StopAcquisition's pauses: the poll while the thread ends, the pause
// before the ping, and the unit's time to settle after it.
constexpr DWORD kThreadPollMs = 10;
constexpr DWORD kPauseBeforePingMs = 10;
constexpr DWORD kPauseAfterPingMs = 200;

constexpr const char* kMissingSerialNumber =
    "Please make sure that you specify a non blank serial number, this field is required.";
constexpr const char* kMissingCustomerName =
    "Please make sure that you specify a non blank customer name, this field is required.";
constexpr const char* kMissingInspectorName =
    "Please make sure that you specify a non blank inspector name, this field is required.";
constexpr const char* kMissingManufacturer =
    "Please make sure that you specify a non blank manufacturer, this field is required.";

COleDateTime FirstOfThisMonth()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
}

int ReadInt(CWinApp* app, const char* section, const char* entry, int defaultValue)
{
    return app != nullptr ? static_cast<int>(app->GetProfileInt(section, entry, defaultValue))
                          : defaultValue;
}

CString ReadText(CWinApp* app, const char* section, const char* entry, const char* defaultValue)
{
    return app != nullptr ? app->GetProfileString(section, entry, defaultValue)
                          : CString(defaultValue);
}

// Trims the text in place and tells whether anything is left.
bool TrimmedNonEmpty(CString& text)
{
    text.Trim();
    return !text.IsEmpty();
}
} // namespace

CCorvaneDoc::CCorvaneDoc() : m_pUnitLink(GetDocumentHost().CreateUnitLink())
{
    if (!m_pUnitLink)
        m_pUnitLink = std::make_unique<CNoUnitLink>();
    m_nSoftwareVersion = GetDocumentHost().GetVersionNumber();
    ResetContents();
    ReadPortSettings();
}

CCorvaneDoc::CCorvaneDoc(LoadTargetTag)
    : m_bLoadTarget(true), m_pUnitLink(std::make_unique<CNoUnitLink>())
{
    ResetContents();
}

CCorvaneDoc::~CCorvaneDoc()
{
    if (!m_bLoadTarget)
        StopAcquisition();
    JoinFinishedThread();
    // The traces' arrays go with them: filling them with the empty sample
    // first would only cost time (a fifth of opening a file, whose load
    // target ends here).
    ResetContents(false);
}

// The values DeleteContents gives (a new document starts with them too).
void CCorvaneDoc::ResetContents(bool clearTraces)
{
    m_nFileVersion = kFileVersion;
    m_bRecordingCutShort = false;
    m_bRecordingNotAnalysed = false;
    m_strSerialNumber.Empty();
    m_strComments.Empty();
    m_strManufacturer.Empty();
    m_strSpecification.Empty();
    m_strReserved.Empty();
    for (CString* shopText :
         {&m_strShopName, &m_strShopAddress, &m_strShopAddress2, &m_strShopCity, &m_strShopState,
          &m_strShopZip, &m_strShopPhone, &m_strShopEmail, &m_strShopCode, &m_strShopRIN})
        shopText->Empty();
    m_nInspectionResult = kResultNotDetermined;
    m_InspectionDate = COleDateTime::GetCurrentTime();
    m_MfgDate = FirstOfThisMonth();
    m_LastHydroDate = FirstOfThisMonth();
    m_LastCRDate = COleDateTime(1970, 1, 1, 0, 0, 0);
    m_FactoryCalibrationDate = COleDateTime(2004, 1, 1, 0, 0, 0);
    m_nGraphScrollPos = 0;
    m_nProbeCalValue2 = 0;
    m_nProbeCalValue3 = 0;
    m_nWorkflowFlags = 0;
    m_nAutomationStatus = kAutomationIdle;
    m_nDataEntryByID = 0;

    if (clearTraces)
    {
        m_InspectionTrace.Clear();
        m_CalibrationTrace.Clear();
    }
    m_CalibrationResult.Clear();
    m_FrequencySweepData.Clear();
    m_PSIFormData.Reset();
    m_HydroData.RemoveAll();
    m_bHydroMeasureAllowed = TRUE;
    m_QDMeasurementList1.DeleteAll();
    m_QDMeasurementList2.DeleteAll();
}

void CCorvaneDoc::ReadPortSettings()
{
    CWinApp* app = AfxGetApp();
    IDocumentHost& host = GetDocumentHost();
    m_strDataPort = ReadText(app, kSettings, "DataPort", m_strDataPort);
    m_strDataPortQuillon = ReadText(app, kSettings, "DataPortQuillon", m_strDataPortQuillon);
    m_strDataPortHydroPressureGauge =
        ReadText(app, kSettings, "DataPortHydroPressureGauge", m_strDataPortHydroPressureGauge);
    const int scales = std::max(1, host.GetHydroScaleCount());
    m_strDataPortHydroScale.assign(static_cast<size_t>(scales), CString("COM1"));
    for (int scale = 0; scale < scales; ++scale)
    {
        CString entry;
        entry.Format("DataPortHydroScale%d", scale + 1);
        CString& port = m_strDataPortHydroScale[static_cast<size_t>(scale)];
        port = ReadText(app, kSettings, entry, port);
    }
    m_nHydroJacketEnableMask =
        ReadInt(app, kSettings, "HydroJacketEnableMask", m_nHydroJacketEnableMask);

    m_pUnitLink->SetPortName(m_strDataPort);
    host.SetQuillonPort(m_strDataPortQuillon);
    host.SetHydroGaugePort(m_strDataPortHydroPressureGauge);
    for (int scale = 0; scale < scales; ++scale)
        host.SetHydroScalePort(scale, m_strDataPortHydroScale[static_cast<size_t>(scale)]);
}

void CCorvaneDoc::SetUnitLink(std::unique_ptr<ICorvaneUnitLink> link)
{
    JoinFinishedThread();
    m_pUnitLink = link ? std::move(link) : std::make_unique<CNoUnitLink>();
    m_pUnitLink->SetPortName(m_strDataPort);
}

// ---- The framework's operations

void CCorvaneDoc::DeleteContents()
{
    ResetContents();
    CDocument::DeleteContents();
}

BOOL CCorvaneDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(kUntitledTitle);
    LoadPreferences();
    m_bOpenedFromFile = FALSE;
    m_pUnitLink->SetAcquisitionMode(ICorvaneUnitLink::kModeFollowing);
    m_pUnitLink->SetCalibrationTarget(0);
    m_InspectionTrace.Clear();
    m_HydroData.RemoveAll();
    // The alloy shown belongs to the cylinder before. The display and the
    // last recording's probe speed stay until the next recording sets them.
    // The header counts as not loaded before the pane sees the new
    // inspection, so the pane unlocks it.
    m_bLoaded = FALSE;
    m_nAlloyCode = 0;
    SetModifiedFlag(TRUE);

    const bool prefill = m_nPrefillWithNOTENTERED != 0;
    if (prefill)
    {
        m_strCustomerName = kNotEntered;
        m_strSerialNumber = kNotEntered;
        m_strManufacturer = kOtherManufacturer;
    }
    IInspectionInfoPane* pane = FindInspectionInfoPane();
    if (pane != nullptr && pane->IsPaneSetUp())
    {
        UpdateAllViews(nullptr);
        if (!prefill)
            pane->ClearCustomerSelection();
    }

    m_nInspectionRecordID = 0;
    m_nDataFileID = 0;
    m_nHydroRecordID = 0;
    // The customer of the inspection open before is not this one's: kept,
    // the form's OK on a blank or newly typed owner would write over that
    // customer's stored row.
    m_nCustomerID = 0;
    m_nWorkflowFlags = 0;
    m_nAutomationStatus = kAutomationIdle;
    m_nDataEntryByID = 0;
    LoadShopInfo();
    m_strPSIInspectorNumber.Empty();
    IDocumentDatabase& database = GetDocumentHost().GetDatabase();
    if (database.IsOpen() && !m_strInspectorName.IsEmpty())
    {
        try
        {
            CString number;
            if (database.FindPSIInspectorNumber(m_strInspectorName, number))
                m_strPSIInspectorNumber = number;
        }
        catch (const CException& e)
        {
            ShowErrorWithDetail(kDatabaseReadFailedMessage, e);
        }
    }

    SetModifiedFlag(FALSE);
    m_bLoaded = FALSE;
    if (pane != nullptr)
        pane->FocusFirstField();
    return TRUE;
}

BOOL CCorvaneDoc::OnOpenDocument(LPCTSTR pathName)
{
    if (!CDocument::OnOpenDocument(pathName))
        return FALSE;
    m_nInspectionRecordID = 0;
    m_nDataFileID = 0;
    SetPathName(pathName);
    m_bOpenedFromFile = TRUE;
    // Loaded before the views show it, so the pane locks its header.
    m_bLoaded = TRUE;
    IDocumentHost& host = GetDocumentHost();
    if (!host.IsAutomationStarted())
    {
        host.InitialUpdateFrame(*this);
        UpdateAllViews(nullptr);
    }
    return TRUE;
}

// The database keys a save may give the document, to take back with the
// rows when the save's transaction is rolled back.
struct CCorvaneDoc::SavedKeys
{
    int m_nInspectionRecordID;
    int m_nDataFileID;
    int m_nHydroRecordID;
    int m_nSavedToDatabase;
};

// The transaction of one save: begun on construction when the database is
// open, rolled back (with the document's keys as they were) unless
// committed.
class CCorvaneDoc::SaveTransaction
{
public:
    explicit SaveTransaction(CCorvaneDoc& document)
        : m_document(document),
          m_database(GetDocumentHost().GetDatabase()), m_keys{document.m_nInspectionRecordID,
                                                              document.m_nDataFileID,
                                                              document.m_nHydroRecordID,
                                                              document.m_nSavedToDatabase}
    {
        if (m_database.IsOpen())
        {
            m_database.BeginTransaction();
            m_bOpen = true;
        }
    }
    ~SaveTransaction()
    {
        if (!m_bOpen)
            return;
        try
        {
            m_database.RollbackTransaction();
        }
        catch (const std::exception&)
        {
            // Over either way; the save has reported its own failure.
        }
        m_document.m_nInspectionRecordID = m_keys.m_nInspectionRecordID;
        m_document.m_nDataFileID = m_keys.m_nDataFileID;
        m_document.m_nHydroRecordID = m_keys.m_nHydroRecordID;
        m_document.m_nSavedToDatabase = m_keys.m_nSavedToDatabase;
    }
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // Throws the database's error; the transaction is then rolled back.
    void Commit()
    {
        if (!m_bOpen)
            return;
        m_database.CommitTransaction();
        m_bOpen = false;
    }

private:
    CCorvaneDoc& m_document;
    IDocumentDatabase& m_database;
    SavedKeys m_keys;
    bool m_bOpen = false;
};

std::function<void(LPCTSTR pathName)> CCorvaneDoc::s_afterFileInPlace;

void CCorvaneDoc::AfterFileInPlace(LPCTSTR pathName)
{
    if (s_afterFileInPlace)
        s_afterFileInPlace(pathName);
}

BOOL CCorvaneDoc::OnSaveDocument(LPCTSTR pathName)
{
    // The traces are coded and checked on two other cores from the start,
    // while this thread writes the database rows, backs up the old file and
    // opens the new one; the stores of the save write what they coded.
    const CodedTraces coded = CodeTraces(false);
    m_pCodedTraces = &coded;
    struct Forget
    {
        const CodedTraces*& coded;
        ~Forget() { coded = nullptr; }
    } forget{m_pCodedTraces};

    // The database rows are written first, in a transaction: when they are
    // refused, neither the file nor its backup is touched. They are
    // committed only once the new file is in place.
    IDocumentDatabase& database = GetDocumentHost().GetDatabase();
    std::optional<SaveTransaction> transaction;
    bool fileOnly = false;
    try
    {
        transaction.emplace(*this);
        if (!WriteRecordsOrThrow(pathName, 0, 0, 0, TRUE, 0, FALSE))
            return FALSE;
    }
    catch (const std::exception& e)
    {
        transaction.reset();
        if (!database.IsConnectionLost())
        {
            ShowErrorWithDetail(kDatabaseSaveFailedMessage, e);
            return FALSE;
        }
        // A database that cannot be reached never keeps an inspection from
        // its file.
        CString question = kSaveFileWithoutDatabaseQuestion;
        CString detail;
        if (const auto* known = dynamic_cast<const CException*>(&e))
            known->GetErrorMessage(detail);
        if (!detail.IsEmpty())
            question += "\n\n" + detail;
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;
        fileOnly = true;
    }
    BackUpExistingFile(pathName);
    if (!CDocument::OnSaveDocument(pathName))
        return FALSE;
    AfterFileInPlace(pathName);
    if (fileOnly)
    {
        // Still to be saved with its rows.
        SetModifiedFlag(TRUE);
        return TRUE;
    }
    try
    {
        transaction->Commit();
    }
    catch (const std::exception& e)
    {
        // The file is in place and holds the inspection; only its rows are
        // missing, and a later save writes them.
        ShowErrorWithDetail(kFileSavedRecordNotWrittenMessage, e);
        SetModifiedFlag(TRUE);
    }
    return TRUE;
}

// "<path>.bak" gets the old file's bytes. A backup that cannot be made does
// not stop the save: the old file itself is only replaced once the new one
// is complete.
void CCorvaneDoc::BackUpExistingFile(LPCTSTR pathName)
{
    const std::string existing = CFile::ToSystemPath(pathName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(existing, error))
        return;
    // The old file is replaced by a new one, not written over: the backup can
    // be the old file itself under a second name. Its bytes are on the disk
    // already, and the save's sync of the folder takes in the new name.
    if (CDocument::LinkReplacing(pathName, CString(pathName) + kBackupSuffix))
        return;
    try
    {
        CFile source(pathName, CFile::modeRead | CFile::shareDenyNone);
        WriteFileReplacing(CString(pathName) + kBackupSuffix,
                           [&source](CFile& backup)
                           {
                               std::vector<BYTE> block(64 * 1024);
                               for (;;)
                               {
                                   const UINT read =
                                       source.Read(block.data(), static_cast<UINT>(block.size()));
                                   if (read == 0)
                                       break;
                                   backup.Write(block.data(), read);
                               }
                           });
    }
    catch (const CException&)
    {
    }
}

void CCorvaneDoc::OnCloseDocument()
{
    CDocument::OnCloseDocument();
}

void CCorvaneDoc::ReportSaveLoadException(LPCTSTR pathName, const std::exception* e, BOOL saving,
                                          LPCTSTR defaultPrompt)
{
    // A record that failed its encode check, and a header the pane
    // rejected, have shown their own message already.
    if (const auto* archive = dynamic_cast<const CArchiveException*>(e);
        saving && archive != nullptr && archive->m_cause == CArchiveException::genericException)
        return;
    CDocument::ReportSaveLoadException(pathName, e, saving, defaultPrompt);
}

// ---- Loading into a fresh document

std::unique_ptr<CDocument> CCorvaneDoc::CreateLoadTarget()
{
    auto target = std::make_unique<CCorvaneDoc>(LoadTargetTag{});
    // What reading in place would leave alone stays as it is: the plain
    // values and the accelerometer (DeleteContents resets the rest).
    target->CopyPlainContents(*this);
    target->m_Accelerometer.Copy(m_Accelerometer);
    return target;
}

void CCorvaneDoc::AdoptContents(CDocument& loadedDocument)
{
    auto& loaded = static_cast<CCorvaneDoc&>(loadedDocument);
    CopyPlainContents(loaded);
    // The loaded document is thrown away after this: its traces' arrays are
    // taken over rather than copied.
    m_InspectionTrace.MoveFrom(loaded.m_InspectionTrace);
    m_CalibrationTrace.MoveFrom(loaded.m_CalibrationTrace);
    m_Accelerometer.Copy(loaded.m_Accelerometer);
    m_FrequencySweepData.Copy(loaded.m_FrequencySweepData);
    m_CalibrationResult.Copy(loaded.m_CalibrationResult);
    m_PSIFormData = loaded.m_PSIFormData;
    m_HydroData.MoveFrom(loaded.m_HydroData);
    m_QDMeasurementList1.MoveFrom(loaded.m_QDMeasurementList1);
    m_QDMeasurementList2.MoveFrom(loaded.m_QDMeasurementList2);
    if (loaded.m_loadedLinkMaxSpeed)
        m_pUnitLink->SetMaxSpeed(*loaded.m_loadedLinkMaxSpeed);
}

// Every value of the inspection that is not an owned record, the unit link,
// the ports or a preference.
void CCorvaneDoc::CopyPlainContents(const CCorvaneDoc& from)
{
    CInspectionHeader::operator=(from);
    m_strInspectorName = from.m_strInspectorName;
    m_nInspectorID = from.m_nInspectorID;
    m_strPSIInspectorNumber = from.m_strPSIInspectorNumber;
    m_strComments = from.m_strComments;
    m_strReserved = from.m_strReserved;
    m_nInspectionResult = from.m_nInspectionResult;
    m_InspectionDate = from.m_InspectionDate;
    m_nWorkflowFlags = from.m_nWorkflowFlags;
    m_nAutomationStatus = from.m_nAutomationStatus;
    m_nDataEntryByID = from.m_nDataEntryByID;
    m_nAlloyCode = from.m_nAlloyCode;

    m_strShopName = from.m_strShopName;
    m_strShopAddress = from.m_strShopAddress;
    m_strShopAddress2 = from.m_strShopAddress2;
    m_strShopCity = from.m_strShopCity;
    m_strShopState = from.m_strShopState;
    m_strShopZip = from.m_strShopZip;
    m_strShopPhone = from.m_strShopPhone;
    m_strShopEmail = from.m_strShopEmail;
    m_strShopCode = from.m_strShopCode;
    m_strShopRIN = from.m_strShopRIN;

    m_strUnitSerialNumber = from.m_strUnitSerialNumber;
    m_FactoryCalibrationDate = from.m_FactoryCalibrationDate;
    m_UnitOnTime = from.m_UnitOnTime;
    m_nSoftwareVersion = from.m_nSoftwareVersion;
    m_nFirmwareVersion = from.m_nFirmwareVersion;
    m_nProbeID = from.m_nProbeID;
    m_strCalibratedBy = from.m_strCalibratedBy;
    m_strProbeSerialNumber = from.m_strProbeSerialNumber;
    m_strCalStdSerialNumber = from.m_strCalStdSerialNumber;
    m_nProbeAccelType = from.m_nProbeAccelType;
    m_nProbeCalValue1 = from.m_nProbeCalValue1;
    m_nProbeCalValue2 = from.m_nProbeCalValue2;
    m_nProbeCalValue3 = from.m_nProbeCalValue3;
    m_nMaxProbeSpeed = from.m_nMaxProbeSpeed;
    m_nCalibrationRecordID = from.m_nCalibrationRecordID;

    m_nDisplayType = from.m_nDisplayType;
    m_dZoom.store(from.m_dZoom.load());
    m_dBaseline = from.m_dBaseline;
    m_nCalHalfHeight = from.m_nCalHalfHeight;
    m_nDataSource = from.m_nDataSource;
    m_nGraphScrollPos = from.m_nGraphScrollPos;

    m_nFileVersion = from.m_nFileVersion;
    m_nInspectionRecordID = from.m_nInspectionRecordID;
    m_nDataFileID = from.m_nDataFileID;
    m_nHydroRecordID = from.m_nHydroRecordID;
    m_nAutoZoom.store(from.m_nAutoZoom.load());
    m_bLoaded = from.m_bLoaded;
    m_bOpenedFromFile = from.m_bOpenedFromFile;
    m_nSavedToDatabase = from.m_nSavedToDatabase;
}

// ---- Workflow

BOOL CCorvaneDoc::GetDataFromForm()
{
    if (IInspectionInfoPane* pane = FindInspectionInfoPane())
    {
        CInspectionHeader header;
        CString trackingNumber;
        if (!pane->SaveHeader(header, trackingNumber))
            return FALSE;
        CInspectionHeader::operator=(header);
        m_PSIFormData.m_strCustomerTrackingNumber = trackingNumber;
    }
    if (const ICommentPane* comments = FindCommentPane())
        m_strComments = comments->GetCommentText();
    return TRUE;
}

BOOL CCorvaneDoc::CheckMandatoryFields(BOOL copyFromForm)
{
    if (copyFromForm && !GetDataFromForm())
        return FALSE;
    // All four are trimmed before the first missing one is reported.
    const bool serialNumber = TrimmedNonEmpty(m_strSerialNumber);
    const bool customerName = TrimmedNonEmpty(m_strCustomerName);
    const bool inspectorName = TrimmedNonEmpty(m_strInspectorName);
    const bool manufacturer = TrimmedNonEmpty(m_strManufacturer);
    const char* missing = !serialNumber    ? kMissingSerialNumber
                          : !customerName  ? kMissingCustomerName
                          : !inspectorName ? kMissingInspectorName
                          : !manufacturer  ? kMissingManufacturer
                                           : nullptr;
    if (missing == nullptr)
        return TRUE;
    AfxMessageBox(missing);
    return FALSE;
}

void CCorvaneDoc::StartAcquisition(int mode)
{
    SetModifiedFlag(TRUE);
    m_InspectionDate = COleDateTime::GetCurrentTime();
    m_nAlloyCode = ComputeAlloyCode();
    UpdateAllViews(nullptr);
    m_pUnitLink->SetAcquisitionMode(mode);
    m_pUnitLink->SetMaxSpeed(0);
    m_nAutoZoom.store(0);
    if (IsAcquisitionThreadRunning())
        return; // the running thread takes the new mode
    if (!m_pUnitLink->Connect())
        return; // the link has said why
    JoinFinishedThread();
    m_bAcquisitionThreadRunning.store(true);
    m_acquisitionThread = std::thread(
        [this]
        {
            m_pUnitLink->RunAcquisition(*this);
            // Clearing the handle is the thread's last act on the document.
            m_bAcquisitionThreadRunning.store(false);
        });
}

BOOL CCorvaneDoc::StopAcquisition(BOOL reconnect)
{
    m_pUnitLink->SetStopFlag(true);
    m_pUnitLink->SetAcquisitionMode(ICorvaneUnitLink::kModeFollowing);
    m_pUnitLink->SetCalibrationTarget(0);
    while (IsAcquisitionThreadRunning())
    {
        Sleep(kThreadPollMs);
        std::this_thread::yield();
    }
    JoinFinishedThread();
    Sleep(kPauseBeforePingMs);
    const bool answered = m_pUnitLink->Ping(reconnect != FALSE);
    Sleep(kPauseAfterPingMs);
    return answered ? TRUE : FALSE;
}

// A thread that has cleared its handle has nothing left to do but return.
void CCorvaneDoc::JoinFinishedThread()
{
    if (m_acquisitionThread.joinable() && !IsAcquisitionThreadRunning())
        m_acquisitionThread.join();
}

void CCorvaneDoc::JoinEndingAcquisition(std::thread::id which)
{
    if (m_acquisitionThread.joinable() && m_acquisitionThread.get_id() == which &&
        which != std::this_thread::get_id())
        m_acquisitionThread.join();
}

BOOL CCorvaneDoc::IsAcquiring() const
{
    return IsAcquisitionThreadRunning() &&
           m_pUnitLink->GetAcquisitionMode() == ICorvaneUnitLink::kModeRecording;
}

void CCorvaneDoc::ClearRecordedData()
{
    m_pUnitLink->SetAcquisitionMode(ICorvaneUnitLink::kModeFollowing);
    m_pUnitLink->SetCalibrationTarget(0);
    m_InspectionTrace.Clear();
    // A new recording begins: nothing of it was lost or analysed yet.
    m_bRecordingCutShort = false;
    m_bRecordingNotAnalysed = true;
    m_HydroData.RemoveAll();
    SetModifiedFlag(TRUE);
}

void CCorvaneDoc::ClearCalibrationTrace()
{
    m_CalibrationTrace.Clear();
    SetModifiedFlag(TRUE);
}

CView* CCorvaneDoc::FindView(const std::function<bool(CView&)>& matches) const
{
    POSITION position = GetFirstViewPosition();
    while (position != nullptr)
    {
        CView* view = GetNextView(position);
        if (matches(*view))
            return view;
    }
    return nullptr;
}

CView* CCorvaneDoc::FindViewOfClass(const CRuntimeClass* viewClass) const
{
    return FindView([viewClass](CView& view) { return view.IsKindOf(viewClass) != FALSE; });
}

IInspectionInfoPane* CCorvaneDoc::FindInspectionInfoPane() const
{
    return dynamic_cast<IInspectionInfoPane*>(
        FindView([](CView& view) { return dynamic_cast<IInspectionInfoPane*>(&view) != nullptr; }));
}

ICommentPane* CCorvaneDoc::FindCommentPane() const
{
    return dynamic_cast<ICommentPane*>(
        FindView([](CView& view) { return dynamic_cast<ICommentPane*>(&view) != nullptr; }));
}

void CCorvaneDoc::AppendComment(const CString& text)
{
    if (ICommentPane* pane = FindCommentPane())
        pane->SetCommentText(pane->GetCommentText() + text);
    else
        m_strComments += text;
}

CString CCorvaneDoc::GetDataFolder() const
{
    return DataFolderRule::Resolve(m_strDataDirectory);
}

void CCorvaneDoc::LoadPreferences()
{
    CWinApp* app = AfxGetApp();
    m_strDataDirectory =
        ReadText(app, kPreferencesSection, "Data Directory", DataFolderRule::DefaultFolder());
    // An empty setting (or one of blanks) means "not set", never the root:
    // it gets no separator. A folder is kept as the rule reads it (without
    // blanks at its ends, with its separator).
    m_strDataDirectory = DataFolderRule::IsSet(m_strDataDirectory)
                             ? DataFolderRule::Resolve(m_strDataDirectory)
                             : CString();
    // A folder of another system ("C:\\...", from settings brought over), or
    // one the rule refuses, is not made here.
    const CString dataFolder = GetDataFolder();
    DataFolderRule::EnsureFolderBelow(dataFolder, dataFolder);

    struct Entry
    {
        const char* name;
        int CCorvaneDoc::*value;
        int defaultValue;
    };
    static constexpr Entry kEntries[] = {
        {"AddFailedCommentToFileName", &CCorvaneDoc::m_nAddFailedCommentToFileName, 1},
        {"ChangeFileNameToCustomerSerialNo", &CCorvaneDoc::m_nChangeFileNameToCustomerSerialNo, 1},
        {"StoreFilesForEachCustomerInSepDirs", &CCorvaneDoc::m_nStoreFilesForEachCustomerInSepDirs,
         1},
        {"AutoDisplayPSIFormIfPSINumberIsEntered",
         &CCorvaneDoc::m_nAutoDisplayPSIFormIfPSINumberIsEntered, 1},
        {"PerformAutoAnalysis", &CCorvaneDoc::m_nPerformAutoAnalysis, 1},
        {"AutoAccelViewInCalWizard", &CCorvaneDoc::m_nAutoAccelViewInCalWizard, 0},
        {"UseVIPFormInsteadOfPSI", &CCorvaneDoc::m_nUseVIPFormInsteadOfPSI, 0},
        {"PrefillWithNOTENTERED", &CCorvaneDoc::m_nPrefillWithNOTENTERED, 0},
        {"DOTSpecMandatory", &CCorvaneDoc::m_nDOTSpecMandatory, 1},
        {"Autoprint File On First Save", &CCorvaneDoc::m_nAutoprintFileOnFirstSave, 0},
        {"EnableExtPermExpMeasurementMode", &CCorvaneDoc::m_nEnableExtPermExpMeasurementMode, 1},
        {"DisableHydroREE", &CCorvaneDoc::m_nDisableHydroREE, 0},
        {"ExtPermExpMeasurementModeDurationSEC",
         &CCorvaneDoc::m_nExtPermExpMeasurementModeDurationSEC, 10},
    };
    for (const Entry& entry : kEntries)
        this->*entry.value = ReadInt(app, kPreferencesSection, entry.name, entry.defaultValue);

    CApplicationPreferences& preferences = GetDocumentHost().GetPreferences();
    if (app != nullptr)
        preferences.Load(*app);
    else
        preferences = CApplicationPreferences();
    CQDMeasurement::SetPreferredUnitMetric(preferences.m_nQDUnits != 0);
}

bool CCorvaneDoc::WriteRecordsOrThrow(LPCTSTR fileName, int dataFileID, int dataEntryInspectorID,
                                      int visualInspectorID, BOOL checkFromForm,
                                      int hydroSupervisorID, BOOL testRecord)
{
    // An inspection opened from a file or the database has its rows already.
    if (m_bLoaded)
        return true;
    if (!CheckMandatoryFields(checkFromForm))
        return false;
    IDocumentDatabase& database = GetDocumentHost().GetDatabase();
    if (!database.IsOpen())
        return true;
    if (!database.WriteDatabaseRecords(*this, fileName, dataFileID, dataEntryInspectorID,
                                       visualInspectorID, hydroSupervisorID, testRecord != FALSE))
    {
        AfxMessageBox(kRecordNotWrittenMessage, MB_ICONEXCLAMATION);
        return false;
    }
    // The row keeps its data-entry operator when the save names none.
    if (dataEntryInspectorID != 0)
        m_nDataEntryByID = dataEntryInspectorID;
    return true;
}

BOOL CCorvaneDoc::WriteDatabaseRecords(LPCTSTR fileName, int dataFileID, int dataEntryInspectorID,
                                       int visualInspectorID, BOOL checkFromForm,
                                       int hydroSupervisorID, BOOL testRecord)
{
    try
    {
        return WriteRecordsOrThrow(fileName, dataFileID, dataEntryInspectorID, visualInspectorID,
                                   checkFromForm, hydroSupervisorID, testRecord)
                   ? TRUE
                   : FALSE;
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail(kDatabaseSaveFailedMessage, e);
    }
    return FALSE;
}

BOOL CCorvaneDoc::LoadShopInfo()
{
    IDocumentDatabase& database = GetDocumentHost().GetDatabase();
    if (!database.IsOpen())
        return FALSE;
    try
    {
        return database.LoadShopInfo(*this) ? TRUE : FALSE;
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail(kDatabaseReadFailedMessage, e);
        return FALSE;
    }
}

// ---- The inspection stored in the database

BOOL CCorvaneDoc::SaveToDatabase(BOOL headerTaken, int dataEntryInspectorID, int visualInspectorID,
                                 int hydroSupervisorID, BOOL testRecord)
{
    if (m_bLoaded)
        return FALSE;
    IDocumentDatabase& database = GetDocumentHost().GetDatabase();
    if (!database.IsOpen())
    {
        AfxMessageBox(kNoDatabaseMessage, MB_OK);
        return FALSE;
    }
    if (!CheckMandatoryFields(!headerTaken))
        return FALSE;
    CMemFile stream(10240);
    try
    {
        CArchive ar(&stream, CArchive::store, 4096);
        ar.m_pDocument = this;
        SerializeData(ar, !headerTaken);
        ar.Close();
    }
    catch (const std::exception& e)
    {
        ReportSaveLoadException(nullptr, &e, TRUE, "Failed to save document.");
        return FALSE;
    }
    const ULONGLONG length = stream.GetLength();
    stream.SeekToBegin();

    // The stored stream and the inspection rows go in together or not at
    // all.
    try
    {
        SaveTransaction transaction(*this);
        const int dataFileID = database.SaveDataFile(stream, length, m_nDataFileID);
        if (dataFileID == 0)
            return FALSE;
        m_nDataFileID = dataFileID;
        if (!WriteRecordsOrThrow(nullptr, m_nDataFileID, dataEntryInspectorID, visualInspectorID,
                                 FALSE, hydroSupervisorID, testRecord))
            return FALSE;
        transaction.Commit();
    }
    catch (const std::exception& e)
    {
        ShowErrorWithDetail(database.IsConnectionLost() ? kDatabaseUnreachableMessage
                                                        : kDatabaseSaveFailedMessage,
                            e);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CCorvaneDoc::OpenFromDatabaseRecord(int recordID, bool* fileFailed)
{
    if (fileFailed != nullptr)
        *fileFailed = false;
    IDocumentDatabase& database = GetDocumentHost().GetDatabase();
    CInspectionFileInfo info;
    try
    {
        if (!database.IsOpen() || !database.FindInspectionFile(recordID, info))
        {
            AfxMessageBox(kRecordNotFoundMessage, MB_OK);
            return FALSE;
        }
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail(kDatabaseReadFailedMessage, e);
        return FALSE;
    }
    // The inspection is loaded by then: a RIN that cannot be read is
    // reported and left empty.
    const auto takeShopRIN = [this, &database]
    {
        if (m_strShopRIN.IsEmpty() && m_nFileVersion < 30 && database.IsOpen())
        {
            try
            {
                database.GetShopRIN(m_strShopRIN);
            }
            catch (const CException& e)
            {
                ShowErrorWithDetail(kDatabaseReadFailedMessage, e);
            }
        }
    };
    if (info.m_nDataFileID != 0)
    {
        CMemFile stream(20480);
        try
        {
            if (!database.LoadDataFile(info.m_nDataFileID, stream))
            {
                AfxMessageBox(kDataFileNotFoundMessage, MB_OK);
                return FALSE;
            }
        }
        catch (const CException& e)
        {
            ShowErrorWithDetail(kDatabaseReadFailedMessage, e);
            return FALSE;
        }
        // Read into a fresh document first: a damaged stream leaves this one
        // as it was.
        std::unique_ptr<CDocument> target = CreateLoadTarget();
        try
        {
            target->DeleteContents();
            CArchive ar(&stream, CArchive::load, 4096);
            ar.m_pDocument = target.get();
            static_cast<CCorvaneDoc&>(*target).SerializeData(ar, FALSE);
            ar.Close();
        }
        catch (const CException& e)
        {
            CString detail;
            e.GetErrorMessage(detail);
            AfxMessageBox(CString(kDamagedStoredFileMessage) + "\n" + detail, MB_OK);
            return FALSE;
        }
        AdoptContents(*target);
        m_nCustomerID = info.m_nCustomerID;
        m_nDataFileID = info.m_nDataFileID;
        m_nWorkflowFlags = info.m_nWorkflowFlags;
        // Before the views show it: whether the result holds the hydro
        // station's codes (1 reject) or the main window's (1 passed) is the
        // row's to say.
        m_nInspectionRecordID = recordID;
        m_nDataEntryByID = info.m_nDataEntryByID;
        if (m_InspectionDate.GetStatus() != COleDateTime::valid ||
            m_InspectionDate.GetYear() < 1970)
            m_InspectionDate = info.m_InspectionDate;
        takeShopRIN();
        // The inspection has no file: the path of one opened before must not
        // stay, or Save would write this inspection over that file and Send
        // and Print would take that file's name.
        ClearPathName();
        SetTitle(kDatabaseTitle);
        m_bOpenedFromFile = TRUE;
        m_bLoaded = TRUE;
        if (!GetDocumentHost().IsAutomationStarted())
            GetDocumentHost().InitialUpdateFrame(*this);
    }
    else
    {
        if (info.m_strFilePathName.IsEmpty())
        {
            AfxMessageBox(kNoDataFileMessage, MB_OK);
            return FALSE;
        }
        if (!OnOpenDocument(info.m_strFilePathName))
        {
            if (fileFailed != nullptr)
                *fileFailed = true;
            return FALSE;
        }
        m_nCustomerID = info.m_nCustomerID;
        m_nInspectionRecordID = recordID;
        m_nDataEntryByID = info.m_nDataEntryByID;
        takeShopRIN();
        // The file's open showed it before the row said how its result
        // reads.
        if (!GetDocumentHost().IsAutomationStarted())
            UpdateAllViews(nullptr);
    }
    SetModifiedFlag(FALSE);
    m_bLoaded = TRUE;
    return TRUE;
}
