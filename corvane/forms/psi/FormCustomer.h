#pragma once
// The customers and inspectors the form pages list and look up.

#include "base/String.h"

struct FormCustomer
{
    int m_nID = 0;
    CString m_strName;
    CString m_strAddress;
    CString m_strCity;
    CString m_strState;
    CString m_strZip;
    CString m_strPhone;
    CString m_strEmail;
    CString m_strCertification;
};

struct FormInspector
{
    int m_nID = 0;
    CString m_strName;
    CString m_strPSINumber;
};
