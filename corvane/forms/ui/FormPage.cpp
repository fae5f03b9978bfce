#include "ui/FormPage.h"

#include "psi/InspectionFormEdit.h"
#include "ui/FormControls.h"

CFormPage::CFormPage(const wxString& caption, CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CPropertyPage(caption), m_edit(edit), m_host(host)
{
}

BOOL CFormPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // A stored inspection's form can be looked at, not changed.
    if (m_edit.m_bLocked)
        FormControls::LockControls(this);
    return TRUE;
}
