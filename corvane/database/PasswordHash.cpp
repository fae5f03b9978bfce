#include "database/PasswordHash.h"

#include "database/SodiumCalls.h"

#include "odbc/DBException.h"

#include <string>

namespace
{
// libsodium's calls, opened on the first password set or checked. Without
// the library no secret can be made or checked: that is said as a failure
// naming it, never answered as a wrong password or an empty hash (a menu's
// own code would be lost under an empty one). Null only when it does not
// start, which leaves no hash made and none matching, as before.
const SodiumCalls* Sodium()
{
    std::string error;
    const SodiumCalls* calls = SodiumCalls::Get(error);
    if (calls == nullptr)
        AfxThrowDBException(("Passwords cannot be set or checked: " + error).c_str());
    if (calls->sodium_init() < 0)
        return nullptr;
    return calls;
}
} // namespace

CString HashPassword(const CString& secret)
{
    const SodiumCalls* sodium = Sodium();
    if (sodium == nullptr)
        return CString();
    char hash[crypto_pwhash_STRBYTES] = {};
    const std::string bytes = secret.str();
    if (sodium->crypto_pwhash_str(hash, bytes.data(), bytes.size(),
                                  crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return CString();
    return CString(hash);
}

bool IsPasswordHash(const CString& stored)
{
    return stored.Left(10) == "$argon2id$" || stored.Left(9) == "$argon2i$";
}

bool VerifyPasswordHash(const CString& hash, const CString& typed)
{
    const SodiumCalls* sodium = IsPasswordHash(hash) ? Sodium() : nullptr;
    if (sodium == nullptr)
        return false;
    const std::string bytes = typed.str();
    return sodium->crypto_pwhash_str_verify(hash.GetString(), bytes.data(), bytes.size()) == 0;
}
