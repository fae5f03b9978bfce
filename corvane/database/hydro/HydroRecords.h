#pragma once
// The hydro test rows, every column. The document writes the row of its
// inspection's hydro test from the form record through UpdateFromDocument.

#include "database/core/DatabaseConnection.h"
#include "forms/records/PSIFormData.h"
#include "odbc/Recordset.h"

class CHydroRecords : public CRecordset
{
public:
    explicit CHydroRecords(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    BOOL OpenByID(int id, UINT openType = AFX_DB_USE_DEFAULT_TYPE);
    // Writes the form record's hydro test into the row `id` (a new row for
    // 0). Returns the row's key, 0 when the row `id` is not there or the
    // table cannot be opened.
    int UpdateFromDocument(const CPSIFormData& form, int id);

    int m_ID = 0;
    COleDateTime m_TestDate;
    int m_TestedByID = 0;
    double m_dTestDurationSEC = 0.0;
    double m_dSpecifiedPressure = 0.0;
    double m_dActualPressure = 0.0;
    CString m_strPressureUnits;
    double m_dREE = 0.0;
    double m_dRejectPercPermExp = 0.0;
    CString m_strREESource;
    CString m_strCodePlusStar;
    double m_dTotalExpCC = 0.0;
    double m_dPermanentExpCC = 0.0;
    double m_dElasticExpCC = 0.0;
    double m_dPercentPermanentExp = 0.0;
    CString m_strRemarks;
    CString m_strAvgWallStressCalc;
    COleDateTime m_ReTestOriginalDate;
    CString m_strDispositionCode;
    int m_CodePlus = 0;
    int m_CodeStar = 0;

    CDatabaseConnection* m_pConnection;
};
