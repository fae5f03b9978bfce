#include "database/DeleteButtonPassword.h"

#include "database/SettingsRecordset.h"
#include "odbc/DBException.h"

#include <sodium.h>

namespace
{
constexpr int kRow = CSettingsRecordset::kDeleteButtonPassword;

CString Hash(const CString& password)
{
    if (sodium_init() < 0)
        AfxThrowDBException("The password library could not be initialised.");
    char hash[crypto_pwhash_STRBYTES] = {};
    const std::string bytes = password.str();
    if (crypto_pwhash_str(hash, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        AfxThrowDBException("The password could not be stored: out of memory.");
    return CString(hash);
}

void Store(CDatabaseConnection& database, const CString& value)
{
    CSettingsRecordset setting(&database);
    setting.GetSetting(kRow, CRecordset::dynaset);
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

bool IsPasswordHash(const CString& stored)
{
    return stored.Left(10) == "$argon2id$" || stored.Left(9) == "$argon2i$";
}

void SetDeleteButtonPassword(CDatabaseConnection& database, const CString& password)
{
    Store(database, password.IsEmpty() ? CString() : Hash(password));
}

bool CheckDeleteButtonPassword(CDatabaseConnection& database, const CString& typed)
{
    CSettingsRecordset setting(&database);
    setting.GetSetting(kRow, CRecordset::forwardOnly);
    const CString stored = setting.IsEOF() ? CString() : setting.m_strVal;
    if (stored.IsEmpty())
        return typed.IsEmpty();
    if (!IsPasswordHash(stored))
        return stored == typed;
    if (sodium_init() < 0)
        return false;
    const std::string bytes = typed.str();
    return crypto_pwhash_str_verify(stored.GetString(), bytes.data(), bytes.size()) == 0;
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
