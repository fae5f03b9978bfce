#pragma once
// Secrets the program must check but never keep in the clear (the delete
// password, the menus' access codes) are stored as libsodium's salted
// Argon2id strings.

#include "base/String.h"

// The hash string of `secret`, or empty when the library cannot make one;
// throws a database exception naming libsodium when it is not installed.
CString HashPassword(const CString& secret);
// Whether a stored value is one of these hash strings.
bool IsPasswordHash(const CString& stored);
// Whether `typed` is the secret behind `hash` (false when `hash` is not
// one); throws as HashPassword does when libsodium is not installed.
bool VerifyPasswordHash(const CString& hash, const CString& typed);
