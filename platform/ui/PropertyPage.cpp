/*
 * Moves values between a page's controls and its members through the shared UpdateData routine: in
 * on the first activation, back out when the page is left.
 */
#include "ui/PropertyPage.h"

#include "ui/DataExchange.h"

CPropertyPage::CPropertyPage(const wxString& caption, int pageId)
    : m_caption(caption), m_pageId(pageId)
{
}

BOOL CPropertyPage::UpdateData(BOOL saveAndValidate)
{
    return ::UpdateData(this, saveAndValidate != FALSE,
                        [this](CDataExchange* pDX) { DoDataExchange(pDX); })
               ? TRUE
               : FALSE;
}

BOOL CPropertyPage::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

void CPropertyPage::Attach(CPropertySheet* sheet, wxWindow* parent)
{
    m_pSheet = sheet;
    Create(parent, m_pageId != 0 ? m_pageId : wxID_ANY);
    OnCreatePage();
}

bool CPropertyPage::Activate()
{
    // Only the first activation runs OnInitDialog, so coming back to a page keeps what the user
    // typed there.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    return OnSetActive() != FALSE;
}
