#pragma once
// A failed automation call: the result code (E_FAIL, E_ABORT,
// DISP_E_TYPEMISMATCH, RPC_E_DISCONNECTED, ...) and what went wrong.

#include "base/String.h"
#include "com/ComTypes.h"

#include <stdexcept>

class COleDispatchException : public std::runtime_error
{
public:
    COleDispatchException(HRESULT result, const CString& description)
        : std::runtime_error(description.ToUtf8()), m_scError(result), m_strDescription(description)
    {
    }

    HRESULT m_scError;
    CString m_strDescription;
};
