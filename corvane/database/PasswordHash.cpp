#include "database/PasswordHash.h"

#include "database/SodiumCalls.h"

#include <cstdio>
#include <string>

namespace
{
// libsodium's calls, opened on the first password set or checked; null
// (said on standard error) when the library is missing, so that no hash is
// made and none matches.
const SodiumCalls* Sodium()
{
    std::string error;
    const SodiumCalls* calls = SodiumCalls::Get(error);
    if (calls == nullptr)
        std::fprintf(stderr, "corvane: %s\n", error.c_str());
    else if (calls->sodium_init() < 0)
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
