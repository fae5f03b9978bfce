#include "backup/ui/BackupRestoreDlg.h"

#include "ui/UiThread.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

CBackupRestoreDlg::CBackupRestoreDlg(wxWindow* parent, corvane::records::BackupJob job, bool backup)
    : CDialog(parent, backup ? "Backup Corvane Data" : "Restore Corvane Data"),
      m_engine(std::move(job),
               [this](int stage, const std::string& text, int percent)
               {
                   auto alive = m_alive;
                   PostToUiThread(
                       [this, alive, stage, text, percent]
                       {
                           if (*alive)
                               ShowStatus(stage, text, percent);
                       });
               }),
      m_backup(backup), m_alive(std::make_shared<std::atomic<bool>>(true))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const char* backupTexts[] = {"Backed up registry data", "Backed up database",
                                 "Backed up data files"};
    const char* restoreTexts[] = {"Restored registry data", "Restored database",
                                  "Restored data files"};
    for (int i = 0; i < 3; ++i)
    {
        m_stageChecks[i] =
            new wxCheckBox(this, 1278 + i, backup ? backupTexts[i] : restoreTexts[i]);
        m_stageChecks[i]->Disable();
        top->Add(m_stageChecks[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    }
    m_progress = new wxGauge(this, 1099, 100, wxDefaultPosition, wxSize(360, -1));
    top->Add(m_progress, 0, wxEXPAND | wxALL, 8);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    m_status = new wxStaticText(group->GetStaticBox(), 1101, "", wxDefaultPosition, wxSize(360, kStatusHeight),
                                wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    wxFont font(wxFontInfo(11).Bold().FaceName("Arial"));
    m_status->SetFont(font);
    group->Add(m_status, 1, wxEXPAND | wxALL, 4);
    top->Add(group, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_close = new wxButton(this, wxID_OK, "Close");
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(m_close, 0, wxRIGHT, 8);
    buttons->Add(m_cancel);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    m_close->SetDefault();
}

CBackupRestoreDlg::~CBackupRestoreDlg()
{
    *m_alive = false;
    if (m_worker.joinable())
    {
        m_engine.Abort();
        WaitForWorker();
    }
}

BOOL CBackupRestoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_close->Disable();
    m_cancel->Enable();
    m_progress->SetValue(0);
    wxBeginBusyCursor();
    m_running = true;
    auto alive = m_alive;
    m_worker = std::thread(
        [this, alive]
        {
            m_exitCode = m_backup ? m_engine.Backup() : m_engine.Restore();
            m_running = false;
            PostToUiThread(
                [this, alive]
                {
                    if (*alive)
                        OnWorkerFinished();
                });
        });
    return TRUE;
}

void CBackupRestoreDlg::ShowStatus(int stage, const std::string& text, int percent)
{
    // Stage -1 is a progress step of the archive code: the bar only.
    if (stage >= 0)
    {
        m_stage = stage;
        ShowStatusText(wxString::FromUTF8(text));
        // A backup ticks each part once it is in the archive. A restore puts
        // nothing in place before its end: it ticks only what it did put in
        // place (not a database it kept, not data files the archive lacks).
        const bool done[3] = {m_backup ? stage > 0 : m_engine.RestoredSettings(),
                              m_backup ? stage > 1 : m_engine.RestoredDatabase(),
                              m_backup ? stage > 2 : m_engine.RestoredDataFiles()};
        for (int i = 0; i < 3; ++i)
            m_stageChecks[i]->SetValue(done[i]);
        if (stage == 3 && wxIsBusy())
            wxEndBusyCursor();
    }
    m_progress->SetValue(std::clamp(percent, 0, 100));
}

namespace
{
// Lines of `text` no wider than `width`: broken at blanks, and a word wider
// than a line (an archive's path) after its last '/' that fits, or where it
// must.
wxString WrapText(wxDC& dc, const wxString& text, int width)
{
    const auto fits = [&](const wxString& line) { return dc.GetTextExtent(line).GetWidth() <= width; };
    wxString result;
    wxString line;
    const auto flush = [&]
    {
        result += (result.empty() ? "" : "\n") + line;
        line.clear();
    };
    wxString word;
    const wxString padded = text + " ";
    for (wxUniChar c : padded)
    {
        if (c != ' ' && c != '\n')
        {
            word += c;
            continue;
        }
        const wxString joined = line.empty() ? word : line + " " + word;
        if (fits(joined))
            line = joined;
        else
        {
            if (!line.empty())
                flush();
            while (!fits(word))
            {
                size_t cut = word.length() - 1;
                while (cut > 1 && !fits(word.Left(cut)))
                    --cut;
                const size_t slash = word.Left(cut).find_last_of('/');
                if (slash != wxString::npos && slash > 0)
                    cut = slash + 1;
                line = word.Left(cut);
                flush();
                word = word.Mid(cut);
            }
            line = word;
        }
        word.clear();
        if (c == '\n')
            flush();
    }
    if (!line.empty())
        flush();
    return result;
}
} // namespace

// The status is wrapped to the box's width, and the box (and the window)
// grows until the whole text shows.
void CBackupRestoreDlg::ShowStatusText(const wxString& text)
{
    const int width = m_status->GetSize().GetWidth();
    m_strStatus = text;
    wxClientDC dc(m_status);
    dc.SetFont(m_status->GetFont());
    const wxString lines = WrapText(dc, text, m_status->GetClientSize().GetWidth() - 8);
    m_status->SetLabel(lines);
    wxCoord textWidth = 0;
    wxCoord textHeight = 0;
    dc.GetMultiLineTextExtent(lines, &textWidth, &textHeight);
    const int height = std::max(kStatusHeight, textHeight + 8);
    if (height != m_status->GetMinSize().GetHeight())
    {
        m_status->SetMinSize(wxSize(width, height));
        GetSizer()->SetSizeHints(this);
        Layout();
    }
}

bool CBackupRestoreDlg::IsStatusTextWhole() const
{
    wxClientDC dc(m_status);
    dc.SetFont(m_status->GetFont());
    wxCoord textWidth = 0;
    wxCoord textHeight = 0;
    dc.GetMultiLineTextExtent(m_status->GetLabel(), &textWidth, &textHeight);
    const wxSize shown = m_status->GetClientSize();
    return textWidth <= shown.GetWidth() && textHeight <= shown.GetHeight();
}

wxString CBackupRestoreDlg::GetStatusText() const
{
    return m_strStatus;
}

// The worker may be waiting for the window's thread (to close or open the
// database), so the wait keeps those calls running.
void CBackupRestoreDlg::WaitForWorker()
{
    while (m_running)
    {
        ProcessUiCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_worker.joinable())
        m_worker.join();
}

void CBackupRestoreDlg::OnWorkerFinished()
{
    WaitForWorker();
    if (wxIsBusy())
        wxEndBusyCursor();
    m_cancel->Disable();
    m_close->Enable();
    m_close->SetFocus();
}

void CBackupRestoreDlg::OnOK()
{
    if (m_running)
        return;
    WaitForWorker();
    EndDialog(IDOK);
}

void CBackupRestoreDlg::OnCancel()
{
    // Escape and the close box are Cancel: once the worker has ended there
    // is nothing left to stop, and the window stays until Close, so the
    // outcome in the status is not lost to a stray key.
    if (!m_running && !m_cancel->IsEnabled())
        return;
    m_engine.Abort();
    WaitForWorker();
    ProcessUiCalls();
    if (wxIsBusy())
        wxEndBusyCursor();
    m_cancel->Disable();
    m_close->Enable();
}
