#pragma once
// Thrown (by value) when an archive cannot be read or written: the stream
// ended early, a tag or class in it is wrong, or the archive was used in the
// wrong direction. The cause codes keep the class library's numbering.

#include "base/Exception.h"

class CArchiveException : public CException
{
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, LPCTSTR archiveName = nullptr);

    bool GetErrorMessage(CString& message) const override;

    int m_cause;
    CString m_strFileName;
};

// Throws a CArchiveException with the cause and the archive's file name.
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR archiveName = nullptr);
