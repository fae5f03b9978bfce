#pragma once
// The rule that names an inspection's data file: the data directory, a
// folder per customer when the preferences ask for it, and a name made of
// customer, serial number and inspection date (or the serial number alone,
// or "Untitled"), with "-Failed" for a failed cylinder.
//
// Customer names and serial numbers are typed by the user, so they become
// folder and file names only through SafeComponent: whatever they hold, the
// path stays inside the data directory.

#include "base/OleDateTime.h"
#include "base/String.h"

#include <functional>

namespace FileNameRule
{
struct Inputs
{
    // The data folder (the resolved setting, never empty in the program);
    // ends in a separator or not; one is added.
    CString m_strDataDirectory;
    CString m_strCustomerName;
    CString m_strSerialNumber;
    COleDateTime m_InspectionDate;
    int m_nInspectionResult = 0; // 2 failed
    bool m_bFolderPerCustomer = false;
    bool m_bCustomerSerialName = false;
    bool m_bFailedSuffix = false;
};

// One folder or file name component made from user text: the path
// separators '/' and '\\' become '_' and NUL is dropped; everything else
// stays as typed. May be empty, or "." or "..", which CustomerFolder takes
// for no folder.
CString SafeComponent(const CString& text);

// The data directory with a separator at its end; empty for an empty one,
// which names no folder (never the root).
CString DataDirectoryOf(const CString& dataDirectory);
// The customer's folder (data directory + safe customer name + '/'), or
// empty when the customer name has nothing left to name a folder of its own
// (empty, "." or "..").
CString CustomerFolder(const CString& dataDirectory, const CString& customerName);
// The full path of the data file.
CString BuildFileName(const Inputs& inputs);
// `path` itself when `taken` says it is free, else the same name with a
// counter before its extension ("…-Failed-2.crv", "-3", …): the first that
// is free. Empty when no counter up to kMaxCounter is.
constexpr int kMaxCounter = 9999;
CString FreeFileName(const CString& path, const std::function<bool(const CString&)>& taken);
} // namespace FileNameRule
