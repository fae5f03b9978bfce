/*
 * Formats the invalid-argument message, with any detail after a space, and throws the exception by
 * value.
 */
#include "base/InvalidArgException.h"

bool CInvalidArgException::GetErrorMessage(CString& message) const
{
    message = "Invalid argument.";
    if (!m_strDetail.IsEmpty())
        message += CString(" ") + m_strDetail;
    return true;
}

void AfxThrowInvalidArgException(LPCTSTR detail)
{
    throw CInvalidArgException(CString(detail));
}
