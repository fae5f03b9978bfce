/*
 * Implements the Quillon unit's commands on CUnitLink's primitives: commands go out through Send,
 * line replies come back through Query and ReadResponse, and 16-bit value commands go through
 * WordCommand. Boot-loader steps are handed to m_bootLoader, and the firmware update dialog is
 * reached through one process-wide runner that the GUI installs and RunFirmwareUpdate calls.
 */
#include "instruments/QuillonLink.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "instruments/QuillonReply.h"
#include "instruments/SerialLine.h"

#include <mutex>

namespace
{

constexpr DWORD kDataModeTimeoutMs = 1000;
constexpr DWORD kStoreLevelTimeoutMs = 1000;
constexpr DWORD kDepthTimeoutMs = 500;
constexpr DWORD kQueryPauseMs = 100;
// Reply lines longer than this are garbage; the bytes beyond it are dropped.
constexpr int kMaxReplyLength = 1024;
constexpr const char* kBootLoaderIdentity = "QDBOOT";

std::mutex g_runnerLock;
CQuillonLink::FirmwareUpdateRunner& Runner()
{
    static CQuillonLink::FirmwareUpdateRunner runner;
    return runner;
}

} // namespace

void CQuillonLink::SetFirmwareUpdateRunner(FirmwareUpdateRunner runner)
{
    std::lock_guard<std::mutex> guard(g_runnerLock);
    Runner() = std::move(runner);
}

CQuillonLink::CQuillonLink()
    : CUnitLink("Quillon", QuillonReply::kIdentifyPrefix, kRequiredFirmwareVersion),
      m_bootLoader(*this, kBootLoaderIdentity)
{
}

CQuillonLink::~CQuillonLink() = default;

bool CQuillonLink::Reconnect()
{
    CString reply;
    // Each step runs only when the previous one succeeded; any failure closes the port, so no
    // half-set-up link stays open.
    if (Connect(true, false, false) && Identify(reply) && SetDataMode(false))
        return true;
    Close();
    return false;
}

bool CQuillonLink::ProbeQuietly()
{
    // An already open port is closed first, so the probe always opens the port anew.
    if (IsOpen())
        Close();
    DWORD error = 0;
    // No line checks: their failure is told in a message box.
    if (!OpenPort(kBaudRate, error, true, true))
        return false;
    const bool answered = Ping();
    Close();
    return answered;
}

bool CQuillonLink::SendA()
{
    return Send("A");
}

bool CQuillonLink::SetDataMode(bool on)
{
    const CString command = on ? "D1" : "D0";
    CString reply;
    if (!Send(command) || !ReplyLine(command, kDataModeTimeoutMs, reply))
        return false;
    // The unit must echo the command in lower case; any other line goes to ReportCommandError,
    // whose result is returned.
    if (reply != (on ? "d1" : "d0"))
        return ReportCommandError(1, command);
    return true;
}

bool CQuillonLink::SendJ()
{
    CString reply;
    return Query("J", kStoreLevelTimeoutMs, reply) && reply == "j";
}

bool CQuillonLink::DecodeDepthData(double& inches, bool& captured)
{
    CString reply;
    return Query("C", kDepthTimeoutMs, reply) &&
           QuillonReply::ParseDepthRecord(reply, 'c', 12, inches, &captured);
}

bool CQuillonLink::ReadG(double& inches)
{
    CString reply;
    return Query("G", kDepthTimeoutMs, reply) &&
           QuillonReply::ParseDepthRecord(reply, 'g', 11, inches, nullptr);
}

bool CQuillonLink::SetLevel(int level)
{
    if (level < 0 || level > kMaxLevel)
        return false;
    WORD echoed = 0;
    // The level is sent inverted: 0 goes out as 1023 and 1023 as 0; values outside 0 to 1023 are
    // refused before anything is sent.
    return WordCommand("H", static_cast<WORD>(kMaxLevel - level), echoed);
}

bool CQuillonLink::GetLevel(int& level)
{
    WORD value = 0;
    const bool read = WordCommand("K", 0, value);
    // WordCommand leaves value at 0 when the reply fails, so a failed read gives level 1023.
    level = kMaxLevel - value;
    return read;
}

bool CQuillonLink::RunFirmwareUpdate()
{
    FirmwareUpdateRunner runner;
    {
        std::lock_guard<std::mutex> guard(g_runnerLock);
        // Copied under the lock and called outside it, so a long-running update dialog does not
        // block SetFirmwareUpdateRunner.
        runner = Runner();
    }
    return runner ? runner(*this) : false;
}

bool CQuillonLink::Query(const CString& command, DWORD timeoutMs, CString& reply)
{
    reply.Empty();
    if (Send(command))
    {
        Sleep(kQueryPauseMs);
        if (ReadResponse(timeoutMs, true, reply))
            return true;
    }
    // On any failure Purge runs and the reply is emptied, so the caller never sees a partial
    // answer.
    Purge();
    reply.Empty();
    return false;
}

bool CQuillonLink::WordCommand(const CString& command, WORD value, WORD& result)
{
    result = 0;
    return WordReplyCommand(command, value, result);
}

bool CQuillonLink::ReadResponse(DWORD timeoutMs, bool refuseB, CString& reply)
{
    const bool ended =
        SerialLine::ReadUntilLineFeed(m_port.load(), timeoutMs, kMaxReplyLength, reply);
    // TrimRight drops the CR before the LF and trailing blanks, so replies such as "d1" compare
    // exactly.
    reply.TrimRight();
    // A reply beginning with 'b' is the unit's error answer.
    return ended && !(refuseB && !reply.IsEmpty() && reply[0] == 'b');
}

bool CQuillonLink::EnterBootloader()
{
    // A cancel of an earlier update is not carried into this one.
    m_bootLoader.SetAbort(false);
    return m_bootLoader.EnterBootloader();
}
