/*
 * Reads and adds selection-box values. Each Open method sets m_params and reopens the recordset on
 * its own statement: forward-only for reading lists, dynaset where a row may be edited or added.
 */
#include "database/core/SelectionValues.h"
#include "database/core/GetIdentityValue.h"

CSelectionValues::CSelectionValues(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = forwardOnly;
}

CString CSelectionValues::GetDefaultSQL()
{
    return "[SelectionValues]";
}

void CSelectionValues::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "ValueType", m_ValueType);
    RFX_Text(pFX, "Val", m_strVal);
}

BOOL CSelectionValues::OpenByValueType(int valueType)
{
    m_params = {CDBValue::Long(valueType)};
    return Open(forwardOnly, "SELECT * FROM SelectionValues WHERE ValueType = ?");
}

BOOL CSelectionValues::OpenByID(int id)
{
    m_params = {CDBValue::Long(id)};
    return Open(dynaset, "SELECT * FROM SelectionValues WHERE ID = ?");
}

BOOL CSelectionValues::OpenByValue(int valueType, const CString& value)
{
    m_params = {CDBValue::Long(valueType), CDBValue::Text(value)};
    return Open(forwardOnly, "SELECT * FROM SelectionValues WHERE ValueType = ? AND Val = ?");
}

BOOL CSelectionValues::AddValue(int valueType, const CString& value, int& newID)
{
    // Clears any parameters left by an earlier Open, since this statement has none.
    m_params.clear();
    if (!Open(dynaset, "SELECT * FROM SelectionValues"))
        return FALSE;
    AddNew();
    m_ValueType = valueType;
    m_strVal = value;
    // A FALSE from opening or from Update leaves newID as it was.
    if (!Update())
        return FALSE;
    // Read right after Update so that the key belongs to this insert.
    newID = CGetIdentityValue::Read(m_pConnection);
    return TRUE;
}
