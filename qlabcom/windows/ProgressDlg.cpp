/*
 * Install registers a maker with CImageLoadStatus, and it builds one CProgressWindow per import.
 * Making that object shows the dialog and starts the busy cursor. Destroying it hides and destroys
 * the dialog and ends the cursor, so each wxBeginBusyCursor has its matching end. Text and
 * progress calls pass straight to the dialog, which refits or repaints at once.
 */
#include "windows/ProgressDlg.h"

#include "server/ui/DialogColours.h"

#include "ui/WxText.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace
{
constexpr int kBarId = 5501;
constexpr int kFirstLineId = 5502;
constexpr int kSecondLineId = 5503;

// The window for one import: shown on making, gone with the import.
class CProgressWindow : public IImportProgress
{
public:
    explicit CProgressWindow(wxWindow* parent) : m_pDialog(new CProgressDlg(parent))
    {
        wxBeginBusyCursor();
        m_pDialog->Show();
        // The dialog is painted now, before the import starts its work.
        m_pDialog->Update();
    }
    ~CProgressWindow() override
    {
        m_pDialog->Hide();
        // Destroy, not delete, so wx removes the top-level window after its pending events.
        m_pDialog->Destroy();
        wxEndBusyCursor();
    }
    // A copy would destroy the dialog and end the busy cursor a second time.
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    void SetTexts(const CString& first, const CString& second) override
    {
        m_pDialog->SetTexts(first, second);
    }
    void SetProgress(int percent) override { m_pDialog->SetProgress(percent); }

private:
    CProgressDlg* m_pDialog;
};
} // namespace

CProgressDlg::CProgressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Picture", wxDefaultPosition, wxDefaultSize, wxCAPTION)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pFirst = new wxStaticText(this, kFirstLineId, "");
    m_pSecond = new wxStaticText(this, kSecondLineId, "");
    m_pBar = new wxGauge(this, kBarId, 100, wxDefaultPosition, wxSize(280, -1));
    sizer->Add(m_pFirst, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_pSecond, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_pBar, 0, wxALL | wxEXPAND, 12);
    SetSizerAndFit(sizer);
    CentreOnParent();
    ApplyDialogColours(*this);
}

void CProgressDlg::SetProgress(int percent)
{
    m_pBar->SetRange(100);
    // Out-of-range values are clamped, so 130 shows 100 and -5 shows 0.
    m_pBar->SetValue(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    Refresh();
    Update();
}

void CProgressDlg::SetTexts(const CString& first, const CString& second)
{
    m_pFirst->SetLabel(ToWx(first));
    m_pSecond->SetLabel(ToWx(second));
    // New texts can change the width, so the dialog is refitted and centred again.
    Layout();
    Fit();
    CentreOnParent();
}

int CProgressDlg::GetProgress() const
{
    return m_pBar->GetValue();
}

CString CProgressDlg::GetFirstText() const
{
    return FromWx(m_pFirst->GetLabel());
}

CString CProgressDlg::GetSecondText() const
{
    return FromWx(m_pSecond->GetLabel());
}

void CProgressDlg::Install(wxWindow* parent)
{
    // The frame may close before the last import: the window then stands alone.
    wxWeakRef<wxWindow> owner(parent);
    CImageLoadStatus::SetProgressMaker([owner]
                                       { return std::make_unique<CProgressWindow>(owner.get()); });
}
