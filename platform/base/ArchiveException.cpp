/*
 * Builds the exception thrown when an archive fails and turns its cause code into a message for
 * the user. GetErrorMessage takes the text for the stored cause and adds the archive's file name
 * in quotes when one was kept, then a full stop.
 */
#include "base/ArchiveException.h"

CArchiveException::CArchiveException(int cause, LPCTSTR archiveName)
    : m_cause(cause), m_strFileName(archiveName)
{
}

namespace
{
// Fixed text for each cause code; genericException, none and any value outside the enumeration all
// share the generic message.
const char* CauseText(int cause)
{
    switch (cause)
    {
    case CArchiveException::readOnly:
        return "An attempt was made to write to an archive opened for reading";
    case CArchiveException::endOfFile:
        return "The data ended unexpectedly (the file is incomplete or damaged)";
    case CArchiveException::writeOnly:
        return "An attempt was made to read from an archive opened for writing";
    case CArchiveException::badIndex:
        return "The data has a bad format (an invalid reference or tag)";
    case CArchiveException::badClass:
        return "The data contains an object of an unexpected or unknown kind";
    case CArchiveException::badSchema:
        return "The data was written by an incompatible version of the program";
    case CArchiveException::genericException:
    case CArchiveException::none:
    default:
        return "An unexpected error occurred while reading or writing the data";
    }
}
} // namespace

bool CArchiveException::GetErrorMessage(CString& message) const
{
    message = CauseText(m_cause);
    // With an empty file name the message is just the cause text and the full stop.
    if (!m_strFileName.IsEmpty())
        message += CString(" in \"") + m_strFileName + "\"";
    message += ".";
    return true;
}

void AfxThrowArchiveException(int cause, LPCTSTR archiveName)
{
    throw CArchiveException(cause, archiveName);
}
