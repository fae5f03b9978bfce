#include "forms/ui/FormPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "forms/ui/FormControls.h"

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
