#pragma once
// "Update Firmware": runs the firmware update of one unit on its worker and
// shows how far it got: five ticks (connected, erased, programmed,
// verified, restarted), a progress bar and the status text. Close is
// offered once the worker has finished; Cancel stops it at its next poll.

#include "instruments/FirmwareUpdateWorker.h"
#include "ui/Dialog.h"
#include "ui/UiEventTarget.h"

#include <memory>

class CCorvaneDoc;
class CCorvaneLink;
class CQuillonLink;
class wxCheckBox;
class wxGauge;
class wxStaticText;

class CUpdateFirmwareDialog : public CDialog
{
public:
    static constexpr int kIdConnected = 1095;
    static constexpr int kIdErased = 1096;
    static constexpr int kIdProgrammed = 1097;
    static constexpr int kIdVerified = 1098;
    static constexpr int kIdProgress = 1099;
    static constexpr int kIdRestarted = 1100;
    static constexpr int kIdStatus = 1101;

    // `document`, when given, has its acquisition stopped first.
    CUpdateFirmwareDialog(wxWindow* parent, CCorvaneLink& link, const CString& firmwarePath,
                          CCorvaneDoc* document = nullptr);
    CUpdateFirmwareDialog(wxWindow* parent, CQuillonLink& link, const CString& firmwarePath,
                          CCorvaneDoc* document = nullptr);
    ~CUpdateFirmwareDialog() override;

    BOOL OnInitDialog() override;
    // Starts the worker (what opening the dialog does).
    void Start();
    void OnOK() override;
    void OnCancel() override;

    bool IsFinished() const { return m_bFinished; }
    bool IsCompleted() const { return m_worker->IsCompleted(); }
    CFirmwareUpdateWorker::Report GetShownReport() const { return m_shown; }
    int GetShownPercent() const;
    // How many of the five step boxes are ticked.
    int GetTickedSteps() const;
    // The highest progress the bar showed, for tests.
    int GetHighestPercent() const { return m_highestPercent; }
    // Whether the window was made on the window thread, for tests: the
    // update is offered by the connect sequence, which also runs on workers.
    bool WasMadeOnWindowThread() const { return m_bMadeOnWindowThread; }

private:
    void Build();
    CFirmwareUpdateWorker::Listener MakeListener();
    void ShowReport();
    void ShowProgress(int percent);
    void OnFinished();

    CCorvaneDoc* m_document;
    CUiEventTarget m_target;
    std::unique_ptr<CFirmwareUpdateWorker> m_worker;
    CFirmwareUpdateWorker::Report m_shown;
    bool m_bStarted = false;
    bool m_bFinished = false;
    bool m_bMadeOnWindowThread = false;
    int m_highestPercent = 0;
    wxCheckBox* m_steps[5] = {};
    wxGauge* m_progress = nullptr;
    wxStaticText* m_status = nullptr;
};
