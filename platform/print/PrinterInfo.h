#pragma once
// One printer the desktop offers: a CUPS destination, or the file printer.

#include "base/String.h"

struct CPrinterInfo
{
    CString m_strName;
    CString m_strMakeAndModel;
    CString m_strLocation;
    CString m_strDescription;
    bool m_bDefault = false;
    bool m_bFilePrinter = false;
};
