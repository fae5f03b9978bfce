#pragma once
// "Find Com Port": tries every serial port the system lists with the
// unit's identify command on the search worker and shows the running log;
// OK hands the port where the unit answered to the caller.

#include "base/String.h"
#include "instruments/PortSearchWorker.h"
#include "ui/Dialog.h"
#include "ui/UiEventTarget.h"

#include <memory>
#include <vector>

class CCorvaneDoc;
class CCorvaneLink;
class CQuillonLink;
class wxGauge;
class wxTextCtrl;

class CFindComPortDlg : public CDialog
{
public:
    static constexpr int kIdLog = 1171;
    static constexpr int kIdProgress = 1099;

    // `ports` replaces the system's list (tests); empty: the system's.
    CFindComPortDlg(wxWindow* parent, CCorvaneLink& link, CCorvaneDoc* document,
                    std::vector<CString> ports = {});
    CFindComPortDlg(wxWindow* parent, CQuillonLink& link, CCorvaneDoc* document,
                    std::vector<CString> ports = {});
    ~CFindComPortDlg() override;

    BOOL OnInitDialog() override;
    // Asks what to do, then starts the search (what opening does).
    void Start();
    void OnOK() override;
    void OnCancel() override;

    bool IsFinished() const { return m_bFinished; }
    bool IsFound() const { return m_bFound; }
    const CString& GetFoundPort() const { return m_strFoundPort; }
    CString GetShownLog() const;
    int GetShownPosition() const;
    int GetRange() const;

private:
    template <typename Link> void Create(Link& link, std::vector<CString> ports);
    CPortSearchWorker::Listener MakeListener();
    void ShowLog();
    void OnFinished();

    CCorvaneDoc* m_document;
    CPortSearchWorker::Unit m_unit;
    CUiEventTarget m_target;
    std::unique_ptr<CPortSearchWorker> m_worker;
    std::size_t m_portCount = 0;
    bool m_bPortList = true;
    bool m_bStarted = false;
    bool m_bFinished = false;
    bool m_bFound = false;
    bool m_bCancelling = false;
    CString m_strFoundPort;
    wxTextCtrl* m_log = nullptr;
    wxGauge* m_progress = nullptr;
};
