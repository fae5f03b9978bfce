/*
 * Guards the advanced and service menus with access codes kept as libsodium Argon2 password
 * hashes. AccessHash reads each menu's access code from the registry's Preferences section. When
 * no code is stored it falls back to the default code, and any code still stored in the clear is
 * hashed and written back. StoredCodeOpens checks the code the preferences remember, and
 * IsAccessCode checks a typed one, both against that hash. A remembered clear-text code is turned
 * into hash form on its first check.
 */
#include "ui/MenuAccessCodes.h"

#include "app/ApplicationPreferences.h"
#include "registry/WinApp.h"

#include <sodium.h>

namespace
{
constexpr const char* kPreferences = "Preferences";
} // namespace

CMenuAccessCodes::CMenuAccessCodes(CWinApp& app, CApplicationPreferences& preferences)
    : m_app(app), m_preferences(preferences)
{
}

// sodium_init must succeed before hashing; a failure there or in crypto_pwhash_str returns an
// empty string. Each hash carries a random salt, so hashing one code twice gives two different
// strings.
CString CMenuAccessCodes::Hash(const CString& code)
{
    if (sodium_init() < 0)
        return CString();
    char hash[crypto_pwhash_STRBYTES] = {};
    const std::string bytes = code.str();
    if (crypto_pwhash_str(hash, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return CString();
    return CString(hash);
}

bool CMenuAccessCodes::IsHash(const CString& stored)
{
    // Recognises the string formats crypto_pwhash_str writes by their prefixes.
    return stored.Left(10) == "$argon2id$" || stored.Left(9) == "$argon2i$";
}

bool CMenuAccessCodes::Verify(const CString& hash, const CString& code)
{
    // Anything not in hash form verifies nothing, an empty string included.
    if (!IsHash(hash) || sodium_init() < 0)
        return false;
    const std::string bytes = code.str();
    return crypto_pwhash_str_verify(hash.GetString(), bytes.data(), bytes.size()) == 0;
}

CString& CMenuAccessCodes::StoredCode(Menu menu)
{
    // Returns a reference, so writing through it changes the preferences object itself.
    return menu == Menu::Advanced ? m_preferences.m_strAdvMP : m_preferences.m_strSvcMP;
}

CString CMenuAccessCodes::AccessHash(Menu menu)
{
    const bool advanced = menu == Menu::Advanced;
    const char* entry = advanced ? kAdvancedCodeEntry : kServiceCodeEntry;
    CString stored = m_app.GetProfileString(kPreferences, entry, "");
    if (IsHash(stored))
        return stored;
    const CString code =
        stored.IsEmpty() ? CString(advanced ? kDefaultAdvancedCode : kDefaultServiceCode) : stored;
    // A clear-text or default code is hashed and written back, so later reads find the hash and
    // return it unchanged.
    stored = Hash(code);
    m_app.WriteProfileString(kPreferences, entry, stored);
    return stored;
}

bool CMenuAccessCodes::StoredCodeOpens(Menu menu)
{
    CString& stored = StoredCode(menu);
    if (stored.IsEmpty())
        return false;
    const CString accessHash = AccessHash(menu);
    // Salted hashes differ on each call, so a remembered hash opens only when it is the very
    // string AccessHash returned.
    if (IsHash(stored))
        return !accessHash.IsEmpty() && stored == accessHash;
    // A code stored in the clear: the right one is replaced by the access
    // code's own hash (which later starts compare to), any other by its hash.
    const bool opens = Verify(accessHash, stored);
    stored = opens ? accessHash : Hash(stored);
    // The registry value names match the preference fields, so the converted code persists across
    // starts.
    m_app.WriteProfileString(kPreferences, menu == Menu::Advanced ? "AdvMP" : "SvcMP", stored);
    return opens;
}

bool CMenuAccessCodes::IsAccessCode(Menu menu, const CString& typed)
{
    return Verify(AccessHash(menu), typed);
}
