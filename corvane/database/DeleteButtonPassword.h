#pragma once
// The password the records screens ask for before deletions and inspector
// edits, Settings row "DeleteButtonPassword". It is kept as a salted hash
// (libsodium's Argon2id string), never in the clear: these are the only
// functions that read or write it. An unset password accepts an empty entry.

#include "database/core/DatabaseConnection.h"
#include "database/PasswordHash.h"

// Stores the hash of `password` (an empty password removes the protection).
void SetDeleteButtonPassword(CDatabaseConnection& database, const CString& password);
// Whether `typed` is the password (compared case-sensitively).
bool CheckDeleteButtonPassword(CDatabaseConnection& database, const CString& typed);
// A password an older program stored in the clear is replaced by its hash.
void HashStoredDeleteButtonPassword(CDatabaseConnection& database);
