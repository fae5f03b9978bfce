/*
 * Fetches the key that the connection gave to its last inserted row. It does so either as a
 * recordset over the connection's identity query, or through Read, which runs the same query as a
 * single long value and narrows it to int.
 */
#include "database/core/GetIdentityValue.h"

CGetIdentityValue::CGetIdentityValue(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = forwardOnly;
}

CString CGetIdentityValue::GetDefaultSQL()
{
    return m_pConnection->GetIdentityQuery();
}

void CGetIdentityValue::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "Identity", m_Identity);
}

int CGetIdentityValue::Read(CDatabaseConnection* database)
{
    // Read after every new row: the connection keeps the query prepared.
    long identity = 0;
    if (!database->QuerySingleLong(database->GetIdentityQuery(), identity))
        return 0;
    return static_cast<int>(identity);
}
