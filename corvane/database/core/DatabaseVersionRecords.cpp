/*
 * Reads the schema number from the Version row whose key is 1. A dynaset recordset binds that
 * row's ID and Version columns.
 */
#include "database/core/DatabaseVersionRecords.h"

CDatabaseVersionRecords::CDatabaseVersionRecords(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CDatabaseVersionRecords::GetDefaultSQL()
{
    return "SELECT * FROM Version WHERE ID = 1";
}

void CDatabaseVersionRecords::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "Version", m_Version);
}
