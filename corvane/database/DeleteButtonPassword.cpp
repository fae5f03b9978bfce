/*
 * Keeps the delete password in the single Settings row kRow. Setting hashes a non-empty password
 * or stores empty text to clear it. Checking compares the typed text with that row. The rehash
 * pass turns a plain stored value into a hash in place.
 */
#include "database/DeleteButtonPassword.h"

#include "database/PasswordHash.h"
#include "database/core/SettingsRecordset.h"
#include "odbc/DBException.h"

namespace
{
constexpr int kRow = CSettingsRecordset::kDeleteButtonPassword;

CString Hash(const CString& password)
{
    const CString hash = HashPassword(password);
    // An empty hash throws instead of being stored, because an empty row means no password at all.
    if (hash.IsEmpty())
        AfxThrowDBException("The password could not be stored: the password library failed.");
    return hash;
}

void Store(CDatabaseConnection& database, const CString& value)
{
    CSettingsRecordset setting(&database);
    setting.GetSetting(kRow, CRecordset::dynaset);
    // With no row yet, the value is added; otherwise the row found is edited.
    if (setting.IsEOF())
    {
        setting.AddNamedValue(kRow, value);
        return;
    }
    setting.Edit();
    setting.m_strVal = value;
    setting.Update();
}
} // namespace

void SetDeleteButtonPassword(CDatabaseConnection& database, const CString& password)
{
    Store(database, password.IsEmpty() ? CString() : Hash(password));
}

bool CheckDeleteButtonPassword(CDatabaseConnection& database, const CString& typed)
{
    CSettingsRecordset setting(&database);
    setting.GetSetting(kRow, CRecordset::forwardOnly);
    const CString stored = setting.IsEOF() ? CString() : setting.m_strVal;
    // An empty or missing value accepts only an empty entry.
    if (stored.IsEmpty())
        return typed.IsEmpty();
    // A stored value that is not a hash string is compared as plain, case-sensitive text.
    if (!IsPasswordHash(stored))
        return stored == typed;
    return VerifyPasswordHash(stored, typed);
}

void HashStoredDeleteButtonPassword(CDatabaseConnection& database)
{
    CSettingsRecordset setting(&database);
    setting.GetSetting(kRow, CRecordset::dynaset);
    if (setting.IsEOF() || setting.m_strVal.IsEmpty() || IsPasswordHash(setting.m_strVal))
        return;
    setting.Edit();
    setting.m_strVal = Hash(setting.m_strVal);
    setting.Update();
}
