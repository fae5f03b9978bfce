/*
 * Fills a SodiumCalls table with the three libsodium functions, each looked up by name in the
 * shared library that OpenLibraryCalls opens; Get reports a failure through `error`.
 */
#include "database/SodiumCalls.h"

#include "base/SharedLibrary.h"

// The build names the library it compiled against.
#ifndef CORVANE_SODIUM_SONAME
#define CORVANE_SODIUM_SONAME "libsodium.so.23"
#endif

namespace
{
void BindSodium(SharedLibrary& library, SodiumCalls& c)
{
    library.Bind("sodium_init", c.sodium_init);
    library.Bind("crypto_pwhash_str", c.crypto_pwhash_str);
    library.Bind("crypto_pwhash_str_verify", c.crypto_pwhash_str_verify);
}
} // namespace

const SodiumCalls* SodiumCalls::Get(std::string& error)
{
    return OpenLibraryCalls<SodiumCalls>(CORVANE_SODIUM_SONAME, BindSodium, error);
}
