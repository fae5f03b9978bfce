#include "hydro/station/HydroJacketSaver.h"

#include "base/Archive.h"
#include "base/MemFile.h"
#include "base/MessageBox.h"
#include "base/OleDateTimeSpan.h"
#include "database/core/DataFiles.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/InspectionRecords.h"
#include "database/hydro/HydroRecords.h"
#include "document/CorvaneDoc.h"
#include "hydro/records/HydroAcqSingleDataNode.h"
#include "hydro/station/HydroJacketJudge.h"
#include "hydro/station/HydroRecordLoad.h"
#include "signal/InspectionOutcome.h"

CHydroJacketSaver::CHydroJacketSaver(CCorvaneDoc& document, CDatabaseConnection& connection)
    : m_document(document), m_connection(connection)
{
}

bool CHydroJacketSaver::Save(const Test& test, Jacket& jacket, const CHydroAcqSingleData& samples)
{
    if (jacket.m_nHydroRecordID == 0 || jacket.m_nInspectionRecordID == 0 ||
        jacket.m_nDataFileID == 0)
    {
        AfxMessageBox(kIDsNotSetMessage);
        return false;
    }
    if (!m_connection.IsOpen())
    {
        AfxMessageBox(kNoDatabaseMessage);
        return false;
    }
    if (!HydroRecordLoad::Open(m_document, jacket.m_nInspectionRecordID))
    {
        AfxMessageBox(kLoadFailedMessage);
        return false;
    }
    FillDocument(test, jacket, samples);
    const bool saved = jacket.m_bRetest ? SaveRetest(test, jacket) : WriteRows(test, jacket);
    // The tested cylinder stays in the document for its form: the PSI
    // number and findings go in, and its form prints with the test.
    if (saved)
        m_document.m_bOpenedFromFile = FALSE;
    return saved;
}

void CHydroJacketSaver::FillDocument(const Test& test, const Jacket& jacket,
                                     const CHydroAcqSingleData& samples)
{
    CCorvaneDoc& doc = m_document;
    CPSIFormData& form = doc.m_PSIFormData;
    doc.m_nWorkflowFlags |= InspectionOutcome::kHydroTested;
    form.m_strTestedBy = test.m_strOperatorName;
    form.m_nTestedByInspectorID = test.m_nOperatorID;
    form.m_strSupervisorName = test.m_strSupervisorName;
    if (jacket.m_bRetest)
        form.m_retestDate = jacket.m_PreviousTestDate;
    // The jackets of one test are told apart by a second each.
    form.m_hydroTestDate = test.m_Now + COleDateTimeSpan(0, 0, 0, jacket.m_nJacket);
    form.m_dTestDurationSeconds = test.m_dDurationSeconds;
    form.m_dSpecifiedPressure = test.m_dTargetPressure;
    form.m_dActualPressure = CHydroJacketJudge::ParseNumber(jacket.m_strTestPressure);
    form.m_strPressureUnits = kPressureUnits;
    form.m_dREE = CHydroJacketJudge::ParseNumber(jacket.m_strREE);
    form.m_dRejectPercentPermanent = test.m_dRejectLimit;
    form.m_nPlusMark = jacket.m_strPlus == "Yes" ? 1 : 0;
    form.m_nStarMark = jacket.m_strStar == "Yes" ? 1 : 0;
    const double total = CHydroJacketJudge::ParseNumber(jacket.m_strTotalExpansion);
    const double permanent = CHydroJacketJudge::ParseNumber(jacket.m_strPermanentExpansion);
    form.m_dTotalExpansion = total;
    form.m_dPermanentExpansion = permanent;
    form.m_dElasticExpansion = total - permanent;
    form.m_dPercentPermanent = total == 0.0 ? 0.0 : permanent / total * 100.0;
    form.m_strRemarks = jacket.m_strRemarks;
    CString code = jacket.m_strCode;
    code.Trim();
    form.m_strTestResultCode = code;
    doc.m_HydroData.RemoveAll();
    for (INT_PTR i = 0; i < samples.GetSize(); ++i)
        if (const CHydroAcqSingleDataNode* node = samples.GetAt(i))
            doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(*node));
}

bool CHydroJacketSaver::SaveRetest(const Test& test, Jacket& jacket)
{
    // The retest is an inspection of its own: new inspection, hydro and data
    // file rows, and the earlier test's rows stay as they were.
    CCorvaneDoc& doc = m_document;
    doc.m_nInspectionRecordID = 0;
    doc.m_nHydroRecordID = 0;
    doc.m_nDataFileID = 0;
    doc.m_bLoaded = FALSE;
    if (!doc.SaveToDatabase(TRUE, jacket.m_nDataEntryByID, jacket.m_nVisualInspectionByID,
                            test.m_nSupervisorID, FALSE))
    {
        AfxMessageBox(kRetestNotStoredMessage);
        return false;
    }
    jacket.m_nInspectionRecordID = doc.m_nInspectionRecordID;
    jacket.m_nHydroRecordID = doc.m_nHydroRecordID;
    jacket.m_nDataFileID = doc.m_nDataFileID;
    jacket.m_bRetest = false;
    return true;
}

bool CHydroJacketSaver::WriteRows(const Test& test, const Jacket& jacket)
{
    CCorvaneDoc& doc = m_document;
    CMemFile stream(10240);
    try
    {
        CArchive ar(&stream, CArchive::store, 4096);
        ar.m_pDocument = &doc;
        doc.SerializeData(ar, FALSE);
        ar.Close();
    }
    catch (const std::exception& e)
    {
        AfxMessageBox(CString(kDataFileMessage) + "\n" + e.what());
        return false;
    }
    const ULONGLONG length = stream.GetLength();
    stream.SeekToBegin();

    bool committed = false;
    const char* failure = nullptr;
    try
    {
        m_connection.BeginTrans();
        CInspectionRecords inspection(&m_connection);
        inspection.m_strFilter = "InspectionRecords.ID = ?";
        inspection.m_params = {CDBValue::Long(jacket.m_nInspectionRecordID)};
        if (!inspection.Open(CRecordset::dynaset) || inspection.IsEOF())
            failure = kInspectionRowMessage;
        else
        {
            inspection.Edit();
            inspection.m_WorkflowFlags = doc.m_nWorkflowFlags;
            inspection.m_HydroTestingSupervisorID = test.m_nSupervisorID;
            // FALSE only says the row already held these values.
            inspection.Update();
        }
        if (failure == nullptr)
        {
            CHydroRecords hydro(&m_connection);
            if (hydro.UpdateFromDocument(doc.m_PSIFormData, jacket.m_nHydroRecordID) == 0)
                failure = kHydroRowMessage;
        }
        if (failure == nullptr)
        {
            CDataFiles files(&m_connection, jacket.m_nDataFileID);
            files.Open();
            if (files.SaveDataFile(stream, length, jacket.m_nDataFileID) == 0)
                failure = kDataFileMessage;
        }
        if (failure == nullptr)
        {
            m_connection.CommitTrans();
            committed = true;
        }
    }
    catch (const CException& e)
    {
        CString detail;
        e.GetErrorMessage(detail);
        AfxMessageBox(CString(kInspectionRowMessage) + "\n" + detail);
        failure = "";
    }
    if (!committed)
    {
        if (m_connection.InTransaction())
        {
            try
            {
                m_connection.Rollback();
            }
            catch (const std::exception&)
            {
                // The transaction is over either way.
            }
        }
        if (failure != nullptr && *failure != '\0')
            AfxMessageBox(failure);
        return false;
    }
    doc.SetModifiedFlag(FALSE);
    return true;
}
