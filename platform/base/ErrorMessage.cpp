#include "base/ErrorMessage.h"

#include "base/Exception.h"
#include "base/MessageBox.h"

CString ErrorWithDetail(const CString& what, const CString& detail)
{
    CString trimmed = detail;
    trimmed.Trim();
    return trimmed.IsEmpty() ? what : what + "\n\n" + trimmed;
}

CString ErrorWithDetail(const CString& what, const std::exception& error)
{
    CString detail;
    if (const auto* known = dynamic_cast<const CException*>(&error))
        known->GetErrorMessage(detail);
    else
        detail = error.what();
    return ErrorWithDetail(what, detail);
}

void ShowErrorWithDetail(const CString& what, const std::exception& error)
{
    AfxMessageBox(ErrorWithDetail(what, error), MB_ICONEXCLAMATION);
}
