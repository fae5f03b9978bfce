#include "hydro/station/HydroDataEntry.h"

#include "base/Archive.h"
#include "base/MemFile.h"
#include "base/MessageBox.h"
#include "database/core/DataFiles.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/InspectionRecords.h"
#include "database/hydro/HydroRecords.h"
#include "document/CorvaneDoc.h"
#include "hydro/station/HydroCalibrationEntry.h"
#include "hydro/station/HydroRecordLoad.h"
#include "signal/CylinderRules.h"
#include "signal/InspectionOutcome.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kRejectOrCondemnCode = "D";

CString Formatted(const char* format, const CString& serial)
{
    CString text;
    text.Format(format, static_cast<const char*>(serial));
    return text;
}

bool HoldsEddyCurrentRecording(const CCorvaneDoc& doc)
{
    return doc.m_InspectionTrace.GetFirstIndex() != doc.m_InspectionTrace.GetLastIndex();
}

// What the visual-only store changes in the document. The rows of a store
// that fails go back as they were, and so does the document: it then holds
// no verdict the database does not.
class VisualVerdict
{
public:
    explicit VisualVerdict(const CCorvaneDoc& doc)
        : m_nWorkflowFlags(doc.m_nWorkflowFlags), m_strInspectorName(doc.m_strInspectorName),
          m_strVisualInspectorName(doc.m_PSIFormData.m_strVisualInspectorName),
          m_nInspectionResult(doc.m_nInspectionResult),
          m_strTestResultCode(doc.m_PSIFormData.m_strTestResultCode),
          m_hydroTestDate(doc.m_PSIFormData.m_hydroTestDate)
    {
    }

    void RestoreTo(CCorvaneDoc& doc) const
    {
        doc.m_nWorkflowFlags = m_nWorkflowFlags;
        doc.m_strInspectorName = m_strInspectorName;
        doc.m_PSIFormData.m_strVisualInspectorName = m_strVisualInspectorName;
        doc.m_nInspectionResult = m_nInspectionResult;
        doc.m_PSIFormData.m_strTestResultCode = m_strTestResultCode;
        doc.m_PSIFormData.m_hydroTestDate = m_hydroTestDate;
    }

private:
    int m_nWorkflowFlags;
    CString m_strInspectorName;
    CString m_strVisualInspectorName;
    int m_nInspectionResult;
    CString m_strTestResultCode;
    COleDateTime m_hydroTestDate;
};

// What a cylinder's record holds from its intake and an inspection begun
// for it does not make: carried over into the new inspection, so that the
// record written back from it keeps them.
class StoredIntake
{
public:
    explicit StoredIntake(const CCorvaneDoc& doc)
        : m_form(doc.m_PSIFormData), m_nWorkflowFlags(doc.m_nWorkflowFlags),
          m_nDataEntryByID(doc.m_nDataEntryByID), m_nCustomerID(doc.m_nCustomerID),
          m_LastHydroDate(doc.m_LastHydroDate), m_LastCRDate(doc.m_LastCRDate)
    {
    }

    void RestoreTo(CCorvaneDoc& doc) const
    {
        doc.m_PSIFormData = m_form;
        doc.m_nWorkflowFlags = m_nWorkflowFlags;
        doc.m_nDataEntryByID = m_nDataEntryByID;
        doc.m_nCustomerID = m_nCustomerID;
        doc.m_LastHydroDate = m_LastHydroDate;
        doc.m_LastCRDate = m_LastCRDate;
    }

private:
    CPSIFormData m_form;
    int m_nWorkflowFlags;
    int m_nDataEntryByID;
    int m_nCustomerID;
    COleDateTime m_LastHydroDate;
    COleDateTime m_LastCRDate;
};

void RollbackQuietly(CDatabaseConnection& connection)
{
    if (!connection.InTransaction())
        return;
    try
    {
        connection.Rollback();
    }
    catch (const std::exception&)
    {
        // The transaction is over either way.
    }
}
} // namespace

CHydroDataEntry::CHydroDataEntry(CCorvaneDoc& document, CDatabaseConnection* connection)
    : m_document(document), m_pConnection(connection)
{
    m_printLabels = [this](const CHydroLabel::Values& values, int copies)
    { return CHydroLabel::PrintCopies(values, m_strLabelTemplatePath, copies); };
    m_alloyCode = [this](const Fields& fields)
    {
        const CylinderRules::ModelTable table;
        return CylinderRules::GetAlloyTransitionDate(table.Get(), fields.m_strSerialNumber,
                                                     fields.m_strManufacturer, fields.m_MfgDate,
                                                     m_document.m_PSIFormData.m_strCylinderModel);
    };
}

const char* CHydroDataEntry::VisualText(int result)
{
    switch (result)
    {
    case kReject:
        return "Reject";
    case kCondemn:
        return "Condemn";
    default:
        return "Pass";
    }
}

bool CHydroDataEntry::NeedsEddyCurrent(const Fields& fields, const char*& message)
{
    message = nullptr;
    CString specification = fields.m_strSpecification;
    specification.Trim();
    specification.MakeUpper();
    if (specification != "3AL" || !CylinderRules::IsScubaScbaOrOxygen(fields.m_strMarket))
        return false;
    const int alloy = m_alloyCode(fields);
    if (alloy == CylinderRules::kAlloy6351)
        message = kMustUseEddyMessage;
    else if (alloy == CylinderRules::kAlloyNotDetermined)
        message = kAlloyUnknownMessage;
    return message != nullptr;
}

void CHydroDataEntry::WarnAboutAlloy(Fields& fields)
{
    fields.m_strSpecification.Trim();
    fields.m_strSpecification.MakeUpper();
    const char* message = nullptr;
    if (NeedsEddyCurrent(fields, message))
        AfxMessageBox(message);
}

bool CHydroDataEntry::PassesAlloyGate(Fields& fields, bool keepsDocument)
{
    if (fields.m_nVisualResult != kPass || m_nMode == kDataEntryOnly)
        return true;
    fields.m_strSpecification.Trim();
    fields.m_strSpecification.MakeUpper();
    const char* message = nullptr;
    if (!NeedsEddyCurrent(fields, message))
        return true;
    AfxMessageBox(message);
    return keepsDocument && HoldsEddyCurrentRecording(m_document);
}

bool CHydroDataEntry::Lookup(Fields& fields, int& customerID)
{
    customerID = 0;
    const CString serial = fields.m_strSerialNumber;
    const auto refuse = [&](const CString& message)
    {
        AfxMessageBox(message);
        fields.m_strSerialNumber.Empty();
        return false;
    };

    CInspectionRecordValues last;
    bool found = false;
    try
    {
        // The serial number is bound, so a quote in it needs no doubling.
        // Without a database no record is found.
        if (m_pConnection != nullptr && m_pConnection->IsOpen())
        {
            CInspectionRecords records(m_pConnection);
            if (records.OpenBySerialNumberWithHydro(serial))
                for (; !records.IsEOF(); records.MoveNext())
                {
                    last = records;
                    found = true;
                }
        }
    }
    catch (const CException& e)
    {
        CString detail;
        e.GetErrorMessage(detail);
        return refuse(Formatted(kNotFoundMessage, serial) + "\n" + detail);
    }
    if (!found)
        return refuse(Formatted(kNotFoundMessage, serial));

    const BYTE earlierReinspection = m_bReinspection;
    m_bReinspection = 0;
    // A cylinder only entered so far has no visual result yet: its stored
    // result (0 by default) is not a pass.
    const bool judged = (last.m_WorkflowFlags & InspectionOutcome::kVisuallyInspected) != 0;
    const int result = judged ? last.m_InspectionResult : -1;
    if (result == kCondemn)
        return refuse(Formatted(kCondemnedMessage, serial));
    if (result == kReject && AfxMessageBox(kRejectedQuestion, MB_YESNO) != IDYES)
    {
        fields.m_strSerialNumber.Empty();
        return false;
    }
    if (result == kPass)
        return refuse(Formatted(kPassedMessage, serial));
    // The record's data file takes the document's place next: the
    // inspection open there is not dropped unasked. Cancel leaves the
    // serial number as typed.
    if (!HydroSaveModified::Ask(m_saveModified, m_document))
    {
        m_bReinspection = earlierReinspection;
        return false;
    }
    m_bReinspection = result == kReject ? 1 : 0;

    // The serial number stays as the operator typed it.
    fields.m_strManufacturer = last.m_strManufacturer;
    fields.m_strPressure = last.m_strWorkingPressure;
    fields.m_strGasService = last.m_strGas;
    fields.m_strMarket = last.m_strMarket;
    fields.m_strSpecification = last.m_strDOTSpecExempt;
    fields.m_MfgDate = last.m_MfgDate;
    fields.m_strRegulatoryAgency = last.m_strAgency;
    fields.m_strServiceSize = last.m_strSize;
    fields.m_strCustomerTrackingNumber = last.m_strCustomerTrackingNo;
    fields.m_strValveTrackingNumber = last.m_strValveTrackingNo;
    m_nInspectionRecordID = last.m_ID;
    m_nHydroRecordID = last.m_HydroRecordID;
    m_nDataFileID = last.m_DataFileID;
    customerID = last.m_CustomerID;
    try
    {
        CHydroRecords hydro(m_pConnection);
        if (hydro.OpenByID(m_nHydroRecordID) && !hydro.IsEOF())
        {
            fields.m_dREE = hydro.m_dREE;
            fields.m_strREESource = hydro.m_strREESource;
        }
    }
    catch (const CException&)
    {
        // The REE stays as it was; the data file decides the look-up.
    }
    return true;
}

bool CHydroDataEntry::LoadRecord()
{
    if (HydroRecordLoad::Open(m_document, m_nInspectionRecordID))
    {
        // The document now holds the looked-up record, no longer an
        // inspection "Inspect with Corvane" began.
        m_bReopened = 0;
        return true;
    }
    AfxMessageBox(kLoadFailedMessage);
    // The document still holds the inspection before: the visual result of
    // this cylinder must not go into its rows with that inspection's data.
    ForgetRecord();
    return false;
}

void CHydroDataEntry::ForgetRecord()
{
    m_nInspectionRecordID = 0;
    m_nHydroRecordID = 0;
}

bool CHydroDataEntry::Store(Fields& fields, int& newCustomerID)
{
    newCustomerID = 0;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    if (m_pConnection == nullptr || !m_pConnection->IsOpen())
    {
        AfxMessageBox(kNoDatabaseMessage);
        return false;
    }
    // A reopened dialog stores the inspection the eddy-current system just
    // recorded; otherwise every cylinder is an inspection of its own, which
    // takes the place of the one open in the document.
    const bool keepsDocument = m_bReopened != 0;
    // An inspection opened since then is read only, and another cylinder's:
    // the save would refuse it without a word.
    if (keepsDocument && m_document.m_bLoaded)
    {
        AfxMessageBox(CString(kNotStoredMessage) + "\n" + kHeldDocumentReplacedReason,
                      MB_ICONEXCLAMATION);
        return false;
    }
    if (!PassesAlloyGate(fields, keepsDocument))
        return false;
    fields.m_strSerialNumber.Trim();
    fields.m_strSerialNumber.MakeUpper();
    fields.m_strOwner.Trim();
    if (fields.m_strOwner.IsEmpty())
    {
        AfxMessageBox(kOwnerBlankMessage);
        return false;
    }
    // Asked before anything is written, so that Cancel leaves the database
    // (and the owner list) as they were.
    if (!keepsDocument && !HydroSaveModified::Ask(m_saveModified, m_document))
        return false;
    int customerID = 0;
    if (!CHydroCalibrationEntry::FindOrAddCustomer(m_pConnection, fields.m_strOwner, customerID,
                                                   newCustomerID))
        return false;
    if (!keepsDocument)
        BeginInspection();
    m_document.m_nCustomerID = customerID;
    FillDocument(fields, now);

    const bool visual = m_nMode != kDataEntryOnly;
    CPSIFormData& form = m_document.m_PSIFormData;
    form.m_strDataEntryName = m_strOperatorName;
    if (visual)
    {
        m_document.m_nWorkflowFlags =
            InspectionOutcome::kEntered | InspectionOutcome::kVisuallyInspected;
        form.m_strVisualInspectorName = m_strOperatorName;
        form.m_strRemarks = fields.m_strComments;
        m_document.m_nInspectionResult = fields.m_nVisualResult;
        if (fields.m_nVisualResult == kReject || fields.m_nVisualResult == kCondemn)
            form.m_strTestResultCode = kRejectOrCondemnCode;
    }
    else
        m_document.m_nWorkflowFlags = InspectionOutcome::kEntered;
    if (!m_document.SaveToDatabase(TRUE, m_nOperatorID, visual ? m_nOperatorID : 0, 0, FALSE))
    {
        AfxMessageBox(kNotStoredMessage);
        return false;
    }
    // The record is in the database from here on: a failure of the columns
    // the save does not write is told as what it is, and the cylinder
    // counts as stored (storing it again would make a second record).
    CString detail;
    if (!WriteEntryColumns(fields, detail))
    {
        CString message;
        message.Format(kPartlyStoredMessage, static_cast<const char*>(fields.m_strSerialNumber));
        if (!detail.IsEmpty())
            message += "\n" + detail;
        AfxMessageBox(message, MB_ICONEXCLAMATION);
    }
    // The inspected cylinder is stored: the next one is an inspection of its
    // own again, not this one's document and rows once more.
    m_bReopened = 0;
    if (!m_bReinspection && m_printLabels)
        m_printLabels(LabelValues(fields), m_nLabelsToPrint);
    AddLogLine(fields, now, true);
    return true;
}

void CHydroDataEntry::BeginInspection()
{
    m_document.OnNewDocument();
    // A new inspection starts with this month as its last hydro date, for
    // the main window's header to confirm or change. The station has no such
    // field: nobody gave the date, and a cylinder that waits for its test
    // must not read as tested this month.
    m_document.m_LastHydroDate.SetStatus(COleDateTime::null);
}

void CHydroDataEntry::InspectWithCorvane(const Fields& fields)
{
    CCorvaneDoc& doc = m_document;
    const bool writesBack = UsesVisualOnlyStore() && m_nInspectionRecordID != 0 &&
                            m_nHydroRecordID != 0 && m_nDataFileID != 0 && doc.m_bLoaded &&
                            doc.m_nInspectionRecordID == m_nInspectionRecordID;
    const StoredIntake intake(doc);
    // The record keeps its serial number as stored: the one typed for the
    // look-up may differ from it in case.
    const CString storedSerial = doc.m_strSerialNumber;
    BeginInspection();
    if (writesBack)
        intake.RestoreTo(doc);
    doc.m_strSerialNumber = writesBack ? storedSerial : fields.m_strSerialNumber;
    doc.m_strManufacturer = fields.m_strManufacturer;
    doc.m_MfgDate = fields.m_MfgDate;
    doc.m_strSpecification = fields.m_strSpecification;
    doc.m_strCustomerName = fields.m_strOwner;
    doc.m_strInspectorName = m_strOperatorName;
    doc.m_nInspectorID = m_nOperatorID;
}

void CHydroDataEntry::FillDocument(const Fields& fields, const COleDateTime& now)
{
    CCorvaneDoc& doc = m_document;
    CPSIFormData& form = doc.m_PSIFormData;
    doc.m_strSerialNumber = fields.m_strSerialNumber;
    doc.m_strManufacturer = fields.m_strManufacturer;
    doc.m_MfgDate = fields.m_MfgDate;
    doc.m_strSpecification = fields.m_strSpecification;
    doc.m_strCustomerName = fields.m_strOwner;
    form.m_strSize = fields.m_strServiceSize;
    form.m_strRegulatoryAgency = fields.m_strRegulatoryAgency;
    form.m_strGas = fields.m_strGasService;
    form.m_strMarket = fields.m_strMarket;
    form.m_strWorkingPressure = fields.m_strPressure;
    if (!m_bReopened)
    {
        doc.m_strInspectorName = m_strOperatorName;
        doc.m_nInspectorID = m_nOperatorID;
    }
    // The data-entry operator's ID is the row's (the save writes it).
    form.m_strDataEntryOperatorName = m_strOperatorName;
    // The entered cylinder gets a hydro row of its own (its REE, remarks and
    // the intake's date, by which the station finds its newest record live
    // there; the save writes it for every cylinder entered here). The row
    // names no tester, and the cylinder reads as waiting for its test (no
    // result code) until it has a result.
    form.m_nTestedByInspectorID = 0;
    form.m_strCustomerTrackingNumber = fields.m_strCustomerTrackingNumber;
    form.m_strValveTrackingNumber = fields.m_strValveTrackingNumber;
    form.m_bValveTrackingNumberKnown = true;
    form.m_dREE = fields.m_dREE;
    form.m_strREESource = fields.m_strREESource;
    form.m_hydroTestDate = now;
    doc.m_InspectionDate = now;
}

bool CHydroDataEntry::WriteEntryColumns(const Fields& fields, CString& detail)
{
    // The valve tracking number and the visual result have no place in the
    // data file; they go into the inspection row the save just wrote. A
    // cylinder only entered has had no visual inspection yet: its row says
    // so rather than passing it.
    try
    {
        const int visual =
            m_nMode == kDataEntryOnly ? kNoVisualInspectionResult : fields.m_nVisualResult;
        m_pConnection->ExecuteSQL(
            "UPDATE InspectionRecords SET ValveTrackingNo = ?, VisualInspectionResult = ? "
            "WHERE ID = ?",
            {CDBValue::Text(fields.m_strValveTrackingNumber), CDBValue::Long(visual),
             CDBValue::Long(m_document.m_nInspectionRecordID)});
        return true;
    }
    catch (const CException& e)
    {
        e.GetErrorMessage(detail);
        return false;
    }
}

bool CHydroDataEntry::StoreVisualOnly(Fields& fields)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    if (m_nHydroRecordID == 0 || m_nInspectionRecordID == 0 || m_nDataFileID == 0)
    {
        AfxMessageBox(kIDsNotSetMessage);
        return false;
    }
    if (m_pConnection == nullptr || !m_pConnection->IsOpen())
    {
        AfxMessageBox(kNoDatabaseMessage);
        return false;
    }
    CCorvaneDoc& doc = m_document;
    // Back from "Inspect with Corvane" the document is the inspection that
    // command began; one the main window opened since is another's.
    if (m_bReopened && doc.m_bLoaded)
    {
        AfxMessageBox(CString(kNotStoredMessage) + "\n" + kHeldDocumentReplacedReason,
                      MB_ICONEXCLAMATION);
        return false;
    }
    // The document holds the looked-up cylinder's inspection (or the one
    // just recorded of it), which this store writes back.
    if (!PassesAlloyGate(fields, true))
        return false;
    fields.m_strComments.Trim();

    const VisualVerdict before(doc);
    const char* failure = nullptr;
    if (!WriteVisualRows(fields, now, failure))
    {
        before.RestoreTo(doc);
        if (failure != nullptr)
            AfxMessageBox(failure);
        return false;
    }
    // The inspected cylinder stays in the document for its form, and the
    // main window shows its verdict; an inspection "Inspect with Corvane"
    // began is now this record's, which a later save writes again.
    doc.m_nInspectionRecordID = m_nInspectionRecordID;
    doc.m_nHydroRecordID = m_nHydroRecordID;
    doc.m_nDataFileID = m_nDataFileID;
    doc.SetModifiedFlag(FALSE);
    doc.m_bOpenedFromFile = FALSE;
    doc.UpdateAllViews(nullptr);
    m_bReopened = 0;
    AddLogLine(fields, now, false);
    ForgetRecord();
    return true;
}

bool CHydroDataEntry::WriteVisualRows(const Fields& fields, const COleDateTime& now,
                                      const char*& failure)
{
    CCorvaneDoc& doc = m_document;
    CPSIFormData& form = doc.m_PSIFormData;
    const bool rejected = fields.m_nVisualResult == kReject || fields.m_nVisualResult == kCondemn;
    CDatabaseConnection& connection = *m_pConnection;
    try
    {
        connection.BeginTrans();
        CInspectionRecords inspection(&connection);
        inspection.m_strFilter = "InspectionRecords.ID = ?";
        inspection.m_params = {CDBValue::Long(m_nInspectionRecordID)};
        if (!inspection.Open(CRecordset::dynaset) || inspection.IsEOF())
            failure = kInspectionRowMessage;
        else
        {
            doc.m_nWorkflowFlags |= InspectionOutcome::kVisuallyInspected;
            doc.m_strInspectorName = m_strOperatorName;
            form.m_strVisualInspectorName = m_strOperatorName;
            doc.m_nInspectionResult = fields.m_nVisualResult;
            if (rejected)
                form.m_strTestResultCode = kRejectOrCondemnCode;
            inspection.Edit();
            inspection.m_WorkflowFlags = doc.m_nWorkflowFlags;
            inspection.m_InspectionResult = doc.m_nInspectionResult;
            inspection.m_VisualInspectionResult = fields.m_nVisualResult;
            inspection.m_VisualInspectionByID = m_nOperatorID;
            if (HoldsEddyCurrentRecording(doc))
            {
                const CAngularTrace& trace = doc.m_InspectionTrace;
                inspection.m_CracksFound = static_cast<int>(trace.GetCracks().GetSize());
                const double onTime = doc.m_UnitOnTime.GetTotalSeconds();
                if (std::isfinite(onTime) && std::fabs(onTime) < 2.0e9)
                    inspection.m_UnitOnTimeSec = static_cast<int>(onTime);
                if (doc.m_nCalibrationRecordID != 0)
                    inspection.m_CalibrationRecordID = doc.m_nCalibrationRecordID;
                inspection.m_InspectedByID = m_nOperatorID;
            }
            inspection.Update();
        }
        if (failure == nullptr && (rejected || !fields.m_strComments.IsEmpty()))
        {
            CHydroRecords hydro(&connection);
            if (!hydro.OpenByID(m_nHydroRecordID, CRecordset::dynaset) || hydro.IsEOF())
                failure = kHydroRowMessage;
            else
            {
                hydro.Edit();
                // The tester and the remarks are the row's: the data file
                // keeps the intake's.
                if (rejected)
                {
                    hydro.m_TestedByID = m_nOperatorID;
                    hydro.m_TestDate = now;
                    form.m_hydroTestDate = now;
                    hydro.m_strDispositionCode = kRejectOrCondemnCode;
                }
                hydro.m_strRemarks = fields.m_strComments;
                hydro.Update();
            }
        }
        if (failure == nullptr)
        {
            CMemFile stream(10240);
            CArchive ar(&stream, CArchive::store, 4096);
            ar.m_pDocument = &doc;
            doc.SerializeData(ar, FALSE);
            ar.Close();
            const ULONGLONG length = stream.GetLength();
            stream.SeekToBegin();
            CDataFiles files(&connection, m_nDataFileID);
            files.Open();
            if (files.SaveDataFile(stream, length, m_nDataFileID) == 0)
                failure = kDataFileMessage;
        }
        if (failure == nullptr)
        {
            connection.CommitTrans();
            return true;
        }
    }
    catch (const std::exception& e)
    {
        RollbackQuietly(connection);
        AfxMessageBox(CString(kInspectionRowMessage) + "\n" + e.what());
        failure = nullptr;
        return false;
    }
    RollbackQuietly(connection);
    return false;
}

void CHydroDataEntry::AddLogLine(const Fields& fields, const COleDateTime& now, bool withValve)
{
    ++m_nStoredCount;
    const CString time = now.Format(VAR_TIMEVALUEONLY);
    const CString mfgDate = fields.m_MfgDate.Format("%m/%Y");
    CString line;
    if (withValve && m_nMode == kDataEntryOnly)
        line.Format("%s, #%d, Ser#: %s, Mfg.: %s, Mfg. Date: %s, Valve No: %s\r\n",
                    static_cast<const char*>(time), m_nStoredCount,
                    static_cast<const char*>(fields.m_strSerialNumber),
                    static_cast<const char*>(fields.m_strManufacturer),
                    static_cast<const char*>(mfgDate),
                    static_cast<const char*>(fields.m_strValveTrackingNumber));
    else if (withValve)
        line.Format("%s, #%d, Ser#: %s, Mfg.: %s, Mfg. Date: %s, Valve No: %s, Visual: %s\r\n",
                    static_cast<const char*>(time), m_nStoredCount,
                    static_cast<const char*>(fields.m_strSerialNumber),
                    static_cast<const char*>(fields.m_strManufacturer),
                    static_cast<const char*>(mfgDate),
                    static_cast<const char*>(fields.m_strValveTrackingNumber),
                    VisualText(fields.m_nVisualResult));
    else
        line.Format("%s, #%d, Ser#: %s, Mfg.: %s, Mfg. Date: %s, Visual: %s\r\n",
                    static_cast<const char*>(time), m_nStoredCount,
                    static_cast<const char*>(fields.m_strSerialNumber),
                    static_cast<const char*>(fields.m_strManufacturer),
                    static_cast<const char*>(mfgDate), VisualText(fields.m_nVisualResult));
    m_strLog = line + m_strLog;
}

CHydroLabel::Values CHydroDataEntry::LabelValues(const Fields& fields) const
{
    CHydroLabel::Values v;
    v.m_strOwner = fields.m_strOwner;
    v.m_strCustomerTrackingNumber = fields.m_strCustomerTrackingNumber;
    v.m_strSerialNumber = fields.m_strSerialNumber;
    v.m_strManufacturer = fields.m_strManufacturer;
    v.m_MfgDate = fields.m_MfgDate;
    v.m_strRegulatoryAgency = fields.m_strRegulatoryAgency;
    v.m_strSpecification = fields.m_strSpecification;
    v.m_strValveTrackingNumber = fields.m_strValveTrackingNumber;
    v.m_strMarket = fields.m_strMarket;
    v.m_strPressure = fields.m_strPressure;
    v.m_strServiceSize = fields.m_strServiceSize;
    v.m_strGasService = fields.m_strGasService;
    v.m_dREE = fields.m_dREE;
    v.m_strREESource = fields.m_strREESource;
    return v;
}
