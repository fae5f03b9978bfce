// The main frame's inspection commands: the Calibration Wizard, Start and
// Stop Recording with their checks, Analyze, Find Indications, Pass and
// Fail, and saving to a file or the database under the file-naming rule.

#include "program/MainFrame.h"

#include "base/Exception.h"
#include "base/File.h"
#include "base/MessageBox.h"
#include "base/View.h"
#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "document/ICommentPane.h"
#include "inspectionlist/ui/InspectionListGridDlg.h"
#include "inspectionlist/ui/InspectionRecordQueryDlg.h"
#include "instruments/ui/InstrumentDialogs.h"
#include "program/CalibrationWizardApplicationHost.h"
#include "program/CorvaneApp.h"
#include "program/CorvaneView.h"
#include "program/ProgramDatabase.h"
#include "program/UnitLinkQueries.h"
#include "program/panes/InspectionSavedConfirmationDlg.h"
#include "program/panes/SetInspectionStatusDlg.h"
#include "program/rules/FileNameRule.h"
#include "resources/CommandIds.h"

#include <wx/filedlg.h>

#include <algorithm>
#include <filesystem>

using namespace CommandIds;

namespace
{
constexpr const char* kCustomerMissing = "Please enter the customer name, this field is mandatory.";
constexpr const char* kSerialMissing = "Please enter the serial number, this field is mandatory.";
constexpr const char* kManufacturerMissing =
    "Please enter the manufacturer name, this field is mandatory.";
constexpr const char* kSpecificationMissing =
    "Please enter the Specification, this field has been set as mandatory. If you don't need "
    "this data you can set this field as optional in File->Preferences.";
constexpr const char* kCannotReRecord =
    "Cannot re-record trace for an existing file. Please select File->New from the main menu to "
    "clear all data and enter cylinder information to start inspecting a new cylinder.";
constexpr const char* kNotCalibrated =
    "The unit has not been calibrated. Please run calibration wizard (F4) before proceeding.";
constexpr const char* kNoDatabaseConnection = CCorvaneDoc::kNoDatabaseMessage;
constexpr const char* kSaveFilter = "Corvane 3.0 Data Files (*.crv)|*.crv|All Files (*.*)|*.*";
constexpr const char* kSaveAction = "save inspections";
// The full scale of the signal: the display zoom makes the calibration
// baseline fill it, in whole steps.
constexpr int kSignalFullScale = 511;

bool IsBlank(CString text)
{
    text.Trim();
    return text.IsEmpty();
}

CString AskSavePath(wxWindow* parent, const CString& defaultPath)
{
    const std::string path = CFile::ToSystemPath(defaultPath);
    const size_t slash = path.rfind('/');
    const wxString folder =
        wxString::FromUTF8(slash == std::string::npos ? "" : path.substr(0, slash));
    const wxString name =
        wxString::FromUTF8(slash == std::string::npos ? path : path.substr(slash + 1));
    wxFileDialog dialog(parent, "Save As", folder, name, kSaveFilter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return CString();
    return CString::FromUtf8(dialog.GetPath().utf8_string());
}

// The inspection list (or the hydro test report) to choose an inspection
// from, after the query window in the search way; the record's ID, or 0 for
// Cancel. The record the document has open is marked in the list.
int AskInspectionRecord(wxWindow* parent, CCorvaneApp& app, int openRecordID, bool search,
                        bool hydroReport)
{
    InspectionListContext context = app.GetInspectionListContext();
    if (search)
    {
        context.query->m_bHydro = hydroReport ? 1 : 0;
        CInspectionRecordQueryDlg query(parent, *context.query,
                                        InspectionQueryChoices::Load(context.database));
        if (query.DoModal() != IDOK)
            return 0;
    }
    CInspectionListGridDlg list(parent, context, hydroReport);
    list.m_pPrinterSettings = &CMainFrame::GetPrinterSettings();
    list.List().m_nRecordID = openRecordID;
    if (list.DoModal() != IDOK)
        return 0;
    return list.List().m_nRecordID;
}

int AskInspectionStatus(wxWindow* parent)
{
    CSetInspectionStatusDlg dialog(parent);
    if (dialog.DoModal() != IDOK)
        return -1;
    return dialog.m_nStatus;
}
} // namespace

void CMainFrame::FocusInfoField(int controlId)
{
    if (m_pInfoPane == nullptr)
        return;
    if (wxWindow* field = wxWindow::FindWindowById(controlId, m_pInfoPane))
        field->SetFocus();
}

// The analysis appends its findings to the comments and then updates all
// views, and the comment pane shows the document's comments on every
// update: the findings would vanish from the pane before anyone saw them.
// While the document works, the comments live in the document alone; the
// pane then shows them all.
void CMainFrame::WithCommentsInDocument(const std::function<void()>& work)
{
    CCorvaneDoc& doc = m_document;
    auto* pane = dynamic_cast<CView*>(doc.FindCommentPane());
    if (pane == nullptr)
    {
        work();
        return;
    }
    doc.m_strComments = doc.FindCommentPane()->GetCommentText();
    doc.RemoveView(pane);
    // The pane comes back however the work ends: a pane left out of the
    // document would show and save no comments from then on.
    struct PutBack
    {
        CCorvaneDoc& doc;
        CView* pane;
        ~PutBack()
        {
            doc.AddView(pane);
            try
            {
                pane->OnUpdate(nullptr, 0, nullptr);
            }
            catch (...)
            {
                // The pane shows the comments at the next update.
            }
        }
    } putBack{doc, pane};
    work();
}

// ---- Calibration and recording

void CMainFrame::OnCalibrationWizard()
{
    CCalibrationWizardApplicationHost host(m_app, *this);
    RunCalibrationWizard(this, m_document, host);
    // The wizard may have changed the display, the zoom and the header.
    RefreshDisplay();
    m_pMainView->OnUpdate(nullptr, 0, nullptr);
}

std::optional<CMainFrame::RecordingRefusal>
CMainFrame::CheckRecordingHeader(const CString& customer, const CString& serial,
                                 const CString& manufacturer, const CString& specification)
{
    struct Check
    {
        const CString& field;
        const char* message;
        int control;
    };
    const Check checks[] = {
        {customer, kCustomerMissing, IDC_CUSTOMER},
        {serial, kSerialMissing, IDC_SERIAL_NUMBER},
        {manufacturer, kManufacturerMissing, IDC_MANUFACTURER},
    };
    for (const Check& check : checks)
        if (IsBlank(check.field))
            return RecordingRefusal{check.message, check.control};
    if (m_document.m_nDOTSpecMandatory != 0 && IsBlank(specification))
        return RecordingRefusal{kSpecificationMissing, IDC_SPECIFICATION};
    if (!UnitLinkQueries::IsAcquisitionEnabled(m_document.GetUnitLink()))
        return RecordingRefusal{kNotCalibrated, 0, true};
    return std::nullopt;
}

void CMainFrame::OnStartRecording()
{
    CCorvaneDoc& doc = m_document;
    if (!doc.GetDataFromForm())
        return;
    // The header's checks come first; the unit's calibration is checked
    // after the earlier inspections were shown.
    if (const auto refusal = CheckRecordingHeader(doc.m_strCustomerName, doc.m_strSerialNumber,
                                                  doc.m_strManufacturer, doc.m_strSpecification);
        refusal && !refusal->uncalibrated)
    {
        AfxMessageBox(refusal->message);
        FocusInfoField(refusal->control);
        return;
    }
    if (doc.m_bLoaded)
    {
        AfxMessageBox(kCannotReRecord);
        return;
    }
    // Earlier inspections of this cylinder are shown before anything else;
    // recording goes on whatever the inspector does there. A window hidden
    // for an automation client has nobody to look at them: the list would
    // stand alone on the screen and hold the client's call until closed.
    CString serial = doc.m_strSerialNumber;
    serial.Trim();
    if (IsShown() && m_app.m_nShowPreviousInspections != 0 && m_app.IsDatabaseOpen() &&
        CInspectionList::CountInspectionsOfSerial(m_app.GetInspectionListContext().database,
                                                  serial) > 0)
        ShowPreviousInspections(serial);
    ICorvaneUnitLink& link = doc.GetUnitLink();
    if (!UnitLinkQueries::IsAcquisitionEnabled(link))
    {
        AfxMessageBox(kNotCalibrated);
        return;
    }

    doc.StopAcquisition();
    doc.m_nDataSource = CCorvaneDoc::kDataSourceInspection;
    doc.ClearRecordedData();
    doc.m_strUnitSerialNumber = UnitLinkQueries::InstrumentNumber(link);
    doc.m_UnitOnTime = UnitLinkQueries::OnTime(link);
    doc.m_FactoryCalibrationDate = UnitLinkQueries::CalibrationDate(link);
    m_app.m_CalibrationSet.CopyInto(doc);
    doc.LoadShopInfo();
    doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    Redisplay();
}

void CMainFrame::ShowPreviousInspections(const CString& serial)
{
    if (m_showPreviousInspections)
    {
        m_showPreviousInspections(serial);
        return;
    }
    CInspectionListGridDlg list(this, m_app.GetInspectionListContext());
    list.m_pPrinterSettings = &GetPrinterSettings();
    list.List().m_bSerialMode = true;
    list.List().m_strSerialNumber = serial;
    list.DoModal();
}

double CMainFrame::ZoomForBaseline(int baseline)
{
    if (baseline < 1)
        return 1.0;
    // A baseline above 511 would give 0 and draw every trace flat on its
    // axis: the zoom stays 1 there.
    return std::max(1, kSignalFullScale / baseline);
}

void CMainFrame::OnStopRecording()
{
    CCorvaneDoc& doc = m_document;
    ICorvaneUnitLink& link = doc.GetUnitLink();
    // The thread keeps following the probe; the trace takes no more samples.
    link.SetAcquisitionMode(ICorvaneUnitLink::kModeFollowing);
    doc.GetDataFromForm();
    doc.UpdateAllViews(nullptr);

    doc.m_dZoom = ZoomForBaseline(doc.m_CalibrationResult.m_nBaseline);

    // What the line lost is said first, before any finding of the analysis.
    const bool analyse =
        doc.m_nDataSource == CCorvaneDoc::kDataSourceInspection && doc.m_nPerformAutoAnalysis != 0;
    if (doc.HasFilledSignal() || analyse)
    {
        WithCommentsInDocument(
            [&doc, analyse]
            {
                doc.NoteFilledSignal();
                int cracks = 0;
                if (analyse)
                    doc.ValidateCalibrationStandard(cracks);
            });
        doc.UpdateAllViews(nullptr);
    }
    ShowFilledSignalStatus();
    doc.m_nSoftwareVersion = m_app.GetVersionNumber();
    doc.m_nFirmwareVersion = UnitLinkQueries::FirmwareVersion(link);
    doc.m_nMaxProbeSpeed = link.GetMaxSpeed();
    Redisplay();
}

// ---- Analysis and result

void CMainFrame::OnAnalyze()
{
    WithCommentsInDocument(
        [this]
        {
            int cracks = 0;
            m_document.ValidateCalibrationStandard(cracks);
        });
    Redisplay();
}

void CMainFrame::OnFindIndications()
{
    WithCommentsInDocument([this] { m_document.FindIndications(); });
    Redisplay();
}

void CMainFrame::SetResult(int result)
{
    CCorvaneDoc& doc = m_document;
    if (!doc.GetDataFromForm())
        return;
    if (result != CCorvaneDoc::kResultPassed)
        RemovePassNotes();
    doc.m_nInspectionResult = result;
    if (result == CCorvaneDoc::kResultFailed)
        doc.SetFormOutcomeFailed();
    doc.SetModifiedFlag(TRUE);
    doc.UpdateAllViews(nullptr);
    if (doc.m_nAutoDisplayPSIFormIfPSINumberIsEntered != 0 &&
        !doc.m_strPSIInspectorNumber.IsEmpty())
        OnFillOutInspectionForm();
}

bool CMainFrame::ConfirmPass()
{
    // A pass on signal that was filled in is the operator's decision, made
    // knowing it. A pass that goes ahead notes its own reasons in place of
    // an earlier pass's; one turned down leaves the comments as they were.
    bool confirmed = true;
    WithCommentsInDocument(
        [&]
        {
            const CString before = m_document.m_strComments;
            m_document.RemovePassNotes();
            confirmed = m_document.ConfirmPassOnDoubtfulRecording() != FALSE &&
                        m_document.ConfirmPassOnFilledSignal() != FALSE;
            if (!confirmed)
                m_document.m_strComments = before;
        });
    return confirmed;
}

// The comments' notes of a pass go when the result they explain does.
void CMainFrame::RemovePassNotes()
{
    WithCommentsInDocument([this] { m_document.RemovePassNotes(); });
}

void CMainFrame::OnPass()
{
    if (!ConfirmPass())
        return;
    SetResult(CCorvaneDoc::kResultPassed);
}

void CMainFrame::OnFail()
{
    SetResult(CCorvaneDoc::kResultFailed);
}

// ---- Saving

bool CMainFrame::AskStatusBeforeSaving()
{
    CCorvaneDoc& doc = m_document;
    const int status = m_askInspectionStatus ? m_askInspectionStatus() : AskInspectionStatus(this);
    // What the operator typed in the header is taken before the pane shows
    // the result; a header the pane refuses ends the save.
    if (status < 0 || !doc.GetDataFromForm())
        return false;
    // Pass in the status question is a pass like F10: the same question on
    // a doubtful recording, and No ends the save with nothing changed.
    if (status == CCorvaneDoc::kResultPassed && !ConfirmPass())
        return false;
    if (status != CCorvaneDoc::kResultPassed)
        RemovePassNotes();
    if (status == doc.m_nInspectionResult)
        return true;
    // The answer stands even if the save is cancelled after: the pane shows
    // the result the next save will store.
    doc.m_nInspectionResult = status;
    doc.SetModifiedFlag(TRUE);
    doc.UpdateAllViews(nullptr);
    return true;
}

CString CMainFrame::BuildFileName()
{
    const CCorvaneDoc& doc = m_document;
    FileNameRule::Inputs inputs;
    inputs.m_strDataDirectory = doc.GetDataFolder();
    inputs.m_strCustomerName = doc.m_strCustomerName;
    inputs.m_strSerialNumber = doc.m_strSerialNumber;
    inputs.m_InspectionDate = doc.m_InspectionDate;
    inputs.m_nInspectionResult = doc.m_nInspectionResult;
    inputs.m_bFolderPerCustomer = doc.m_nStoreFilesForEachCustomerInSepDirs != 0;
    inputs.m_bCustomerSerialName = doc.m_nChangeFileNameToCustomerSerialNo != 0;
    inputs.m_bFailedSuffix = doc.m_nAddFailedCommentToFileName != 0;
    const CString path = FileNameRule::BuildFileName(inputs);
    // A second inspection of a cylinder on the same day gets a name of its
    // own: two stored inspections never share one file.
    const CString free = FileNameRule::FreeFileName(path, [this](const CString& name)
                                                    { return IsFileNameTaken(name); });
    return free.IsEmpty() ? path : free;
}

bool CMainFrame::IsFileNameTaken(const CString& path)
{
    if (path == m_document.GetPathName())
        return false;
    std::error_code error;
    if (std::filesystem::exists(CFile::ToSystemPath(path), error))
        return true;
    return !OtherInspectionsOfFile(path).empty();
}

std::vector<CProgramDatabase::InspectionOfFile>
CMainFrame::OtherInspectionsOfFile(const CString& path)
{
    std::vector<CProgramDatabase::InspectionOfFile> rows;
    if (!m_app.IsDatabaseOpen())
        return rows;
    try
    {
        rows = m_app.GetProgramDatabase().FindInspectionsOfFile(path);
    }
    catch (const std::exception&)
    {
        // The database cannot tell; the save dialog has asked about an
        // existing file.
        return {};
    }
    const int own = m_document.m_nInspectionRecordID;
    std::erase_if(rows, [own](const auto& row) { return own > 0 && row.m_nID == own; });
    return rows;
}

bool CMainFrame::ConfirmReplacingOtherInspections(const CString& path)
{
    std::error_code error;
    if (path == m_document.GetPathName() ||
        !std::filesystem::exists(CFile::ToSystemPath(path), error))
        return true;
    const auto rows = OtherInspectionsOfFile(path);
    if (rows.empty())
        return true;
    CString inspections;
    for (const auto& row : rows)
    {
        inspections += "serial number " + row.m_strSerialNumber;
        if (!row.m_strCustomerName.IsEmpty())
            inspections += " of " + row.m_strCustomerName;
        if (row.m_InspectionDate.GetStatus() == COleDateTime::valid)
            inspections += ", inspected on " + row.m_InspectionDate.Format(VAR_DATEVALUEONLY);
        inspections += "\n";
    }
    CString question;
    question.Format(kReplaceOtherInspectionQuestion, static_cast<LPCTSTR>(path),
                    static_cast<LPCTSTR>(inspections));
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

void CMainFrame::OnFileSave()
{
    if (m_document.GetTitle() == CCorvaneDoc::kUntitledTitle)
    {
        OnFileSaveAs();
        return;
    }
    if (m_document.GetPathName().IsEmpty())
    {
        SaveWithoutFile();
        return;
    }
    m_document.DoFileSave();
}

bool CMainFrame::SaveWithoutFile()
{
    // The file is the document's own save: no status question, no naming
    // rule, no database row (an inspection read from the database writes
    // none). The window proposes the title as the name, in the data folder,
    // never in the current folder.
    const CString dataFolder = m_document.GetDataFolder();
    const CString refusal = DataFolderRule::Prepare(dataFolder, dataFolder, kSaveAction);
    if (!refusal.IsEmpty())
    {
        AfxMessageBox(refusal, MB_ICONEXCLAMATION);
        return false;
    }
    CString name = m_document.GetTitle();
    // What could name a folder is no part of a file name.
    const int bad = name.FindOneOf(":/\\");
    if (bad >= 0)
        name = name.Left(bad);
    if (name.IsEmpty())
        name = "Untitled";
    if (name.Right(4).CompareNoCase(".crv") != 0)
        name += ".crv";
    const CString defaultPath = dataFolder + name;
    const CString path =
        m_askSavePath ? m_askSavePath(defaultPath) : AskSavePath(this, defaultPath);
    if (path.IsEmpty() || !ConfirmReplacingOtherInspections(path))
        return false;
    return m_document.DoSave(path, TRUE) != FALSE;
}

void CMainFrame::OnFileSaveAs()
{
    SaveInspection(m_app.m_nStoreFilesToDatabase == 0, true);
}

void CMainFrame::OnFileSaveToDatabase()
{
    SaveInspection(m_app.m_nStoreFilesToDatabase != 0, false);
}

void CMainFrame::SaveInspection(bool asFile, bool saveAsCommand)
{
    CCorvaneDoc& doc = m_document;
    // A cylinder the hydro station entered holds the station's codes, where
    // 0 is its visual pass and 1 its rejection: its verdict comes from the
    // station, and the main window's Pass (1) would store a rejection.
    const bool stationCodes = doc.m_nDataEntryByID != 0;
    if (doc.m_nInspectionResult == CCorvaneDoc::kResultNotDetermined && !stationCodes &&
        !AskStatusBeforeSaving())
        return;
    // A hydro intake held for "Inspect with Corvane" stores this cylinder
    // itself, with the result just set: Save As hands the inspection back
    // to it instead of saving.
    const bool backToIntake = saveAsCommand && m_pHydroDataEntryDlg != nullptr;
    if (!backToIntake)
    {
        const bool saved = asFile ? SaveToFile() : SaveToDatabase();
        if (!saved)
            return;
        // The hydro station's workflow bits of the row stay as they are.
        doc.m_nAutomationStatus = doc.m_nInspectionResult == CCorvaneDoc::kResultFailed
                                      ? CCorvaneDoc::kAutomationFailed
                                  : doc.m_nInspectionResult == CCorvaneDoc::kResultPassed
                                      ? CCorvaneDoc::kAutomationPassed
                                      : CCorvaneDoc::kAutomationNoResult;
    }
    if (doc.m_nAutoprintFileOnFirstSave != 0 && !doc.m_bLoaded)
        FilePrint(false);
    doc.UpdateAllViews(nullptr);
    if (backToIntake)
    {
        ShowHydroDataEntry(true);
        return;
    }
    // Only a save that happened tells the automation client.
    m_app.FireInspectionSaved(asFile);
}

bool CMainFrame::SaveToFile()
{
    CCorvaneDoc& doc = m_document;
    if (!doc.GetDataFromForm())
        return false;
    // Nothing is proposed, and no folder made, in a data folder the rule
    // refuses (the root of the disk above all).
    const CString dataFolder = doc.GetDataFolder();
    const auto prepare = [&dataFolder](const CString& folder)
    {
        const CString refusal = DataFolderRule::Prepare(dataFolder, folder, kSaveAction);
        if (!refusal.IsEmpty())
            AfxMessageBox(refusal, MB_ICONEXCLAMATION);
        return refusal.IsEmpty();
    };
    if (!prepare(dataFolder))
        return false;
    CString defaultPath;
    if (!IsBlank(doc.m_strSerialNumber))
    {
        if (doc.m_nStoreFilesForEachCustomerInSepDirs != 0)
        {
            const CString folder = FileNameRule::CustomerFolder(dataFolder, doc.m_strCustomerName);
            if (!folder.IsEmpty() && !prepare(folder))
                return false;
        }
        defaultPath = BuildFileName();
    }
    else
    {
        defaultPath = dataFolder + CCorvaneDoc::kUntitledTitle;
    }
    const CString path =
        m_askSavePath ? m_askSavePath(defaultPath) : AskSavePath(this, defaultPath);
    if (path.IsEmpty() || !ConfirmReplacingOtherInspections(path))
        return false;
    return doc.DoSave(path, TRUE) != FALSE;
}

bool CMainFrame::SaveToDatabase()
{
    if (!m_app.IsDatabaseOpen())
    {
        AfxMessageBox(kNoDatabaseConnection);
        return false;
    }
    if (!m_document.SaveToDatabase(FALSE, 0, 0, 0, FALSE))
        return false;
    if (m_showSavedConfirmation)
    {
        m_showSavedConfirmation();
    }
    else
    {
        CInspectionSavedConfirmationDlg confirmation(this);
        confirmation.DoModal();
    }
    return true;
}

void CMainFrame::OnOpenFromDatabase()
{
    OpenFromDatabase(false, false);
}

void CMainFrame::OnDatabaseSearch()
{
    OpenFromDatabase(true, false);
}

void CMainFrame::OnTestReport()
{
    OpenFromDatabase(false, true);
}

void CMainFrame::OpenFromDatabase(bool search, bool hydroReport)
{
    if (!m_app.IsDatabaseOpen())
        return;
    const int recordID = m_askInspectionRecord
                             ? m_askInspectionRecord()
                             : AskInspectionRecord(this, m_app, m_document.m_nInspectionRecordID,
                                                   search, hydroReport);
    if (recordID <= 0 || !SaveModifiedDocument())
        return;
    bool fileFailed = false;
    if (m_document.OpenFromDatabaseRecord(recordID, &fileFailed))
    {
        RefreshDisplay();
    }
    else if (fileFailed)
    {
        // As after File > Open of a file that will not open: the inspection
        // shown before was let go (its changes were offered for saving), and
        // a new one takes its place.
        m_document.OnNewDocument();
        RefreshDisplay();
    }
}
