#pragma once
// CPropertySheet: pages in one modal dialog, either as tabs with OK and
// Cancel, or as a wizard (SetWizardMode) showing one page at a time with
// Back, Next (or Finish) and Cancel, whose states the pages set with
// SetWizardButtons and the PSWIZB_ masks. A wizard is as large as its
// largest page. DoModal returns IDOK or ID_WIZFINISH, or IDCANCEL.

#include "base/WinTypes.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class CPropertyPage;
class wxButton;
class wxNotebook;
class wxBookCtrlEvent;
class wxPanel;
class wxStaticText;

constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;

class CPropertySheet : public wxDialog
{
public:
    CPropertySheet(wxWindow* parent, const wxString& title);

    // Before the first AddPage.
    void SetWizardMode();
    bool IsWizard() const { return m_bWizard; }

    // The sheet (its window) owns the page from now on; returns it.
    template <typename Page> Page* AddPage(std::unique_ptr<Page> page)
    {
        Page* added = page.get();
        AdoptPage(std::move(page));
        return added;
    }

    INT_PTR DoModal();
    // Shown at once, at the size its pages ask for.
    bool Show(bool show = true) override;

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages.at(index); }
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    // Shows the page if the current one lets go of it.
    BOOL SetActivePage(int index);

    void SetWizardButtons(DWORD flags);
    DWORD GetWizardButtons() const { return m_wizardButtons; }
    // Shows the Finish button with this text in place of Next.
    void SetFinishText(const wxString& text);

    // The button presses, as the sheet's buttons do them.
    void PressBack();
    void PressNext();
    void PressFinish();
    void PressCancel();
    void PressOK();

    wxButton* GetBackButton() const { return m_back; }
    wxButton* GetNextButton() const { return m_next; }
    wxButton* GetFinishButton() const { return m_finish; }
    // The caption of the wizard's page over it.
    wxStaticText* GetHeading() const { return m_heading; }

private:
    void AdoptPage(std::unique_ptr<CPropertyPage> page);
    void BuildButtons();
    wxSize LargestPageSize() const;
    void FitToPages();
    wxString LongestCaption() const;
    void ShowPage(int index);
    int IndexOfPageId(LRESULT pageId) const;
    void MoveBy(LRESULT answer, int step);
    void OnTabChanging(wxBookCtrlEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    bool m_bWizard = false;
    std::vector<CPropertyPage*> m_pages; // windows owned by the sheet's window
    int m_active = -1;
    DWORD m_wizardButtons = PSWIZB_NEXT;
    wxPanel* m_pageArea = nullptr;
    wxStaticText* m_heading = nullptr;
    wxNotebook* m_tabs = nullptr;
    wxButton* m_back = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_finish = nullptr;
    bool m_buttonsBuilt = false;
};
