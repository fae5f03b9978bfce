/*
 * Reads one long from whatever statement the caller puts in m_strSQL. GetDefaultSQL hands that
 * statement to the recordset when it opens, and its result column is bound as RequestedValue.
 */
#include "database/core/GetSingleLongValueFromDatabase.h"

CGetSingleLongValueFromDatabase::CGetSingleLongValueFromDatabase(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CGetSingleLongValueFromDatabase::GetDefaultSQL()
{
    return m_strSQL;
}

void CGetSingleLongValueFromDatabase::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "RequestedValue", m_RequestedValue);
}
