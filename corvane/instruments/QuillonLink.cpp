#include "instruments/QuillonLink.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "instruments/QuillonReply.h"

#include <mutex>

namespace
{

constexpr const char* kOpenError = "Error opening communications port. %s";
constexpr const char* kNoControlLines = "Unable to get control line status.";
constexpr const char* kNoCommState = "Unable to get comm state.";
constexpr const char* kDeviceNotOn =
    "The device is not on/connected or the cable is bad. Please verify that the device\n"
    "is powered up and that a 9 pin straight through cable is connected between the\n"
    "device and the computer. Would you like to continue connecting anyway?";
constexpr const char* kUnableToConnect =
    "Unable to connect to Quillon. It is likely that either Quillon is not connected to the "
    "computer or the COM port specified in Preferences is not the COM port to which Quillon is "
    "connected. In an extremely rare case that you aborted a firmware update operation it is "
    "likely that Quillon firmware is corrupted. Would you like to try to upload latest firmware "
    "to Quillon? (Please answer No if you did not abort a firmware update operation.)";
constexpr const char* kNoFirmwareVersion =
    "Unable to get firmware version of the device. It is likely that either Quillon is not "
    "connected to the computer or the COM port specified in Preferences is not the COM port to "
    "which Quillon is connected. In an extremely rare case that you aborted a firmware update "
    "operation it is likely that Quillon firmware is corrupted. Would you like to try to upload "
    "latest firmware to Quillon? (Please answer No if you did not abort a firmware update "
    "operation.)";
constexpr const char* kUpgradeNeeded =
    "The firmware version '%d' of Quillon device needs to be upgraded to version '%d' before "
    "continuing. Please update the firmware.";
constexpr const char* kNoResponse = "The Quillon unit did not respond to '%s' command.";
constexpr const char* kWrongReply = "The Quillon unit gave wrong reply to '%s' command.";
constexpr const char* kCannotSend = "Unable to send '%s' command to Quillon unit.";
constexpr const char* kInvalidErrorType =
    "Invalid error type '%d' for '%s' command. Please report this error to the manufacturer.";
constexpr const char* kChipMismatch =
    "The contents of the chip do not match the contents of the file.";

constexpr DWORD kPingTimeoutMs = 250;
constexpr DWORD kPingPauseMs = 100;
constexpr DWORD kLineTimeoutMs = 2000;
constexpr DWORD kDataModeTimeoutMs = 1000;
constexpr DWORD kStoreLevelTimeoutMs = 1000;
constexpr DWORD kDepthTimeoutMs = 500;
constexpr DWORD kQueryPauseMs = 100;
constexpr DWORD kLinePollMs = 10;
constexpr DWORD kResponseByteMs = 2;
constexpr DWORD kResponsePassMs = 20;
constexpr DWORD kBootLineTimeoutMs = 1000;
constexpr DWORD kPageWriteTimeoutMs = 500;
constexpr DWORD kRawReplyTimeoutMs = 200;
constexpr DWORD kRawReplyCapacity = 20;
constexpr DWORD kBootPollMs = 10;
// Reply lines longer than this are garbage; only their last bytes are kept.
constexpr int kMaxReplyLength = 1024;
constexpr const char* kGreeting = "BOOT\r\n";

std::mutex g_runnerLock;
CQuillonLink::FirmwareUpdateRunner& Runner()
{
    static CQuillonLink::FirmwareUpdateRunner runner;
    return runner;
}

void Append(CString& text, char byte)
{
    if (text.GetLength() >= kMaxReplyLength)
        text.Delete(0, 1);
    text += byte;
}

bool EndsWithLineEnd(const CString& text)
{
    const int length = text.GetLength();
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
}

} // namespace

void CQuillonLink::SetFirmwareUpdateRunner(FirmwareUpdateRunner runner)
{
    std::lock_guard<std::mutex> guard(g_runnerLock);
    Runner() = std::move(runner);
}

CQuillonLink::~CQuillonLink()
{
    Close();
}

void CQuillonLink::SetPortName(const CString& portName)
{
    Close();
    m_portName = portName;
}

void CQuillonLink::Close()
{
    if (IsOpen())
        CloseHandle(m_port);
    m_port = INVALID_HANDLE_VALUE;
}

void CQuillonLink::Purge()
{
    if (IsOpen())
        PurgeComm(m_port, PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void CQuillonLink::ReportOpenError(DWORD error)
{
    CString message;
    message.Format(kOpenError, GetSystemErrorText(error).GetString());
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

void CQuillonLink::ReportCommandError(int type, const CString& command)
{
    CString message;
    switch (type)
    {
    case 0:
        message.Format(kNoResponse, command.GetString());
        break;
    case 1:
        message.Format(kWrongReply, command.GetString());
        break;
    case 2:
        message.Format(kCannotSend, command.GetString());
        break;
    default:
        message.Format(kInvalidErrorType, type, command.GetString());
        break;
    }
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
    Purge();
}

bool CQuillonLink::OpenPort(LONG baudRate, DWORD& error, bool quick, bool silent)
{
    if (IsOpen())
        return true;
    error = 0;
    CString path;
    path.Format("\\\\.\\%s", m_portName.GetString());
    m_port = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (!IsOpen())
    {
        error = GetLastError();
        if (!silent)
            ReportOpenError(error);
        return false;
    }
    if (!quick)
    {
        DWORD status = 0;
        if (!GetCommModemStatus(m_port, &status))
        {
            error = GetLastError();
            AfxMessageBox(kNoControlLines, MB_OK | MB_ICONERROR);
            if (!silent)
                ReportOpenError(error);
            Close();
            return false;
        }
        if (!(status & MS_DSR_ON) &&
            AfxMessageBox(kDeviceNotOn, MB_YESNO | MB_ICONQUESTION) != IDYES)
        {
            Close();
            return false;
        }
    }
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(m_port, &dcb))
    {
        error = GetLastError();
        if (!silent)
        {
            ReportOpenError(error);
            AfxMessageBox(kNoCommState, MB_OK | MB_ICONERROR);
        }
        Close();
        return false;
    }
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    m_baudRate = baudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    SetCommState(m_port, &dcb);
    COMMTIMEOUTS timeouts{};
    GetCommTimeouts(m_port, &timeouts);
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    SetCommTimeouts(m_port, &timeouts);
    Purge();
    if (quick)
        return true;
    if (!Ping())
    {
        Close();
        return false;
    }
    return true;
}

bool CQuillonLink::Connect(bool checkVersion, bool skipSerial, bool quick)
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
        if (error == 0 && AfxMessageBox(kUnableToConnect, MB_YESNO | MB_ICONQUESTION) == IDYES)
            RunFirmwareUpdate();
        return false;
    }
    if (!skipSerial)
        ReadSerialNumber(true);
    if (checkVersion)
    {
        if (!GetFirmwareVersion())
        {
            if (AfxMessageBox(kNoFirmwareVersion, MB_YESNO | MB_ICONQUESTION) == IDYES)
                RunFirmwareUpdate();
            Close();
            return false;
        }
        if (m_firmwareVersion < m_requiredFirmwareVersion)
        {
            CString message;
            message.Format(kUpgradeNeeded, static_cast<int>(m_firmwareVersion),
                           static_cast<int>(m_requiredFirmwareVersion));
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            RunFirmwareUpdate();
            Close();
            return false;
        }
    }
    return true;
}

bool CQuillonLink::Reconnect()
{
    CString reply;
    if (Connect(true, false, false) && Identify(reply) && SetDataMode(false))
        return true;
    Close();
    return false;
}

bool CQuillonLink::WriteBytes(const char* bytes, DWORD length)
{
    DWORD written = 0;
    return IsOpen() && WriteFile(m_port, bytes, length, &written, nullptr) && written == length;
}

bool CQuillonLink::Ping()
{
    Purge();
    WriteBytes("T", 1);
    Sleep(kPingPauseMs);
    Purge();
    if (!WriteBytes("T", 1))
    {
        Close();
        return false;
    }
    return ReadLine(kPingTimeoutMs) == "t";
}

bool CQuillonLink::GetFirmwareVersion()
{
    m_firmwareVersion = 0;
    if (!WriteBytes("V", 1))
        return false;
    LONG number = 0;
    if (!QuillonReply::ParseFirmwareNumber(ReadLine(kLineTimeoutMs), number))
        return false;
    m_firmwareVersion = number;
    return true;
}

bool CQuillonLink::Identify(CString& reply)
{
    m_firmwareVersion = 0;
    reply.Empty();
    if (!WriteBytes("I", 1))
        return false;
    reply = ReadLine(kLineTimeoutMs);
    LONG number = 0;
    if (!QuillonReply::ParseIdentify(reply, number))
        return false;
    m_firmwareVersion = number;
    return true;
}

bool CQuillonLink::TryReadSerialNumber(WORD& serial)
{
    Purge();
    if (!Send("P"))
        return false;
    DWORD value = 0;
    // A unit that does not answer has no serial number; 65535 is a real one.
    if (!QuillonReply::ParseHexNumber(ReadLine(kLineTimeoutMs), value))
        return false;
    m_serialNumber = LOWORD(value);
    serial = m_serialNumber;
    return true;
}

WORD CQuillonLink::ReadSerialNumber(bool ask)
{
    if (!ask)
        return m_serialNumber;
    WORD serial = 0;
    return TryReadSerialNumber(serial) ? serial : WORD{0xFFFF};
}

bool CQuillonLink::SendA()
{
    return Send("A");
}

bool CQuillonLink::SetDataMode(bool on)
{
    const CString command = on ? "D1" : "D0";
    if (!Send(command))
        return false;
    const CString reply = ReadLine(kDataModeTimeoutMs);
    if (reply.IsEmpty())
    {
        ReportCommandError(0, command);
        return false;
    }
    if (reply != (on ? "d1" : "d0"))
    {
        ReportCommandError(1, command);
        return false;
    }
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
    return WordCommand("H", static_cast<WORD>(kMaxLevel - level), echoed);
}

bool CQuillonLink::GetLevel(int& level)
{
    WORD value = 0;
    const bool read = WordCommand("K", 0, value);
    level = kMaxLevel - value;
    return read;
}

bool CQuillonLink::RunFirmwareUpdate()
{
    FirmwareUpdateRunner runner;
    {
        std::lock_guard<std::mutex> guard(g_runnerLock);
        runner = Runner();
    }
    return runner ? runner(*this) : false;
}

bool CQuillonLink::Send(const CString& command)
{
    if (!IsOpen() && !Connect(true, false, false))
        return false;
    if (!WriteBytes(command.GetString(), static_cast<DWORD>(command.GetLength())))
    {
        ReportCommandError(2, command);
        return false;
    }
    return true;
}

bool CQuillonLink::SendWithWord(const CString& command, WORD value, bool bigEndian)
{
    if (!IsOpen() && !Connect(true, false, false))
        return false;
    CString message = command;
    message += static_cast<char>(bigEndian ? HIBYTE(value) : LOBYTE(value));
    message += static_cast<char>(bigEndian ? LOBYTE(value) : HIBYTE(value));
    if (!WriteBytes(message.GetString(), static_cast<DWORD>(message.GetLength())))
    {
        ReportCommandError(2, command);
        return false;
    }
    return true;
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
    Purge();
    reply.Empty();
    return false;
}

bool CQuillonLink::WordCommand(const CString& command, WORD value, WORD& result)
{
    result = 0;
    Purge();
    if (!SendWithWord(command, value, true))
        return false;
    const CString reply = ReadLine(kLineTimeoutMs);
    if (reply.IsEmpty())
    {
        ReportCommandError(0, command);
        return false;
    }
    WORD parsed = 0;
    if (!QuillonReply::ParseWordReply(reply, command, parsed))
    {
        ReportCommandError(1, command);
        return false;
    }
    result = parsed;
    return true;
}

CString CQuillonLink::ReadLine(DWORD timeoutMs)
{
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    CString reply;
    while (IsOpen() && GetTickCount64() < deadline)
    {
        char byte = 0;
        DWORD got = 0;
        while (ReadFile(m_port, &byte, 1, &got, nullptr) && got == 1)
        {
            Append(reply, byte);
            if (EndsWithLineEnd(reply))
            {
                reply.TrimRight();
                return reply;
            }
        }
        Sleep(kLinePollMs);
    }
    return CString();
}

bool CQuillonLink::ReadResponse(DWORD timeoutMs, bool refuseB, CString& reply)
{
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    reply.Empty();
    bool ended = false;
    do
    {
        for (;;)
        {
            char byte = 0;
            DWORD got = 0;
            if (!IsOpen() || !ReadFile(m_port, &byte, 1, &got, nullptr) || got != 1)
            {
                Sleep(kResponseByteMs);
                break;
            }
            if (byte == '\n')
            {
                ended = true;
                break;
            }
            Append(reply, byte);
            Sleep(kResponseByteMs);
        }
        Sleep(kResponsePassMs);
    } while (!ended && GetTickCount64() < deadline);
    reply.TrimRight();
    // A reply beginning with 'b' is the unit's error answer.
    return ended && !(refuseB && !reply.IsEmpty() && reply[0] == 'b');
}

bool CQuillonLink::ReadRawReply(BYTE* buffer, DWORD capacity, DWORD timeoutMs, DWORD& count)
{
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    count = 0;
    DWORD filled = 0;
    while (IsOpen() && GetTickCount64() < deadline)
    {
        BYTE byte = 0;
        DWORD got = 0;
        while (filled < capacity && ReadFile(m_port, &byte, 1, &got, nullptr) && got == 1)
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

bool CQuillonLink::RawReplyStartsWith(char first)
{
    BYTE reply[kRawReplyCapacity] = {};
    DWORD count = 0;
    return ReadRawReply(reply, sizeof(reply), kRawReplyTimeoutMs, count) && count >= 1 &&
           reply[0] == static_cast<BYTE>(first);
}

bool CQuillonLink::WaitForByte(DWORD timeoutMs, char& byte)
{
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    while (!IsAbortSet() && IsOpen() && GetTickCount64() < deadline)
    {
        DWORD got = 0;
        if (ReadFile(m_port, &byte, 1, &got, nullptr) && got == 1)
            return true;
        Sleep(kBootPollMs);
    }
    return false;
}

bool CQuillonLink::WaitForGreeting()
{
    const std::int64_t deadline = GetTickCount64() + kBootGreetingTimeoutMs;
    CString greeting;
    const CString expected = kGreeting;
    while (greeting.GetLength() < expected.GetLength())
    {
        const std::int64_t left = deadline - GetTickCount64();
        char byte = 0;
        if (left <= 0 || !WaitForByte(static_cast<DWORD>(left), byte))
            return false;
        // Whatever the unit sent before its greeting is skipped.
        if (greeting.IsEmpty() && byte != 'B')
            continue;
        greeting += byte;
    }
    return greeting == expected;
}

bool CQuillonLink::EnterBootloader()
{
    if (!Connect(false, true, true))
        return false;
    Purge();
    m_abort = 0;
    // A unit running its firmware is sent into its boot loader; one that is
    // off or already in the boot loader greets when it is switched on.
    if (Ping() && GetFirmwareVersion())
    {
        Close();
        if (!Connect(false, true, true) || !Send("E319"))
            return false;
    }
    if (!WaitForGreeting())
        return false;
    char reply = 0;
    if (!Send("^") || !WaitForByte(kBootHandshakeTimeoutMs, reply) || reply != 'O')
        return false;
    return Send("*") && WaitForByte(kBootHandshakeTimeoutMs, reply) && reply == 'K';
}

bool CQuillonLink::QueryBootLoader()
{
    return Send("S") && ReadLine(kBootLineTimeoutMs) == "QDBOOT";
}

bool CQuillonLink::EraseFlash()
{
    return Send("e") && ReadLine(kBootLineTimeoutMs) == "e";
}

bool CQuillonLink::ProgramPages(std::span<const BYTE> image, const Progress& progress)
{
    if (image.size() < kProgrammedBytes)
        return false;
    for (int page = 0; page < kPageCount; ++page)
    {
        if (progress)
            progress(page * 100 / kPageCount);
        if (IsAbortSet())
            return false;
        if (!SendWithWord("A", 0, true) || !RawReplyStartsWith('A'))
            return false;
        Sleep(1);
        for (int word = 0; word < kWordsPerPage; ++word)
        {
            const std::size_t offset = (static_cast<std::size_t>(page) * kWordsPerPage + word) * 2;
            const char high = static_cast<char>(image[offset + 1]);
            const char low = static_cast<char>(image[offset]);
            if (!Send("C"))
                return false;
            Sleep(0);
            if (!WriteBytes(&high, 1))
                return false;
            Sleep(0);
            if (!WriteBytes(&low, 1))
                return false;
            Sleep(0);
        }
        if (!SendWithWord("A", static_cast<WORD>(page * kPageBytes), true) ||
            !RawReplyStartsWith('A'))
            return false;
        Sleep(0);
        if (!Send("m") || ReadLine(kPageWriteTimeoutMs) != "m")
            return false;
    }
    return true;
}

bool CQuillonLink::VerifyPages(std::span<const BYTE> image, const Progress& progress)
{
    if (image.size() < kProgrammedBytes)
        return false;
    if (!SendWithWord("A", 0, true) || !RawReplyStartsWith('A'))
        return false;
    for (int page = 0; page < kPageCount; ++page)
    {
        if (progress)
            progress(page * 100 / kPageCount);
        if (IsAbortSet())
            return false;
        BYTE sum = 0;
        for (std::size_t i = 0; i < kPageBytes; ++i)
            sum = static_cast<BYTE>(sum + image[page * kPageBytes + i]);
        BYTE reply[kRawReplyCapacity] = {};
        DWORD count = 0;
        if (!Send("g") || !ReadRawReply(reply, sizeof(reply), kRawReplyTimeoutMs, count) ||
            count < 1)
            return false;
        if (reply[0] != sum)
        {
            AfxMessageBox(kChipMismatch, MB_OK | MB_ICONERROR);
            return false;
        }
    }
    return true;
}

bool CQuillonLink::RestartFirmware()
{
    return Send("@");
}
