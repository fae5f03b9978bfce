/*
 * Maps every column of HydroRecords and writes a hydro test from the form record into it.
 * UpdateFromDocument either reopens or requeries the row of a given key and edits it, or appends a
 * new row. It then copies the form's hydro fields across, updates, and answers the row's key.
 */
#include "database/hydro/HydroRecords.h"
#include "database/core/GetIdentityValue.h"

CHydroRecords::CHydroRecords(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
    // Both dates start with null status, so an unfilled date is written as NULL rather than a zero
    // date.
    m_TestDate.SetStatus(COleDateTime::null);
    m_ReTestOriginalDate.SetStatus(COleDateTime::null);
}

CString CHydroRecords::GetDefaultSQL()
{
    return "SELECT * FROM HydroRecords";
}

void CHydroRecords::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Date(pFX, "TestDate", m_TestDate);
    RFX_Long(pFX, "TestedByID", m_TestedByID);
    RFX_Double(pFX, "TestDurationSEC", m_dTestDurationSEC);
    RFX_Double(pFX, "SpecifiedPressure", m_dSpecifiedPressure);
    RFX_Double(pFX, "ActualPressure", m_dActualPressure);
    RFX_Text(pFX, "PressureUnits", m_strPressureUnits);
    RFX_Double(pFX, "REE", m_dREE);
    RFX_Double(pFX, "RejectPercPermExp", m_dRejectPercPermExp);
    RFX_Text(pFX, "REESource", m_strREESource);
    RFX_Text(pFX, "CodePlusStar", m_strCodePlusStar);
    RFX_Double(pFX, "TotalExpCC", m_dTotalExpCC);
    RFX_Double(pFX, "PermanentExpCC", m_dPermanentExpCC);
    RFX_Double(pFX, "ElasticExpCC", m_dElasticExpCC);
    RFX_Double(pFX, "PercentPermanentExp", m_dPercentPermanentExp);
    RFX_Text(pFX, "Remarks", m_strRemarks);
    RFX_Text(pFX, "AvgWallStressCalc", m_strAvgWallStressCalc);
    RFX_Date(pFX, "ReTestOriginalDate", m_ReTestOriginalDate);
    RFX_Text(pFX, "DispositionCode", m_strDispositionCode);
    RFX_Long(pFX, "CodePlus", m_CodePlus);
    RFX_Long(pFX, "CodeStar", m_CodeStar);
}

BOOL CHydroRecords::OpenByID(int id, UINT openType)
{
    m_params = {CDBValue::Long(id)};
    return Open(openType, "SELECT * FROM HydroRecords WHERE ID = ?");
}

int CHydroRecords::UpdateFromDocument(const CPSIFormData& form, int id)
{
    if (id != 0)
    {
        m_params = {CDBValue::Long(id)};
        // A closed set is opened on the key query. An open one is requeried with the new key
        // bound, so repeated calls on one object move from row to row without reopening.
        if (!IsOpen() ? !Open(dynaset, "SELECT * FROM HydroRecords WHERE ID = ?") : !Requery())
            return 0;
        // With no row for the key, nothing is edited, and 0 tells the caller the row is not there.
        if (IsEOF())
            return 0;
        Edit();
    }
    else
    {
        // A set that cannot be opened takes no new row.
        if (!IsOpen() && !Open())
            return 0;
        AddNew();
    }
    m_TestDate = form.m_hydroTestDate;
    m_TestedByID = form.m_nTestedByInspectorID;
    m_dTestDurationSEC = form.m_dTestDurationSeconds;
    m_dSpecifiedPressure = form.m_dSpecifiedPressure;
    m_dActualPressure = form.m_dActualPressure;
    m_strPressureUnits = form.m_strPressureUnits;
    m_dREE = form.m_dREE;
    m_dRejectPercPermExp = form.m_dRejectPercentPermanent;
    m_strREESource = form.m_strREESource;
    // The form record's hydro extra text stands where CodePlusStar stands
    // in the row.
    m_strCodePlusStar = form.m_strHydroExtraText;
    m_dTotalExpCC = form.m_dTotalExpansion;
    m_dPermanentExpCC = form.m_dPermanentExpansion;
    m_dElasticExpCC = form.m_dElasticExpansion;
    m_dPercentPermanentExp = form.m_dPercentPermanent;
    m_strRemarks = form.m_strRemarks;
    m_strAvgWallStressCalc = form.m_strWallStressMethod;
    // A retest date that was cleared is written as NULL, not as a zero date.
    m_ReTestOriginalDate = form.m_retestDate;
    m_strDispositionCode = form.m_strTestResultCode;
    m_CodePlus = form.m_nPlusMark;
    m_CodeStar = form.m_nStarMark;
    // An edit answers the key it was given. A new row's key comes from the identity query, which
    // must run right after Update on the same connection.
    Update();
    return id != 0 ? id : CGetIdentityValue::Read(m_pConnection);
}
