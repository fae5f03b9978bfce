/*
 * Keeps the inspectors table. The default statement lists live inspectors ordered by name, while
 * FindByName and FindByID reopen the recordset on a parameterised statement. FindOrAddInspector
 * combines the look-up and the insert under CNamedRowLock, so two stations cannot both add the
 * same name.
 */
#include "database/core/Inspectors.h"
#include "database/core/GetIdentityValue.h"
#include "database/core/NamedRowLock.h"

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
    // Read straight after Update so that the identity belongs to this insert.
    return CGetIdentityValue::Read(m_pConnection);
}

int CInspectors::FindOrAddInspector(const CString& name, const CString& psiNumberOfNew, bool& added)
{
    added = false;
    // First look-up, without the lock: a name that is already there returns at once and takes no
    // lock.
    FindByName(name, 0);
    if (!IsEOF())
        return m_ID;
    // Looked up again under the lock: another station may have added the
    // name since.
    CNamedRowLock lock(*m_pConnection);
    FindByName(name, 0);
    if (IsEOF())
    {
        // Runs the test hook, if one is set, while the lock is held and before the row exists.
        lock.BeforeAdd();
        m_ID = AddInspector(name, psiNumberOfNew, 0);
        // Set from the arguments so that the members describe the new inspector when the call
        // returns.
        m_strName = name;
        m_strPSIInspectorNumber = psiNumberOfNew;
        m_IsDeleted = 0;
        added = true;
    }
    const int id = m_ID;
    // No statement of the step is left open when its transaction ends; the
    // members keep the row.
    Close();
    lock.Commit();
    return id;
}
