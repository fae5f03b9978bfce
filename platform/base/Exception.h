#pragma once
// Base of the platform's exception types. Thrown by value and caught by
// reference; ReportError shows the text the way the program reports errors.

#include "base/String.h"

#include <exception>

class CException : public std::exception
{
public:
    CException() = default;
    ~CException() override = default;

    // Fills `message` with the text a user should see; false when there is none.
    virtual bool GetErrorMessage(CString& message) const;
    // Shows the text in a message box and returns the answer.
    virtual int ReportError(UINT type = MB_OK) const;
    const char* what() const noexcept override;

protected:
    mutable std::string m_what;
};
