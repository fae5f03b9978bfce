#pragma once
// The customer barcode's texts by resource number: the postal address
// library's and its data file's names, the lookup's messages, and the
// double-byte forms the display number folds.

#include "barcode/PostalBarcode.h"
#include "base/String.h"

namespace postalstrings
{
constexpr UINT kLibraryFile = 9518;
constexpr UINT kDatabaseFile = 9519;
constexpr UINT kUnavailable = 9527;
constexpr UINT kNotFound = 9528;
constexpr UINT kNotSearchable = 9529;
constexpr UINT kSearchFailed = 9530;
constexpr UINT kFirstWideForm = 14020; // to 14026

// Registers the texts, once a process.
void Register();
// Registers them now (again after a test replaced them).
void RegisterTexts();
CString Load(UINT id);
// The seven double-byte forms of strings 14020 to 14026: each the first
// character's code of its string, a missing one its single-byte default.
postal::WideForms LoadWideForms();
} // namespace postalstrings
