#pragma once
// Thrown (by value) when a caller passes an argument outside what an
// operation accepts, for example an index beyond the end of an array.

#include "base/Exception.h"

class CInvalidArgException : public CException
{
public:
    CInvalidArgException() = default;
    explicit CInvalidArgException(CString detail) : m_strDetail(std::move(detail)) {}

    bool GetErrorMessage(CString& message) const override;

    // What was wrong, for the log; empty when nothing more is known.
    CString m_strDetail;
};

[[noreturn]] void AfxThrowInvalidArgException(LPCTSTR detail = nullptr);
