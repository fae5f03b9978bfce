#pragma once
// Ends an operation whose failure the user has already been told about (a
// data exchange that showed its message): callers catch it and stop without
// a further message.

#include "base/Exception.h"

class CUserException : public CException
{
public:
    bool GetErrorMessage(CString& message) const override { return false; }
};
