/*
 * Builds the sheet lazily. AdoptPage makes the container on the first page: a panel of hidden
 * wizard pages, or a notebook of tabs. BuildButtons lays out the heading, page area and button row
 * once. ShowPage switches pages after the new page agrees. m_active indexes m_pages and stays -1
 * until a page is shown. Wizard presses ask the active page for an answer, which MoveBy turns into
 * a target index; tab changes pass through OnTabChanging, which can veto them. OK, Cancel, Escape
 * and the close box all end in PressOK or PressCancel, which let the pages react before EndModal.
 */
#include "ui/PropertySheet.h"

#include "ui/PropertyPage.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
constexpr int kSheetMargin = 8;
}

CPropertySheet::CPropertySheet(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // Closing by the window's box goes through PressCancel, so the active page can refuse it with
    // OnQueryCancel.
    Bind(wxEVT_CLOSE_WINDOW, &CPropertySheet::OnCloseWindow, this);
    Bind(wxEVT_CHAR_HOOK, &CPropertySheet::OnCharHook, this);
}

void CPropertySheet::SetWizardMode()
{
    m_bWizard = true;
}

void CPropertySheet::AdoptPage(std::unique_ptr<CPropertyPage> page)
{
    // The kind of container is fixed here, on the first page, so SetWizardMode has to come before
    // the first AddPage.
    if (m_pageArea == nullptr && m_tabs == nullptr)
    {
        if (m_bWizard)
        {
            m_pageArea = new wxPanel(this);
            m_pageArea->SetSizer(new wxBoxSizer(wxVERTICAL));
        }
        else
        {
            m_tabs = new wxNotebook(this, wxID_ANY);
            m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CPropertySheet::OnTabChanging, this);
        }
    }
    CPropertyPage* added = page.release(); // its parent window deletes it
    if (m_bWizard)
    {
        added->Attach(this, m_pageArea);
        // Wizard pages start hidden; ShowPage shows only the one that becomes active.
        added->Hide();
        m_pageArea->GetSizer()->Add(added, 1, wxEXPAND);
    }
    else
    {
        added->Attach(this, m_tabs);
        m_tabs->AddPage(added, added->GetCaption());
    }
    m_pages.push_back(added);
}

void CPropertySheet::BuildButtons()
{
    // Runs once, whichever of DoModal, ShowPage or SetFinishText gets here first, so the sizes
    // below come from the pages present at that moment.
    if (m_buttonsBuilt)
        return;
    m_buttonsBuilt = true;
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (m_bWizard)
    {
        // The step's caption stands over its page, as a tab names a page.
        m_heading = new wxStaticText(this, wxID_ANY, LongestCaption());
        m_heading->SetFont(m_heading->GetFont().Bold().Larger());
        // With a margin of 8 this is 12 pixels, setting the heading a little further in than the
        // page.
        top->Add(m_heading, 0, wxLEFT | wxRIGHT | wxTOP, kSheetMargin + kSheetMargin / 2);
    }
    top->Add(m_bWizard ? static_cast<wxWindow*>(m_pageArea) : m_tabs, 1, wxEXPAND | wxALL,
             kSheetMargin);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (m_bWizard)
    {
        top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, kSheetMargin);
        m_back = new wxButton(this, ID_WIZBACK, "< &Back");
        m_next = new wxButton(this, ID_WIZNEXT, "&Next >");
        m_finish = new wxButton(this, ID_WIZFINISH, "Finish");
        row->Add(m_back);
        row->Add(m_next);
        row->Add(m_finish);
        m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressBack(); });
        m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressNext(); });
        m_finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressFinish(); });
    }
    else
    {
        auto* ok = new wxButton(this, wxID_OK, "OK");
        row->Add(ok);
        ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOK(); });
    }
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); });
    row->Add(cancel, 0, wxLEFT, kSheetMargin);
    top->Add(row, 0, wxALIGN_RIGHT | wxALL, kSheetMargin);
    SetSizer(top);
    // The pages are hidden and a sizer leaves hidden items out, so without this minimum the area
    // would fit none of them.
    if (m_pageArea != nullptr)
        m_pageArea->SetMinSize(LargestPageSize());
    Fit();
    // Applies flags set before the buttons existed: SetWizardButtons only stored them while m_back
    // was null.
    SetWizardButtons(m_wizardButtons);
}

INT_PTR CPropertySheet::DoModal()
{
    BuildButtons();
    // A sheet nobody moved opens on its first page; one already moved by SetActivePage keeps that
    // page.
    if (m_active < 0 && !m_pages.empty())
        ShowPage(0);
    CentreOnParent();
    // Text sizes settle once the window is on the screen: it takes its size
    // again then, so no page is cut short.
    CallAfter([this] { FitToPages(); });
    return ShowModal();
}

void CPropertySheet::FitToPages()
{
    // Only ever grows, in each direction on its own: wanted 500x300 against a current 450x320
    // gives 500x320.
    const wxSize wanted = GetSizer()->ComputeFittingWindowSize(this);
    if (wanted.x > GetSize().x || wanted.y > GetSize().y)
    {
        SetSize(wxSize(std::max(wanted.x, GetSize().x), std::max(wanted.y, GetSize().y)));
        // Grown from its top-left corner: over its parent's middle again.
        CentreOnParent();
    }
}

wxSize CPropertySheet::LargestPageSize() const
{
    // One page shows at a time, so the area takes the largest of them in
    // each direction and keeps that size from page to page.
    wxSize largest;
    // IncTo keeps the larger value in each dimension: pages of 300x200 and 250x260 give 300x260.
    for (const CPropertyPage* page : m_pages)
        largest.IncTo(page->GetBestSize());
    return largest;
}

wxString CPropertySheet::LongestCaption() const
{
    // Longest by character count, with the first one kept on a tie.
    wxString longest;
    for (const CPropertyPage* page : m_pages)
        if (page->GetCaption().length() > longest.length())
            longest = page->GetCaption();
    return longest;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // -1 means that no page has been shown yet, which gives null.
    return m_active >= 0 ? m_pages[m_active] : nullptr;
}

void CPropertySheet::ShowPage(int index)
{
    // Building first makes sure m_heading and the buttons exist before they are used below.
    BuildButtons();
    CPropertyPage* page = m_pages[index];
    const int previous = m_active;
    // m_active is set before Activate, so the page's OnInitDialog and OnSetActive see it as the
    // sheet's active page; a refusal puts the previous index back.
    m_active = index;
    if (!page->Activate())
    {
        m_active = previous;
        return;
    }
    if (m_bWizard)
    {
        // previous equals index when the same page is shown again, and then it has to stay
        // visible.
        if (previous >= 0 && previous != index)
            m_pages[previous]->Hide();
        m_heading->SetLabel(page->GetCaption());
        page->Show();
        Layout();
    }
    else if (m_tabs->GetSelection() != index)
        m_tabs->ChangeSelection(index);
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // The page being left may refuse, for example because a value fails validation; then nothing
    // changes.
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return FALSE;
    ShowPage(index);
    // Also false when the new page's OnSetActive refused, because ShowPage then restores m_active.
    return m_active == index;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    m_wizardButtons = flags;
    // Before BuildButtons only the flags are stored, and tabbed sheets never use them.
    if (!m_bWizard || m_back == nullptr)
        return;
    m_back->Enable((flags & PSWIZB_BACK) != 0);
    // Either finish flag puts Finish in place of Next, but only PSWIZB_FINISH enables it. For
    // example, PSWIZB_BACK | PSWIZB_DISABLEDFINISH gives an enabled Back, a hidden Next and a
    // greyed Finish.
    const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    m_next->Show(!finish);
    m_next->Enable((flags & PSWIZB_NEXT) != 0);
    m_finish->Show(finish);
    m_finish->Enable((flags & PSWIZB_FINISH) != 0);
    (finish ? m_finish : m_next)->SetDefault();
    // Showing or hiding a button changes the row's width, so the row is laid out again.
    Layout();
}

void CPropertySheet::SetFinishText(const wxString& text)
{
    BuildButtons();
    m_finish->SetLabel(text);
    // Clears DISABLEDFINISH and sets FINISH, so Finish is shown and enabled, while BACK stays as
    // it was.
    SetWizardButtons((m_wizardButtons & ~PSWIZB_DISABLEDFINISH) | PSWIZB_FINISH);
}

int CPropertySheet::IndexOfPageId(LRESULT pageId) const
{
    // A linear search: the first page with that id wins, and -1 comes back when no page has it.
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i]->GetPageId() == pageId)
            return i;
    return -1;
}

void CPropertySheet::MoveBy(LRESULT answer, int step)
{
    if (answer == -1)
        return;
    // An answer of 0 steps by one (-1 for Back, +1 for Next); any other answer is a page id. From
    // page 2, Next answering 0 goes to page 3.
    const int target = answer == 0 ? m_active + step : IndexOfPageId(answer);
    // Running off either end, or an unknown id, leaves the wizard where it is without asking the
    // page to let go.
    if (target < 0 || target >= GetPageCount())
        return;
    if (!m_pages[m_active]->OnKillActive())
        return;
    ShowPage(target);
}

void CPropertySheet::PressBack()
{
    // The flag is checked here too, because these presses can be called directly as well as from a
    // button.
    if (CPropertyPage* page = GetActivePage(); page && (m_wizardButtons & PSWIZB_BACK))
        MoveBy(page->OnWizardBack(), -1);
}

void CPropertySheet::PressNext()
{
    if (CPropertyPage* page = GetActivePage(); page && (m_wizardButtons & PSWIZB_NEXT))
        MoveBy(page->OnWizardNext(), +1);
}

void CPropertySheet::PressFinish()
{
    CPropertyPage* page = GetActivePage();
    if (page == nullptr || (m_wizardButtons & PSWIZB_FINISH) == 0)
        return;
    // Finish does not call OnKillActive: the page's OnWizardFinish alone decides.
    if (!page->OnWizardFinish())
        return;
    // Only a modal sheet ends here; one opened with Show stays open.
    if (IsModal())
        EndModal(ID_WIZFINISH);
}

void CPropertySheet::PressOK()
{
    // Only the visible page is validated, but every page then gets OnOK, including pages never
    // shown.
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        page->OnOK();
    if (IsModal())
        EndModal(IDOK);
}

void CPropertySheet::PressCancel()
{
    CPropertyPage* page = GetActivePage();
    // Only the active page is asked; once it agrees, every page gets OnCancel.
    if (page != nullptr && !page->OnQueryCancel())
        return;
    for (CPropertyPage* each : m_pages)
        each->OnCancel();
    if (IsModal())
        EndModal(IDCANCEL);
}

void CPropertySheet::OnTabChanging(wxBookCtrlEvent& event)
{
    CPropertyPage* page = GetActivePage();
    const int target = event.GetSelection();
    // The page being left validates first; the target's Activate can veto as well, and it runs the
    // target's OnInitDialog the first time.
    if (page != nullptr && !page->OnKillActive())
    {
        event.Veto();
        return;
    }
    if (target >= 0 && target < GetPageCount() && !m_pages[target]->Activate())
    {
        event.Veto();
        return;
    }
    // The notebook itself then switches, so only the index is recorded here.
    m_active = target;
}

void CPropertySheet::OnCloseWindow(wxCloseEvent&)
{
    PressCancel();
}

void CPropertySheet::OnCharHook(wxKeyEvent& event)
{
    // Escape cancels like the button and can be refused by the page; every other key goes on to
    // its normal handling.
    if (event.GetKeyCode() == WXK_ESCAPE)
        PressCancel();
    else
        event.Skip();
}

// Shown at once rather than after the window manager has told the frame's
// sizes: a window that waits is later shrunk by its title bar's height, and
// its last row of controls is cut.
bool CPropertySheet::Show(bool show)
{
#ifdef __WXGTK__
    m_deferShow = false;
#endif
    return wxDialog::Show(show);
}
