/*
 * Keeps the Advanced and Service menu access codes as hashes in the "Preferences" profile section.
 * AccessHash gives a menu's access-code hash and writes it to the profile when the setting was
 * missing or held a clear code. StoredCodeOpens checks the technician's stored code against that
 * hash, and IsAccessCode checks a typed code. StoredCodeOpens also rewrites a clear stored code as
 * a hash, both in the held preferences and in the profile.
 */
#include "program/MenuAccessCodes.h"

#include "document/ApplicationPreferences.h"
#include "database/PasswordHash.h"
#include "registry/WinApp.h"

namespace
{
constexpr const char* kPreferences = "Preferences";
} // namespace

CMenuAccessCodes::CMenuAccessCodes(CWinApp& app, CApplicationPreferences& preferences)
    : m_app(app), m_preferences(preferences)
{
}

CString CMenuAccessCodes::Hash(const CString& code)
{
    return HashPassword(code);
}

bool CMenuAccessCodes::IsHash(const CString& stored)
{
    return IsPasswordHash(stored);
}

bool CMenuAccessCodes::Verify(const CString& hash, const CString& code)
{
    return VerifyPasswordHash(hash, code);
}

CString& CMenuAccessCodes::StoredCode(Menu menu)
{
    return menu == Menu::Advanced ? m_preferences.m_strAdvMP : m_preferences.m_strSvcMP;
}

CString CMenuAccessCodes::AccessHash(Menu menu)
{
    const bool advanced = menu == Menu::Advanced;
    const char* entry = advanced ? kAdvancedCodeEntry : kServiceCodeEntry;
    CString stored = m_app.GetProfileString(kPreferences, entry, "");
    // A setting that is already a hash is returned untouched, so later reads never hash it again.
    if (IsHash(stored))
        return stored;
    const CString code =
        stored.IsEmpty() ? CString(advanced ? kDefaultAdvancedCode : kDefaultServiceCode) : stored;
    stored = Hash(code);
    m_app.WriteProfileString(kPreferences, entry, stored);
    return stored;
}

bool CMenuAccessCodes::StoredCodeOpens(Menu menu)
{
    CString& stored = StoredCode(menu);
    // An empty stored code never opens the menu, and nothing is written for it.
    if (stored.IsEmpty())
        return false;
    const CString accessHash = AccessHash(menu);
    // A hashed stored code opens the menu only when it is the same hash string AccessHash returns,
    // which is what the clear-code branch below stores when the code is right.
    if (IsHash(stored))
        return !accessHash.IsEmpty() && stored == accessHash;
    // A code stored in the clear: the right one is replaced by the access
    // code's own hash (which later starts compare to), any other by its hash.
    const bool opens = Verify(accessHash, stored);
    stored = opens ? accessHash : Hash(stored);
    m_app.WriteProfileString(kPreferences, menu == Menu::Advanced ? "AdvMP" : "SvcMP", stored);
    return opens;
}

bool CMenuAccessCodes::IsAccessCode(Menu menu, const CString& typed)
{
    return Verify(AccessHash(menu), typed);
}
