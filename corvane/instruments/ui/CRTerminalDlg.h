#pragma once
// "Terminal": sends one typed command to the Corvane unit, exactly as typed,
// and shows the unit's one-line reply. A service tool, opened only from the
// Advanced menu. The exchange runs beside the window (the reply may take
// five seconds), so the window keeps answering meanwhile.
//
// A reply is shown only with the command it answers. Sending clears the
// answer shown. The unit's replies carry no tag, and a command it did not
// answer may still be owed or may wait for argument bytes the next command
// would supply; so after such a command the unit is brought back in step
// with pings before the next one goes out (CCorvaneLink::Resynchronise),
// and when it answers none, that command is not sent and the window says so.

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
    // The response shown when no reply line came within the time-out.
    static constexpr const char* kNoReplyText = "(no reply from the unit within 5 seconds)";
    // The response shown when the unit did not come back in step after an
    // unanswered command.
    static constexpr const char* kNotSentText =
        "(this command was not sent: the unit has not answered since the command before)";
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
    // came (or kNotSentText).
    CString Exchange(const CString& command);

    CCorvaneLink& m_link;
    CUiEventTarget m_target;
    std::thread m_worker;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_closing{false};
    // The last command went unanswered (only the exchange's thread uses it;
    // one exchange runs at a time).
    bool m_bReplyMissing = false;
};
