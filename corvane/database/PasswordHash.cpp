#include "database/PasswordHash.h"

#include <sodium.h>

CString HashPassword(const CString& secret)
{
    if (sodium_init() < 0)
        return CString();
    char hash[crypto_pwhash_STRBYTES] = {};
    const std::string bytes = secret.str();
    if (crypto_pwhash_str(hash, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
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
    if (!IsPasswordHash(hash) || sodium_init() < 0)
        return false;
    const std::string bytes = typed.str();
    return crypto_pwhash_str_verify(hash.GetString(), bytes.data(), bytes.size()) == 0;
}
