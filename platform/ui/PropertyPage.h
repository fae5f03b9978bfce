#pragma once
// CPropertyPage: one page of a CPropertySheet, in the framework's shape.
// The page's window is made when the sheet takes it (AddPage), which then
// calls OnCreatePage for the controls; values go into them the first time
// the page is shown (OnInitDialog) and come back when the page is left
// (OnKillActive). Wizard pages steer with OnWizardBack/Next/Finish.

#include "base/WinTypes.h"

#include <wx/panel.h>

class CDataExchange;
class CPropertySheet;

class CPropertyPage : public wxPanel
{
public:
    // `pageId` identifies the page for OnWizardNext/Back answers.
    explicit CPropertyPage(const wxString& caption, int pageId = 0);

    const wxString& GetCaption() const { return m_caption; }
    int GetPageId() const { return m_pageId; }
    CPropertySheet* GetSheet() const { return m_pSheet; }

    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Into the controls; called once, before the page is first shown.
    virtual BOOL OnInitDialog();
    // The page is about to be shown; FALSE keeps it from being shown.
    virtual BOOL OnSetActive() { return TRUE; }
    // The page is about to be left; FALSE (a value refused) keeps it.
    virtual BOOL OnKillActive();
    // 0: the previous (next) page; -1: stay; otherwise the id of the page.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    // TRUE lets the wizard finish.
    virtual BOOL OnWizardFinish() { return TRUE; }
    // TRUE lets the sheet be cancelled.
    virtual BOOL OnQueryCancel() { return TRUE; }
    virtual void OnCancel() {}
    // The sheet ended with OK (tabbed sheets).
    virtual void OnOK() {}

protected:
    // Builds the page's controls (the page is their parent).
    virtual void OnCreatePage() {}
    virtual void DoDataExchange(CDataExchange* pDX) {}

private:
    friend class CPropertySheet;
    void Attach(CPropertySheet* sheet, wxWindow* parent);
    bool Activate();

    wxString m_caption;
    int m_pageId;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bInitialised = false;
};
