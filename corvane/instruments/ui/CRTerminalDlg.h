#pragma once
// "Terminal": sends one typed command to the Corvane unit, exactly as typed,
// and shows the unit's one-line reply. A service tool, opened only from the
// Advanced menu. The exchange runs beside the window (the reply may take
// five seconds), so the window keeps answering meanwhile.
//
// Sending clears the answer shown, and input left on the line (a late reply
// to the command before) is dropped before the command goes out, so that it
// is not shown as this command's answer. A command the unit does not answer
// within five seconds shows an empty response.

#include "base/String.h"
#include "ui/Dialog.h"
#include "ui/UiEventTarget.h"

#include <atomic>
#include <thread>

class CCorvaneLink;

class CCRTerminalDlg : public CDialog
{
public:
    static constexpr int kIdCommand = 1125;
    static constexpr int kIdResponse = 1126;
    static constexpr DWORD kReplyTimeoutMs = 5000;
    // The response wraps at the width of the command's box.
    static constexpr int kTextWidth = 260;

    CCRTerminalDlg(wxWindow* parent, CCorvaneLink& link);
    ~CCRTerminalDlg() override;

    // "Send": the dialog stays open.
    void OnOK() override;
    // "Close" while a command is out closes once the exchange has ended: the
    // exchange may be waiting on this thread (a question while the port
    // connects), so the window keeps answering meanwhile.
    void OnCancel() override;
    bool IsBusy() const { return m_busy.load(); }

    CString m_strCommand;
    CString m_strResponse;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void Join();
    // Puts the response into its label, wrapped to the window's width.
    void ShowResponse();
    // One exchange on the exchange's thread: the reply line, empty when none
    // came.
    CString Exchange(const CString& command);

    CCorvaneLink& m_link;
    CUiEventTarget m_target;
    std::thread m_worker;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_closing{false};
};
