#include "database/core/Inspectors.h"
#include "database/core/GetIdentityValue.h"

CInspectors::CInspectors(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CInspectors::GetDefaultSQL()
{
    return "SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM Inspectors WHERE IsDeleted = 0 "
           "ORDER BY Name";
}

void CInspectors::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Text(pFX, "Name", m_strName);
    RFX_Long(pFX, "IsDeleted", m_IsDeleted);
    RFX_Text(pFX, "PSIInspectorNumber", m_strPSIInspectorNumber);
}

BOOL CInspectors::FindByName(const CString& name, int isDeleted)
{
    m_params = {CDBValue::Text(name), CDBValue::Long(isDeleted)};
    return Open(dynaset, "SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM Inspectors WHERE "
                         "Name = ? AND IsDeleted = ?");
}

BOOL CInspectors::FindByID(int id)
{
    m_params = {CDBValue::Long(id)};
    return Open(dynaset,
                "SELECT ID, Name, IsDeleted, PSIInspectorNumber FROM Inspectors WHERE ID = ?");
}

int CInspectors::AddInspector(const CString& name, const CString& psiInspectorNumber, int isDeleted)
{
    AddNew();
    m_strName = name;
    m_strPSIInspectorNumber = psiInspectorNumber;
    m_IsDeleted = isDeleted;
    Update();
    return CGetIdentityValue::Read(m_pConnection);
}
