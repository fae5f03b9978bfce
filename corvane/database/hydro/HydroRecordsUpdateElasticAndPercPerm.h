/*
 * Declares a dynaset over those five columns with no open helper of its own, so callers open it on
 * the default select of every row and Update each one in turn.
 */
#pragma once
// The expansions of every hydro row, recomputed by the upgrade.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CHydroRecordsUpdateElasticAndPercPerm : public CRecordset
{
public:
    explicit CHydroRecordsUpdateElasticAndPercPerm(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_ID = 0;
    double m_dTotalExpCC = 0.0;
    double m_dPermanentExpCC = 0.0;
    double m_dElasticExpCC = 0.0;
    double m_dPercentPermanentExp = 0.0;

    CDatabaseConnection* m_pConnection;
};
