#include "base/Exception.h"

#include "base/MessageBox.h"

bool CException::GetErrorMessage(CString& message) const
{
    message = "An unknown error has occurred.";
    return false;
}

int CException::ReportError(UINT type) const
{
    CString message;
    GetErrorMessage(message);
    return AfxMessageBox(message, type);
}

const char* CException::what() const noexcept
{
    CString message;
    GetErrorMessage(message);
    m_what = message.ToUtf8();
    return m_what.c_str();
}
