#include "forms/ui/FormPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "forms/ui/FormControls.h"

#include "base/MessageBox.h"
#include "ui/PropertySheet.h"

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

BOOL CFormPage::OnSetActive()
{
    // After the page's own first showing is done: what it shows then came
    // from the inspection, not from the user.
    if (!m_shownFirst)
        m_shownFirst = FormControls::ShownValues(this);
    return TRUE;
}

bool CFormPage::HasEntries() const
{
    return m_shownFirst && *m_shownFirst != FormControls::ShownValues(this);
}

bool CFormPage::SheetHasEntries() const
{
    const CPropertySheet* sheet = GetSheet();
    if (sheet == nullptr)
        return HasEntries();
    for (int index = 0; index < sheet->GetPageCount(); ++index)
    {
        const auto* page = dynamic_cast<const CFormPage*>(sheet->GetPage(index));
        if (page != nullptr && page->HasEntries())
            return true;
    }
    return false;
}

BOOL CFormPage::OnQueryCancel()
{
    if (m_edit.m_bLocked || !SheetHasEntries())
        return TRUE;
    switch (AfxMessageBox(kUnsavedQuestion, MB_YESNOCANCEL | MB_ICONEXCLAMATION))
    {
    case IDYES:
        // OK keeps the sheet open when it refuses a value; its message said why.
        GetSheet()->PressOK();
        return FALSE;
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}
