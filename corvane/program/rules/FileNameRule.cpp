/*
 * Builds an inspection data file's path from a data folder and user-typed customer and serial
 * text, and finds a free variant of a taken path. Every piece of user text passes through
 * SafeComponent before it joins a path. DataDirectoryOf and CustomerFolder give the folder that
 * BuildFileName puts the name in. FreeFileName takes its existence test from the caller.
 */
#include "program/rules/FileNameRule.h"

#include <algorithm>
#include <cstring>

namespace FileNameRule
{
namespace
{
// A name holds no separator: '/' is the system's, and the program's file
// layer reads '\\' as one too (paths of Windows data).
constexpr const char* kSeparators = "/\\";
constexpr const char* kFailedSuffix = "-Failed";
constexpr const char* kExtension = ".crv";
constexpr const char* kUntitled = "Untitled";
constexpr const char* kDateForm = "%m-%d-%Y";

bool EndsInSeparator(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const char last = path[path.GetLength() - 1];
    return last == '/' || last == '\\';
}
} // namespace

CString SafeComponent(const CString& text)
{
    CString safe;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        if (c == '\0')
            continue;
        // Replacing a separator rather than dropping it keeps the text one component: "../x"
        // becomes ".._x".
        safe += std::strchr(kSeparators, c) != nullptr ? '_' : c;
    }
    return safe;
}

CString DataDirectoryOf(const CString& dataDirectory)
{
    CString folder = dataDirectory;
    if (!folder.IsEmpty() && !EndsInSeparator(folder))
        folder += "/";
    return folder;
}

CString CustomerFolder(const CString& dataDirectory, const CString& customerName)
{
    const CString customer = SafeComponent(customerName);
    // "." and ".." name the data folder and the one above it, not a folder
    // of their own.
    if (customer.IsEmpty() || customer == "." || customer == ".." || dataDirectory.IsEmpty())
        return CString();
    return DataDirectoryOf(dataDirectory) + customer + "/";
}

CString BuildFileName(const Inputs& inputs)
{
    CString folder = DataDirectoryOf(inputs.m_strDataDirectory);
    if (inputs.m_bFolderPerCustomer)
    {
        const CString customerFolder =
            CustomerFolder(inputs.m_strDataDirectory, inputs.m_strCustomerName);
        // A customer name with nothing left for a folder leaves the file directly in the data
        // folder.
        if (!customerFolder.IsEmpty())
            folder = customerFolder;
    }

    const CString customer = SafeComponent(inputs.m_strCustomerName);
    const CString serial = SafeComponent(inputs.m_strSerialNumber);
    CString name;
    // With customer "ACME", serial "12345" and 5 March 2008 this gives "ACME-12345-03-05-2008". If
    // either part is empty the date is left out, and the serial alone, or "Untitled", names the
    // file.
    if (inputs.m_bCustomerSerialName && !customer.IsEmpty() && !serial.IsEmpty())
        name = customer + "-" + serial + "-" + inputs.m_InspectionDate.Format(kDateForm);
    else if (serial.IsEmpty())
        name = kUntitled;
    else
        name = serial;
    if (inputs.m_bFailedSuffix && inputs.m_nInspectionResult == 2)
        name += kFailedSuffix;
    return folder + name + kExtension;
}
CString FreeFileName(const CString& path, const std::function<bool(const CString&)>& taken)
{
    if (!taken(path))
        return path;
    // A dot counts as the extension's only when it comes after the last separator. In
    // "/d/v1.2/12345" the dot at 4 is before the slash at 7, so the whole path is the stem and
    // "-2" goes at its end.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    int dot = path.ReverseFind('.');
    if (dot <= slash)
        dot = path.GetLength();
    const CString stem = path.Left(dot);
    const CString extension = path.Mid(dot);
    for (int counter = 2; counter <= kMaxCounter; ++counter)
    {
        CString candidate;
        candidate.Format("%s-%d%s", static_cast<LPCTSTR>(stem), counter,
                         static_cast<LPCTSTR>(extension));
        if (!taken(candidate))
            return candidate;
    }
    return CString();
}
} // namespace FileNameRule
