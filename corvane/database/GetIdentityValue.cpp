/*
 * Reads one Identity column through a forward-only recordset whose SQL comes from the connection's
 * GetIdentityQuery. Read opens a temporary one and returns 0 when the open fails or no row comes
 * back.
 */
#include "database/GetIdentityValue.h"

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
    CGetIdentityValue identity(database);
    if (!identity.Open() || identity.IsEOF())
        return 0;
    return identity.m_Identity;
}
