#pragma once
// The access codes of the Advanced and Service menus. Each is a setting
// (section "Preferences") with its factory default, and the code a
// technician stores to have a menu open at start-up ("AdvMP", "SvcMP") is
// kept beside it. Both are kept only as salted hashes (libsodium's Argon2id
// strings): a code an older program stored in the clear is replaced by its
// hash when it is first read, so the settings file never holds a code.

#include "base/String.h"

class CWinApp;
struct CApplicationPreferences;

class CMenuAccessCodes
{
public:
    enum class Menu
    {
        Advanced,
        Service
    };

    static constexpr const char* kAdvancedCodeEntry = "AdvancedMenuAccessCode";
    static constexpr const char* kServiceCodeEntry = "ServiceMenuAccessCode";
    static constexpr const char* kDefaultAdvancedCode = "QEV604";
    static constexpr const char* kDefaultServiceCode = "LTN285";

    CMenuAccessCodes(CWinApp& app, CApplicationPreferences& preferences);

    // Whether the stored code ("AdvMP" / "SvcMP") is the menu's access code,
    // so that the menu opens without asking. A stored code in the clear is
    // hashed here (the held value follows).
    bool StoredCodeOpens(Menu menu);
    // Whether `typed` is the menu's access code (letter case significant).
    bool IsAccessCode(Menu menu, const CString& typed);

    static CString Hash(const CString& code);
    static bool IsHash(const CString& stored);
    static bool Verify(const CString& hash, const CString& code);

private:
    // The hash of the menu's access code; the default's hash is stored when
    // the setting is missing, a clear code's hash when it is in the clear.
    CString AccessHash(Menu menu);
    CString& StoredCode(Menu menu);

    CWinApp& m_app;
    CApplicationPreferences& m_preferences;
};
