/*
 * Builds the prefixed version line once; DoModal shows it in an information box.
 */
#include "program/panes/AboutDlg.h"

#include "base/MessageBox.h"

CAboutDlg::CAboutDlg(const CString& version) : m_strVersion(CString(kVersionPrefix) + version) {}

int CAboutDlg::DoModal()
{
    AfxMessageBox(m_strVersion, MB_ICONINFORMATION);
    return IDOK;
}
