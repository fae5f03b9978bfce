#pragma once
// The small progress window of a backup or a restore: a status text, a bar,
// three ticks for the stages, Cancel while the worker runs and Close after.
// The worker runs on its own thread and reaches the window only through
// posted calls.

#include "backup/BackupRestore.h"
#include "ui/Dialog.h"

#include <atomic>
#include <memory>
#include <thread>

class wxCheckBox;
class wxGauge;
class wxStaticText;
class wxButton;

class CBackupRestoreDlg : public CDialog
{
public:
    CBackupRestoreDlg(wxWindow* parent, corvane::records::BackupJob job, bool backup);
    ~CBackupRestoreDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // 0 finished, 1 failed, 2 cancelled; valid once the worker has ended.
    int GetExitCode() const { return m_exitCode; }
    bool IsWorkerRunning() const { return m_running; }
    // Whether Cancel has been pressed (the worker stops at its next step).
    bool IsCancelPressed() const { return m_engine.Aborted(); }
    bool KeptDatabase() const { return m_engine.KeptDatabase(); }
    bool RestoredDatabase() const { return m_engine.RestoredDatabase(); }
    // The status as posted (not as wrapped into lines).
    wxString GetStatusText() const;
    // The status box shows its whole text.
    bool IsStatusTextWhole() const;

private:
    static constexpr int kStatusHeight = 70;

    void ShowStatus(int stage, const std::string& text, int percent);
    void ShowStatusText(const wxString& text);
    void WaitForWorker();
    void OnWorkerFinished();

    corvane::records::BackupRestore m_engine;
    bool m_backup;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    int m_exitCode = 0;
    int m_stage = 0;
    // Posted calls check this before touching the window.
    std::shared_ptr<std::atomic<bool>> m_alive;

    wxCheckBox* m_stageChecks[3] = {};
    wxGauge* m_progress = nullptr;
    wxStaticText* m_status = nullptr;
    wxString m_strStatus;
    wxButton* m_close = nullptr;
    wxButton* m_cancel = nullptr;
};
