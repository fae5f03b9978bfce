#pragma once
// The label server's class as the registry holds it: the contract's ProgID
// and class id, served by the program at a path. The server writes it when
// it is started by hand; the main program writes it for the server it
// ships when none is registered; a test writes it for the server it runs.

#include "com/ComRegistration.h"
#include "contract/LabelServerContract.h"

namespace LabelServerContract
{
inline CComClassInfo ClassInfo(const CString& serverPath)
{
    CComClassInfo info;
    info.m_strProgID = kProgID;
    info.m_strCLSID = kCLSID;
    info.m_strDescription = kDescription;
    info.m_strServerPath = serverPath;
    return info;
}

// True when the registry names the program at `serverPath` as the server.
inline bool Register(const CString& serverPath)
{
    return ComRegistration::RegisterClass(ClassInfo(serverPath));
}
} // namespace LabelServerContract
