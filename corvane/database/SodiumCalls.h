#pragma once
// The functions of libsodium the password hash calls, opened when the first
// password is set or checked instead of linked, so that a start does not
// load it.

#include <sodium.h>

#include <string>

struct SodiumCalls
{
    decltype(&::sodium_init) sodium_init = nullptr;
    decltype(&::crypto_pwhash_str) crypto_pwhash_str = nullptr;
    decltype(&::crypto_pwhash_str_verify) crypto_pwhash_str_verify = nullptr;

    // The table, filled once on the first call; null, with the reason in
    // `error`, when the library cannot be opened.
    static const SodiumCalls* Get(std::string& error);
};
