/*
 * Reads and appends rows of the Settings table, each a Name and Val pair. GetSetting selects the
 * row whose Name is the kRowNames entry at an index. AddNamedValue appends a row under that name
 * to a recordset that is already open and appendable.
 */
#include "database/core/SettingsRecordset.h"
#include "base/InvalidArgException.h"

CSettingsRecordset::CSettingsRecordset(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CSettingsRecordset::GetDefaultSQL()
{
    return "[Settings]";
}

void CSettingsRecordset::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Text(pFX, "Name", m_strName);
    RFX_Text(pFX, "Val", m_strVal);
}

const char* const CSettingsRecordset::kRowNames[4] = {
    "", "DeleteButtonPassword", "BlankCalibrationRecordID", "BlankHydroRecordID"};

BOOL CSettingsRecordset::GetSetting(int index, UINT openType)
{
    // Checked before kRowNames is indexed, since its four entries are the only valid ones; 4 or -1
    // would read past the array.
    if (index < 0 || index > 3)
        AfxThrowInvalidArgException("Settings row index");
    m_params = {CDBValue::Text(kRowNames[index])};
    return Open(openType, "SELECT * FROM Settings WHERE Name = ?");
}

BOOL CSettingsRecordset::AddNamedValue(int index, const CString& value)
{
    if (index < 0 || index > 3)
        AfxThrowInvalidArgException("Settings row index");
    if (!IsOpen() || !CanAppend())
        return FALSE;
    AddNew();
    m_strName = kRowNames[index];
    m_strVal = value;
    return Update();
}
