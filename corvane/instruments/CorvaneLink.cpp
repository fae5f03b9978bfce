#include "instruments/CorvaneLink.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "instruments/CorvaneReply.h"

#include <cstring>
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
    "Unable to connect to Corvane. It is likely that either Corvane is not connected to the "
    "computer or the COM port specified in Preferences is not the COM port to which Corvane is "
    "connected. In an extremely rare case that you aborted a firmware update operation it is "
    "likely that Corvane firmware is corrupted. Would you like to try to upload latest firmware "
    "to Corvane? (Please answer No if you did not abort a firmware update operation.)";
constexpr const char* kNoFirmwareVersion =
    "Unable to get firmware version of the device. It is likely that either Corvane is not "
    "connected to the computer or the COM port specified in Preferences is not the COM port to "
    "which Corvane is connected. In an extremely rare case that you aborted a firmware update "
    "operation it is likely that Corvane firmware is corrupted. Would you like to try to upload "
    "latest firmware to Corvane? (Please answer No if you did not abort a firmware update "
    "operation.)";
constexpr const char* kUpgradeNeeded =
    "The firmware version '%d' of Corvane device needs to be upgraded to version '%d' before "
    "continuing. Please update the firmware.";
constexpr const char* kNoResponse = "The Corvane unit did not respond to '%s' command.";
constexpr const char* kWrongReply = "The Corvane unit gave wrong reply to '%s' command.";
constexpr const char* kCannotSend = "Unable to send '%s' command to Corvane unit.";
constexpr const char* kInvalidErrorType =
    "Invalid error type '%d' for '%s' command. Please report this error to the manufacturer.";
constexpr const char* kUnknownFrequencyType = "Unknown frequency type in SetFrequency() function.";
constexpr const char* kStatistics =
    "Osc: %d, RcvGood: %d, RcvBad: %d, RcvTimeout: %d, RcvGoodPerSec: %d";

constexpr DWORD kPingTimeoutMs = 250;
constexpr DWORD kPingPauseMs = 100;
constexpr DWORD kReplyTimeoutMs = 2000;
constexpr DWORD kEchoTimeoutMs = 1000;
constexpr DWORD kStreamReplyTimeoutMs = 250;
constexpr DWORD kLinePollMs = 10;
// Reply lines longer than this are garbage; only their last bytes are kept.
constexpr int kMaxReplyLength = 1024;
constexpr double kTuningScale = 4294967295.0;

std::mutex g_hooksLock;
CCorvaneLink::FirmwareUpdateRunner& Runner()
{
    static CCorvaneLink::FirmwareUpdateRunner runner;
    return runner;
}

void AppendCapped(CString& text, char byte)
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

CString WithWord(const CString& text, WORD value)
{
    CString message = text;
    message += static_cast<char>(HIBYTE(value));
    message += static_cast<char>(LOBYTE(value));
    return message;
}

} // namespace

// ---- Pausing the stream for a write command

class CCorvaneLink::WritePause
{
public:
    explicit WritePause(CCorvaneLink& link) : m_link(link) { m_link.BeginWritePause(); }
    ~WritePause() { m_link.EndWritePause(); }
    WritePause(const WritePause&) = delete;
    WritePause& operator=(const WritePause&) = delete;

private:
    CCorvaneLink& m_link;
};

void CCorvaneLink::SetFirmwareUpdateRunner(FirmwareUpdateRunner runner)
{
    std::lock_guard<std::mutex> guard(g_hooksLock);
    Runner() = std::move(runner);
}

bool CCorvaneLink::ParseIdentifyReply(const CString& reply, LONG& version)
{
    return CorvaneReply::ParseIdentify(reply, version);
}

CCorvaneLink::~CCorvaneLink()
{
    ClosePortHandle();
}

// ---- The document's side

void CCorvaneLink::SetPortName(const CString& portName)
{
    ClosePort();
    m_portName = portName;
}

bool CCorvaneLink::Connect()
{
    m_stop = false;
    return Connect(true, false, false);
}

void CCorvaneLink::SetAcquisitionMode(int mode)
{
    m_recording = mode == kModeRecording;
}

int CCorvaneLink::GetAcquisitionMode() const
{
    return m_recording.load() ? kModeRecording : kModeFollowing;
}

// ---- Port

void CCorvaneLink::ClosePortHandle()
{
    const HANDLE port = m_port.exchange(INVALID_HANDLE_VALUE);
    if (port != INVALID_HANDLE_VALUE)
        CloseHandle(port);
}

bool CCorvaneLink::ClosePort()
{
    const HANDLE port = m_port.exchange(INVALID_HANDLE_VALUE);
    return port == INVALID_HANDLE_VALUE || CloseHandle(port);
}

void CCorvaneLink::Purge()
{
    if (IsOpen())
        PurgeComm(m_port.load(), PURGE_TXCLEAR | PURGE_RXCLEAR);
}

// Before a query only stale input goes: clearing the output as well would
// drop a command written just before that the unit has not yet taken (the
// stored word written before it is read back).
void CCorvaneLink::PurgeInput()
{
    if (IsOpen())
        PurgeComm(m_port.load(), PURGE_RXCLEAR);
}

void CCorvaneLink::ReportOpenError(DWORD error)
{
    CString message;
    message.Format(kOpenError, GetSystemErrorText(error).GetString());
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

void CCorvaneLink::SetNonBlockingReads()
{
    COMMTIMEOUTS timeouts{};
    GetCommTimeouts(m_port.load(), &timeouts);
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    SetCommTimeouts(m_port.load(), &timeouts);
}

bool CCorvaneLink::OpenPort(LONG baudRate, DWORD& error, bool skipChecks, bool quiet)
{
    error = 0;
    if (IsOpen())
        return true;
    CString path;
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
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    m_baudRate = baudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    SetCommState(port, &dcb);
    SetNonBlockingReads();
    Purge();
    if (skipChecks)
        return true;
    if (!Ping(false))
    {
        ClosePort();
        return false;
    }
    return true;
}

bool CCorvaneLink::Connect(bool checkVersion, bool skipSerialNumber, bool quick)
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
    if (!skipSerialNumber)
        ReadSerialNumber(true);
    if (!checkVersion)
        return true;
    if (!GetFirmwareVersion())
    {
        if (AfxMessageBox(kNoFirmwareVersion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            RunFirmwareUpdate();
        ClosePort();
        return false;
    }
    if (m_firmwareVersion < m_requiredFirmwareVersion)
    {
        CString message;
        message.Format(kUpgradeNeeded, static_cast<int>(m_firmwareVersion),
                       static_cast<int>(m_requiredFirmwareVersion));
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        RunFirmwareUpdate();
        ClosePort();
        return false;
    }
    return true;
}

bool CCorvaneLink::RunFirmwareUpdate()
{
    FirmwareUpdateRunner runner;
    {
        std::lock_guard<std::mutex> guard(g_hooksLock);
        runner = Runner();
    }
    return runner ? runner(*this) : false;
}

// ---- Protocol primitives

bool CCorvaneLink::WriteBytes(const char* bytes, DWORD length)
{
    DWORD written = 0;
    return IsOpen() && WriteFile(m_port.load(), bytes, length, &written, nullptr) &&
           written == length;
}

CString CCorvaneLink::ReadLine(DWORD timeoutMs)
{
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
                reply.TrimRight();
                return reply;
            }
        }
        Sleep(kLinePollMs);
    }
    return CString();
}

bool CCorvaneLink::ReadRawReply(BYTE* buffer, DWORD capacity, DWORD timeoutMs, DWORD& count)
{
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

bool CCorvaneLink::ReadExactly(BYTE* buffer, DWORD count, DWORD timeoutMs)
{
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    DWORD filled = 0;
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

bool CCorvaneLink::ReportCommandError(int kind, const CString& command)
{
    CString message;
    switch (kind)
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
        message.Format(kInvalidErrorType, kind, command.GetString());
        break;
    }
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
    Purge();
    return false;
}

bool CCorvaneLink::SendCommand(const CString& text)
{
    if (!Connect(true, false, false))
        return false;
    if (!WriteBytes(text.GetString(), static_cast<DWORD>(text.GetLength())))
        return ReportCommandError(2, text);
    return true;
}

bool CCorvaneLink::SendCommandWithWord(const CString& text, WORD value)
{
    if (!Connect(true, false, false))
        return false;
    const CString message = WithWord(text, value);
    if (!WriteBytes(message.GetString(), static_cast<DWORD>(message.GetLength())))
        return ReportCommandError(2, text);
    return true;
}

bool CCorvaneLink::SendCommandWithDword(const CString& text, DWORD value)
{
    if (!Connect(true, false, false))
        return false;
    const CString message = WithWord(WithWord(text, HIWORD(value)), LOWORD(value));
    if (!WriteBytes(message.GetString(), static_cast<DWORD>(message.GetLength())))
        return ReportCommandError(2, text);
    return true;
}

// The reply line to a command sent; an empty one is reported as no response.
bool CCorvaneLink::ReplyLine(const CString& command, DWORD timeoutMs, CString& reply)
{
    reply = ReadLine(timeoutMs);
    if (reply.IsEmpty())
        return ReportCommandError(0, command);
    return true;
}

bool CCorvaneLink::ValueCommand(const CString& command, DWORD& value)
{
    PurgeInput();
    CString reply;
    if (!SendCommand(command) || !ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    if (!CorvaneReply::ParseValueReply(reply, command, value))
        return ReportCommandError(1, command);
    return true;
}

// ---- Commands

bool CCorvaneLink::Ping(bool openIfClosed)
{
    if (!IsOpen())
    {
        if (!openIfClosed)
            return true;
        if (!Connect(true, false, false))
            return false;
    }
    Purge();
    WriteBytes("T", 1);
    Sleep(kPingPauseMs);
    Purge();
    if (!WriteBytes("T", 1))
    {
        ClosePort();
        return false;
    }
    return ReadLine(kPingTimeoutMs) == "t";
}

bool CCorvaneLink::GetFirmwareVersion()
{
    m_firmwareVersion = 0;
    if (!WriteBytes("V", 1))
        return false;
    LONG number = 0;
    if (!CorvaneReply::ParseFirmwareNumber(ReadLine(kReplyTimeoutMs), number))
        return false;
    m_firmwareVersion = number;
    return true;
}

bool CCorvaneLink::Identify(CString& reply)
{
    m_firmwareVersion = 0;
    reply.Empty();
    if (!WriteBytes(kIdentifyCommand, 1))
        return false;
    reply = ReadLine(kIdentifyTimeoutMs);
    LONG number = 0;
    if (!CorvaneReply::ParseIdentify(reply, number))
        return false;
    m_firmwareVersion = number;
    return true;
}

bool CCorvaneLink::TryReadSerialNumber(WORD& serial)
{
    PurgeInput();
    if (!SendCommand("P"))
        return false;
    DWORD value = 0;
    // A unit that does not answer has no serial number; 65535 is a real one.
    if (!CorvaneReply::ParseHexNumber(ReadLine(kReplyTimeoutMs), value))
        return false;
    m_serialNumber = LOWORD(value);
    m_serialNumberKnown = true;
    serial = m_serialNumber;
    return true;
}

WORD CCorvaneLink::ReadSerialNumber(bool ask)
{
    if (!ask)
        return m_serialNumber;
    WORD serial = 0;
    return TryReadSerialNumber(serial) ? serial : WORD{0xFFFF};
}

CString CCorvaneLink::GetInstrumentNumber() const
{
    CString number;
    if (m_serialNumberKnown)
        number.Format("A%06d", static_cast<int>(m_serialNumber));
    return number;
}

bool CCorvaneLink::ProgramSerialNumber(WORD serial)
{
    WritePause pause(*this);
    return SendCommandWithWord("R646", serial);
}

bool CCorvaneLink::SendOCommand(DWORD& seconds)
{
    return ValueCommand("O", seconds);
}

bool CCorvaneLink::GetFlashCycleCount(DWORD& count)
{
    return ValueCommand("F1", count);
}

bool CCorvaneLink::SetFlashCycleCount(DWORD count)
{
    WritePause pause(*this);
    const CString command = "F158";
    PurgeInput();
    CString reply;
    if (!SendCommandWithDword(command, count) || !ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    DWORD echoed = 0;
    if (!CorvaneReply::ParseValueReply(reply, command, echoed))
        return ReportCommandError(1, command);
    return echoed == count;
}

bool CCorvaneLink::GetProbeType(DWORD& type)
{
    return ValueCommand("D", type);
}

bool CCorvaneLink::ReadJValues(DWORD& j1, DWORD& j2)
{
    return ValueCommand("J1", j1) && ValueCommand("J2", j2);
}

bool CCorvaneLink::ReadOscillator(WORD& value)
{
    PurgeInput();
    CString reply;
    if (!SendCommand("G") || !ReplyLine("G", kReplyTimeoutMs, reply))
        return false;
    if (!CorvaneReply::ParseBareWord(reply, value))
        return ReportCommandError(1, "G");
    return true;
}

bool CCorvaneLink::ReadProbeValues(DWORD values[4])
{
    PurgeInput();
    CString reply;
    if (!SendCommand("N") || !ReplyLine("N", kReplyTimeoutMs, reply))
        return false;
    if (!CorvaneReply::ParseProbeValues(reply, values))
        return ReportCommandError(1, "N");
    return true;
}

bool CCorvaneLink::WordValueCommand(const CString& command, const CString& message, WORD& value)
{
    PurgeInput();
    CString reply;
    if (!Connect(true, false, false))
        return false;
    if (!WriteBytes(message.GetString(), static_cast<DWORD>(message.GetLength())))
        return ReportCommandError(2, command);
    if (!ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    if (!CorvaneReply::ParseWordReply(reply, command, value))
        return ReportCommandError(1, command);
    return true;
}

bool CCorvaneLink::ReadStoredWord(WORD address, WORD& value)
{
    return WordValueCommand("Y", WithWord("Y", address), value);
}

bool CCorvaneLink::WriteStoredWord(WORD address, WORD value)
{
    WritePause pause(*this);
    if (!SendCommandWithDword("W646", static_cast<DWORD>(MAKELONG(value, address))))
        return false;
    WORD stored = 0;
    return ReadStoredWord(address, stored) && stored == value;
}

bool CCorvaneLink::WriteCalibrationDate(const COleDateTime& date)
{
    WritePause pause(*this);
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(date.m_dt));
    std::memcpy(&bits, &date.m_dt, sizeof(bits));
    for (int word = 0; word < 4; ++word)
    {
        const auto address = static_cast<WORD>(kDateFirstAddress + 2 * word);
        if (!WriteStoredWord(address, static_cast<WORD>(bits >> (16 * word))))
            return false;
    }
    return WriteStoredWord(kDateMarkerAddress, kDateMarker);
}

bool CCorvaneLink::ReadStoredRecord(COleDateTime& date)
{
    WORD marker = 0;
    if (!ReadStoredWord(kDateMarkerAddress, marker))
        return false;
    if (marker != kDateMarker)
    {
        date.SetStatus(COleDateTime::invalid);
        return false;
    }
    std::uint64_t bits = 0;
    for (int word = 0; word < 4; ++word)
    {
        WORD value = 0;
        if (!ReadStoredWord(static_cast<WORD>(kDateFirstAddress + 2 * word), value))
            return false;
        bits |= static_cast<std::uint64_t>(value) << (16 * word);
    }
    DATE stored = 0.0;
    std::memcpy(&stored, &bits, sizeof(stored));
    // Words that hold no date (damaged, or never written as one) give an
    // invalid date and a failed read, never a date from garbage.
    date = COleDateTime(stored);
    return date.GetStatus() == COleDateTime::valid;
}

DWORD CCorvaneLink::TuningWord(double hz)
{
    const double word = hz * kTuningScale / kOscillatorHz;
    // Frequencies the synthesiser cannot make have no word.
    if (!(word >= 0.0) || word > kTuningScale)
        return 0;
    return static_cast<DWORD>(word);
}

bool CCorvaneLink::SetFrequency(int kind, double hz)
{
    static const char* const commands[] = {"C1", "C2", "C3"};
    if (kind < 1 || kind > 3)
    {
        AfxMessageBox(kUnknownFrequencyType, MB_OK | MB_ICONERROR);
        return false;
    }
    const CString command = commands[kind - 1];
    const DWORD word = TuningWord(hz);
    PurgeInput();
    CString reply;
    if (!SendCommandWithDword(command, word) || !ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    DWORD echoed = 0;
    if (!CorvaneReply::ParseTuningReply(reply, echoed) || echoed != word)
        return ReportCommandError(1, command);
    double& field = kind == 1 ? m_operatingFrequency : kind == 2 ? m_sweepStart : m_sweepEnd;
    field = hz;
    return true;
}

bool CCorvaneLink::SetGain(bool high)
{
    const CString command = high ? "K0" : "K1";
    CString reply;
    if (!SendCommand(command) || !ReplyLine(command, kEchoTimeoutMs, reply))
        return false;
    if (reply != CorvaneReply::Echo(command))
        return ReportCommandError(1, command);
    return true;
}

bool CCorvaneLink::SetHighSpeed(bool on)
{
    if (on && m_baudRate == kBaudRate)
    {
        if (!SendCommand("H2"))
            return false;
        m_baudRate = kHighBaudRate;
    }
    else if (!on && m_baudRate == kHighBaudRate)
    {
        if (!SendCommand("H1"))
            return false;
        m_baudRate = kBaudRate;
    }
    return true;
}

// ---- Acquisition

bool CCorvaneLink::StartAcquisition(bool calibrationMode)
{
    m_calibrationMode = calibrationMode;
    if (!Connect(true, false, false))
        return false;
    Purge();
    if (!calibrationMode)
    {
        m_acquisitionEnabled = true;
        return true;
    }
    m_signalMin = -1;
    m_signalMax = -1;
    m_rangeReset = true;
    return WriteBytes("A", 1) && ReadLine(kEchoTimeoutMs) == "a";
}

bool CCorvaneLink::BeginStream()
{
    m_rcvGood = 0;
    m_rcvBad = 0;
    m_rcvTimeout = 0;
    if (!Connect(true, false, false) || !Ping(true))
        return false;
    Purge();
    if (!WriteBytes("M", 1) || ReadLine(kStreamReplyTimeoutMs) != "m")
        return false;
    SetNonBlockingReads();
    return true;
}

void CCorvaneLink::UpdateSignalRange(WORD value)
{
    if (m_rangeReset.exchange(false))
    {
        m_signalMin = value;
        m_signalMax = value;
        return;
    }
    if (value < m_signalMin.load())
        m_signalMin = value;
    if (value > m_signalMax.load())
        m_signalMax = value;
}

CString CCorvaneLink::FormatStatistics() const
{
    CString text;
    text.Format(kStatistics, m_osc.load(), m_rcvGood.load(), m_rcvBad.load(), m_rcvTimeout.load(),
                m_rcvGoodPerSec.load());
    return text;
}

void CCorvaneLink::GetSweepSettings(double& startHz, double& endHz, int& points) const
{
    startHz = m_sweepStart;
    endHz = m_sweepEnd;
    points = m_sweepPoints;
}
