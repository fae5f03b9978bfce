#include "document/NoUnitLink.h"

#include "base/MessageBox.h"

bool CNoUnitLink::Connect()
{
    AfxMessageBox(kNoUnitMessage, MB_ICONEXCLAMATION);
    return false;
}
