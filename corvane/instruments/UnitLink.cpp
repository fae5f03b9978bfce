/*
 * Implements the unit link: opening the COM port with its checks, the connect sequence that can
 * hand over to a firmware update, the polling readers and the commands. The readers all rely on
 * the non-blocking reads set when the port opens. Commands go out through WriteBytes or the
 * sending forms, and their replies are read with ReadLine or ReadRawReply. Failures pass through
 * ReportCommandError, which shows the message or keeps it for a quiet caller, then purges both
 * buffers. Every reader checks IsOpen on each pass, so a close from another thread ends it soon
 * after.
 */
#include "instruments/UnitLink.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "instruments/SerialLine.h"
#include "instruments/UnitReply.h"

#include <algorithm>

namespace
{

constexpr const char* kOpenError = "Error opening communications port. %s";
constexpr const char* kNoControlLines = "Unable to get control line status.";
constexpr const char* kNoCommState = "Unable to get comm state.";
constexpr const char* kDeviceNotOn =
    "The device is not on/connected or the cable is bad. Please verify that the device\n"
    "is powered up and that a 9 pin straight through cable is connected between the\n"
    "device and the computer. Would you like to continue connecting anyway?";
// "<unit>" stands for the unit's name.
constexpr const char* kUnableToConnect =
    "Unable to connect to <unit>. It is likely that either <unit> is not connected to the "
    "computer or the COM port specified in Preferences is not the COM port to which <unit> is "
    "connected. In an extremely rare case that you aborted a firmware update operation it is "
    "likely that <unit> firmware is corrupted. Would you like to try to upload latest firmware "
    "to <unit>? (Please answer No if you did not abort a firmware update operation.)";
constexpr const char* kNoFirmwareVersion =
    "Unable to get firmware version of the device. It is likely that either <unit> is not "
    "connected to the computer or the COM port specified in Preferences is not the COM port to "
    "which <unit> is connected. In an extremely rare case that you aborted a firmware update "
    "operation it is likely that <unit> firmware is corrupted. Would you like to try to upload "
    "latest firmware to <unit>? (Please answer No if you did not abort a firmware update "
    "operation.)";
constexpr const char* kUpgradeNeeded =
    "The firmware version '%d' of <unit> device needs to be upgraded to version '%d' before "
    "continuing. Please update the firmware.";
constexpr const char* kNoResponse = "The <unit> unit did not respond to '%s' command.";
constexpr const char* kWrongReply = "The <unit> unit gave wrong reply to '%s' command.";
constexpr const char* kCannotSend = "Unable to send '%s' command to <unit> unit.";
constexpr const char* kInvalidErrorType =
    "Invalid error type '%d' for '%s' command. Please report this error to the manufacturer.";

constexpr DWORD kPingTimeoutMs = 250;
constexpr DWORD kPingPauseMs = 100;
constexpr DWORD kReplyTimeoutMs = 2000;
constexpr DWORD kIdentifyTimeoutMs = 2000;
constexpr DWORD kLinePollMs = 10;
// Reply lines longer than this are garbage; only their last bytes are kept.
constexpr int kMaxReplyLength = 1024;

// Keeps at most the last 1024 bytes: at the cap the oldest byte is dropped before the new one is
// added. The line end of an overlong line is therefore still found.
void AppendCapped(CString& text, char byte)
{
    if (text.GetLength() >= kMaxReplyLength)
        text.Delete(0, 1);
    text += byte;
}

// Only CR LF ends a line: "t\r\n" is a line, but "t\n" leaves the reader waiting.
bool EndsWithLineEnd(const CString& text)
{
    const int length = text.GetLength();
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
}

} // namespace

CUnitLink::CUnitLink(const char* unitName, const char* identifyPrefix, LONG requiredFirmwareVersion)
    : m_requiredFirmwareVersion(requiredFirmwareVersion), m_unitName(unitName),
      m_identifyPrefix(identifyPrefix)
{
}

CUnitLink::~CUnitLink()
{
    ClosePort();
}

CString CUnitLink::UnitMessage(const char* text) const
{
    CString message = text;
    message.Replace("<unit>", m_unitName);
    return message;
}

// Value 0x1234 appends the bytes 0x12, then 0x34.
CString CUnitLink::WithWord(const CString& text, WORD value)
{
    CString message = text;
    message += static_cast<char>(HIBYTE(value));
    message += static_cast<char>(LOBYTE(value));
    return message;
}

// ---- Port

void CUnitLink::SetPortName(const CString& portName)
{
    ClosePort();
    m_portName = portName;
}

bool CUnitLink::ClosePort()
{
    // The exchange hands the handle to one caller only, so two threads closing at once never close
    // it twice; the caller that gets it already invalid returns true.
    const HANDLE port = m_port.exchange(INVALID_HANDLE_VALUE);
    return port == INVALID_HANDLE_VALUE || CloseHandle(port);
}

void CUnitLink::Purge()
{
    if (IsOpen())
        PurgeComm(m_port.load(), PURGE_TXCLEAR | PURGE_RXCLEAR);
}

// Before a query only stale input goes: clearing the output as well would
// drop a command written just before that the unit has not yet taken (the
// stored word written before it is read back).
void CUnitLink::PurgeInput()
{
    if (IsOpen())
        PurgeComm(m_port.load(), PURGE_RXCLEAR);
}

void CUnitLink::ReportOpenError(DWORD error)
{
    CString message;
    message.Format(kOpenError, GetSystemErrorText(error).GetString());
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

void CUnitLink::SetNonBlockingReads()
{
    COMMTIMEOUTS timeouts{};
    GetCommTimeouts(m_port.load(), &timeouts);
    SerialLine::SetNonBlockingReads(timeouts);
    SetCommTimeouts(m_port.load(), &timeouts);
}

bool CUnitLink::OpenPort(LONG baudRate, DWORD& error, bool skipChecks, bool quiet)
{
    error = 0;
    if (IsOpen())
        return true;
    CString path;
    // The port name is used as given after the device prefix, so "COM12" opens "\\.\COM12".
    path.Format("\\\\.\\%s", m_portName.GetString());
    const HANDLE port =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
    {
        error = GetLastError();
        if (!quiet)
            ReportOpenError(error);
        return false;
    }
    // The handle is stored before the checks so that every failure below can close it through
    // ClosePort.
    m_port = port;
    if (!skipChecks)
    {
        DWORD status = 0;
        if (!GetCommModemStatus(port, &status))
        {
            error = GetLastError();
            AfxMessageBox(kNoControlLines, MB_OK | MB_ICONERROR);
            if (!quiet)
                ReportOpenError(error);
            ClosePort();
            return false;
        }
        // With DSR off, the user is asked whether to go on. Declining closes the port and leaves
        // error at 0, which Connect treats like a unit that did not answer.
        if (!(status & MS_DSR_ON) &&
            AfxMessageBox(kDeviceNotOn, MB_YESNO | MB_ICONQUESTION) != IDYES)
        {
            ClosePort();
            return false;
        }
    }
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb))
    {
        error = GetLastError();
        if (!quiet)
        {
            ReportOpenError(error);
            AfxMessageBox(kNoCommState, MB_OK | MB_ICONERROR);
        }
        ClosePort();
        return false;
    }
    // The line is set to 8 data bits, no parity, DTR on at the asked rate. The non-blocking reads
    // set next are what let the polling readers return at once.
    SerialLine::SetPlainLine(dcb, static_cast<DWORD>(baudRate), 8, NOPARITY, DTR_CONTROL_ENABLE);
    m_baudRate = baudRate;
    SetCommState(port, &dcb);
    SetNonBlockingReads();
    Purge();
    if (skipChecks)
        return true;
    // An unanswered ping closes the port with error still 0, so Connect can tell it from a system
    // failure.
    if (!Ping())
    {
        ClosePort();
        return false;
    }
    return true;
}

bool CUnitLink::Connect(bool checkVersion, bool skipSerialNumber, bool quick)
{
    if (IsOpen())
        return true;
    DWORD error = 0;
    if (quick)
        return OpenPort(kBaudRate, error, true, false);
    if (!OpenPort(kBaudRate, error, false, false))
    {
        // No system error: the port opened but the unit did not answer, or
        // the user chose not to go on.
        if (error == 0 &&
            AfxMessageBox(UnitMessage(kUnableToConnect), MB_YESNO | MB_ICONQUESTION) == IDYES)
            RunFirmwareUpdate();
        return false;
    }
    if (!skipSerialNumber)
        ReadSerialNumber(true);
    if (!checkVersion)
        return true;
    // A version that cannot be read offers the update only if the user agrees, and the port is
    // closed whatever the answer.
    if (!GetFirmwareVersion())
    {
        if (AfxMessageBox(UnitMessage(kNoFirmwareVersion), MB_YESNO | MB_ICONQUESTION) == IDYES)
            RunFirmwareUpdate();
        ClosePort();
        return false;
    }
    // For example, firmware 5 with 7 required shows the upgrade message naming both numbers, runs
    // the update and leaves the port closed. Connect fails either way.
    if (m_firmwareVersion < m_requiredFirmwareVersion)
    {
        CString message;
        message.Format(UnitMessage(kUpgradeNeeded), static_cast<int>(m_firmwareVersion),
                       static_cast<int>(m_requiredFirmwareVersion));
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        RunFirmwareUpdate();
        ClosePort();
        return false;
    }
    return true;
}

// ---- Protocol primitives

bool CUnitLink::WriteBytes(const char* bytes, DWORD length)
{
    DWORD written = 0;
    return IsOpen() && WriteFile(m_port.load(), bytes, length, &written, nullptr) &&
           written == length;
}

CString CUnitLink::ReadLine(DWORD timeoutMs)
{
    // Each pass drains what has arrived byte by byte, then rests 10 ms. The loop ends on a full
    // line, at the deadline or when the port closes.
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    CString reply;
    while (IsOpen() && GetTickCount64() < deadline)
    {
        char byte = 0;
        DWORD got = 0;
        while (ReadFile(m_port.load(), &byte, 1, &got, nullptr) && got == 1)
        {
            AppendCapped(reply, byte);
            if (EndsWithLineEnd(reply))
            {
                // TrimRight drops the CR LF, so a line that held nothing else comes back empty,
                // the same as a time-out.
                reply.TrimRight();
                return reply;
            }
            // Bytes that never stop must not hold the caller past its deadline.
            if (GetTickCount64() >= deadline)
                return CString();
        }
        Sleep(kLinePollMs);
    }
    return CString();
}

bool CUnitLink::ReadRawReply(BYTE* buffer, DWORD capacity, DWORD timeoutMs, DWORD& count)
{
    // Unlike ReadLine, bytes are kept from the first with no shifting. "A\r\n" gives count 1 with
    // buffer[0] 'A', and a buffer filled without CR LF fails at once instead of waiting out the
    // time-out.
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    count = 0;
    DWORD filled = 0;
    while (IsOpen() && GetTickCount64() < deadline)
    {
        BYTE byte = 0;
        DWORD got = 0;
        while (filled < capacity && ReadFile(m_port.load(), &byte, 1, &got, nullptr) && got == 1)
        {
            buffer[filled++] = byte;
            if (filled >= 2 && buffer[filled - 2] == '\r' && buffer[filled - 1] == '\n')
            {
                count = filled - 2;
                return true;
            }
        }
        if (filled >= capacity)
            return false;
        Sleep(kLinePollMs);
    }
    return false;
}

bool CUnitLink::ReadExactly(BYTE* buffer, DWORD count, DWORD timeoutMs)
{
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    DWORD filled = 0;
    // Each call asks for all the bytes still missing; a non-blocking read returns what has
    // arrived, which may be fewer.
    while (IsOpen() && filled < count && GetTickCount64() < deadline)
    {
        DWORD got = 0;
        if (ReadFile(m_port.load(), buffer + filled, count - filled, &got, nullptr) && got > 0)
        {
            filled += got;
            continue;
        }
        Sleep(kLinePollMs);
    }
    return filled == count;
}

// Kinds 0, 1 and 2 are errorNoResponse, errorWrongReply and errorNotSent. Any other kind gets a
// message without the unit's name.
bool CUnitLink::ReportCommandError(int kind, const CString& command)
{
    CString message;
    switch (kind)
    {
    case 0:
        message.Format(UnitMessage(kNoResponse), command.GetString());
        break;
    case 1:
        message.Format(UnitMessage(kWrongReply), command.GetString());
        break;
    case 2:
        message.Format(UnitMessage(kCannotSend), command.GetString());
        break;
    default:
        message.Format(kInvalidErrorType, kind, command.GetString());
        break;
    }
    // While quiet, the kind and the text are stored under the lock. Shown or kept, both buffers
    // are then purged so that leftovers of the failed exchange are not read as the next reply.
    if (m_quiet)
    {
        std::lock_guard<std::mutex> guard(m_errorLock);
        m_lastCommandError = kind;
        m_lastCommandErrorText = message;
    }
    else
    {
        AfxMessageBox(message, MB_OK | MB_ICONERROR);
    }
    Purge();
    return false;
}

void CUnitLink::ClearCommandError()
{
    std::lock_guard<std::mutex> guard(m_errorLock);
    m_lastCommandError = errorNone;
    m_lastCommandErrorText.Empty();
}

CString CUnitLink::GetLastCommandErrorText() const
{
    std::lock_guard<std::mutex> guard(m_errorLock);
    return m_lastCommandErrorText;
}

bool CUnitLink::SendCommand(const CString& text)
{
    // On a closed port this runs the full connect: checks, serial number and version check, each
    // of which may show messages. An open port is used as it is.
    if (!Connect(true, false, false))
        return false;
    if (!WriteBytes(text.GetString(), static_cast<DWORD>(text.GetLength())))
        return ReportCommandError(2, text);
    return true;
}

bool CUnitLink::SendCommandWithWord(const CString& text, WORD value)
{
    if (!Connect(true, false, false))
        return false;
    const CString message = WithWord(text, value);
    if (!WriteBytes(message.GetString(), static_cast<DWORD>(message.GetLength())))
        return ReportCommandError(2, text);
    return true;
}

bool CUnitLink::ReplyLine(const CString& command, DWORD timeoutMs, CString& reply)
{
    reply = ReadLine(timeoutMs);
    if (reply.IsEmpty())
        return ReportCommandError(0, command);
    return true;
}

bool CUnitLink::WordReplyCommand(const CString& command, WORD value, WORD& result)
{
    // Stale data is cleared first, so the line read is the reply to this command. An empty line is
    // reported as no response and a malformed one as a wrong reply.
    PurgeBeforeQuery();
    CString reply;
    if (!SendCommandWithWord(command, value) || !ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    if (!UnitReply::ParseWordReply(reply, command, result))
        return ReportCommandError(1, command);
    return true;
}

// ---- Commands

bool CUnitLink::Ping()
{
    // The first "T" and whatever it brings back are purged after 100 ms. Only the second "T" is
    // answered: a "t" within 250 ms, or within the longer wait set for tests, passes.
    Purge();
    WriteBytes("T", 1);
    Sleep(kPingPauseMs);
    Purge();
    if (!WriteBytes("T", 1))
    {
        ClosePort();
        return false;
    }
    return ReadLine(std::max(kPingTimeoutMs, s_shortestPingWaitMs.load())) == "t";
}

bool CUnitLink::GetFirmwareVersion()
{
    // The version is reset first, so a failed query leaves 0 rather than an earlier unit's
    // version.
    m_firmwareVersion = 0;
    if (!WriteBytes("V", 1))
        return false;
    LONG number = 0;
    if (!UnitReply::ParseFirmwareNumber(ReadLine(kReplyTimeoutMs), number))
        return false;
    m_firmwareVersion = number;
    return true;
}

bool CUnitLink::Identify(CString& reply)
{
    m_firmwareVersion = 0;
    reply.Empty();
    if (!WriteBytes("I", 1))
        return false;
    // The raw line is handed back in reply even when it does not parse.
    reply = ReadLine(kIdentifyTimeoutMs);
    LONG number = 0;
    if (!UnitReply::ParseIdentify(reply, m_identifyPrefix, number))
        return false;
    m_firmwareVersion = number;
    return true;
}

bool CUnitLink::TryReadSerialNumber(WORD& serial)
{
    PurgeBeforeQuery();
    DWORD value = 0;
    // A unit that does not answer has no serial number; 65535 is a real one,
    // but it is also the number kept for a unit that gave none.
    const bool answered =
        SendCommand("P") && UnitReply::ParseHexNumber(ReadLine(kReplyTimeoutMs), value);
    // Only the low 16 bits are kept: a parsed 0x12345 becomes 0x2345. The store runs on failure
    // too, replacing any earlier number with 0xFFFF.
    serial = answered ? LOWORD(value) : WORD{0xFFFF};
    m_serialNumber.store(serial);
    return answered;
}

WORD CUnitLink::ReadSerialNumber(bool ask)
{
    if (!ask)
        return GetSerialNumber();
    WORD serial = 0;
    TryReadSerialNumber(serial);
    return serial;
}

WORD CUnitLink::GetSerialNumber() const
{
    const LONG serial = m_serialNumber.load();
    // -1 means never asked and reads as 0. Any stored number lies between 0 and 0xFFFF, so the two
    // never clash.
    return serial == kSerialNumberNotRead ? WORD{0} : static_cast<WORD>(serial);
}
