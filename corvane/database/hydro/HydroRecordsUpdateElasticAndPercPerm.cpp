/*
 * Binds the key and the four expansion columns of HydroRecords, so each row can be read, changed
 * and written back.
 */
#include "database/hydro/HydroRecordsUpdateElasticAndPercPerm.h"

CHydroRecordsUpdateElasticAndPercPerm::CHydroRecordsUpdateElasticAndPercPerm(
    CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CHydroRecordsUpdateElasticAndPercPerm::GetDefaultSQL()
{
    // There is no WHERE clause, so a plain Open walks every row of HydroRecords.
    return "SELECT ID, TotalExpCC, PermanentExpCC, ElasticExpCC, PercentPermanentExp FROM "
           "HydroRecords";
}

void CHydroRecordsUpdateElasticAndPercPerm::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Double(pFX, "TotalExpCC", m_dTotalExpCC);
    RFX_Double(pFX, "PermanentExpCC", m_dPermanentExpCC);
    RFX_Double(pFX, "ElasticExpCC", m_dElasticExpCC);
    RFX_Double(pFX, "PercentPermanentExp", m_dPercentPermanentExp);
}
