#pragma once
// The postal address library's three entries, as the label server finds
// them by name in libzipdb.so. Each takes the address of the caller's
// 549-byte record (zipdb/record/ZipDBRecord.h) and returns the result it
// wrote there. The record is the library's only link to its caller: it
// keeps what it opened for a record by the record's address, so that a
// record it does not know is answered, never followed.

#include "zipdb/record/ZipDBRecord.h"

// The library is built with hidden visibility; these are its exports.
#define ZIPDB_EXPORT __attribute__((visibility("default")))

// Opens the data file named by the record's path for searches through this
// record (again, when it was open). Returns the open result.
extern "C" ZIPDB_EXPORT int ZipDB_Open(void* record) noexcept;
// Searches with the record's query fields and selections. Returns the
// search result.
extern "C" ZIPDB_EXPORT int ZipDB_Search(void* record) noexcept;
// Ends the record's searches; its candidate lists are gone. Returns 0.
extern "C" ZIPDB_EXPORT int ZipDB_Close(void* record) noexcept;
